// The sales reports on the large demo folder (5,000,000 sales lines): the
// totals per product over a month and over a year (Lista_Todos_Articulos)
// and the monthly sales against costs over a year, each through the server
// (which reads the sales summaries VentaMensual and VentaDiaria) beside the
// same aggregate written directly in SQLite on the same file in the same
// run, over the lines and over the monthly summary (goal: <= 3 s and within
// 2x of the latter).
// The machine's load is printed before and after, since others share it.
//
// The folder is made once and reused:
//   build/bin/kordalmen-db --home /tmp/rv_large demo --scale large
//   KDM_DEMO_GRANDE=/tmp/rv_large build/bin/bench_sales_reports_bench
#include "carga.h"
#include "procedures/procedures.h"
#include "schema/appfolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace engine;

namespace {

// An unset or empty KDM_DEMO_GRANDE both fall back to the default folder.
std::string carpeta() {
    const char* c = std::getenv("KDM_DEMO_GRANDE");
    return c && *c ? c : "/tmp/rv_large";
}

double ahora() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The members initialise in declaration order: path, then server, then session. Reordering them
// would open the server before its path exists.
struct Demo {
    std::string ruta = embeddedDatabasePath(carpeta(), kMainCatalogue);
    std::shared_ptr<Server> server = openApplicationDatabase(ruta, Database::Main);
    std::unique_ptr<Session> s = server->connect();
};
// Opened once on first use and shared by every server-side benchmark; directo only reads its path.
Demo& demo() {
    static Demo d;
    return d;
}

// The calls through the server.
constexpr const char* kProductoMes = "exec Lista_Todos_Articulos '20261001', '20261031', '', '', '', 3, ''";
constexpr const char* kProductoAnio = "exec Lista_Todos_Articulos '20260101', '20261231', '', '', '', 3, ''";
constexpr const char* kCostosAnio = "usp_Log_VTS_VS_CSTS_MENSUALES_Rep 1, '2026', 12, '2026', 'JPEREZ', '*', '*'";

// The same aggregates on bare SQLite (amounts are integers scaled by 100,
// dates ISO texts): the lines summed per article, then described.
constexpr const char* kSqliteProducto =
    "SELECT a.cCodLinea, l.vDscLinea, v.art, a.cCodCatal, a.vDscartic, u.vDscCrta, v.q, v.b, v.ds, v.imp FROM ("
    "SELECT d.cCodArtic AS art, sum(d.nCantidad) AS q, sum(d.nImpBruto) AS b, sum(d.nImpDscto) AS ds, "
    "sum(d.nImporte) AS imp FROM cuentacteD d JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "WHERE d.dFechaDoc >= ?1 AND d.dFechaDoc < ?2 AND h.bSwAnulado = 0 GROUP BY d.cCodArtic) v "
    "JOIN Articulo a ON a.cCodArtic = v.art LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida ORDER BY 1, 4, 3";
// Sales per year, month and article from the lines, plus costs from kardex issues of transaction
// types 06, 10 and 13. The costs sum the negated movement value. Each branch zeroes the other's
// column, so the outer grouping by year, month and line puts both side by side. Year and month are
// cut from the ISO text at positions 1–4 and 6–7.
constexpr const char* kSqliteCostos =
    "SELECT v.anio, v.mes, a.cCodLinea, l.vDscLinea, sum(v.venta), sum(v.costo) FROM ("
    "SELECT substr(d.dFechaDoc, 1, 4) AS anio, substr(d.dFechaDoc, 6, 2) AS mes, d.cCodArtic AS art, "
    "sum(d.nImporte) AS venta, 0 AS costo FROM cuentacteD d JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "WHERE d.dFechaDoc >= ?1 AND d.dFechaDoc < ?2 AND h.bSwAnulado = 0 GROUP BY 1, 2, 3 "
    "UNION ALL SELECT substr(k.dtFechaMov, 1, 4), substr(k.dtFechaMov, 6, 2), k.cCodArtic, 0, sum(-k.nValorMov) "
    "FROM Kardex k WHERE k.nTipMov = 2 AND k.cIdTipTra IN ('06', '10', '13') AND k.dtFechaMov >= ?1 "
    "AND k.dtFechaMov < ?2 GROUP BY 1, 2, 3"
    ") v JOIN Articulo a ON a.cCodArtic = v.art LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "GROUP BY v.anio, v.mes, a.cCodLinea, l.vDscLinea ORDER BY 1, 2, 3";

// The same over the monthly summary (the periods here are whole months, which
// the server reads from it).
constexpr const char* kSqliteProductoResumen =
    "SELECT a.cCodLinea, l.vDscLinea, v.art, a.cCodCatal, a.vDscartic, u.vDscCrta, v.q, v.b, v.ds, v.imp FROM ("
    "SELECT s.cCodArtic AS art, sum(s.nCantidad) AS q, sum(s.nImpBruto) AS b, sum(s.nImpDscto) AS ds, "
    "sum(s.nImporte) AS imp FROM VentaMensual s "
    "WHERE s.dMes >= ?1 AND s.dMes < ?2 AND s.dMesDoc >= ?1 AND s.dMesDoc < ?2 GROUP BY s.cCodArtic) v "
    "JOIN Articulo a ON a.cCodArtic = v.art LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida ORDER BY 1, 4, 3";
// The same report, taking sales from VentaMensual rows whose month falls in the range. The kardex
// branch is unchanged, so costs still come from the movements.
constexpr const char* kSqliteCostosResumen =
    "SELECT v.anio, v.mes, a.cCodLinea, l.vDscLinea, sum(v.venta), sum(v.costo) FROM ("
    "SELECT substr(s.dMes, 1, 4) AS anio, substr(s.dMes, 6, 2) AS mes, s.cCodArtic AS art, "
    "sum(s.nImporte) AS venta, 0 AS costo FROM VentaMensual s WHERE s.dMes >= ?1 AND s.dMes < ?2 "
    "GROUP BY s.dMes, s.cCodArtic "
    "UNION ALL SELECT substr(k.dtFechaMov, 1, 4), substr(k.dtFechaMov, 6, 2), k.cCodArtic, 0, sum(-k.nValorMov) "
    "FROM Kardex k WHERE k.nTipMov = 2 AND k.cIdTipTra IN ('06', '10', '13') AND k.dtFechaMov >= ?1 "
    "AND k.dtFechaMov < ?2 GROUP BY 1, 2, 3"
    ") v JOIN Articulo a ON a.cCodArtic = v.art LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "GROUP BY v.anio, v.mes, a.cCodLinea, l.vDscLinea ORDER BY 1, 2, 3";

// Keyed by measure name and read by main. There, operator[] yields 0 for a name that never ran, so
// such a column prints 0.
std::map<std::string, double> gSegundos;
std::map<std::string, int64_t> gFilas;

// Times one batch through the session; only the last iteration's time and first result set's row
// count are kept. at(0) throws if the batch returns no result set.
void servidor(benchmark::State& state, const char* nombre, const char* sql) {
    Demo& d = demo();
    for (auto _ : state) {
        const double a = ahora();
        const BatchResult r = d.s->execute(sql);
        const double t = ahora() - a;
        state.SetIterationTime(t);
        gSegundos[nombre] = t;
        gFilas[nombre] = int64_t(r.resultSets.at(0).rows.size());
    }
}

// A read-only connection, so the comparison cannot change the demo file.
void directo(benchmark::State& state, const char* nombre, const char* sql, const char* desde, const char* hasta) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(demo().ruta.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // the server's text collation, here plain byte order (codes are digits)
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
        const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
        return c != 0 ? c : na - nb;
    });
    sqlite3_stmt* st = nullptr;
    // On a failed prepare the benchmark is marked as errored and the loop exits at once, since st
    // stays null.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
    for (auto _ : state) {
        if (!st) break;
        const double a = ahora();
        // Binding is inside the timed span, as the server's parameter handling is inside its own.
        // SQLITE_STATIC suffices because the bounds are string literals.
        sqlite3_bind_text(st, 1, desde, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, hasta, -1, SQLITE_STATIC);
        int64_t filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++filas;
        sqlite3_reset(st);
        const double t = ahora() - a;
        state.SetIterationTime(t);
        gSegundos[nombre] = t;
        gFilas[nombre] = filas;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Each server call has a direct twin over the same period. The direct end bound is the first day
// after the period, exclusive, while the server takes the last day, inclusive.
void BM_ProductoMes(benchmark::State& s) { servidor(s, "producto mes", kProductoMes); }
void BM_ProductoMesSqlite(benchmark::State& s) {
    directo(s, "producto mes sqlite", kSqliteProducto, "2026-10-01", "2026-11-01");
}
void BM_ProductoAnio(benchmark::State& s) { servidor(s, "producto año", kProductoAnio); }
void BM_ProductoAnioSqlite(benchmark::State& s) {
    directo(s, "producto año sqlite", kSqliteProducto, "2026-01-01", "2027-01-01");
}
void BM_ProductoAnioResumen(benchmark::State& s) {
    directo(s, "producto año resumen", kSqliteProductoResumen, "2026-01-01", "2027-01-01");
}
void BM_CostosAnio(benchmark::State& s) { servidor(s, "costos año", kCostosAnio); }
void BM_CostosAnioSqlite(benchmark::State& s) {
    directo(s, "costos año sqlite", kSqliteCostos, "2026-01-01", "2027-01-01");
}
void BM_CostosAnioResumen(benchmark::State& s) {
    directo(s, "costos año resumen", kSqliteCostosResumen, "2026-01-01", "2027-01-01");
}
void BM_ProductoMesResumen(benchmark::State& s) {
    directo(s, "producto mes resumen", kSqliteProductoResumen, "2026-10-01", "2026-11-01");
}
// Benchmarks run in this order; the month reports repeat 3 times and the year reports twice.
BENCHMARK(BM_ProductoMes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductoMesSqlite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductoMesResumen)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductoAnio)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductoAnioSqlite)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductoAnioResumen)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostosAnio)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostosAnioSqlite)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CostosAnioResumen)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    registerAllProcedures();
    // The load is read before any benchmark, so it reflects the shared machine rather than this
    // run.
    const std::string antes = cargaMaquina();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nload average before: %s   after: %s   (2 cores)\n", antes.c_str(), cargaMaquina().c_str());
    // Keys are formed by appending " sqlite" and " resumen", so they must match the names given in
    // the BM_ functions. The ratio server/summary is the 2x goal, e.g. 1.2 s over 0.8 s prints
    // 1.50. It is 0 when the summary did not run.
    for (const char* n : {"producto mes", "producto año", "costos año"}) {
        const std::string lin = std::string(n) + " sqlite", res = std::string(n) + " resumen";
        const double a = gSegundos[n], b = gSegundos[lin], c = gSegundos[res];
        std::printf("%-13s server %.3f s (%lld rows)   sqlite lines %.3f s (%lld rows)   sqlite summary %.3f s "
                    "(%lld rows)   server/summary %.2f   goal <= 3 s, <= 2x\n",
                    n, a, static_cast<long long>(gFilas[n]), b, static_cast<long long>(gFilas[lin]), c,
                    static_cast<long long>(gFilas[res]), c > 0 ? a / c : 0.0);
    }
    return 0;
}
