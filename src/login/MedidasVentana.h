#pragma once
// What is remembered of a child window per user between sessions: the frame's
// place and size and the column widths of its lists, as one line of QAV.cfg.
#include <QList>
#include <QRect>
#include <QString>

struct MedidasVentana {
    QRect marco;
    QList<QList<int>> columnas;  // one list of widths per list in the window

    // "x,y,w,h" then one "|w1,w2,..." per list.
    QString texto() const;
    // False, leaving nothing usable, for a text that is not such a line or
    // whose frame is too small to show.
    static bool leer(const QString& texto, MedidasVentana& medidas);
    // The key under [VENTANAS] for one user's window; the name is stored in
    // hexadecimal so that no user name can break the file's lines.
    static QString clave(const QString& usuario, const QString& ventana);
};
