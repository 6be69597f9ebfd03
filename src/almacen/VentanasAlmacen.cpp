/*
 * Puts the receipt list form on the "mnu_NI" menu entry.
 */
#include "VentanasAlmacen.h"

#include "frmNotaIngreso.h"
#include "login/AperturasMenu.h"

void RegistrarVentanasAlmacen() {
    RegistrarVentana(QStringLiteral("mnu_NI"), []() -> QWidget* { return new frmNotaIngreso; });
}
