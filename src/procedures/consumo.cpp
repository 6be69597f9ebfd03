// Theoretical against actual consumption of a warehouse over a period: the
// food-cost variance of a kitchen.
//
// usp_Log_ConsumoTeoricoReal 'yyyymmdd' (start), 'yyyymmdd' (end, whole day),
// warehouse: one row per article the period used, from the movement
// documents (quantities in the stock unit):
// * nSaldoInicial: the balance before the start;
// * nIngresos: receipts of the period (purchases, transfers in,
//   transformations...), inventory adjustments ("08") apart;
// * nSalidasTransf: what left to other warehouses: transfers ("09") and
//   components of transformations ("07");
// * nSaldoFinal: the balance at the end, which takes in the physical count
//   entered as inventory adjustments ("08" over, "14" missing): count the
//   warehouse on the period's last day, after its other movements;
// * nConsumoReal = nSaldoInicial + nIngresos - nSalidasTransf - nSaldoFinal;
// * nConsumoTeorico: the server-registered sales issues ("06", FlagDirecto
//   NULL), already exploded into components through the recipes;
// * nDiferencia = real - theoretical, valued at the card's average cost at
//   the end of the period (nCostoPromedio, nValorDiferencia).
// Largest variance value first (either sign), then quantity, then article.
#include "common.h"
#include "values/datetime.h"

namespace engine {

namespace {

using proc::rechazar;
using proc::recortado;

constexpr const char* kSqlConsumo =
    "SELECT c.cCodArtic, a.vDscartic, a.cUndSalida AS cUndStock, c.nSaldoInicial, c.nIngresos, c.nSalidasTransf, "
    "c.nSaldoFinal, c.nConsumoReal, c.nConsumoTeorico, c.nConsumoReal - c.nConsumoTeorico AS nDiferencia, "
    "c.nCostoPromedio, CAST((c.nConsumoReal - c.nConsumoTeorico) * c.nCostoPromedio AS numeric(18,2)) "
    "AS nValorDiferencia "
    "FROM (SELECT t.cCodArtic, t.nSaldoInicial, t.nIngresos, t.nSalidasTransf, t.nSaldoFinal, t.nConsumoTeorico, "
    "  t.nSaldoInicial + t.nIngresos - t.nSalidasTransf - t.nSaldoFinal AS nConsumoReal, "
    "  ISNULL((SELECT TOP 1 k.nCostoPromedio FROM Kardex k WHERE k.cCodArtic = t.cCodArtic AND k.cCodAlmac = @alm "
    "    AND k.dtFechaMov < @fin ORDER BY k.dtFechaMov DESC, ISNULL(k.nTipMov, 0) DESC, ISNULL(k.cCodMovAl, '') DESC, "
    "    ISNULL(k.nNmtItmMv, 0) DESC, k.nIdKardex DESC), 0) AS nCostoPromedio "
    "  FROM (SELECT d.cCodidart AS cCodArtic, "
    "    CAST(SUM(CASE WHEN m.dtFechMov < @ini THEN CASE WHEN d.nTipMov = 1 THEN d.nQtdEquiv ELSE -d.nQtdEquiv END "
    "      ELSE 0 END) AS numeric(18,4)) AS nSaldoInicial, "
    "    CAST(SUM(CASE WHEN m.dtFechMov >= @ini AND d.nTipMov = 1 AND ISNULL(m.cIdTipTra, '') <> '08' "
    "      THEN d.nQtdEquiv ELSE 0 END) AS numeric(18,4)) AS nIngresos, "
    "    CAST(SUM(CASE WHEN m.dtFechMov >= @ini AND d.nTipMov = 2 AND m.cIdTipTra IN ('07', '09') "
    "      THEN d.nQtdEquiv ELSE 0 END) AS numeric(18,4)) AS nSalidasTransf, "
    "    CAST(SUM(CASE WHEN d.nTipMov = 1 THEN d.nQtdEquiv ELSE -d.nQtdEquiv END) AS numeric(18,4)) AS nSaldoFinal, "
    "    CAST(SUM(CASE WHEN m.dtFechMov >= @ini AND d.nTipMov = 2 AND m.cIdTipTra = '06' AND m.FlagDirecto IS NULL "
    "      THEN d.nQtdEquiv ELSE 0 END) AS numeric(18,4)) AS nConsumoTeorico "
    "    FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
    "    WHERE m.cCodAlmac = @alm AND m.dtFechMov < @fin "
    "    GROUP BY d.cCodidart) t) c "
    "LEFT JOIN Articulo a ON a.cCodArtic = c.cCodArtic "
    "WHERE c.nConsumoReal <> 0 OR c.nConsumoTeorico <> 0 "
    "ORDER BY ABS(CAST((c.nConsumoReal - c.nConsumoTeorico) * c.nCostoPromedio AS numeric(18,2))) DESC, "
    "ABS(c.nConsumoReal - c.nConsumoTeorico) DESC, c.cCodArtic";
constexpr const char* kSqlAlmacenExiste = "SELECT count(*) FROM Almacen WHERE cCodAlmac = @alm";

// A day sent as 'yyyymmdd'.
DateTime dia(const Value& v, const char* cual) {
    const std::string s = recortado(v);
    if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string::npos)
        rechazar(std::string("La fecha ") + cual + " '" + s + "' debe escribirse AAAAMMDD.");
    const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(4, 2)), d = std::stoi(s.substr(6, 2));
    if (!validDate(y, m, d)) rechazar(std::string("La fecha ") + cual + " '" + s + "' no existe.");
    return DateTime{y, m, d, 0, 0, 0, 0};
}

void consumoTeoricoReal(ProcContext& ctx) {
    const DateTime inicio = dia(ctx.arg(0), "inicial");
    const DateTime fin = dia(ctx.arg(1), "final");
    if (daysFromCivil(fin.year, fin.month, fin.day) < daysFromCivil(inicio.year, inicio.month, inicio.day)) rechazar("La fecha final es anterior a la inicial.");
    const std::string almacen = recortado(ctx.arg(2));
    if (proc::contar(ctx, kSqlAlmacenExiste, {{"@alm", Value(almacen)}}) == 0)
        rechazar("El almacén '" + almacen + "' no existe.");
    DateTime siguiente{};
    civilFromDays(daysFromCivil(fin.year, fin.month, fin.day) + 1, siguiente.year, siguiente.month, siguiente.day);
    ctx.addResultSet(ctx.query(kSqlConsumo, {{"@ini", Value(inicio)}, {"@fin", Value(siguiente)}, {"@alm", Value(almacen)}}));
}

constexpr ProcRow kProcedures[] = {
    {"usp_Log_ConsumoTeoricoReal", "@cFechaIni char(8), @cFechaFin char(8), @cCodAlmac char(2)", consumoTeoricoReal},
};

}  // namespace

void registerConsumptionProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
