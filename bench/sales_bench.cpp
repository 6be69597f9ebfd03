// Registration of one sales day, in one run: 50,000 point-of-sale lines of
// two warehouses (dishes through two-level recipes, drinks sold as they are)
// registered by usp_new_registraMovAlmacen '' into issues posted on the stock
// cards (goal <= 1 s), beside a bare SQLite insert of the same issue lines in
// one transaction and a bare SQLite read of the day's lines grouped by
// article, the least any registration must do. Each timed run registers the
// day from nothing: the previous run's issues and account movement are
// removed first (not timed), as the reprocessing tool does.
#include "procedures/procedures.h"
#include "schema/schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kLineas = 50000;
// Articles are numbered in this order: ingredients, then sauces, then dishes, then drinks. That
// gives indices 0–199, 200–259, 260–499 and 500–599, 600 articles in all, which the recipe and
// sales loops below rely on.
constexpr int kInsumos = 200, kSalsas = 60, kPlatos = 240, kBebidas = 100;

// Only differences of this value are used, so the steady clock's epoch does not matter.
double ahora() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process id in the name keeps concurrent runs apart. Any leftover database and its WAL,
// shared-memory and journal side files are deleted, so the caller always starts from no file; the
// destructor calls it again just to delete them.
std::string archivo(const char* nombre) {
    const auto p = std::filesystem::temp_directory_path() / ("kdm_ventas_" + std::string(nombre) + "_" +
                                                             std::to_string(getpid()) + ".db");
    for (const char* fin : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(p.string() + fin);
    return p.string();
}

// Maps an index to a six-digit code, e.g. 0 -> "200000" and 599 -> "200599". All codes have the
// same length, so byte order matches numeric order.
std::string art(int n) { return std::to_string(200000 + n); }

// A main database with the articles, recipes, opening stock and one day of sales.
struct Dia {
    std::string ruta = archivo("dia");
    std::shared_ptr<Server> server;
    std::unique_ptr<Session> s;
    // Builds the whole main database once: schema, warehouses, unit, 600 articles, their recipes
    // and the day's sales.
    Dia() {
        OpenOptions o;
        o.create = true;
        server = Server::open(ruta, o);
        s = server->connect();
        createSchema(*s, Database::Main);
        // A single transaction around every insert, so the tens of thousands of statements commit
        // once.
        s->beginTransaction();
        // Warehouse 02 receives the dish documents and 03 the drink documents, as chosen in the
        // sales loop.
        s->execute("INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('02', 'COCINA') "
                   "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('03', 'BAR') "
                   "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, nEquivale, cCodUndEq) "
                   "VALUES ('002', 'KILO', 'KG', 1, '000')");
        // @a is used twice, so each article's description is its own code; bSwEnsamb marks
        // articles that have a recipe.
        const char* kArt = "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida, bSwEnsamb) VALUES (@a, @a, @u, @e)";
        const char* kRec = "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES (@a, @c, @q)";
        int n = 0;
        // Ingredients have no recipe (bSwEnsamb 0); they are the leaves the registration ends at.
        for (int i = 0; i < kInsumos; ++i) s->execute(kArt, {{"@a", Value(art(n++))}, {"@u", Value("002")}, {"@e", Value(0)}});
        for (int i = 0; i < kSalsas; ++i) {   // sauces: three ingredients, in KG
            const std::string a = art(n++);
            s->execute(kArt, {{"@a", Value(a)}, {"@u", Value("002")}, {"@e", Value(1)}});
            // Ingredient k of sauce i is (i*7 + k*13) % 200, e.g. sauce 1 uses ingredients 7, 20
            // and 33, with raw quantities 15, 25 and 35 at scale 2.
            for (int k = 0; k < 3; ++k)
                s->execute(kRec, {{"@a", Value(a)}, {"@c", Value(art((i * 7 + k * 13) % kInsumos))},
                                  {"@q", Value(Decimal::fromRaw(15 + k * 10, 2))}});
        }
        for (int i = 0; i < kPlatos; ++i) {   // dishes: four ingredients and a sauce
            const std::string a = art(n++);
            s->execute(kArt, {{"@a", Value(a)}, {"@u", Value("001")}, {"@e", Value(1)}});
            // Ingredient k of dish i is (i*11 + k*17) % 200, with raw quantity 5 + (i+k) % 20, so
            // between 5 and 24 at scale 2.
            for (int k = 0; k < 4; ++k)
                s->execute(kRec, {{"@a", Value(a)}, {"@c", Value(art((i * 11 + k * 17) % kInsumos))},
                                  {"@q", Value(Decimal::fromRaw(5 + (i + k) % 20, 2))}});
            // The fifth component is sauce i % 60, e.g. dish 61 uses index 201. This is the second
            // recipe level: dish -> sauce -> ingredients.
            s->execute(kRec, {{"@a", Value(a)}, {"@c", Value(art(kInsumos + i % kSalsas))},
                              {"@q", Value(Decimal::fromRaw(5, 2))}});
        }
        // Drinks have no recipe, so the bar's lines are issued as they are.
        for (int i = 0; i < kBebidas; ++i) s->execute(kArt, {{"@a", Value(art(n++))}, {"@u", Value("001")}, {"@e", Value(0)}});
        // one day of sales: 50,000 lines in documents of 1 to 4 lines
        uint64_t r = 12345;
        // A fixed-seed linear congruential step, so every run builds the same day. It returns
        // 0..m-1 from the state's high bits.
        auto azar = [&r](int m) {
            r = r * 6364136223846793005ULL + 1442695040888963407ULL;
            return int((r >> 33) % uint64_t(m));
        };
        const DateTime dia{2026, 6, 15, 12, 0, 0, 0};
        int lineas = 0, id = 0;
        while (lineas < kLineas) {
            // About one document in three goes to the bar.
            const bool bar = azar(3) == 0;
            // Documents have 1 to 4 lines, clamped at the end so the total is exactly kLineas,
            // e.g. 49,998 done and 4 drawn gives 2.
            const int nl = std::min(1 + azar(4), kLineas - lineas);
            // The lines point to their header through the counter id. This relies on nIdCuenta
            // being numbered 1, 2, 3… in insertion order on the freshly created table.
            s->execute("INSERT INTO cuentacte (cCodCaja, cTipoDoc, dFechaDoc, cCodAlmac, nImpTotal) VALUES "
                       "('0001', '10', @f, @alm, 0)",
                       {{"@f", Value(dia)}, {"@alm", Value(bar ? "03" : "02")}});
            ++id;
            for (int k = 1; k <= nl; ++k) {
                // Bar lines take drink index 500 + 0..99; kitchen lines take dish index 260 +
                // 0..239.
                const int a = bar ? kInsumos + kSalsas + kPlatos + azar(kBebidas) : kInsumos + kSalsas + azar(kPlatos);
                s->execute("INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed, nCantidad) "
                           "VALUES (@id, @k, @f, @a, '001', @q)",
                           {{"@id", Value(id)}, {"@k", Value(k)}, {"@f", Value(dia)}, {"@a", Value(art(a))},
                            {"@q", Value(1 + azar(3))}});
            }
            lineas += nl;
        }
        s->commit();
    }
    // The session is released before the server that made it, then archivo deletes the database
    // file and its side files.
    ~Dia() {
        s.reset();
        server.reset();
        archivo("dia");
    }
};

// A function-local static: the day is built lazily on first use, shared by both benchmarks and
// destroyed at exit.
Dia& dia() {
    static Dia d;
    return d;
}

// These pass results from the benchmarks to main's summary; zero means the benchmark did not run.
double gRegistro = 0, gInsercion = 0, gLectura = 0;
int64_t gLineasSalida = 0, gGrupos = 0;

void BM_RegistroDelDia(benchmark::State& state) {
    Dia& d = dia();
    std::vector<double> tiempos;
    for (auto _ : state) {
        // Untimed reset: the issues (nTipMov 2), kardex, per-warehouse stock and account movements
        // are removed, so each run registers the day from nothing.
        d.s->execute("DELETE FROM MovAlmacenD WHERE nTipMov = 2 DELETE FROM MovAlmacen WHERE nTipMov = 2 "
                     "DELETE FROM Kardex DELETE FROM ArticuloAlmacen DELETE FROM MovXCtaD DELETE FROM MovXCta");
        const double a = ahora();
        d.s->call("usp_new_registraMovAlmacen", {Value(std::string())});
        tiempos.push_back(ahora() - a);
        // Manual time, so only the procedure call counts and the DELETE batch above is excluded.
        state.SetIterationTime(tiempos.back());
    }
    std::sort(tiempos.begin(), tiempos.end());
    // The median of the sorted times; with 3 iterations this is the second.
    gRegistro = tiempos[tiempos.size() / 2];
    // Counted after the last run; these issue lines are also the input of the bare SQLite insert.
    gLineasSalida = d.s->execute("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 2").resultSets[0].rows[0][0].asInt();
    state.SetItemsProcessed(int64_t(state.iterations()) * kLineas);
}
BENCHMARK(BM_RegistroDelDia)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: bare SQLite on a copy of the same file, same lines.
void BM_SqliteDirecto(benchmark::State& state) {
    // Depends on BM_RegistroDelDia having run first, since that is what fills MovAlmacenD with
    // issue lines.
    Dia& d = dia();
    const BatchResult lineas = d.s->execute(
        "SELECT cCodMovAl, nNmtItmMv, cCodidart, cUndmedid, nQtdMovim, nQtdEquiv FROM MovAlmacenD WHERE nTipMov = 2");
    sqlite3* db = nullptr;
    // A second, raw connection to the same file, outside the server, as the lower bound.
    sqlite3_open(d.ruta.c_str(), &db);
    // the server's text collation, here plain byte order (codes are digits)
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
        // Compares the common prefix, then puts the shorter first, e.g. "12" before "123".
        const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
        return c != 0 ? c : na - nb;
    });
    // The key mirrors an issue line's identity: movement type, movement code and line number.
    sqlite3_exec(db, "CREATE TABLE desnudo (tip INT, cod TEXT, lin INT, art TEXT, und TEXT, qty INT, equiv INT, "
                     "PRIMARY KEY (tip, cod, lin))", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    // The movement type is fixed at 2; the six placeholders take the six selected columns in
    // order.
    sqlite3_prepare_v2(db, "INSERT INTO desnudo VALUES (2, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
    sqlite3_stmt* sel = nullptr;
    // Reads the day's sales lines grouped by warehouse, article and unit over a half-open one-day
    // range. This is the same input the registration starts from.
    sqlite3_prepare_v2(db, "SELECT h.cCodAlmac, d.cCodArtic, d.cUndMed, sum(d.nCantidad) FROM cuentacteD d "
                           "JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta WHERE d.dFechaDoc >= '2026-06-15' "
                           "AND d.dFechaDoc < '2026-06-16' GROUP BY 1, 2, 3", -1, &sel, nullptr);
    if (!sel) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    for (auto _ : state) {
        // Emptying the table is not timed, so each iteration inserts into an empty table.
        sqlite3_exec(db, "DELETE FROM desnudo", nullptr, nullptr, nullptr);
        double a = ahora();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& f : lineas.resultSets[0].rows) {
            for (int i = 0; i < 6; ++i) {
                const Value& v = f[size_t(i)];
                // Decimals are bound as their raw scaled integer and ints as ints; anything else
                // is bound as text. SQLITE_TRANSIENT makes SQLite copy the text during the call.
                if (const Decimal* x = v.decimal()) sqlite3_bind_int64(ins, i + 1, x->raw());
                else if (v.kind() == Value::Kind::Int) sqlite3_bind_int64(ins, i + 1, v.asInt());
                else sqlite3_bind_text(ins, i + 1, v.asText().c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(ins);
            // The reset lets the same prepared statement take the next row's bindings.
            sqlite3_reset(ins);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        gInsercion = ahora() - a;
        a = ahora();
        int64_t grupos = 0;
        int rc;
        while ((rc = sqlite3_step(sel)) == SQLITE_ROW) ++grupos;
        if (rc != SQLITE_DONE) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        // The reset lets the next iteration run the grouped read again from the start.
        sqlite3_reset(sel);
        gLectura = ahora() - a;
        gGrupos = grupos;
        // The reported time is the insert plus the read; the table reset stays outside.
        state.SetIterationTime(gInsercion + gLectura);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(sel);
    // The helper table is dropped so the file holds only what the server made.
    sqlite3_exec(db, "DROP TABLE desnudo", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteDirecto)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Procedures must be registered before any session calls usp_new_registraMovAlmacen.
    registerAllProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The summary prints only if registration ran, e.g. when it is not excluded by a benchmark
    // filter.
    if (gRegistro > 0) {
        std::printf("\nregistration of one day of %d sales lines through recipes: %.3f s median, %lld issue lines "
                    "(goal <= 1 s)\n",
                    kLineas, gRegistro, static_cast<long long>(gLineasSalida));
        if (gInsercion > 0)
            std::printf("bare SQLite: insert of the same issue lines in one transaction %.4f s; the day's lines "
                        "grouped by warehouse and article (%lld groups) %.3f s\n",
                        gInsercion, static_cast<long long>(gGrupos), gLectura);
    }
    benchmark::Shutdown();
    return 0;
}
