// Closing a period of the stock cards: the checks that must pass first and
// the closing itself. A closing day D closes every card row dated on or
// before D: each card that has rows by then gets one inventory-closing row
// (iFlagInventario = 2) at D 23:59:59.997 with its balance, stock and average
// at that moment, and every row up to it is marked closed (cFlagCerrado = 1).
// Rebuilds start from that row and never rewrite closed rows; movement lines
// dated in a closed period are refused (kardex::exigirPeriodoAbierto).
#include "common.h"

namespace engine {

namespace {

using proc::rechazar;

constexpr const char* kSqlLimites =
    "SELECT DATEADD(day, DATEDIFF(day, 0, @h) + 1, 0), DATEADD(ms, -3, DATEADD(day, DATEDIFF(day, 0, @h) + 1, 0))";
constexpr const char* kSqlCierreVigente =
    "SELECT max(dtFechaMov) FROM Kardex WHERE cFlagCerrado = 1 AND iFlagInventario = 2 AND dtFechaMov >= @cierre";

// The last row of a card (c) on or before @limite, in the card's order; a
// true-up row follows its receipt.
#define KDM_ULTIMA_FILA(CAMPO)                                                                         \
    "(SELECT TOP 1 u." CAMPO " FROM Kardex u WHERE u.cCodArtic = c.cCodArtic AND u.cCodAlmac = c.cCodAlmac " \
    "AND u.dtFechaMov < @limite ORDER BY u.dtFechaMov DESC, ISNULL(u.nTipMov, 0) DESC, "                  \
    "ISNULL(u.cCodMovAl, '') DESC, ISNULL(u.nNmtItmMv, 0) DESC, u.nIdKardex DESC)"
#define KDM_TARJETAS_HASTA "(SELECT DISTINCT cCodArtic, cCodAlmac FROM Kardex WHERE dtFechaMov < @limite) c"

// What stops a closing: 1 transfers sent and not received, 2 lines of
// unknown articles or units, 3 cards with a negative balance at the date,
// 4 sales days of a warehouse not registered as issues (no account movement,
// or one that took another total than the day's sales now add up to).
constexpr const char* kSqlVerificacion =
    "SELECT 1 AS nItem, m.cCodMovAl AS cCodigo, 'Transferencia ' + rtrim(m.cCodMovAl) + ' del almacén ' + "
    "rtrim(m.cCodAlmac) + ' al ' + rtrim(isnull(m.cCodAlmac2, '')) + ' sin recepción' AS vDetalle "
    "FROM MovAlmacen m WHERE m.nTipMov = 2 AND m.cIdTipTra = '09' AND m.nTipMovRef IS NULL "
    "AND m.dtFechMov < @limite "
    "UNION ALL SELECT 2, d.cCodMovAl, 'Documento ' + rtrim(d.cCodMovAl) + ' línea ' + "
    "CONVERT(varchar(10), d.nNmtItmMv) + ': artículo ' + rtrim(isnull(d.cCodidart, '')) + ' o unidad ' + "
    "rtrim(isnull(d.cUndmedid, '')) + ' desconocidos' "
    "FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
    "WHERE m.dtFechMov < @limite AND (NOT EXISTS (SELECT 1 FROM Articulo a WHERE a.cCodArtic = d.cCodidart) "
    "OR NOT EXISTS (SELECT 1 FROM UnidadMedida n WHERE n.cUndmedid = d.cUndmedid)) "
    "UNION ALL SELECT 3, c.cCodArtic, 'Artículo ' + rtrim(c.cCodArtic) + ' en el almacén ' + rtrim(c.cCodAlmac) + "
    "': saldo ' + CONVERT(varchar(30), " KDM_ULTIMA_FILA("nStockSaldo") ") "
    "FROM " KDM_TARJETAS_HASTA " WHERE " KDM_ULTIMA_FILA("nStockSaldo") " < 0 "
    "UNION ALL SELECT 4, CONVERT(char(8), v.dia, 112), 'Ventas del ' + CONVERT(varchar(10), v.dia, 103) + "
    "' del almacén ' + rtrim(v.alm) + ' sin registrar' FROM (SELECT w.dia, w.alm, sum(w.imp) AS imp FROM "
    "(SELECT DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0) AS dia, isnull(h.cCodAlmac, '') AS alm, "
    "CASE WHEN h.bSwCortesia = 0 THEN h.nImpTotal ELSE 0 END AS imp FROM cuentacte h WHERE h.bSwAnulado = 0 "
    "AND h.dFechaDoc < @limite) w GROUP BY w.dia, w.alm) v WHERE NOT EXISTS (SELECT 1 FROM MovXCta x "
    "WHERE x.cCodAlmac = v.alm AND x.dtFechaOper = v.dia AND x.nImpTotal = v.imp) "
    "ORDER BY 1, 2";

constexpr const char* kSqlFilasCierre =
    "INSERT INTO Kardex (cCodAlmac, cCodArtic, dtFechaMov, nCostoUnit, nCostoPromedio, nStockSaldo, nValorSaldo, "
    "cFlagCerrado, iFlagInventario) "
    "SELECT k.cCodAlmac, k.cCodArtic, @cierre, k.nCostoPromedio, k.nCostoPromedio, k.nStockSaldo, k.nValorSaldo, 1, 2 "
    "FROM Kardex k INNER JOIN " KDM_TARJETAS_HASTA " ON k.cCodArtic = c.cCodArtic AND k.cCodAlmac = c.cCodAlmac "
    "WHERE k.nIdKardex = " KDM_ULTIMA_FILA("nIdKardex");
constexpr const char* kSqlMarcarCerradas =
    "UPDATE Kardex SET cFlagCerrado = 1 WHERE dtFechaMov < @limite AND cFlagCerrado = 0";

struct Limites {
    Value limite;  // the day after the closing day, 00:00
    Value cierre;  // the closing day, 23:59:59.997
};

Limites limites(ProcContext& ctx) {
    if (ctx.arg(0).isNull()) rechazar("Indique la fecha de cierre.");
    ResultSet r = ctx.query(kSqlLimites, {{"@h", ctx.arg(0)}});
    return {r.rows.at(0).at(0), r.rows.at(0).at(1)};
}

// usp_Log_CierreVerificacion @dtHasta: one row per problem (nItem, cCodigo,
// vDetalle); none when the period may be closed.
void cierreVerificacion(ProcContext& ctx) {
    const Limites l = limites(ctx);
    ctx.addResultSet(ctx.query(kSqlVerificacion, {{"@limite", l.limite}}));
}

// usp_Log_CierrePeriodo @dtHasta, @bForzar: closes the cards up to the day;
// refused when the day is already closed, or while a check fails unless forced.
// Gives one row: the closing date-time and the closing rows written.
void cierrePeriodo(ProcContext& ctx) {
    const Limites l = limites(ctx);
    const Value vigente = ctx.query(kSqlCierreVigente, {{"@cierre", l.cierre}}).rows.at(0).at(0);
    if (!vigente.isNull())
        rechazar("El período hasta " + vigente.asText().substr(0, 10) + " ya está cerrado.");
    const bool forzar = !ctx.arg(1).isNull() && ctx.arg(1).asInt() != 0;
    if (!forzar) {
        const size_t problemas = ctx.query(kSqlVerificacion, {{"@limite", l.limite}}).rows.size();
        if (problemas > 0)
            rechazar("El cierre tiene " + std::to_string(problemas) +
                     " observaciones (usp_Log_CierreVerificacion); corríjalas o fuerce el cierre.");
    }
    const BatchResult filas = ctx.exec(kSqlFilasCierre, {{"@limite", l.limite}, {"@cierre", l.cierre}});
    ctx.exec(kSqlMarcarCerradas, {{"@limite", l.limite}});
    ResultSet r;
    r.columns = {{"dtCierre", SqlType{"datetime"}}, {"nTarjetas", SqlType{"int"}}};
    r.rows.push_back({l.cierre, Value(int64_t(filas.rowsAffected < 0 ? 0 : filas.rowsAffected))});
    ctx.addResultSet(std::move(r));
}

constexpr ProcRow kProcedures[] = {
    {"usp_Log_CierreVerificacion", "@dtHasta datetime", cierreVerificacion},
    {"usp_Log_CierrePeriodo", "@dtHasta datetime, @bForzar bit = 0", cierrePeriodo},
};

}  // namespace

void registerClosingProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
