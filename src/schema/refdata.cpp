// Reference data every new database starts with: the rows and settings the
// program tests, presets or takes for granted.
#include "ddl.h"
#include "rows.h"

namespace engine::schema {

namespace {

void parametros(Session& s) {
    RowWriter w(s, "Parametro", {"cCodParam", "nmonto1", "nNroSubLin", "vtexto1"});
    w.add({"IGV", 18.0, nullptr, nullptr});      // sales tax, percent
    w.add({"PERCEP", 2.0, nullptr, nullptr});    // perception on purchases, percent
    w.add({"PROYC", 0.0, nullptr, nullptr});     // project fields hidden
    w.add({"CLIENT", 1.0, nullptr, nullptr});    // client frame of the issue editor shown
    w.add({"VENTA", 1.0, nullptr, nullptr});     // sales issue "06" offered
    w.add({"BDMDB", 1.0, nullptr, nullptr});     // client-card database in use
    w.add({"LINEA", 2.0, 2.0, nullptr});         // line codes of 2 digits, 2 sub-line levels
    w.add({"DETRP", 12.0, nullptr, nullptr});    // withholding percentage
    w.add({"DETRS", 700.0, nullptr, nullptr});   // withholding applies from this amount (soles)
    w.add({"CTABN", nullptr, nullptr, ""});      // withholding bank account, set by the business

    RowWriter n(s, "NivelParametro", {"cCodParam", "nNroNivel", "nNroCarac"});
    n.add({"LINEA", 1, 2});
    n.add({"LINEA", 2, 0});  // the last level has a variable length
}

void cabecera(Session& s) {
    RowWriter w(s, "CABECERA_IMPRESION", {"nLinea", "sCabeDescripcion"});
    w.add({1, "KORDALMEN"});
    w.add({2, "LOGISTICA Y ALMACENES"});
    w.add({3, "LIMA - PERU"});
}

void seguridad(Session& s) {
    RowWriter m(s, "Modulo", {"nModulo", "vDscModulo"});
    m.add({1, "MAESTROS"});
    m.add({2, "CONFIGURACION"});
    m.add({3, "LOGISTICA"});
    m.add({4, "INFORMES"});
    m.add({5, "PROCESOS"});
    m.add({6, "SEGURIDAD"});

    struct F { int n, modulo; const char* dsc; };
    static const F funcs[] = {
        {1, 1, "Artículos"},
        {2, 1, "Lineas y SubLineas"},
        {3, 1, "Almacenes"},
        {4, 1, "Ambientes"},
        {5, 1, "Productos Frecuentes para Venta"},
        {6, 1, "Categorías de Despacho"},
        {7, 1, "Proveedores"},
        {8, 1, "Marcas"},
        {9, 1, "Unidades de Medida"},
        {10, 2, "Configuración"},
        {11, 2, "Servidores de Impresión"},
        {12, 3, "Solicitud Interna"},
        {13, 3, "Aprobación Solic. Interna"},
        {14, 3, "Orden de Compra"},
        {15, 3, "Nota de Ingreso"},
        {16, 3, "Nota de Salida"},
        {17, 4, "Informes de Productos"},
        {18, 4, "Informes de Ventas"},
        {19, 4, "Informes de Ventas por Clientes"},
        {20, 4, "Informes de Movimientos de Artículo"},
        {21, 5, "Reprocesar Salidas de Articulos"},
        {22, 5, "Aplicar descuentos de venta"},
        {23, 5, "Procesar Kardex y ReSincroniza Ventas"},
        {24, 6, "Seguridad"},
    };
    RowWriter f(s, "Funcionalidad", {"nFuncionalidad", "nModulo", "vDscFuncionalidad"});
    for (const F& x : funcs) f.add({x.n, x.modulo, x.dsc});

    RowWriter p(s, "Perfil", {"cCodPerfil", "vDscPerfil", "nUsrEst"});
    p.add({"01", "ADMINISTRADOR", 0});
    RowWriter fp(s, "FuncionalidadPerfil", {"cCodPerfil", "nFuncionalidad", "nNivel"});
    for (const F& x : funcs) fp.add({"01", x.n, 1});
}

void documentos(Session& s) {
    RowWriter e(s, "Estado", {"cCodestad", "vDesestad", "nIdtipodoc"});
    e.add({"01", "ANULADA", 1});
    e.add({"02", "PRE-PEDIDA", 1});
    e.add({"03", "EMITIDA", 1});
    e.add({"04", "APROBADA", 1});
    e.add({"05", "RECHAZADA", 1});
    e.add({"06", "PARCIALMENTE ATENDIDA", 1});
    e.add({"07", "ATENDIDA", 1});

    RowWriter p(s, "Prioridad", {"cPriordoc", "cdscprior"});
    p.add({"01", "NORMAL"});
    p.add({"02", "URGENTE"});
    p.add({"03", "MUY URGENTE"});

    RowWriter t(s, "TipoItem", {"cIdTipItm", "vDscItem"});
    t.add({"00", "GENERAL"});
    t.add({"01", "MATERIALES"});
    t.add({"02", "EQUIPOS"});
    t.add({"03", "SERVICIOS"});

    // Codes are unique across receipts (1) and issues (2): lists join on the code alone.
    RowWriter tt(s, "TipoTransaccion", {"cIdTipTra", "cDscTrans", "nProceden"});
    tt.add({"01", "COMPRA", 1});
    tt.add({"02", "TRANSFERENCIA", 1});
    tt.add({"03", "TRANSFORMACION", 1});
    tt.add({"04", "DEVOLUCION", 1});
    tt.add({"05", "CANJE DE PUNTOS", 2});
    tt.add({"06", "VENTA", 2});
    tt.add({"07", "TRANSFORMACION", 2});
    tt.add({"08", "AJUSTE DE INVENTARIO", 1});
    tt.add({"09", "TRANSFERENCIA", 2});
    tt.add({"10", "CONSUMO POR VENTA DE RECETAS", 2});
    tt.add({"11", "MERMA", 2});
    tt.add({"12", "IMPORTACION", 1});
    tt.add({"13", "CORTESIA", 2});
    tt.add({"14", "AJUSTE DE INVENTARIO", 2});

    RowWriter d(s, "TipoDocumento", {"cIdTipDoc", "cAbrevDoc", "vDscDocmt"});
    d.add({"01", "FAC", "FACTURA"});
    d.add({"02", "BOL", "BOLETA DE VENTA"});
    d.add({"03", "GR", "GUIA DE REMISION"});
    d.add({"04", "NC", "NOTA DE CREDITO"});
    d.add({"05", "ND", "NOTA DE DEBITO"});
    d.add({"06", "VI", "VALE INTERNO"});
    d.add({"07", "LC", "LIQUIDACION DE COMPRA"});
    d.add({"10", "TK", "TICKET"});
    d.add({"11", "TKF", "TICKET FACTURA"});

    RowWriter m(s, "tmonedas", {"cMoneda", "cnomb_mone", "cSimb_Mone"});
    m.add({"D", "DOLARES", "$"});
    m.add({"N", "SOLES", "S/."});

    RowWriter f(s, "tfpago", {"cformapago", "cdesfpago"});
    f.add({"001", "CONTADO"});
    f.add({"002", "CREDITO 15 DIAS"});
    f.add({"003", "CREDITO 30 DIAS"});
    f.add({"004", "CREDITO 60 DIAS"});
    f.add({"005", "LETRA A 30 DIAS"});

    RowWriter tc(s, "TipoCliente", {"itipocliente", "vDscTipoCli"});
    tc.add({1, "PERSONA NATURAL"});
    tc.add({2, "CORPORATIVO"});
    tc.add({3, "EMPLEADO"});

    RowWriter r(s, "Rubro", {"cIdtrubro", "vDscRubro"});
    r.add({"01", "ABARROTES"});
    r.add({"02", "BEBIDAS Y LICORES"});
    r.add({"03", "CARNES Y AVES"});
    r.add({"04", "PESCADOS Y MARISCOS"});
    r.add({"05", "FRUTAS Y VERDURAS"});
    r.add({"06", "LACTEOS Y EMBUTIDOS"});
    r.add({"07", "LIMPIEZA"});
    r.add({"08", "DESCARTABLES Y ENVASES"});
    r.add({"09", "EQUIPOS Y MOBILIARIO"});
    r.add({"10", "SERVICIOS"});

    RowWriter v(s, "validacion_canje_cumpleaños", {"i_cod_sp_validacion", "vc_dsc_validacion", "i_activo"});
    v.add({1, "CANJE SOLO EN EL MES DE CUMPLEAÑOS", 1});
    v.add({2, "UN CANJE POR CLIENTE AL DIA", 1});
}

void maestros(Session& s) {
    RowWriter a(s, "Almacen", {"cCodAlmac", "vDscAlmac"});
    a.add({"01", "ALMACEN CENTRAL"});

    RowWriter u(s, "UnidadMedida", {"cUndmedid", "vDscundmd", "vDscCrta", "nEquivale", "cCodUndEq",
                                    "bUndcompr", "bUndsalid", "bFlagalqui"});
    u.add({"001", "UNIDAD", "UND", 1.0, "000", true, true, false});

    RowWriter l(s, "Linea", {"cCodLinea", "vDscLinea", "vDscCortaLinea", "bswultimo", "nLugarDespacho"});
    l.add({"000", "ATRIBUTOS", "ATRIBUTOS", true, 0});

    RowWriter o(s, "MOficinas", {"cid_oficina", "cnombre_ofi"});
    o.add({"000001", "OFICINA PRINCIPAL"});
    RowWriter c(s, "PCCosto", {"cid_ccosto", "cnomb_cc", "cccosto"});
    c.add({"000001", "ADMINISTRACION", "000001"});

    // The surcharge and discount attributes: protected, always of line "000".
    RowWriter art(s, "Articulo", {"cCodArtic", "vDscartic", "vDscArtCt", "cCodCatal", "cCodLinea",
                                  "cIdTipItm", "cUndCompr", "cUndSalida", "bFlagVenta", "cFlagCanje"});
    art.add({"000001", "RECARGO", "RECARGO", "000.1", "000", "03", "001", "001", true, "0"});
    art.add({"000002", "DESCUENTO", "DESCUENTO", "000.2", "000", "03", "001", "001", true, "0"});
    RowWriter at(s, "Atributo", {"cCodProd", "cCodLinea", "vCodSubLn", "n_Recargo", "n_Descuento"});
    at.add({"000001", "000", "", 1, 0});
    at.add({"000002", "000", "", 0, 1});
}

}  // namespace

void insertMainReferenceData(Session& session) {
    parametros(session);
    cabecera(session);
    seguridad(session);
    documentos(session);
    maestros(session);
}

void insertCardsReferenceData(Session& session) {
    RowWriter l(session, "[local]", {"idlocal", "dsclocal", "activo"});
    l.add({1, "LOCAL PRINCIPAL", 1});  // exactly one active local: this installation
    RowWriter t(session, "Transaccion", {"cTranCode", "sTranDesc"});
    t.add({"01", "ACUMULACION DE PUNTOS"});
    t.add({"02", "CANJE DE PUNTOS"});
    t.add({"03", "DEVOLUCION DE PUNTOS"});
}

}  // namespace engine::schema
