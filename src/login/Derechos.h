#pragma once
// Which menu entries a user's rights enable and the level kept per
// functionality; plain data, so it is decided without any window.
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>

class Derechos {
public:
    // A fresh start for one user: every level 0, every rights entry disabled
    // except "&Seguridad" for an administrator (lAdministrador equal to 1).
    explicit Derechos(const QVariant& administrador);

    // One FuncionalidadUsuario row as read: the number as text is compared
    // with "1" to "24"; a match enables its entries and keeps |nivel|.
    void aplicar(const QString& funcionalidad, int nivel);

    bool habilitada(const QString& entrada) const { return habilitadas_.contains(entrada); }
    int nivel(int funcionalidad) const;

private:
    static bool esAdministrador(const QVariant& administrador);
    std::array<int, 25> niveles_{};  // index 1..24; index 0 unused
    QSet<QString> habilitadas_;
};
