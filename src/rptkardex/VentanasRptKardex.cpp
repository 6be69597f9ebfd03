/*
 * Maps each report menu key to a factory that builds its window. The two kardex entries share
 * frmRptKardex and differ only by its flag, and the three product lists share frmRptListaPrecios
 * with a different ListaProductos.
 */
#include "VentanasRptKardex.h"

#include "frmRptKardex.h"
#include "frmRptKardexTotales.h"
#include "frmRptListaPrecios.h"
#include "frmRptSaldos.h"

#include "login/AperturasMenu.h"

void RegistrarVentanasRptKardex() {
    using namespace rptkardex;
    RegistrarVentana(QStringLiteral("mnuInfKardex"), [] { return new frmRptKardex(false); });
    // true selects the valorizado layout: the client, user and sub-line frames are hidden and a
    // different query and report are used.
    RegistrarVentana(QStringLiteral("mnuInfKardexValorizado"), [] { return new frmRptKardex(true); });
    RegistrarVentana(QStringLiteral("mnuInfKardexTotales"), [] { return new frmRptKardexTotales; });
    RegistrarVentana(QStringLiteral("mnuInfSaldosFamilia"), [] { return new frmRptSaldos; });
    RegistrarVentana(QStringLiteral("mnuInfListaPrecios"), [] { return new frmRptListaPrecios(ListaProductos::Precios); });
    RegistrarVentana(QStringLiteral("mnuInfTomaInventario"),
                     [] { return new frmRptListaPrecios(ListaProductos::Inventario); });
    RegistrarVentana(QStringLiteral("mnuInfProdRecetas"), [] { return new frmRptListaPrecios(ListaProductos::Recetas); });
}
