/*
 * Puts the goods issue list form on the "mnu_NS" entry.
 */
#include "VentanasSalidas.h"

#include "frmNotaSalida.h"
#include "login/AperturasMenu.h"

void RegistrarVentanasSalidas() {
    RegistrarVentana(QStringLiteral("mnu_NS"), []() -> QWidget* { return new frmNotaSalida; });
}
