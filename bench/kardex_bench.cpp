// Stock card benchmarks, in one run:
//  - full rebuild (usp_Procesa_Kardex 0) of a generated history: movement
//    lines per second, beside a bare SQLite insert of the same card rows into
//    a table of the same shape in one transaction (goal: >= 300,000 lines/s
//    and <= 3x the bare insert); peak memory of the process after it;
//  - a backdated receipt into a card of 5,000 rows: the line call that
//    re-posts the card's suffix, median milliseconds (goal <= 50 ms).
// KDM_BENCH_LINES sets the size of the history (default 100,000 lines).
#include "procedures/procedures.h"
#include "schema/schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

using Reloj = std::chrono::steady_clock;
double segundos(Reloj::time_point a, Reloj::time_point b) { return std::chrono::duration<double>(b - a).count(); }
// Processor time of this thread: on a shared machine the wall clock also
// counts the time others hold the processors.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The peak resident size, counted again from now (Linux: clear_refs 5
// resets VmHWM), so the rebuild's own peak is read, not the generator's.
void reiniciarPico() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
long estadoKb(const char* formato) {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char linea[256];
        while (std::fgets(linea, sizeof linea, f))
            if (std::sscanf(linea, formato, &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}
long picoKb() {
    long kb = estadoKb("VmHWM: %ld kB");
    if (kb == 0) {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        kb = u.ru_maxrss;
    }
    return kb;
}

std::string rutaTemporal(const std::string& nombre) {
    return (fs::temp_directory_path() / ("kdm_bench_" + nombre + "_" + std::to_string(getpid()) + ".db")).string();
}
void borrarBase(const std::string& p) {
    std::error_code ec;
    for (const char* s : {"", "-wal", "-shm", "-journal"}) fs::remove(p + s, ec);
}

std::string codigo(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "026%07d", n);
    return buf;
}
std::string articulo(int n) {
    return std::to_string(100000 + n);   // six digits up to 899,999 articles
}
DateTime momento(int64_t minutos) {
    // minutes from 2026-01-01 00:00, in a calendar of twelve 28-day months
    const int64_t dias = minutos / (24 * 60);
    return DateTime{2026 + int(dias / 336), int(dias % 336 / 28) + 1, int(dias % 28) + 1,
                    int(minutos / 60 % 24), int(minutos % 60), 0, 0};
}

struct Base {
    std::string path;
    std::shared_ptr<Server> server;
    std::unique_ptr<Session> s;
    explicit Base(const std::string& nombre) : path(rutaTemporal(nombre)) {
        borrarBase(path);
        OpenOptions o;
        o.create = true;
        server = Server::open(path, o);
        s = server->connect();
        createSchema(*s, Database::Main);
        for (int w = 2; w <= 5; ++w)
            s->execute("INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES (@c, @d)",
                       {{"@c", Value("0" + std::to_string(w))}, {"@d", Value("ALMACEN " + std::to_string(w))}});
        s->execute("INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, nEquivale, cCodUndEq) VALUES ('002', 'KILO', 'KG', 1, '000')");
    }
    ~Base() {
        s.reset();
        server.reset();
        borrarBase(path);
    }
    void articulos(int n) {
        s->beginTransaction();
        for (int i = 0; i < n; ++i)
            s->execute("INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida) VALUES (@a, @d, '002', '002')",
                       {{"@a", Value(articulo(i))}, {"@d", Value("ARTICULO " + std::to_string(i))}});
        s->commit();
    }
    // A document with its lines, written straight into the tables.
    void documento(int tipMov, int numero, const DateTime& fecha, const std::string& almacen, const std::string& tra,
                   const std::vector<std::pair<int, int64_t>>& lineas, int costo) {
        s->execute("INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtFechMov, cCodAlmac, cIdTipTra) VALUES (@t, @c, @f, @a, @r)",
                   {{"@t", Value(tipMov)}, {"@c", Value(codigo(numero))}, {"@f", Value(fecha)}, {"@a", Value(almacen)},
                    {"@r", Value(tra)}});
        int n = 0;
        for (auto [art, centesimos] : lineas)
            s->execute("INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv, cCodidart, cUndmedid, nCostoArt, nQtdMovim, "
                       "nQtdEquiv, cUndEquiv) VALUES (@t, @c, @n, @a, '002', @k, @q, @q, '002')",
                       {{"@t", Value(tipMov)}, {"@c", Value(codigo(numero))}, {"@n", Value(++n)},
                        {"@a", Value(articulo(art))}, {"@k", Value(Decimal::fromRaw(costo, 4))},
                        {"@q", Value(Decimal::fromRaw(centesimos, 2))}});
    }
};

// The history: documents of 10 lines over a year, 60% purchases, 20% issues,
// 20% transfers (an issue "09" and its receipt "02", linked).
struct Historia {
    Base base{"rebuild"};
    int64_t lineas = 0;
    Historia() {
        const char* env = std::getenv("KDM_BENCH_LINES");
        const int64_t objetivo = env ? std::atoll(env) : 100000;
        const int nArticulos = int(std::max<int64_t>(20, objetivo / 100));
        base.articulos(nArticulos);
        unsigned azar = 12345;
        auto siguiente = [&](unsigned m) { azar = azar * 1103515245u + 12345u; return (azar >> 8) % m; };
        Session& s = *base.s;
        s.beginTransaction();
        int receipts = 0, issues = 0;
        int64_t minuto = 0;
        const int64_t paso = std::max<int64_t>(1, 336 * 24 * 60 / (objetivo / 10 + 1));
        while (lineas < objetivo) {
            minuto += paso;
            const unsigned r = siguiente(10);
            std::vector<std::pair<int, int64_t>> ls;
            for (int i = 0; i < 10; ++i) ls.push_back({int(siguiente(unsigned(nArticulos))), 100 + int64_t(siguiente(5000))});
            const std::string alm = "0" + std::to_string(1 + siguiente(5));
            if (r < 6) {
                base.documento(1, ++receipts, momento(minuto), alm, "01", ls, 10000 + int(siguiente(90000)));
                lineas += 10;
            } else if (r < 8) {
                base.documento(2, ++issues, momento(minuto), alm, "06", ls, 0);
                lineas += 10;
            } else {
                const std::string destino = "0" + std::to_string(1 + (alm[1] - '0') % 5);
                base.documento(2, ++issues, momento(minuto), alm, "09", ls, 0);
                base.documento(1, ++receipts, momento(minuto + 1), destino, "02", ls, 10000);
                s.execute("UPDATE MovAlmacen SET nTipMovRef = 1, cCodMovAlRef = @r WHERE nTipMov = 2 AND cCodMovAl = @i",
                          {{"@r", Value(codigo(receipts))}, {"@i", Value(codigo(issues))}});
                lineas += 20;
            }
        }
        s.commit();
    }
};

Historia& historia() {
    static Historia h;
    return h;
}

double gRebuild = 0, gBare = 0;
int64_t gFilas = 0;
long gPicoKb = 0, gAntesKb = 0;
std::vector<double> gRetro, gRetroCpu;
double gRebuildCpu = 0, gBareCpu = 0;

void BM_FullRebuild(benchmark::State& state) {
    Historia& h = historia();
    for (auto _ : state) {
        gAntesKb = estadoKb("VmRSS: %ld kB");
        reiniciarPico();
        const auto a = Reloj::now();
        const double c = cpu();
        h.base.s->call("usp_Procesa_Kardex", {0, "", "", "", "", Value()});
        gRebuild = segundos(a, Reloj::now());
        gRebuildCpu = cpu() - c;
        state.SetIterationTime(gRebuild);
    }
    gPicoKb = picoKb();
    state.SetItemsProcessed(h.lineas);
}
BENCHMARK(BM_FullRebuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same card rows, read back, inserted bare into SQLite in one transaction.
void BM_BareSqliteInsert(benchmark::State& state) {
    Historia& h = historia();
    ResultSet filas = h.base.s->execute(
        "SELECT cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, cIdTipTra, nQtdIngreso, nQtdSalida, "
        "nCostoUnit, nValorMov, nCostoPromedio, nStockSaldo, nValorSaldo, iFlagAjuste FROM Kardex").resultSets[0];
    gFilas = int64_t(filas.rows.size());
    const std::string ruta = rutaTemporal("bare");
    for (auto _ : state) {
        borrarBase(ruta);
        sqlite3* db = nullptr;
        sqlite3_open(ruta.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE k (id INTEGER PRIMARY KEY, "
                         "alm TEXT, art TEXT, fecha TEXT, tip INT, cod TEXT, lin INT, tra TEXT, ing INT, sal INT, costo INT, "
                         "valor INT, prom INT, stock INT, vsaldo INT, ajuste INT, cerrado INT DEFAULT 0, inv INT DEFAULT 0); "
                         "CREATE INDEX k1 ON k (art, alm, fecha, tip, cod, lin); CREATE INDEX k2 ON k (cod, tip, lin); "
                         "CREATE INDEX k3 ON k (cerrado, inv, fecha);",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO k (alm, art, fecha, tip, cod, lin, tra, ing, sal, costo, valor, prom, stock, "
                               "vsaldo, ajuste) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        const auto a = Reloj::now();
        const double c = cpu();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& f : filas.rows) {
            for (int i = 0; i < 15; ++i) {
                const Value& v = f[size_t(i)];
                if (const Decimal* d = v.decimal()) sqlite3_bind_int64(st, i + 1, d->raw());
                else if (v.kind() == Value::Kind::Int) sqlite3_bind_int64(st, i + 1, v.asInt());
                else if (v.isNull()) sqlite3_bind_null(st, i + 1);
                else {
                    const std::string t = v.asText();
                    sqlite3_bind_text(st, i + 1, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        gBare = segundos(a, Reloj::now());
        gBareCpu = cpu() - c;
        state.SetIterationTime(gBare);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    borrarBase(ruta);
    state.SetItemsProcessed(gFilas);
}
BENCHMARK(BM_BareSqliteInsert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A card of 5,000 rows (receipts and issues of one article in one warehouse);
// each iteration writes a receipt dated before all of them through the line
// procedure (timed: it re-posts the whole suffix), then removes it (not timed).
void BM_BackdatedReceipt(benchmark::State& state) {
    static Base b("backdated");
    static bool lista = false;
    if (!lista) {
        b.articulos(1);
        b.s->beginTransaction();
        for (int i = 1; i <= 5000; ++i)
            b.documento(i % 2 ? 1 : 2, i, momento(60 * 24 * 10 + 30 * i), "01", i % 2 ? "01" : "06", {{0, 1000}}, 25000);
        b.s->commit();
        b.s->call("usp_Procesa_Kardex", {3, "01", articulo(0), "", "", Value()});
        lista = true;
    }
    const std::string cod = codigo(9000000);
    for (auto _ : state) {
        b.s->call("usp_Log_MovAlmacenMant", {0, cod, 1, Value(momento(60)), Value(momento(60)), "", "", "", "01", "",
                                             " 0", "01", "", "", "01", "", "", "", "", "", "", "N", "2026", "",
                                             Value(), "", "", 0, 1, 0, 0, 1});
        const auto a = Reloj::now();
        const double c = cpu();
        b.s->call("usp_Log_MovAlmacenDetMant", {0, cod, 1, 1, articulo(0), "002", Value(Decimal::fromRaw(30000, 4)),
                                                Value(Decimal::fromRaw(30000, 4)), 5, "", 0, 0, 5, "002", ""});
        const double t = segundos(a, Reloj::now());
        gRetroCpu.push_back(cpu() - c);
        gRetro.push_back(t);
        state.SetIterationTime(t);
        b.s->call("usp_Log_MovAlmacenMant", {2, cod, 1, Value(), Value(), "", "", "", "01", "", " 0", "01", "", "",
                                             "01", "", "", "", "", "", "", "N", "2026", "", Value(), "", "", 0, 1});
    }
}
BENCHMARK(BM_BackdatedReceipt)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    registerAllProcedures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gRebuild > 0) {
        Historia& h = historia();
        std::printf("\nfull rebuild: %lld movement lines, %lld card rows in %.2f s = %.0f lines/s (goal >= 300,000); "
                    "processor %.2f s = %.0f lines/s\n",
                    (long long)h.lineas, (long long)gFilas, gRebuild, double(h.lineas) / gRebuild, gRebuildCpu,
                    double(h.lineas) / gRebuildCpu);
        if (gBare > 0)
            std::printf("bare SQLite insert of the same rows in one transaction: %.2f s; rebuild / bare = %.1fx (goal <= 3x); "
                        "processor %.2f s, %.1fx\n",
                        gBare, gRebuild / gBare, gBareCpu, gRebuildCpu / gBareCpu);
        std::printf("peak resident memory during the rebuild: %ld MB (%ld MB before it)\n", gPicoKb / 1024,
                    gAntesKb / 1024);
    }
    if (!gRetro.empty()) {
        std::sort(gRetro.begin(), gRetro.end());
        std::sort(gRetroCpu.begin(), gRetroCpu.end());
        std::printf("backdated receipt into a card of 5,000 rows: median %.1f ms over %zu (goal <= 50 ms); "
                    "processor median %.1f ms\n",
                    gRetro[gRetro.size() / 2] * 1000, gRetro.size(), gRetroCpu[gRetroCpu.size() / 2] * 1000);
    }
    benchmark::Shutdown();
    return 0;
}
