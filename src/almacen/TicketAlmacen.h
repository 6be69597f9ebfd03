#pragma once
// The warehouse ticket of a receipt or an issue: 40 columns, printed in
// Courier New 8 pt. The text is made here from the document read once;
// imprimirTicket shows it in a print preview first (print, or save as PDF).
#include "db/connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace almacen {

struct DatosTicket {
    int tipMov = 1;
    QString codigo;
    QString transaccion;       // cIdTipTra
    QString movimiento;        // "Ingreso x ..." / "Salida x ..."
    QString fecha;             // movement date as shown
    QString almacen;           // description
    QString almacenDestino;    // description (transfer issues)
    struct Linea {
        QString articulo, descripcion, unidad, cantidad;
    };
    std::vector<Linea> lineas;
};

// Reads the document; an empty code when it has no lines (or does not exist).
DatosTicket leerTicket(db::Connection& cn, int tipMov, const QString& codigo);

// The ticket's lines: the print header lines centred on 40 columns (blank
// ones skipped, longer ones cut to 40), the title, the document data ("ALM
// DEST  : " only on a transfer issue), the column heads, one line per
// document line, and the closing rule.
QStringList lineasTicket(const QStringList& cabecera, const DatosTicket& t);

// The whole text as it goes to the printer: lines ended by CR LF, the last
// rule without one.
QString textoTicket(const QStringList& lineas);

// Shows the ticket in a print preview (Courier New 8 pt) on the default
// printer, or on a PDF file when no printer is installed (the preview says
// so). Returns false when the preview was closed without printing.
bool imprimirTicket(QWidget* padre, const QStringList& lineas);

}  // namespace almacen
