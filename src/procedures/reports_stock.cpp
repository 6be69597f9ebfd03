// The rows of the kardex and stock reports, read from the stock cards
// (Kardex, see kardex.cpp): each card's balance before the period is an
// opening row (TipMov 'X'), then its receipts ('I') and issues ('S') in the
// card's order with the balance after each. Text filters take '*' for all.
#include "common.h"
#include "kardex.h"


#include <map>
#include <string>
#include <vector>

namespace engine {

namespace {

using proc::recortado;

// The card's order, newest first, from the row alias A: a closing row sorts
// first at its date, a true-up row right after its receipt.
#define KDM_ORDEN_DESC(A)                                                                                     \
    A ".dtFechaMov DESC, ISNULL(" A ".nTipMov, 0) DESC, ISNULL(" A ".cCodMovAl, '') DESC, ISNULL(" A          \
    ".nNmtItmMv, 0) DESC, " A ".nIdKardex DESC"
// The id of a card's (aa) last row before @ini.
#define KDM_FILA_ANTERIOR                                                                                   \
    "(SELECT TOP 1 u.nIdKardex FROM Kardex u WHERE u.cCodArtic = aa.cCodArtic AND u.cCodAlmac = aa.cCodAlmac " \
    "AND u.dtFechaMov < @ini ORDER BY " KDM_ORDEN_DESC("u") ")"
// The filters given (not '*', not 3 for all) go into the texts as their
// conditions: {tarjeta:aa} and {tarjeta:k} the card's (warehouse and article
// of that alias, line, sub-line and item type of its article a),
// {movimiento} the movement's (k a card row, m its movement). Without
// movement filters every card with a balance before the period gets its
// opening row ({con saldo}); with them, only the cards with a chosen row.
struct Condicion {
    // The Params key that conFiltros looks up with at; when its value is not the all value of
    // esTodo, the fragment below is appended.
    const char* parametro;
    // Each fragment starts with " AND ", so fragments chain straight after an earlier condition
    // such as "1 = 1" or the period filter.
    const char* sql;   // "#" stands for the card's alias
};
// Warehouse and article compare the card's own alias; line, sub-line and item type use the article
// alias a, which KDM_DESCRIPCIONES joins in both branches. Every key here must exist in the Params
// given to conFiltros.
constexpr Condicion kCondicionesTarjeta[] = {
    {"@alm", " AND #.cCodAlmac = @alm"}, {"@art", " AND #.cCodArtic = @art"}, {"@lin", " AND a.cCodLinea = @lin"},
    {"@sub", " AND a.vCodSubLn = @sub"}, {"@item", " AND a.bSwEnsamb = @item"},
};
// These fragments use the card row alias k and the movement alias m, which exist only inside
// KDM_TIENE_MOVIMIENTO and the movement branch. That is why {movimiento} appears only in
// KDM_FILTRO_MOVIMIENTO. The supplier code is right-trimmed because texto trims the argument it is
// compared with.
constexpr Condicion kCondicionesMovimiento[] = {
    {"@tipo", " AND k.nTipMov = @tipo"},
    {"@tra", " AND k.cIdTipTra = @tra"},
    {"@prov", " AND rtrim(m.cCodProve) = @prov"},
    {"@usr", " AND m.cCodUsrRg = @usr"},
};
// Both period ends are inclusive. Rows with a null nTipMov are never reported. kardexCantidades
// passes @fin as given, so rows later than its time on the end day fall out. kardexValorizado
// moves @fin to the end of that day.
#define KDM_FILTRO_MOVIMIENTO "k.dtFechaMov >= @ini AND k.dtFechaMov <= @fin AND k.nTipMov IS NOT NULL{movimiento}"
// True when the card aa has a row in the period that passes the movement filters. AJUSTES is
// either empty or a condition ending in "AND ". The quantities report passes "k.iFlagAjuste = 0
// AND ", so a cost true-up alone never brings in its card.
#define KDM_TIENE_MOVIMIENTO(AJUSTES)                                                                       \
    "EXISTS (SELECT 1 FROM Kardex k INNER JOIN MovAlmacen m ON m.nTipMov = k.nTipMov AND m.cCodMovAl = k.cCodMovAl " \
    "WHERE k.cCodArtic = aa.cCodArtic AND k.cCodAlmac = aa.cCodAlmac AND " AJUSTES KDM_FILTRO_MOVIMIENTO ")"
// Articulo is an inner join, so a card whose article is missing yields no row. The warehouse, line
// and unit joins are left joins and give null descriptions when absent.
#define KDM_DESCRIPCIONES                                                                                   \
    "INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic LEFT JOIN Almacen al ON al.cCodAlmac = aa.cCodAlmac " \
    "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN UnidadMedida un ON un.cUndmedid = a.cUndSalida "

// usp_log_kardex_rep2: quantities of the cards of one warehouse.
#define KDM_COLUMNAS_CANTIDADES                                                                             \
    "cCodAlmac, vDscAlmac, cCodLinea, vDscLinea, vCodSubLn, cCodArtic, cCodCatal, vDscartic, UM, dtFechaMov, " \
    "TipMov, cIdTipTra, cDscTrans, cCodMovAl, nIngreso, nSalida, nSaldo, Descont"
// These columns are shared by the opening and movement branches. The text ends in ", " so each
// branch's own columns follow directly.
#define KDM_COLUMNAS_TARJETA                                                                                \
    "rtrim(aa.cCodAlmac) AS cCodAlmac, al.vDscAlmac, rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, "          \
    "a.vCodSubLn, aa.cCodArtic, a.cCodCatal, a.vDscartic, un.vDscCrta AS UM, "
// The opening row has nOrden 0 and is dated @ini, while every movement row has nOrden 1 and a date
// of at least @ini. So within a card the opening row sorts first, and the movements then follow
// the card's order ascending. The sort keys must be columns of the derived table x, even those not
// selected.
#define KDM_ORDEN_FILAS "ORDER BY cCodAlmac, cCodLinea, cCodCatal, cCodArtic, dtFechaMov, nOrden, nTipMov, cCodMovAl, nNmtItmMv, nIdKardex"
// The opening balance is ka.nStockSaldo of the card's last row before @ini, or 0 when there is
// none. Movement rows with iFlagAjuste = 1 are left out of both the rows and the card test. Kind 1
// shows as 'I' and any other kind as 'S'.
constexpr const char* kSqlKardexCantidades =
    "SELECT " KDM_COLUMNAS_CANTIDADES " FROM ("
    "SELECT " KDM_COLUMNAS_TARJETA "@ini AS dtFechaMov, 'X' AS TipMov, CAST(NULL AS char(2)) AS cIdTipTra, "
    "CAST('SALDO ANTERIOR' AS varchar(50)) AS cDscTrans, CAST(NULL AS char(10)) AS cCodMovAl, "
    "CAST(0 AS numeric(18,4)) AS nIngreso, CAST(0 AS numeric(18,4)) AS nSalida, "
    "ISNULL(ka.nStockSaldo, 0) AS nSaldo, a.bFlagDesc AS Descont, 0 AS nOrden, 0 AS nTipMov, 0 AS nNmtItmMv, "
    "0 AS nIdKardex "
    "FROM ArticuloAlmacen aa " KDM_DESCRIPCIONES "LEFT JOIN Kardex ka ON ka.nIdKardex = " KDM_FILA_ANTERIOR " "
    "WHERE 1 = 1{tarjeta:aa} AND (" KDM_TIENE_MOVIMIENTO("k.iFlagAjuste = 0 AND ") "{con saldo}) "
    "UNION ALL "
    "SELECT " KDM_COLUMNAS_TARJETA "k.dtFechaMov, CASE k.nTipMov WHEN 1 THEN 'I' ELSE 'S' END, k.cIdTipTra, "
    "t.cDscTrans, k.cCodMovAl, k.nQtdIngreso, k.nQtdSalida, k.nStockSaldo, a.bFlagDesc, 1, k.nTipMov, k.nNmtItmMv, "
    "k.nIdKardex "
    "FROM Kardex k INNER JOIN MovAlmacen m ON m.nTipMov = k.nTipMov AND m.cCodMovAl = k.cCodMovAl "
    "INNER JOIN ArticuloAlmacen aa ON aa.cCodArtic = k.cCodArtic AND aa.cCodAlmac = k.cCodAlmac " KDM_DESCRIPCIONES
    "LEFT JOIN TipoTransaccion t ON t.cIdTipTra = k.cIdTipTra "
    "WHERE k.iFlagAjuste = 0{tarjeta:k} AND " KDM_FILTRO_MOVIMIENTO ") x " KDM_ORDEN_FILAS;

// usp_Log_Kardex_valorizado_rep: quantities and values; the true-up rows of
// negative stock carry value only and keep the value balance exact.
constexpr const char* kSqlKardexValorizado =
    "SELECT cCodAlmac, vDscAlmac, cCodLinea, vDscLinea, cCodArtic, cCodCatal, vDscartic, UM, dtFechaMov, TipMov, "
    "cIdTipTra, cDscTrans, cCodMovAl, nCantIngreso, nCantSalida, nCostoUnit, nValorIngreso, nValorSalida, "
    "nStockSaldo, nCostoPromedio, nValorSaldo, bFlagDesc FROM ("
    "SELECT " KDM_COLUMNAS_TARJETA "@ini AS dtFechaMov, 'X' AS TipMov, CAST(NULL AS char(2)) AS cIdTipTra, "
    "CAST('SALDO ANTERIOR' AS varchar(50)) AS cDscTrans, CAST(NULL AS char(10)) AS cCodMovAl, "
    "CAST(0 AS numeric(18,4)) AS nCantIngreso, CAST(0 AS numeric(18,4)) AS nCantSalida, "
    "ISNULL(ka.nCostoPromedio, 0) AS nCostoUnit, CAST(0 AS numeric(18,2)) AS nValorIngreso, "
    "CAST(0 AS numeric(18,2)) AS nValorSalida, ISNULL(ka.nStockSaldo, 0) AS nStockSaldo, "
    "ISNULL(ka.nCostoPromedio, 0) AS nCostoPromedio, ISNULL(ka.nValorSaldo, 0) AS nValorSaldo, "
    "a.bFlagDesc, 0 AS nOrden, 0 AS nTipMov, 0 AS nNmtItmMv, 0 AS nIdKardex "
    "FROM ArticuloAlmacen aa " KDM_DESCRIPCIONES "LEFT JOIN Kardex ka ON ka.nIdKardex = " KDM_FILA_ANTERIOR " "
    "WHERE 1 = 1{tarjeta:aa} AND (" KDM_TIENE_MOVIMIENTO("") "{con saldo}) "
    "UNION ALL "
    "SELECT " KDM_COLUMNAS_TARJETA "k.dtFechaMov, CASE k.nTipMov WHEN 1 THEN 'I' ELSE 'S' END, k.cIdTipTra, "
    "CASE WHEN k.iFlagAjuste = 1 THEN 'AJUSTE DE COSTO' ELSE t.cDscTrans END, k.cCodMovAl, k.nQtdIngreso, "
    "k.nQtdSalida, k.nCostoUnit, CASE WHEN k.nTipMov = 1 THEN k.nValorMov ELSE 0 END, "
    "CASE WHEN k.nTipMov = 2 THEN -k.nValorMov ELSE 0 END, k.nStockSaldo, k.nCostoPromedio, k.nValorSaldo, "
    "a.bFlagDesc, 1, k.nTipMov, k.nNmtItmMv, k.nIdKardex "
    "FROM Kardex k INNER JOIN MovAlmacen m ON m.nTipMov = k.nTipMov AND m.cCodMovAl = k.cCodMovAl "
    "INNER JOIN ArticuloAlmacen aa ON aa.cCodArtic = k.cCodArtic AND aa.cCodAlmac = k.cCodAlmac " KDM_DESCRIPCIONES
    "LEFT JOIN TipoTransaccion t ON t.cIdTipTra = k.cIdTipTra "
    "WHERE 1 = 1{tarjeta:k} AND " KDM_FILTRO_MOVIMIENTO ") x " KDM_ORDEN_FILAS;

// usp_Log_KardexTot_Rep: one article in one warehouse, month by month.
constexpr const char* kSqlTarjetaTotales =
    "SELECT rtrim(aa.cCodAlmac), al.vDscAlmac, aa.cCodArtic, a.cCodCatal, a.vDscartic, un.vDscCrta AS UM, "
    "ISNULL(ka.nStockSaldo, 0), ISNULL(ka.nValorSaldo, 0) "
    "FROM ArticuloAlmacen aa " KDM_DESCRIPCIONES "LEFT JOIN Kardex ka ON ka.nIdKardex = " KDM_FILA_ANTERIOR " "
    "WHERE aa.cCodArtic = @art AND aa.cCodAlmac = @alm";
// Month sums for one card over the half-open range [@ini, @fin). A month with no rows gives no
// result row, and kardexTotales fills it with zeros. Issue values are negated, as in the valued
// report.
constexpr const char* kSqlTotalesMes =
    "SELECT year(dtFechaMov), month(dtFechaMov), sum(nQtdIngreso), sum(nQtdSalida), "
    "sum(CASE WHEN nTipMov = 1 THEN nValorMov ELSE 0 END), sum(CASE WHEN nTipMov = 2 THEN -nValorMov ELSE 0 END) "
    "FROM Kardex WHERE cCodArtic = @art AND cCodAlmac = @alm AND nTipMov IS NOT NULL "
    "AND dtFechaMov >= @ini AND dtFechaMov < @fin GROUP BY year(dtFechaMov), month(dtFechaMov)";
// Snaps @d1 down to the first of its month and @d2 up to the first of the following month. For
// example, a start on the 15th of month 3 and an end on the 10th of month 5 give the 1st of month
// 3 and the 1st of month 6.
constexpr const char* kSqlLimitesMeses =
    "SELECT DATEADD(month, DATEDIFF(month, 0, @d1), 0), DATEADD(month, DATEDIFF(month, 0, @d2) + 1, 0)";

// usp_Log_Saldos: articles with stock control, their balance before the
// period (Null without card rows before it) and the period's quantities,
// summed over the chosen warehouses.
constexpr const char* kSqlSaldos =
    "SELECT rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, a.cCodCatal AS cCodidart, a.vDscartic AS descarticulo, un.vDscCrta AS unidmed, "
    "sum(ka.nStockSaldo) AS saldoanterior, ISNULL(sum(p.nEntradas), 0) AS entradas, "
    "ISNULL(sum(p.nSalidas), 0) AS salidas "
    "FROM ArticuloAlmacen aa " KDM_DESCRIPCIONES
    "LEFT JOIN Kardex ka ON ka.nIdKardex = " KDM_FILA_ANTERIOR " "
    "LEFT JOIN (SELECT cCodArtic, cCodAlmac, sum(nQtdIngreso) AS nEntradas, sum(nQtdSalida) AS nSalidas FROM Kardex "
    "  WHERE dtFechaMov >= @ini AND dtFechaMov < DATEADD(day, 1, @fin) AND nTipMov IS NOT NULL "
    "  GROUP BY cCodArtic, cCodAlmac) p ON p.cCodArtic = aa.cCodArtic AND p.cCodAlmac = aa.cCodAlmac "
    "WHERE a.bSwCtrlStck = 1 AND (@desc = 1 OR a.bFlagDesc = 0) AND (@lin = '*' OR a.cCodLinea = @lin) "
    "AND (@alm = '*' OR aa.cCodAlmac = @alm) "
    "GROUP BY a.cCodLinea, l.vDscLinea, a.cCodCatal, a.vDscartic, un.vDscCrta, aa.cCodArtic "
    "ORDER BY a.cCodLinea, a.cCodCatal, aa.cCodArtic";

// Trims argument i and turns an empty text into "*", so a blank filter means all.
Value texto(ProcContext& ctx, size_t i) {
    const std::string s = recortado(ctx.arg(i));
    return Value(s.empty() ? std::string("*") : s);
}

// Integer filters (@tipo, @item) mean all at 3, and text filters at "*".
bool esTodo(const Value& v) { return v.kind() == Value::Kind::Int ? v.asInt() == 3 : v.asText() == "*"; }

// Replaces every occurrence of marca and returns the copy. A text without the mark comes back
// unchanged.
std::string reemplazar(std::string texto, const std::string& marca, const std::string& por) {
    // The search resumes after the inserted text, so a replacement that contains the mark is not
    // scanned again.
    for (size_t k = texto.find(marca); k != std::string::npos; k = texto.find(marca, k + por.size()))
        texto.replace(k, marca.size(), por);
    return texto;
}

// The text with the conditions of the filters given; `saldo` is the opening
// balance condition used when no movement filter is given.
std::string conFiltros(const char* sql, const Params& p, const std::string& saldo) {
    // The card conditions are built once with "#" and then specialized per alias at steps 165 and
    // 166.
    std::string tarjeta, movimiento;
    for (const Condicion& c : kCondicionesTarjeta)
        if (!esTodo(p.at(c.parametro))) tarjeta += c.sql;
    // Stays true only if every movement filter is at its all value.
    bool sinMovimiento = true;
    for (const Condicion& c : kCondicionesMovimiento)
        if (!esTodo(p.at(c.parametro))) {
            movimiento += c.sql;
            sinMovimiento = false;
        }
    // For example, " AND #.cCodAlmac = @alm" becomes " AND aa.cCodAlmac = @alm" in the opening
    // branch.
    std::string s = reemplazar(sql, "{tarjeta:aa}", reemplazar(tarjeta, "#", "aa"));
    s = reemplazar(s, "{tarjeta:k}", reemplazar(tarjeta, "#", "k"));
    s = reemplazar(s, "{movimiento}", movimiento);
    // With any movement filter the mark is removed, so the EXISTS test alone chooses the cards.
    // Without one, `saldo` (" OR ...") also admits cards with a nonzero balance before the period.
    return reemplazar(s, "{con saldo}", sinMovimiento ? saldo : std::string());
}

void kardexCantidades(ProcContext& ctx) {
    // Argument indexes follow the declaration of usp_log_kardex_rep2 in kProcedures. @tipo and
    // @item stay integers, where 3 means all, and the dates pass as given.
    const Params p = {{"@ini", ctx.arg(0)},          {"@fin", ctx.arg(1)},           {"@alm", texto(ctx, 2)},
                      {"@art", texto(ctx, 3)},       {"@tipo", ctx.arg(4)},          {"@tra", texto(ctx, 5)},
                      {"@prov", texto(ctx, 6)},      {"@usr", texto(ctx, 7)},        {"@lin", texto(ctx, 8)},
                      {"@sub", texto(ctx, 9)},       {"@item", ctx.arg(10)}};
    // A card opens here only on a nonzero quantity balance.
    ctx.addResultSet(ctx.query(conFiltros(kSqlKardexCantidades, p, " OR ISNULL(ka.nStockSaldo, 0) <> 0"), p));
}

void kardexValorizado(ProcContext& ctx) {
    // The whole end day counts.
    const ResultSet fin = ctx.query("SELECT DATEADD(ms, -3, DATEADD(day, 1, @f))", {{"@f", ctx.arg(1)}});
    // @sub, @prov and @usr are fixed at "*" because this procedure takes no such arguments, yet
    // conFiltros looks every filter up. The argument order differs from kardexCantidades,
    // following this procedure's own declaration.
    const Params p = {{"@ini", ctx.arg(0)}, {"@fin", fin.rows[0][0]}, {"@lin", texto(ctx, 2)}, {"@art", texto(ctx, 3)},
                      {"@item", ctx.arg(4)}, {"@alm", texto(ctx, 5)}, {"@tipo", ctx.arg(6)}, {"@tra", texto(ctx, 7)},
                      {"@sub", Value("*")},  {"@prov", Value("*")},   {"@usr", Value("*")}};
    // A card with zero quantity but a leftover value balance still gets its opening row.
    ctx.addResultSet(ctx.query(
        conFiltros(kSqlKardexValorizado, p, " OR ISNULL(ka.nStockSaldo, 0) <> 0 OR ISNULL(ka.nValorSaldo, 0) <> 0"), p));
}

// Indexed by month minus 1.
const char* const kMeses[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO",
                              "SETIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// One row per month from the start month to the end month, months without
// movement included; each month's closing balance opens the next.
void kardexTotales(ProcContext& ctx) {
    const ResultSet lim = ctx.query(kSqlLimitesMeses, {{"@d1", ctx.arg(0)}, {"@d2", ctx.arg(1)}});
    // ini is the first day of the start month. fin is the first day of the month after the end
    // month and is exclusive.
    const Value ini = lim.rows[0][0], fin = lim.rows[0][1];
    // Article and warehouse are trimmed but not passed through texto, so a blank stays blank and
    // the query needs an exact match.
    const Params p = {{"@ini", ini}, {"@fin", fin}, {"@art", Value(recortado(ctx.arg(3)))},
                      {"@alm", Value(recortado(ctx.arg(4)))}};
    // Gives the single card of that article and warehouse, with its balances before ini, or no
    // row.
    const ResultSet tarjeta = ctx.query(kSqlTarjetaTotales, p);
    ResultSet rs;
    // Text columns are 150 characters, quantities have 4 decimals, and values have 2.
    const SqlType tx{"varchar", 150}, cant{"numeric", 0, 18, 4}, val{"numeric", 0, 18, 2};
    for (const char* c : {"cCodAlmac", "vDscAlmac", "cCodArtic", "cCodCatal", "vDscartic", "UM", "cPeriodo", "vMes"})
        rs.columns.push_back({c, tx});
    for (const char* c : {"nSaldoInicial", "nIngresos", "nSalidas", "nSaldoFinal"}) rs.columns.push_back({c, cant});
    for (const char* c : {"nValorInicial", "nValorIngresos", "nValorSalidas", "nValorSaldo"})
        rs.columns.push_back({c, val});
    // Without a card, the result set is returned with its columns and no rows.
    if (tarjeta.rows.empty()) {
        ctx.addResultSet(std::move(rs));
        return;
    }
    // Columns 0 to 5 are the descriptive texts, 6 is the stock balance and 7 the value balance.
    const auto& t = tarjeta.rows[0];
    std::map<std::pair<int64_t, int64_t>, std::vector<Value>> porMes;
    // Keyed by the SQL year() and month() of each group.
    for (auto& f : ctx.query(kSqlTotalesMes, p).rows) porMes[{f[0].asInt(), f[1].asInt()}] = f;
    const auto d = [](const Value& v, int scale) { return kardex::decimal(v, scale); };
    Decimal saldo = d(t[6], 4), valor = d(t[7], 2);
    // Both dates come from the SQL month bounds, so each falls on the 1st.
    const DateTime a = *ini.date(), b = *fin.date();
    // The loop runs while (y, m) is before (b.year, b.month). For example, start month 11 of year
    // Y with b at month 2 of Y+1 yields rows 11, 12 and 1.
    for (int y = a.year, m = a.month; y < b.year || (y == b.year && m < b.month);) {
        const auto it = porMes.find({y, m});
        // A month without movement counts zero at the same scales as the summed columns.
        const Decimal ing = it == porMes.end() ? Decimal::fromInt(0, 4) : d(it->second[2], 4);
        const Decimal sal = it == porMes.end() ? Decimal::fromInt(0, 4) : d(it->second[3], 4);
        const Decimal vIng = it == porMes.end() ? Decimal::fromInt(0, 2) : d(it->second[4], 2);
        const Decimal vSal = it == porMes.end() ? Decimal::fromInt(0, 2) : d(it->second[5], 2);
        // For example, an opening of 10, receipts of 5 and issues of 3 close at 12.0000, which
        // then opens the next month.
        const Decimal saldoFin = (saldo + ing - sal).rescaled(4), valorFin = (valor + vIng - vSal).rescaled(2);
        // Zero-padded as yyyy-mm, e.g. 2 becomes "-02".
        const std::string periodo = std::to_string(y) + (m < 10 ? "-0" : "-") + std::to_string(m);
        rs.rows.push_back({t[0], t[1], t[2], t[3], t[4], t[5], Value(periodo),
                           Value(std::string(kMeses[m - 1]) + " " + std::to_string(y)), Value(saldo), Value(ing),
                           Value(sal), Value(saldoFin), Value(valor), Value(vIng), Value(vSal), Value(valorFin)});
        saldo = saldoFin;
        valor = valorFin;
        // After month 12 the loop moves to month 1 of the next year.
        if (++m > 12) m = 1, ++y;
    }
    ctx.addResultSet(std::move(rs));
}

void saldos(ProcContext& ctx) {
    // Arguments 0, 1, 2, 4 and 6 map to the declared parameters by position. kSqlSaldos tests "*"
    // itself and does not go through conFiltros. @desc = 1 includes articles flagged bFlagDesc,
    // and any other value excludes them.
    const Params p = {{"@ini", ctx.arg(0)}, {"@fin", ctx.arg(1)}, {"@lin", texto(ctx, 2)},
                      {"@desc", ctx.arg(4)}, {"@alm", texto(ctx, 6)}};
    // The period's quantities run up to the day after @fin, exclusive, so the whole end day counts
    // when @fin is at midnight.
    ctx.addResultSet(ctx.query(kSqlSaldos, p));
}

// Each row gives the procedure name, its parameter declaration and its handler. The handlers read
// arguments by their position in that declaration. The last two parameters of usp_Log_Saldos have
// defaults.
constexpr ProcRow kProcedures[] = {
    {"usp_log_kardex_rep2",
     "@dFechaIni datetime, @dFechaFin datetime, @cCodAlmac varchar(2), @cCodArtic varchar(6), @nTipMov int, "
     "@cIdTipTra varchar(2), @cCodProve varchar(15), @cCodUsuario varchar(6), @cCodLinea varchar(6), "
     "@vCodSubLn varchar(30), @nTipItem int",
     kardexCantidades},
    {"usp_Log_Kardex_valorizado_rep",
     "@dFechaIni datetime, @dFechaFin datetime, @cCodLinea varchar(6), @cCodArtic varchar(6), @nTipItem int, "
     "@cCodAlmac varchar(2), @nTipMov int, @cIdTipTra varchar(2)",
     kardexValorizado},
    {"usp_Log_KardexTot_Rep",
     "@dFechaIni datetime, @dFechaFin datetime, @cCodUsuario varchar(6), @cCodArtic varchar(6), @cCodAlmac varchar(2)",
     kardexTotales},
    {"usp_Log_Saldos",
     "@dFechaIni datetime, @dFechaFin datetime, @cCodLinea varchar(6), @cCodUsuario varchar(6), @bIncDescont int, "
     "@nOpcion int = 0, @cCodAlmac varchar(2) = '*'",
     saldos},
};

}  // namespace

// Registers the four report procedures on the main database.
void registerStockReportProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
