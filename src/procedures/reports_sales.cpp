// The rows of the sales reports, read from the point-of-sale documents
// (cuentacte), their lines (cuentacteD), their daily and monthly summaries
// (VentaDiaria, VentaMensual: the reports by article over long periods read
// them; those by client read the lines) and Z closings (CierreCaja). Voided
// documents never count. A cash box is chosen by the last two characters of
// its code (the cash-box combo lists those). "All" is '*' in most
// procedures, '%' in the discounts (a LIKE pattern), the empty text in
// Lista_Todos_Articulos, 9999 for client types and 0 for the article of the
// detailed report. Dates are whole days: the end day counts entirely.
// In range mode (start '1800/01/01') the documents are chosen by number
// instead of by date.
#include "common.h"

#include <string>
#include <tuple>

namespace engine {

namespace {

using proc::recortado;

// The document h passes the date, cash-box and document-type filters.
#define KDM_FILTRO_DOC                                                                                          \
    "h.bSwAnulado = 0 AND h.dFechaDoc >= @ini AND h.dFechaDoc < @fin "                                          \
    "AND (@caja = '*' OR right(rtrim(h.cCodCaja), 2) = @caja) AND (@tipo = '*' OR h.cTipoDoc = @tipo)"
// ... and the range of document numbers (0: no limit).
#define KDM_FILTRO_RANGO                                                                                        \
    " AND (@desde = 0 OR CAST(h.cNumDoc AS bigint) >= @desde) AND (@hasta = 0 OR CAST(h.cNumDoc AS bigint) <= @hasta)"
// A document's cash box and number as the reports show them.
#define KDM_CAJA "right(rtrim(h.cCodCaja), 2)"
#define KDM_NRO_DOC "rtrim(isnull(h.cSerieDoc, '')) + '-' + right(rtrim(isnull(h.cNumDoc, '')), 7)"
// The client and client-type filters of a document (client -1: none matches).
#define KDM_FILTRO_CLIENTE                                                                                      \
    "h.cClieCode IS NOT NULL AND (@cli = 0 OR h.cClieCode = @cli) AND (@tcli = 9999 OR h.itipocliente = @tcli)"

// usp_INF_VTS_CAJAXCAJA_Rep: one row per document, by cash box.
constexpr const char* kSqlVentasCaja =
    "SELECT " KDM_CAJA " AS codcaja, h.cTipoDoc, td.vDscDocmt, " KDM_NRO_DOC " AS nroDoc, h.dFechaDoc AS fecha, "
    "h.cClieCode, h.cUsuario, h.nImpNeto AS Neto, h.nImpIGV AS IGV, h.nImpDscto AS Descuento, h.nImpTotal AS Total, "
    "@usr AS Usuario "
    "FROM cuentacte h LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "WHERE " KDM_FILTRO_DOC " ORDER BY codcaja, h.dFechaDoc, h.cSerieDoc, h.cNumDoc";

// usp_Log_DescuentosRep: the documents with a discount; cash box and type are LIKE patterns.
constexpr const char* kSqlDescuentos =
    "SELECT " KDM_CAJA " AS codcaja, h.cTipoDoc, td.vDscDocmt, " KDM_NRO_DOC " AS nroDoc, h.dFechaDoc AS fecha, "
    "h.cUsuario, h.nImpTotal + h.nImpDscto AS Bruto, h.nImpDscto AS Descuento, h.nImpTotal AS Total "
    "FROM cuentacte h LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "WHERE h.bSwAnulado = 0 AND h.nImpDscto <> 0 AND h.dFechaDoc >= @ini AND h.dFechaDoc < @fin "
    "AND right(rtrim(h.cCodCaja), 2) LIKE @caja AND h.cTipoDoc LIKE @tipo "
    "ORDER BY codcaja, h.dFechaDoc, h.cSerieDoc, h.cNumDoc";

// usp_INF_VTS_CAJAXCAJARES_Rep: per cash box, day and document type.
constexpr const char* kSqlResumenCaja =
    "SELECT " KDM_CAJA " AS codcaja, DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0) AS fecha, h.cTipoDoc, "
    "td.vDscDocmt, count(*) AS nDocs, min(" KDM_NRO_DOC ") AS NroInicial, max(" KDM_NRO_DOC ") AS NroFinal, "
    "sum(h.nImpNeto) AS Neto, sum(h.nImpIGV) AS IGV, sum(h.nImpDscto) AS Descuento, sum(h.nImpTotal) AS Total, "
    "@usr AS Usuario "
    "FROM cuentacte h LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "WHERE " KDM_FILTRO_DOC KDM_FILTRO_RANGO " "
    "GROUP BY " KDM_CAJA ", DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0), h.cTipoDoc, td.vDscDocmt "
    "ORDER BY codcaja, fecha, h.cTipoDoc";

// usp_INF_VTS_CAJAXCAJADET_Rep: the lines of the documents (those that
// include the chosen article), with the filter labels for the heading.
constexpr const char* kSqlDetalleCaja =
    "SELECT " KDM_CAJA " AS codcaja, h.cTipoDoc, td.vDscDocmt, " KDM_NRO_DOC " AS nroDoc, h.dFechaDoc AS fecha, "
    "d.nItem, d.cCodArtic, a.cCodCatal, a.vDscartic, d.cUndMed, d.nCantidad, d.nPrecioUnit, d.nImpBruto, "
    "d.nImpDscto, d.nImporte, @lblCaja AS cEtiquetaCaja, @lblArt AS cEtiquetaArticulo, @lblDoc AS cEtiquetaDocumento, "
    "@usr AS Usuario "
    "FROM cuentacte h INNER JOIN cuentacteD d ON d.nIdCuenta = h.nIdCuenta "
    "LEFT JOIN Articulo a ON a.cCodArtic = d.cCodArtic LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "WHERE " KDM_FILTRO_DOC KDM_FILTRO_RANGO " "
    "AND (@art = '' OR EXISTS (SELECT 1 FROM cuentacteD x WHERE x.nIdCuenta = h.nIdCuenta AND x.cCodArtic = @art)) "
    "ORDER BY codcaja, h.dFechaDoc, h.cSerieDoc, h.cNumDoc, d.nItem";

// usp_inf_vts_cajares_z1: the Z closings of the sales days in the period.
constexpr const char* kSqlCierres =
    "SELECT right(rtrim(z.cCodCaja), 2) AS codcaja, z.nNumCierre, z.dtFechaCierre, z.dFechaVta, z.cUsuario, "
    "z.nCantDocs, z.nImpDscto AS Descuento, z.nImpTotal AS Total "
    "FROM CierreCaja z WHERE z.dFechaVta >= @ini AND z.dFechaVta < @fin "
    "AND (@caja = '*' OR right(rtrim(z.cCodCaja), 2) = @caja) ORDER BY codcaja, z.nNumCierre";

// usp_inf_vts_cajadet_z1: the documents each closing took in.
constexpr const char* kSqlCierresDetalle =
    "SELECT right(rtrim(z.cCodCaja), 2) AS codcaja, z.nNumCierre, z.dtFechaCierre, z.dFechaVta, z.cUsuario, "
    "h.cTipoDoc, td.vDscDocmt, " KDM_NRO_DOC " AS nroDoc, h.dFechaDoc AS fecha, h.nImpNeto AS Neto, "
    "h.nImpIGV AS IGV, h.nImpDscto AS Descuento, h.nImpTotal AS Total "
    "FROM CierreCaja z INNER JOIN cuentacte h ON h.cCodCaja = z.cCodCaja AND h.nNumCierre = z.nNumCierre "
    "LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "WHERE h.bSwAnulado = 0 AND z.dFechaVta >= @ini AND z.dFechaVta < @fin "
    "AND (@caja = '*' OR right(rtrim(z.cCodCaja), 2) = @caja) "
    "ORDER BY codcaja, z.nNumCierre, h.dFechaDoc, h.cSerieDoc, h.cNumDoc";

// The article columns and filters of the per-product reports (a: Articulo).
#define KDM_COLUMNAS_ARTICULO                                                                                   \
    "rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, d.cCodArtic, a.cCodCatal, a.vDscartic, un.vDscCrta AS UM"
#define KDM_DESCRIPCION_ARTICULO                                                                                \
    "INNER JOIN Articulo a ON a.cCodArtic = d.cCodArtic LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "         \
    "LEFT JOIN UnidadMedida un ON un.cUndmedid = a.cUndSalida "
#define KDM_AGRUPA_ARTICULO "a.cCodLinea, l.vDscLinea, d.cCodArtic, a.cCodCatal, a.vDscartic, un.vDscCrta"
#define KDM_FILTRO_ARTICULO "(@lin = '*' OR a.cCodLinea = @lin) AND (@art = '*' OR d.cCodArtic = @art)"

// Lista_Todos_Articulos: quantities and amounts per article, from the sales
// summaries (VentaMensual, VentaDiaria: the lines of documents not voided per
// month or day of the line and of its document, cash box, warehouse,
// document type and article), which answer every filter of this report. The
// whole months of the period [@m1, @m2) come from the monthly summary, the
// days before and after them from the daily one: the lines' day splits the
// period in three, and in the whole months the documents' day does again
// (its day is compared through DATEDIFF so that the document's day, which
// names few rows, chooses them). The sums per article are then described,
// each article looked up once.
#define KDM_RESUMEN_ARTICULO(TABLA) " SELECT s.cCodArtic, s.nCantidad, s.nImpBruto, s.nImpDscto, s.nImporte FROM " TABLA " s WHERE "
#define KDM_FILTRO_RESUMEN                                                                                      \
    " AND (@caja = '*' OR right(rtrim(s.cCodCaja), 2) = @caja) AND (@tipo = '*' OR s.cTipoDoc = @tipo) "        \
    "AND (@art = '*' OR s.cCodArtic = @art) "
#define KDM_DIAS_ENTEROS "DATEDIFF(day, 0, s.dDia) >= DATEDIFF(day, 0, @m1) AND DATEDIFF(day, 0, s.dDia) < DATEDIFF(day, 0, @m2)"
constexpr const char* kSqlTotalesProducto =
    "SELECT rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, v.cCodArtic, a.cCodCatal, a.vDscartic, un.vDscCrta AS UM, "
    "v.nCantidad, v.nImpBruto, v.nImpDscto, v.nImporte FROM ("
    "SELECT u.cCodArtic, sum(u.nCantidad) AS nCantidad, sum(u.nImpBruto) AS nImpBruto, sum(u.nImpDscto) AS nImpDscto, "
    "sum(u.nImporte) AS nImporte FROM ("
    KDM_RESUMEN_ARTICULO("VentaMensual") "s.dMes >= @m1 AND s.dMes < @m2 AND s.dMesDoc >= @m1 AND s.dMesDoc < @m2"
    KDM_FILTRO_RESUMEN "UNION ALL"
    KDM_RESUMEN_ARTICULO("VentaDiaria") "s.dDia >= @ini AND s.dDia < @m1 AND s.dDiaDoc >= @ini AND s.dDiaDoc < @fin"
    KDM_FILTRO_RESUMEN "UNION ALL"
    KDM_RESUMEN_ARTICULO("VentaDiaria") "s.dDia >= @m2 AND s.dDia < @fin AND s.dDiaDoc >= @ini AND s.dDiaDoc < @fin"
    KDM_FILTRO_RESUMEN "UNION ALL"
    KDM_RESUMEN_ARTICULO("VentaDiaria") "s.dDiaDoc >= @ini AND s.dDiaDoc < @m1 AND " KDM_DIAS_ENTEROS
    KDM_FILTRO_RESUMEN "UNION ALL"
    KDM_RESUMEN_ARTICULO("VentaDiaria") "s.dDiaDoc >= @m2 AND s.dDiaDoc < @fin AND " KDM_DIAS_ENTEROS
    KDM_FILTRO_RESUMEN
    ") u GROUP BY u.cCodArtic) v "
    "INNER JOIN Articulo a ON a.cCodArtic = v.cCodArtic LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "LEFT JOIN UnidadMedida un ON un.cUndmedid = a.cUndSalida "
    "WHERE (@lin = '*' OR a.cCodLinea = @lin) AND (@item = 3 OR a.bSwEnsamb = @item) "
    "ORDER BY cCodLinea, a.cCodCatal, v.cCodArtic";
#undef KDM_RESUMEN_ARTICULO
#undef KDM_FILTRO_RESUMEN
#undef KDM_DIAS_ENTEROS

// usp_Log_SEMAN_PRODUCTOS_Rep: quantities per article and day of the week
// (1 January 1900, day 0, was a Monday).
#define KDM_DIA_SEMANA(N, NOMBRE) \
    "sum(CASE WHEN DATEDIFF(day, 0, d.dFechaDoc) % 7 = " #N " THEN d.nCantidad ELSE 0 END) AS " NOMBRE ", "
constexpr const char* kSqlSemanal =
    "SELECT " KDM_COLUMNAS_ARTICULO ", " KDM_DIA_SEMANA(0, "nLunes") KDM_DIA_SEMANA(1, "nMartes")
    KDM_DIA_SEMANA(2, "nMiercoles") KDM_DIA_SEMANA(3, "nJueves") KDM_DIA_SEMANA(4, "nViernes")
    KDM_DIA_SEMANA(5, "nSabado") KDM_DIA_SEMANA(6, "nDomingo")
    "sum(d.nCantidad) AS nCantidad, sum(d.nImporte) AS nImporte, @usr AS Usuario "
    "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta " KDM_DESCRIPCION_ARTICULO
    "WHERE d.dFechaDoc >= @ini AND d.dFechaDoc < @fin AND " KDM_FILTRO_DOC " AND " KDM_FILTRO_ARTICULO " "
    "GROUP BY " KDM_AGRUPA_ARTICULO " ORDER BY cCodLinea, a.cCodCatal, d.cCodArtic";
#undef KDM_DIA_SEMANA

// usp_INF_FACTURACION_Rep: per day, document type and series.
constexpr const char* kSqlFacturacion =
    "SELECT DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0) AS fecha, h.cTipoDoc, td.vDscDocmt, "
    "rtrim(isnull(h.cSerieDoc, '')) AS cSerieDoc, count(*) AS nDocs, min(h.cNumDoc) AS NroInicial, "
    "max(h.cNumDoc) AS NroFinal, sum(h.nImpNeto) AS Neto, sum(h.nImpIGV) AS IGV, sum(h.nImpDscto) AS Descuento, "
    "sum(h.nImpTotal) AS Total, @usr AS Usuario "
    "FROM cuentacte h LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "WHERE " KDM_FILTRO_DOC " "
    "GROUP BY DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0), h.cTipoDoc, td.vDscDocmt, rtrim(isnull(h.cSerieDoc, '')) "
    "ORDER BY fecha, h.cTipoDoc, cSerieDoc";

// usp_INF_VTS_CLI_TIK_NOT: the documents of identified clients, by client.
constexpr const char* kSqlVentasCliente =
    "SELECT h.cClieCode, h.itipocliente, tc.vDscTipoCli, " KDM_CAJA " AS codcaja, h.cTipoDoc, td.vDscDocmt, "
    KDM_NRO_DOC " AS nroDoc, h.dFechaDoc AS fecha, h.nImpNeto AS Neto, h.nImpIGV AS IGV, h.nImpDscto AS Descuento, "
    "h.nImpTotal AS Total, @titulo AS Titulo, @usr AS Usuario "
    "FROM cuentacte h LEFT JOIN TipoDocumento td ON td.cIdTipDoc = h.cTipoDoc "
    "LEFT JOIN TipoCliente tc ON tc.itipocliente = h.itipocliente "
    "WHERE " KDM_FILTRO_DOC " AND " KDM_FILTRO_CLIENTE " ORDER BY h.cClieCode, h.dFechaDoc, h.cSerieDoc, h.cNumDoc";

// usp_Log_VTS_VS_CSTS_MENSUALES_Rep: per month and line, the sales (by the
// line of the article sold, from the monthly summary: the period is whole
// months; grouped in the order of its index, without sorting) against the cost of the stock server's sales
// issues (by the line of the article issued: recipes' components included),
// valued at the cards' average costs. The net sale is the total without IGV.
constexpr const char* kSqlVentasCostos =
    "SELECT v.anio AS nAnio, v.mes AS nMes, rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, sum(v.venta) AS nVentaTotal, "
    "CAST(sum(v.venta) * 100 / (100 + CAST(@igv AS numeric(5,2))) AS numeric(18,2)) AS nVentaNeta, "
    "sum(v.costo) AS nCosto, "
    "CAST(sum(v.venta) * 100 / (100 + CAST(@igv AS numeric(5,2))) AS numeric(18,2)) - sum(v.costo) AS nUtilidad, "
    "@usr AS Usuario "
    "FROM ("
    "SELECT year(s.dMes) AS anio, month(s.dMes) AS mes, s.cCodArtic AS art, sum(s.nImporte) AS venta, "
    "CAST(0 AS numeric(18,2)) AS costo "
    "FROM VentaMensual s WHERE s.dMes >= @ini AND s.dMes < @fin GROUP BY s.dMes, s.cCodArtic "
    "UNION ALL "
    "SELECT year(k.dtFechaMov), month(k.dtFechaMov), k.cCodArtic, CAST(0 AS numeric(18,2)), sum(-k.nValorMov) "
    "FROM Kardex k "
    "WHERE k.nTipMov = 2 AND k.cIdTipTra IN ('06', '10', '13') AND k.dtFechaMov >= @ini AND k.dtFechaMov < @fin "
    "GROUP BY year(k.dtFechaMov), month(k.dtFechaMov), k.cCodArtic"
    ") v INNER JOIN Articulo a ON a.cCodArtic = v.art LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "WHERE (@lin = '*' OR a.cCodLinea = @lin) AND (@sub = '*' OR a.vCodSubLn = @sub) "
    "GROUP BY v.anio, v.mes, a.cCodLinea, l.vDscLinea ORDER BY nAnio, nMes, cCodLinea";
constexpr const char* kSqlIgv =
    "SELECT CAST(isnull((SELECT TOP 1 nmonto1 FROM Parametro WHERE cCodParam = 'IGV'), 18) AS numeric(5,2))";

// The lines of identified clients' documents, per client and article.
#define KDM_CLIENTE_ARTICULO                                                                                    \
    "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta " KDM_DESCRIPCION_ARTICULO           \
    "LEFT JOIN TipoCliente tc ON tc.itipocliente = h.itipocliente "                                             \
    "WHERE d.dFechaDoc >= @ini AND d.dFechaDoc < @fin AND " KDM_FILTRO_DOC " AND " KDM_FILTRO_CLIENTE           \
    " AND " KDM_FILTRO_ARTICULO " GROUP BY h.cClieCode, h.itipocliente, tc.vDscTipoCli, " KDM_AGRUPA_ARTICULO   \
    " ORDER BY h.cClieCode, cCodLinea, a.cCodCatal, d.cCodArtic"

// usp_Log_Tot_Cli_Prod_Rep: quantities and amounts per client and article.
constexpr const char* kSqlClienteProducto =
    "SELECT h.cClieCode, h.itipocliente, tc.vDscTipoCli, " KDM_COLUMNAS_ARTICULO ", sum(d.nCantidad) AS nCantidad, "
    "sum(d.nImporte) AS nImporte, @titulo AS Titulo, @usr AS Usuario "
    KDM_CLIENTE_ARTICULO;

// usp_Log_VTS_CLI_MENSUALES_Rep: amounts per client and article in each
// month of the semester (nMes1 is January or July).
#define KDM_MES(N) "sum(CASE WHEN month(d.dFechaDoc) = @mes0 + " #N " THEN d.nImporte ELSE 0 END) AS nMes" #N ", "
constexpr const char* kSqlClienteMensual =
    "SELECT h.cClieCode, h.itipocliente, tc.vDscTipoCli, " KDM_COLUMNAS_ARTICULO ", "
    KDM_MES(1) KDM_MES(2) KDM_MES(3) KDM_MES(4) KDM_MES(5) KDM_MES(6)
    "sum(d.nImporte) AS nImporte, @titulo AS Titulo, @usr AS Usuario "
    KDM_CLIENTE_ARTICULO;
#undef KDM_MES

// "All" for a text filter: the given marker (or an empty text) becomes '*'.
Value todos(const Value& v, std::string_view marcador = "*") {
    const std::string s = v.isNull() ? std::string() : recortado(v);
    return Value(s.empty() || s == marcador ? std::string("*") : s);
}

// A cash box as the combo lists it: "1" is box "01".
Value caja(const Value& v) {
    const std::string s = v.asText();
    return Value(s == "*" || s.size() >= 2 ? s : std::string(2 - s.size(), '0') + s);
}

// A whole number given as text ("123", "0001"); -1 when it is not one.
int64_t numero(const Value& v) {
    const std::string s = v.isNull() ? std::string() : recortado(v);
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(s);
}

// The client filter: '*' is every identified client (0); a code that is no
// number matches none (-1).
Value cliente(const Value& v) {
    const std::string s = v.isNull() ? std::string() : recortado(v);
    if (s.empty() || s == "*") return Value(int64_t(0));
    const int64_t n = numero(v);
    return Value(n <= 0 ? int64_t(-1) : n);
}

// The period [start day, day after the end day).
Params periodo(ProcContext& ctx, const Value& ini, const Value& fin) {
    const ResultSet r = ctx.query("SELECT DATEADD(day, DATEDIFF(day, 0, @a), 0), DATEADD(day, DATEDIFF(day, 0, @b) + 1, 0)",
                                  {{"@a", ini}, {"@b", fin}});
    return {{"@ini", r.rows[0][0]}, {"@fin", r.rows[0][1]}};
}

// The period of the cash-box summary and detail: in range mode (start
// 1800-01-01) every date counts and the numbers choose.
Params periodoORango(ProcContext& ctx, const Value& ini, const Value& fin, const Value& desde, const Value& hasta) {
    Params p = periodo(ctx, ini, fin);
    const DateTime* d = ini.date();
    if (d && d->year == 1800 && d->month == 1 && d->day == 1) {
        p["@ini"] = Value(DateTime{1753, 1, 1, 0, 0, 0, 0});
        p["@fin"] = Value(DateTime{9999, 12, 31, 0, 0, 0, 0});
    }
    p["@desde"] = Value(std::max<int64_t>(numero(desde), 0));
    p["@hasta"] = Value(std::max<int64_t>(numero(hasta), 0));
    return p;
}

void ventasCaja(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p.insert({{"@usr", ctx.arg(2)}, {"@caja", todos(ctx.arg(3))}, {"@tipo", todos(ctx.arg(4))}});
    ctx.addResultSet(ctx.query(kSqlVentasCaja, p));
}

void descuentos(ProcContext& ctx) {
    const auto patron = [](const Value& v) {
        const std::string s = v.isNull() ? std::string() : recortado(v);
        return Value(s.empty() ? std::string("%") : s);
    };
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p.insert({{"@caja", patron(ctx.arg(2))}, {"@tipo", patron(ctx.arg(3))}});
    ctx.addResultSet(ctx.query(kSqlDescuentos, p));
}

void resumenCaja(ProcContext& ctx) {
    Params p = periodoORango(ctx, ctx.arg(0), ctx.arg(1), ctx.arg(5), ctx.arg(6));
    p.insert({{"@usr", ctx.arg(2)}, {"@caja", todos(ctx.arg(3))}, {"@tipo", todos(ctx.arg(4))}});
    ctx.addResultSet(ctx.query(kSqlResumenCaja, p));
}

void detalleCaja(ProcContext& ctx) {
    Params p = periodoORango(ctx, ctx.arg(0), ctx.arg(1), ctx.arg(9), ctx.arg(10));
    const int64_t art = ctx.arg(2).isNull() ? 0 : ctx.arg(2).asInt();
    p.insert({{"@art", Value(art <= 0 ? std::string() : proc::conCeros(art, 6))},
                       {"@lblCaja", Value(recortado(ctx.arg(3)))},
                       {"@lblArt", Value(recortado(ctx.arg(4)))},
                       {"@lblDoc", Value(recortado(ctx.arg(5)))},
                       {"@usr", ctx.arg(6)},
                       {"@caja", todos(ctx.arg(7))},
                       {"@tipo", todos(ctx.arg(8))}});
    ctx.addResultSet(ctx.query(kSqlDetalleCaja, p));
}

void cierres(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p["@caja"] = todos(ctx.arg(2));
    ctx.addResultSet(ctx.query(kSqlCierres, p));
}

void cierresDetalle(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p["@caja"] = todos(ctx.arg(2));
    ctx.addResultSet(ctx.query(kSqlCierresDetalle, p));
}

// The whole months [@m1, @m2) of a period [@ini, @fin) of days; none
// (@m1 = @m2 = @fin) when it holds no whole month.
void mesesEnteros(Params& p) {
    const DateTime ini = *p.at("@ini").date(), fin = *p.at("@fin").date();
    DateTime m1{ini.year, ini.month, 1, 0, 0, 0, 0};
    if (ini.day != 1 && ++m1.month > 12) m1.month = 1, ++m1.year;
    const DateTime m2{fin.year, fin.month, 1, 0, 0, 0, 0};
    const bool hay = std::tie(m1.year, m1.month) < std::tie(m2.year, m2.month);
    p["@m1"] = Value(hay ? m1 : fin);
    p["@m2"] = Value(hay ? m2 : fin);
}

// Lista_Todos_Articulos: the empty text is "all" here.
void totalesProducto(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    mesesEnteros(p);
    const int64_t item = ctx.arg(5).isNull() ? 3 : ctx.arg(5).asInt();
    p.insert({{"@lin", todos(ctx.arg(2), "")},
                       {"@caja", caja(todos(ctx.arg(3), ""))},
                       {"@tipo", todos(ctx.arg(4), "")},
                       {"@item", Value(item == 0 || item == 1 ? item : int64_t(3))},
                       {"@art", todos(ctx.arg(6), "")}});
    ctx.addResultSet(ctx.query(kSqlTotalesProducto, p));
}

void semanal(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p.insert({{"@lin", todos(ctx.arg(2))}, {"@usr", ctx.arg(3)}, {"@art", todos(ctx.arg(4))},
              {"@caja", Value("*")}, {"@tipo", Value("*")}});
    ctx.addResultSet(ctx.query(kSqlSemanal, p));
}

void facturacion(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p.insert({{"@usr", ctx.arg(2)}, {"@caja", Value("*")}, {"@tipo", Value("*")}});
    ctx.addResultSet(ctx.query(kSqlFacturacion, p));
}

// The arguments the two client reports share: period, user, client, client
// type (9999 all) and title; every cash box and document type.
Params porCliente(ProcContext& ctx) {
    Params p = periodo(ctx, ctx.arg(0), ctx.arg(1));
    p.insert({{"@usr", ctx.arg(2)},
              {"@cli", cliente(ctx.arg(3))},
              {"@tcli", ctx.arg(4).isNull() ? Value(int64_t(9999)) : ctx.arg(4)},
              {"@titulo", ctx.arg(5)},
              {"@caja", Value("*")},
              {"@tipo", Value("*")}});
    return p;
}

void ventasCliente(ProcContext& ctx) { ctx.addResultSet(ctx.query(kSqlVentasCliente, porCliente(ctx))); }

// The first day of a month given as a number and a year given as text.
DateTime inicioMes(const Value& mes, const Value& anio) {
    const int64_t m = mes.isNull() ? 1 : mes.asInt(), y = numero(anio);
    if (m < 1 || m > 12 || y < 1753 || y > 9998) throw SqlError(50000, "Periodo no válido.");
    return DateTime{int(y), int(m), 1, 0, 0, 0, 0};
}

void ventasCostos(ProcContext& ctx) {
    const DateTime ini = inicioMes(ctx.arg(0), ctx.arg(1));
    DateTime fin = inicioMes(ctx.arg(2), ctx.arg(3));
    if (++fin.month > 12) fin.month = 1, ++fin.year;
    const ResultSet igv = ctx.query(kSqlIgv);
    const Params p = {{"@ini", Value(ini)},          {"@fin", Value(fin)},           {"@usr", ctx.arg(4)},
                      {"@lin", todos(ctx.arg(5))},   {"@sub", todos(ctx.arg(6))},    {"@igv", igv.rows[0][0]}};
    ctx.addResultSet(ctx.query(kSqlVentasCostos, p));
}

void clienteProducto(ProcContext& ctx) {
    Params p = porCliente(ctx);
    p.insert({{"@art", todos(ctx.arg(6))}, {"@lin", Value("*")}});
    ctx.addResultSet(ctx.query(kSqlClienteProducto, p));
}

void clienteMensual(ProcContext& ctx) {
    const int64_t semestre = numero(ctx.arg(0)) == 2 ? 2 : 1;
    const DateTime ini = inicioMes(Value(semestre == 1 ? 1 : 7), ctx.arg(1));
    const DateTime fin = semestre == 1 ? DateTime{ini.year, 7, 1, 0, 0, 0, 0} : DateTime{ini.year + 1, 1, 1, 0, 0, 0, 0};
    const int64_t tipo = numero(ctx.arg(4));
    const Params p = {{"@ini", Value(ini)},
                      {"@fin", Value(fin)},
                      {"@mes0", Value(semestre == 1 ? int64_t(0) : int64_t(6))},
                      {"@usr", ctx.arg(2)},
                      {"@cli", cliente(ctx.arg(3))},
                      {"@tcli", Value(tipo < 0 ? int64_t(9999) : tipo)},
                      {"@titulo", ctx.arg(5)},
                      {"@art", todos(ctx.arg(6))},
                      {"@lin", todos(ctx.arg(7))},
                      {"@caja", todos(ctx.arg(8))},
                      {"@tipo", Value("*")}};
    ctx.addResultSet(ctx.query(kSqlClienteMensual, p));
}

#define KDM_PERIODO "@dFechaIni datetime, @dFechaFin datetime, "
constexpr ProcRow kProcedures[] = {
    {"usp_INF_VTS_CAJAXCAJA_Rep", KDM_PERIODO "@cUsuario varchar(15), @cCodCaja varchar(4), @cTipoDoc varchar(2)",
     ventasCaja},
    {"usp_Log_DescuentosRep", KDM_PERIODO "@cCodCaja varchar(4), @cTipoDoc varchar(2)", descuentos},
    {"usp_INF_VTS_CAJAXCAJARES_Rep",
     KDM_PERIODO "@cUsuario varchar(15), @cCodCaja varchar(4), @cTipoDoc varchar(2), @cDesde varchar(10), "
                 "@cHasta varchar(10)",
     resumenCaja},
    {"usp_INF_VTS_CAJAXCAJADET_Rep",
     KDM_PERIODO "@nCodArtic int, @cEtiquetaCaja varchar(20), @vDscArtic varchar(100), @vDscDocmt varchar(50), "
                 "@cUsuario varchar(15), @cCodCaja varchar(4), @cTipoDoc varchar(2), @cDesde varchar(10), "
                 "@cHasta varchar(10)",
     detalleCaja},
    {"usp_inf_vts_cajares_z1", KDM_PERIODO "@cCodCaja varchar(4)", cierres},
    {"usp_inf_vts_cajadet_z1", KDM_PERIODO "@cCodCaja varchar(4)", cierresDetalle},
    {"Lista_Todos_Articulos",
     KDM_PERIODO "@cCodLinea varchar(6), @cCodCaja varchar(4), @cTipoDoc varchar(2), @nTipItem int, "
                 "@cCodArtic varchar(6)",
     totalesProducto},
    {"usp_Log_SEMAN_PRODUCTOS_Rep",
     KDM_PERIODO "@cCodLinea varchar(6), @cUsuario varchar(15), @cCodArtic varchar(6)", semanal},
    {"usp_INF_FACTURACION_Rep", KDM_PERIODO "@cUsuario varchar(15)", facturacion},
    {"usp_INF_VTS_CLI_TIK_NOT",
     KDM_PERIODO "@cUsuario varchar(15), @cClieCode varchar(15), @itipocliente int, @vTitulo varchar(150)",
     ventasCliente},
    {"usp_Log_VTS_VS_CSTS_MENSUALES_Rep",
     "@nMesIni int, @cAnioIni varchar(4), @nMesFin int, @cAnioFin varchar(4), @cUsuario varchar(15), "
     "@cCodLinea varchar(6), @vCodSubLn varchar(30)",
     ventasCostos},
    {"usp_Log_Tot_Cli_Prod_Rep",
     KDM_PERIODO "@cUsuario varchar(15), @cClieCode varchar(15), @itipocliente int, @vTitulo varchar(150), "
                 "@cCodArtic varchar(6)",
     clienteProducto},
    {"usp_Log_VTS_CLI_MENSUALES_Rep",
     "@cSemestre varchar(1), @cAnio varchar(4), @cUsuario varchar(15), @cClieCode varchar(15), "
     "@itipocliente varchar(4), @vTitulo varchar(150), @cCodArtic varchar(6), @cCodLinea varchar(6), "
     "@cCodCaja varchar(4)",
     clienteMensual},
};
#undef KDM_PERIODO

}  // namespace

void registerSalesReportProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
