#include "AperturasMenu.h"

#include <QHash>

namespace {
QHash<QString, CrearVentana>& ventanas() {
    static QHash<QString, CrearVentana> h;
    return h;
}
QHash<QString, AccionMenu>& acciones() {
    static QHash<QString, AccionMenu> h;
    return h;
}
}  // namespace

void RegistrarVentana(const QString& entrada, CrearVentana crear) {
    acciones().remove(entrada);
    ventanas().insert(entrada, std::move(crear));
}

void RegistrarAccion(const QString& entrada, AccionMenu accion) {
    ventanas().remove(entrada);
    acciones().insert(entrada, std::move(accion));
}

CrearVentana VentanaRegistrada(const QString& entrada) { return ventanas().value(entrada); }
AccionMenu AccionRegistrada(const QString& entrada) { return acciones().value(entrada); }
