/*
 * Implements the sales-report rules without widgets. kMiembros holds one definition per member,
 * and Definicion and Miembros read it. Validar runs the member's checks in table order and returns
 * the first failure. SqlInforme builds the member's procedure call from the filters, with texts
 * quoted by q and each member's own "all" marker. The file also holds the lookup queries, the join
 * of client names into by-client rows, and the plain-text cash-box listing. Nothing here keeps
 * state beyond the constant table.
 */
#include "ReglasVentas.h"

#include "core/sqltext.h"

#include <map>

namespace rptventas {

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }
// Wraps the text in single quotes after passing it through ComillaSQL; "ab" becomes 'ab'.
QString q(const QString& s) { return QLatin1Char('\'') + ComillaSQL(s) + QLatin1Char('\''); }
// Eight digits, year then month then day, zero-padded, as the procedures receive dates.
QString fecha(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
// When chosen, gives the trimmed code; otherwise the member's "all" marker, "*" unless the caller
// passes "%" or an empty string.
QString o(const Eleccion& e, const char* todos = "*") { return e.elegido ? e.codigo.trimmed() : t(todos); }

const char* const kFechaOrden = "La fecha de fin debe ser mayor o igual a la fecha de inicio";
const char* const kRangoVacio = "Debera ingresar rangos validos para los documentos a procesar...";
const char* const kRangoInvertido = "El primer valor del rango de busqueda no puede ser mayor al segundo valor";

using C = Chequeo;
constexpr unsigned kCajaDoc = kFiltroCaja | kFiltroTipoDoc;

// Each rule list runs in the order written and stops at its first failure. So TotalesProducto
// reports a missing document type before a bad date order, while most other members check dates
// first. Detallado hands the runner a name that differs from its definition and title.
const std::vector<DefinicionMiembro> kMiembros = {
    {Miembro::VentasCaja, "frmRptVentasXCaja", "Informe de Ventas X Caja", kCajaDoc | kFiltroModoTexto,
     {{C::FechaOrden, ""}, {C::Caja, "Debe seleccionar una Caja "}, {C::TipoDoc, "Debe seleccionar un Tipo de Documento"}},
     "rptINF_VTS_CAJA", "rptINF_VTS_CAJA", "rptINF_VTS_CAJA", 2, false},
    {Miembro::Descuentos, "frmRptVentasXCaja", "Descuentos en Ventas", kCajaDoc | kFiltroModoTexto,
     {{C::FechaOrden, ""}, {C::Caja, "Debe seleccionar una Caja "}, {C::TipoDoc, "Debe seleccionar un Tipo de Documento"}},
     "rptDescuentos", "rptDescuentos", "rptDescuentos", 1, false},
    {Miembro::Resumen, "FrmRptVentasXCajaResumen", "Informe de ventas por caja Resumen", kCajaDoc | kFiltroRango,
     {{C::FechaOrden, ""},
      {C::Caja, "Debe seleccionar una Caja "},
      {C::TipoDoc, "Debe seleccionar un Tipo de Documento"},
      {C::Rango, ""}},
     "rptINF_VTS_CAJAXCAJARES", "rptINF_VTS_CAJAXCAJARES", "rptINF_VTS_CAJAXCAJARES", 2, true},
    {Miembro::Detallado, "frmRptVentasXCajaDetallado", "Informe de ventas por caja detallado",
     kCajaDoc | kFiltroRango | kFiltroArticulo,
     {{C::FechaOrden, ""},
      {C::Caja, "Debe seleccionar una Caja"},
      {C::TipoDoc, "Debe seleccionar un Tipo de Documento"},
      {C::Rango, ""}},
     "rptINF_VTS_CAJAXCAJADET", "rptINF_VTS_CAJAXCAJA", "rptINF_VTS_CAJAXCAJADET", 1, false},
    {Miembro::CierresResumen, "frmRptVentasxCajaZ", "Informe - Cierres de Caja - Resumen - Ventas x Caja", kFiltroCaja,
     {{C::FechaOrden, ""}, {C::Caja, "Debe seleccionar una Caja "}},
     "rptinf_vts_cajares_z1", "rptinf_vts_cajares_z1", "rptinf_vts_cajares_z1", 2, false},
    {Miembro::CierresDetalle, "frmRptVentasxCajaZdet", "Informe - Cierres de Caja - Detallado - Ventas x Caja",
     kFiltroCaja,
     {{C::FechaOrden, ""}, {C::Caja, "Debe seleccionar una Caja "}},
     "rptinf_vts_cajadet_z1", "rptinf_vts_cajadet_z1", "rptinf_vts_cajadet_z1", 2, false},
    {Miembro::TotalesProducto, "frmRptTotalesVentas", "   Reporte Totales de venta por producto",
     kFiltroLinea | kFiltroArticulo | kFiltroCaja | kFiltroTipoItem | kFiltroTipoDocVenta,
     {{C::TipoDocVenta, "Debe selecionar un tipo de documento..."},
      {C::Articulo, "Debe seleccionar un Articulo"},
      {C::Linea, "Debe seleccionar una Familia"},
      {C::FechaOrden, ""}},
     "rpt_VTS_TOT_PROD", "rpt_VTS_TOT_PROD", "rpt_VTS_TOT_PROD", 1, false},
    {Miembro::Semanal, "frmRptClientesProductoSemanal", "Informes Semanales Productos", kFiltroLinea | kFiltroArticulo,
     {{C::Articulo, "Debe seleccionar un Articulo"}, {C::Linea, "Debe seleccionar una Familia"}, {C::FechaOrden, ""}},
     "rptSEMAN_PRODUCTOS", "rptSEMAN_PRODUCTOS", "rptSEMAN_PRODUCTOS", 2, false},
    {Miembro::Facturacion, "frmRptFacturacion", "Informe de Facturación", 0, {{C::FechaOrden, ""}},
     "rptINF_FACTURACION", "rptINF_FACTURACION", "rptINF_FACTURACION", 1, false},
    {Miembro::VentasCliente, "frmRptVentasXCliente", "Informe de Ventas X Cliente", kFiltroCliente | kFiltroTipoCliente,
     {{C::FechaOrden, ""},
      {C::Cliente, "Debe de seleccionar un Cliente"},
      {C::TipoCliente, "Debe de seleccionar un tipo de Cliente"}},
     "rptINF_VTS_CLI_TIK_NOT", "rptINF_VTS_CLI_TIK_NOT", "rptINF_VTS_CLI_TIK_NOT", 1, false},
    {Miembro::VentasCostos, "frmRptVTSVSCSTS", "Reporte Ventas vs. Costos Mensuales",
     kFiltroLinea | kFiltroSubLinea | kFiltroMeses,
     {{C::FechaOrden, ""}, {C::Linea, "Debe seleccionar una Familia "}},
     "rptVentasCostos", "rptVentasCostos", "rptVentasCostos", 1, true},
    {Miembro::ClienteProducto, "frmRptTotalesClientesProductos", "Informe de Ventas de productos X Cliente",
     kFiltroCliente | kFiltroTipoCliente | kFiltroArticulo,
     {{C::Articulo, "Debe seleccionar un Articulo"},
      {C::FechaOrden, ""},
      {C::Cliente, "Debe seleccionar un Cliente"},
      {C::TipoCliente, "Debe seleccionar un Tipo de Cliente"}},
     "rptTot_Cli_Prod", "rptTot_Cli_Prod", "rptTot_Cli_Prod", 1, false},
    {Miembro::ClienteMensual, "frmRptClientesProductoMensual", "Informes Mensuales Cliente/Producto",
     kFiltroSemestre | kFiltroLinea | kFiltroArticulo | kFiltroTipoCliente | kFiltroCaja | kFiltroCliente,
     {{C::Linea, "Debe seleccionar una familia"},
      {C::Articulo, "Debe seleccionar un articulo"},
      {C::Caja, "Debe seleccionar una caja"},
      {C::TipoCliente, "Debe seleccionar un tipo de cliente"},
      {C::Cliente, "Debe seleccionar un cliente"}},
     "rptVTS_CLI_MENSUALES", "rptVTS_CLI_MENSUALES", "rptVTS_CLI_MENSUALES", 2, false},
};

// A choice fails only when the specific option is on and its code is blank; "all" never fails.
bool vacio(const Eleccion& e) { return e.elegido && e.codigo.trimmed().isEmpty(); }

// The range of document numbers, checked only with a chosen document type.
Problema rango(const Filtros& f) {
    // Without a chosen document type or an active range, no range check applies.
    if (!f.tipoDoc.elegido || !f.rangoActivo) return {};
    // A side counts as missing only when its box is active.
    const bool faltaDesde = f.rangoDesdeActivo && f.desde.trimmed().isEmpty();
    const bool faltaHasta = f.rangoHastaActivo && f.hasta.trimmed().isEmpty();
    // A warning that also empties the range boxes, with the focus left where it is.
    if (faltaDesde || faltaHasta) return {t(kRangoVacio), true, true, false};
    // The values are compared as numbers, and non-numeric text counts as 0. With Desde "120" and
    // Hasta "95", 95 < 120 fails, empties the boxes and focuses Desde; equal values pass.
    if (f.hasta.trimmed().toLongLong() < f.desde.trimmed().toLongLong()) return {t(kRangoInvertido), true, true, true};
    return {};
}

}  // namespace

const std::vector<DefinicionMiembro>& Miembros() { return kMiembros; }

const DefinicionMiembro& Definicion(Miembro m) {
    for (const auto& d : kMiembros)
        if (d.miembro == m) return d;
    // A member not found in the table gets the first row.
    return kMiembros.front();
}

// The result is an empty Problema, which is false, when every rule passes.
Problema Validar(Miembro m, const Filtros& f) {
    for (const Regla& r : Definicion(m).reglas) {
        switch (r.chequeo) {
        case C::FechaOrden:
            // Equal dates pass; only a start after the end fails.
            if (f.inicio > f.fin) return {t(kFechaOrden)};
            break;
        case C::Caja:
            if (vacio(f.caja)) return {t(r.mensaje)};
            break;
        case C::TipoDoc:
            if (vacio(f.tipoDoc)) return {t(r.mensaje)};
            break;
        case C::TipoDocVenta:
            // Same emptiness test as TipoDoc, but marked as a warning.
            if (vacio(f.tipoDoc)) return {t(r.mensaje), true};
            break;
        case C::Rango:
            if (Problema p = rango(f)) return p;
            break;
        case C::Articulo:
            // The article is judged by its name text, not by its code.
            if (f.articulo.elegido && f.articulo.texto.trimmed().isEmpty()) return {t(r.mensaje)};
            break;
        case C::Linea:
            if (vacio(f.linea)) return {t(r.mensaje)};
            break;
        case C::Cliente:
            // the monthly dialog asks for the card, the others for the code
            if (f.cliente.elegido &&
                (m == Miembro::ClienteMensual ? f.cliente.texto : f.cliente.codigo).trimmed().isEmpty())
                return {t(r.mensaje)};
            break;
        case C::TipoCliente:
            if (vacio(f.tipoCliente)) return {t(r.mensaje)};
            break;
        }
    }
    return {};
}

// Pads and keeps the last two characters: "7" gives "07", " 123 " gives "23", and an empty entry
// gives "00".
QString CodigoCaja(const QString& entrada) { return (QStringLiteral("00") + entrada.trimmed()).right(2); }

// The client-type description is used only when a type is chosen. With a type, ClienteMensual
// takes the "Productos vendidos" wording; members without a title get an empty string.
QString TituloInforme(Miembro m, const Filtros& f) {
    const QString tipo = f.tipoCliente.elegido ? f.tipoCliente.texto.trimmed() : QString();
    switch (m) {
    case Miembro::VentasCliente:
        return tipo.isEmpty() ? t("Reporte de Ventas por Cliente ") : t("Reporte de Ventas por Cliente de tipo ") + tipo;
    case Miembro::ClienteProducto:
        return tipo.isEmpty() ? t("Reporte de Productos vendidos por Cliente ")
                              : t("Reporte de Productos vendidos por Cliente de tipo ") + tipo;
    case Miembro::ClienteMensual:
        return tipo.isEmpty() ? t("Reporte de Ventas Mensuales por Cliente")
                              : t("Reporte de Productos vendidos por Cliente de tipo ") + tipo;
    default:
        return {};
    }
}

QString SqlInforme(Miembro m, const Filtros& f, const QString& usuario) {
    // Dates travel as quoted yyyyMMdd texts and the user as a quoted text.
    const QString ini = q(fecha(f.inicio)), fin = q(fecha(f.fin)), usr = q(usuario);
    // The box is unquoted here and quoted where it is used; the discount call swaps "*" for "%".
    const QString caja = f.caja.elegido ? CodigoCaja(f.caja.codigo) : t("*");
    const QString tipo = o(f.tipoDoc);
    const QString sep = QStringLiteral(", ");
    // range mode: the numbers choose, the dates and the user are left out
    const bool rangoUsado = f.tipoDoc.elegido && f.rangoActivo;
    // Range mode replaces both dates with the fixed quoted text and the user with ''. Each bound
    // falls back to '0' when blank or unused: Desde "10" with an inactive, empty Hasta sends '10'
    // and '0'.
    const QString iniR = rangoUsado ? q(t("1800/01/01")) : ini, finR = rangoUsado ? q(t("1800/01/01")) : fin;
    const QString usrR = rangoUsado ? q(QString()) : usr;
    const QString desde = q(rangoUsado && !f.desde.trimmed().isEmpty() ? f.desde.trimmed() : t("0"));
    const QString hasta = q(rangoUsado && !f.hasta.trimmed().isEmpty() ? f.hasta.trimmed() : t("0"));
    // "9999" means every client type; most calls convert it with toLongLong, so a non-numeric code
    // goes out as 0.
    const QString tipoCli = f.tipoCliente.elegido ? f.tipoCliente.codigo.trimmed() : t("9999");
    const QString cliente = f.cliente.elegido ? f.cliente.codigo.trimmed() : t("*");
    switch (m) {
    case Miembro::VentasCaja:
        return t("usp_INF_VTS_CAJAXCAJA_Rep ") + ini + sep + fin + sep + usr + sep + q(caja) + sep + q(tipo);
    case Miembro::Descuentos:
        return t("usp_Log_DescuentosRep ") + ini + sep + fin + sep + q(f.caja.elegido ? caja : t("%")) + sep +
               q(o(f.tipoDoc, "%"));
    case Miembro::Resumen:
        return t("usp_INF_VTS_CAJAXCAJARES_Rep ") + iniR + sep + finR + sep + usrR + sep + q(caja) + sep + q(tipo) +
               sep + desde + sep + hasta;
    case Miembro::Detallado: {
        // the cash-box label goes bare: the entry as typed in the combo
        const QString etiqueta = f.caja.elegido ? f.caja.codigo.trimmed() : t("TODAS");
        // The article code goes unquoted as a number: 0 for all articles or for a non-numeric
        // code.
        const qlonglong art = f.articulo.elegido ? f.articulo.codigo.trimmed().toLongLong() : 0;
        return t("usp_INF_VTS_CAJAXCAJADET_Rep ") + iniR + sep + finR + sep + QString::number(art) + sep + etiqueta +
               sep + q(f.articulo.elegido ? f.articulo.texto.trimmed() : t("TODOS")) + sep +
               q(f.tipoDoc.elegido ? f.tipoDoc.texto.trimmed() : t("TODOS")) + sep + usrR + sep + q(caja) + sep +
               q(tipo) + sep + desde + sep + hasta;
    }
    case Miembro::CierresResumen:
        return t("usp_inf_vts_cajares_z1 ") + ini + sep + fin + sep + q(caja);
    case Miembro::CierresDetalle:
        return t("usp_inf_vts_cajadet_z1 ") + ini + sep + fin + sep + q(caja);
    case Miembro::TotalesProducto:
        // Here "all" is an empty string, the box is the trimmed entry without CodigoCaja, and
        // tipoItem goes as a bare number.
        return t("exec Lista_Todos_Articulos ") + ini + sep + fin + sep + q(o(f.linea, "")) + sep +
               q(f.caja.elegido ? f.caja.codigo.trimmed() : QString()) + sep + q(o(f.tipoDoc, "")) + sep +
               QString::number(f.tipoItem) + sep + q(o(f.articulo, ""));
    case Miembro::Semanal:
        return t("usp_Log_SEMAN_PRODUCTOS_Rep ") + ini + sep + fin + sep + q(o(f.linea)) + sep + usr + sep +
               q(o(f.articulo));
    case Miembro::Facturacion:
        return t("usp_INF_FACTURACION_Rep ") + ini + sep + fin + sep + usr;
    case Miembro::VentasCliente:
        return t("usp_INF_VTS_CLI_TIK_NOT ") + ini + sep + fin + sep + usr + sep + q(cliente) + sep +
               QString::number(tipoCli.toLongLong()) + sep + q(TituloInforme(m, f));
    case Miembro::VentasCostos:
        // The months go unquoted as two digits and the years quoted. A sub-line is sent only when
        // a line is also chosen, otherwise '*'.
        return t("usp_Log_VTS_VS_CSTS_MENSUALES_Rep ") + f.inicio.toString(QStringLiteral("MM")) + sep +
               q(f.inicio.toString(QStringLiteral("yyyy"))) + sep + f.fin.toString(QStringLiteral("MM")) + sep +
               q(f.fin.toString(QStringLiteral("yyyy"))) + sep + usr + sep + q(o(f.linea)) + sep +
               q(f.linea.elegido && f.sublinea.elegido ? f.sublinea.codigo.trimmed() : t("*"));
    case Miembro::ClienteProducto:
        return t("usp_Log_Tot_Cli_Prod_Rep ") + ini + sep + fin + sep + usr + sep + q(cliente) + sep +
               QString::number(tipoCli.toLongLong()) + sep + q(TituloInforme(m, f)) + sep + q(o(f.articulo));
    case Miembro::ClienteMensual:
        // Semester 1 is sent as '1' and any other value as '2'. The client type stays quoted text
        // here, unlike the other client calls.
        return t("usp_Log_VTS_CLI_MENSUALES_Rep ") + q(QString::number(f.semestre == 1 ? 1 : 2)) + sep +
               q(QString::number(f.anio)) + sep + usr + sep + q(cliente) + sep + q(tipoCli) + sep +
               q(TituloInforme(m, f)) + sep + q(o(f.articulo)) + sep + q(o(f.linea)) + sep + q(caja);
    }
    // Reached only for values outside the enum, giving an empty call.
    return {};
}

// The weekly start is six days back, so today counts as the seventh day; costs cover twelve months
// counting the current one.
QDate InicioPorDefecto(Miembro m, const QDate& hoy) {
    switch (m) {
    case Miembro::Semanal: return hoy.addDays(-6);
    case Miembro::VentasCostos: return hoy.addMonths(-11);
    default: return hoy.addMonths(-1);
    }
}

// The runner gets the dates as bare yyyyMMdd texts, without the quotes SqlInforme adds.
QStringList ParametrosInforme(Miembro m, const Filtros& f) {
    const QString ini = fecha(f.inicio), fin = fecha(f.fin);
    switch (m) {
    case Miembro::CierresResumen:
    case Miembro::CierresDetalle:
        return {ini, fin, f.caja.elegido ? CodigoCaja(f.caja.codigo) : t("*")};
    case Miembro::TotalesProducto:
        return {ini, fin};
    default:
        return {};
    }
}

QString SqlCajas() {
    // The box appears as the last two characters of the trimmed code, the form CodigoCaja gives
    // for entries of two or more characters.
    return t(" SELECT Distinct (right(rtrim(ltrim(cCodCaja)),2)) AS CAJA  FROM cuentacte order BY CAJA");
}
QString SqlTiposDocumento() {
    return t("SELECT Distinct TD.cIdTipDoc as id, TD.vDscDocmt AS TipoDoc FROM cuentacte C, TipoDocumento TD where "
             "TD.cIdTipDoc=C.cTipoDoc order BY 1");
}
QString SqlCodigoTipoDocumento(const QString& d) {
    return t("SELECT cIdTipDoc AS Id FROM TipoDocumento TD where vDscDocmt='") + ComillaSQL(d) + t("'");
}
QString SqlTiposDocumentoVenta() {
    // Only the four fixed sales document codes are listed.
    return t("select vDscDocmt,cIdTipDoc from tipodocumento") + t(" where cIdTipDoc in('01','02','10','11')");
}
QString SqlCodigoTipoDocumentoVenta(const QString& d) {
    return t("select cidtipdoc from  tipodocumento where vdscdocmt='") + ComillaSQL(d) + t("' ");
}
QString SqlLineas() { return t(" SELECT * ") + t("   FROM Linea "); }
QString SqlLineasDescripcion() { return t(" SELECT Distinct vDscLinea AS Linea  FROM Linea"); }
QString SqlSubLineas(const QString& linea) {
    return t(" SELECT Distinct vDscSubLn AS SubLinea FROM Linea L, SubLinea SL where L.cCodLinea=SL.cCodLinea and "
             "L.vDscLinea='") +
           ComillaSQL(linea) + t("'");
}
QString SqlCodigoLinea(const QString& d) {
    return t("SELECT Distinct cCodLinea AS Ln FROM Linea where vDscLinea='") + ComillaSQL(d) + t("'");
}
QString SqlCodigoSubLinea(const QString& d) {
    return t("SELECT Distinct vCodSubLn AS SL FROM SubLinea where vDscSubLn='") + ComillaSQL(d) + t("'");
}
QString SqlTiposCliente() { return t(" SELECT * ") + t("   FROM TipoCliente "); }
// With conLocal the query also returns IdLocal and requires the card's local to match the
// client's.
QString SqlClientePorTarjeta(const QString& tarjeta, bool conLocal) {
    QString s = t(" SELECT nTarjNumb, a.cClieCode, sClieApel + ' ' + sClieName AS sName, dNacmDate,");
    s += conLocal ? t(" nPuntCant , nTickCant, dUltTDate, sTranDesc,a.IdLocal ")
                  : t(" nPuntCant , nTickCant, dUltTDate, sTranDesc");
    s += t(" FROM Cliente a, Transaccion b, Tarjeta c") + t(" WHERE a.cTranCode = b.cTranCode AND");
    s += conLocal ? t(" a.cClieCode = c.cClieCode and a.IdLocal=c.IdLocal and nTarjNumb='")
                  : t(" a.cClieCode = c.cClieCode and nTarjNumb='");
    return s + ComillaSQL(tarjeta) + t("'");
}

bool InformePorCliente(Miembro m) {
    return m == Miembro::VentasCliente || m == Miembro::ClienteProducto || m == Miembro::ClienteMensual;
}
QString SqlNombresClientes() {
    return t("SELECT cClieCode, sClieApel + ' ' + sClieName AS sName FROM Cliente ORDER BY cClieCode, IdLocal");
}
// Names are keyed by the client code as an integer, so "007" and "7" match. try_emplace keeps a
// code's first row, and SqlNombresClientes sorts by code then IdLocal, so the lowest local's name
// is used. A closed source or a missing column leaves every name empty.
db::Recordset ConNombresClientes(const db::Recordset& filas, const db::Recordset& clientes) {
    std::map<qint64, QString> nombres;
    const int cCod = clientes.isOpen() ? clientes.fieldIndex(t("cClieCode")) : -1;
    const int cNom = clientes.isOpen() ? clientes.fieldIndex(t("sName")) : -1;
    for (int r = 0; cCod >= 0 && cNom >= 0 && r < clientes.RecordCount(); ++r) {
        const db::Value& c = clientes.valueAt(r, cCod);
        if (!c.isNullOrEmpty()) nombres.try_emplace(c.toInt(), clientes.valueAt(r, cNom).toString().trimmed());
    }
    const int codigo = filas.fieldIndex(t("cClieCode"));
    std::vector<db::ColumnInfo> columnas;
    for (int c = 0; c < filas.FieldCount(); ++c) {
        columnas.push_back(filas.column(c));
        // The name column, varchar of 101, goes right after cClieCode. If the rows have no
        // cClieCode, no column is added and they are copied unchanged.
        if (c == codigo) columnas.push_back({t("sNombreCliente"), db::adVarChar, 101, 0, 0});
    }
    std::vector<std::vector<db::Value>> salida;
    for (int r = 0; r < filas.RecordCount(); ++r) {
        std::vector<db::Value> fila;
        for (int c = 0; c < filas.FieldCount(); ++c) {
            const db::Value& v = filas.valueAt(r, c);
            fila.push_back(v);
            if (c != codigo) continue;
            // A null or empty code, or one not in the map, gets an empty name.
            const auto n = v.isNullOrEmpty() ? nombres.end() : nombres.find(v.toInt());
            fila.push_back(db::Value(n == nombres.end() ? QString() : n->second));
        }
        salida.push_back(std::move(fila));
    }
    return db::Recordset::fromRows(std::move(columnas), std::move(salida));
}

QString ListadoVentasCaja(const QStringList& cabecera, const QString& inicio, const QString& fin, const QString& caja,
                          const QList<FilaListado>& filas) {
    const QString crlf = QStringLiteral("\r\n");
    // The rule is 39 dashes wide.
    const QString regla(39, QLatin1Char('-'));
    const auto derecha = [](const QString& s, int n) { return s.right(n); };
    const auto importe = [&](const engine::Decimal& d) {
        // The amount is given two decimals and right-aligned in 9 characters, cutting from the
        // left if longer: 1234.5 becomes "  1234.50".
        return derecha(QString(9, QLatin1Char(' ')) + QString::fromStdString(d.rescaled(2).toString()), 9);
    };
    QString s;
    // The last header line is never printed, and blank lines are skipped.
    for (int i = 0; i + 1 < cabecera.size(); ++i) {
        const QString& e = cabecera[i];
        if (e.trimmed().isEmpty()) continue;
        // Pads with 60 spaces and keeps (length + 40) / 2 characters from the right: a
        // 10-character line keeps 25, that is 15 spaces then the text, centred on column 20.
        s += derecha(QString(60, QLatin1Char(' ')) + e, int((e.size() + 40) / 2)) + crlf;
    }
    s += regla + crlf + QString(10, QLatin1Char(' ')) + t("VENTAS POR CAJA") + crlf + regla + crlf;
    s += t("Fecha Inicio: ") + inicio + crlf + t("Fecha Fin   : ") + fin + crlf;
    s += t("Caja        : ") + (caja.isEmpty() ? t("Todas") : t("Caja ") + caja) + crlf + crlf;
    s += t("Caja     Nro Doc     Total     Fecha") + crlf + regla + crlf;
    engine::Decimal total = engine::Decimal::fromRaw(0, 2);
    QString actual;
    const auto totalCaja = [&] { return t("Total Caja ") + actual + QString(4, QLatin1Char(' ')) + importe(total) + crlf; };
    for (const FilaListado& f : filas) {
        // Rows must arrive grouped by box; a box that reappears later gets a second heading and
        // total. At a change, the previous box's total line is written only if that total is
        // non-zero.
        if (f.codcaja != actual) {
            if (total.sign() != 0) {
                s += totalCaja() + crlf;
                total = engine::Decimal::fromRaw(0, 2);
            }
            s += t("Caja ") + f.codcaja + crlf;
        }
        // The document number is trimmed, then padded or cut to exactly 11 characters.
        s += QString(4, QLatin1Char(' ')) + (f.nroDoc.trimmed() + QString(11, QLatin1Char(' '))).left(11) +
             QString(2, QLatin1Char(' ')) + importe(f.total) + QString(2, QLatin1Char(' ')) +
             f.fecha.toString(QStringLiteral("dd/MM/yyyy")) + crlf;
        total = (total + f.total).rescaled(2);
        actual = f.codcaja;
    }
    // The last box's total is always written, even with no rows, in which case it shows an empty
    // box and 0.00. The text ends with the rule and no line break.
    s += totalCaja() + regla;
    return s;
}

}  // namespace rptventas
