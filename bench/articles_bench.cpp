// The article list on the large demo data (100,124 articles): one page of 50
// rows of ZTKListadoArticulo form 0 for each filter and sort the list offers,
// on the first page and deep in the list, through the engine (the call as the
// list window sends it) beside the same page written directly in SQLite
// (LIMIT/OFFSET and a count, on the same file, same run). Each case is timed
// 40 times; the figures are the median and the 95th percentile (goal: p95 at
// most 10 ms through the engine).
//
// The first page of a filter is counted (the list asks the count when its
// filters change); any other page is sent with the count the list already
// holds, as the window pages and sorts, and its SQLite page is not counted
// either. A page number 0 is the middle page of the case's matches, the
// deepest one from either end.
//
// The description texts ("texto ..." cases: one letter, a common word, two
// words, a piece across a blank, a rare code fragment) are matched in SQLite by
// a plain LIKE over every description; the engine reads them through the words
// the storage keeps of the descriptions.
//
// The data folder is KDM_BENCH_HOME, or a folder in /tmp made on the first run
// (about ten seconds) and reused afterwards.
#include "carga.h"
#include "demo/demo.h"
#include "engine/server.h"
#include "engine/storage/functions.h"
#include "engine/storage/sqlite.h"
#include "procedures/procedures.h"
#include "schema/appfolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Caso {
    const char* nombre;
    // the arguments after "EXEC ZTKListadoArticulo 0, ", without the page
    const char* argumentos;
    int pagina;   // 0: the middle page
    // the same page in SQLite: its joins, its WHERE and its ORDER BY
    const char* uniones;
    const char* where;
    const char* orden;
};

constexpr const char* kTodas =
    "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn "
    "LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca LEFT JOIN UnidadMedida uv ON uv.cUndmedid = a.cUndSalida "
    "LEFT JOIN UnidadMedida uc ON uc.cUndmedid = a.cUndCompr ";
constexpr const char* kStock = "ifnull((SELECT sum(x.nStockAl) FROM ArticuloAlmacen x WHERE x.cCodArtic = a.cCodArtic), 0)";

const Caso kCasos[] = {
    {"inicial p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1, "", "a.bFlagDesc = 0",
     "a.cCodCatal, a.cCodArtic"},
    {"inicial p1000", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1000, "",
     "a.bFlagDesc = 0", "a.cCodCatal, a.cCodArtic"},
    {"inicial p1900", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1900, "",
     "a.bFlagDesc = 0", "a.cCodCatal, a.cCodArtic"},
    {"interno p1", "'', '', NULL, NULL, NULL, '', '', '','1', '', '', '', 'cCodArtic Desc '", 1, "", "1 = 1",
     "a.cCodArtic DESC"},
    {"interno p1500", "'', '', NULL, NULL, NULL, '', '', '','1', '', '', '', 'cCodArtic Desc '", 1500, "", "1 = 1",
     "a.cCodArtic DESC"},
    {"descripcion desc p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'vDscartic  Desc , cCodCatal'", 1,
     "", "a.bFlagDesc = 0", "a.vDscartic DESC, a.cCodCatal, a.cCodArtic"},
    {"descripcion desc p1000",
     "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'vDscartic  Desc , cCodCatal'", 1000, "",
     "a.bFlagDesc = 0", "a.vDscartic DESC, a.cCodCatal, a.cCodArtic"},
    {"catalogo desc p1000", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal  Desc , vDscartic'",
     1000, "", "a.bFlagDesc = 0", "a.cCodCatal DESC, a.vDscartic, a.cCodArtic"},
    {"texto ARROZ p1", "'', 'ARROZ', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%ARROZ%'", "a.cCodCatal, a.cCodArtic"},
    {"texto ARROZ medio", "'', 'ARROZ', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%ARROZ%'", "a.cCodCatal, a.cCodArtic"},
    {"texto A p1", "'', 'A', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%A%'", "a.cCodCatal, a.cCodArtic"},
    {"texto A medio", "'', 'A', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%A%'", "a.cCodCatal, a.cCodArtic"},
    {"texto ACEITE VEGETAL p1", "'', 'ACEITE VEGETAL', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%ACEITE VEGETAL%'", "a.cCodCatal, a.cCodArtic"},
    {"texto ACEITE VEGETAL med", "'', 'ACEITE VEGETAL', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%ACEITE VEGETAL%'", "a.cCodCatal, a.cCodArtic"},
    {"texto ROZ EXTRA medio", "'', 'ROZ EXTRA', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%ROZ EXTRA%'", "a.cCodCatal, a.cCodArtic"},
    {"texto raro 395 p1", "'', '395', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.vDscartic LIKE '%395%'", "a.cCodCatal, a.cCodArtic"},
    {"linea y sublinea p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', 'ABARROTES', 'ARROCES', 'Linea ,cCodCatal'",
     1, "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn ",
     "a.bFlagDesc = 0 AND (a.cCodLinea = 'ABARROTES' OR l.vDscLinea LIKE '%ABARROTES%') AND "
     "(a.vCodSubLn LIKE 'ARROCES%' OR s.vDscSubLn LIKE '%ARROCES%')",
     "l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"linea p600", "'', '', NULL, NULL, NULL, '', '', '','0', '', 'ABARROTES', '', 'cCodCatal'", 600,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ",
     "a.bFlagDesc = 0 AND (a.cCodLinea = 'ABARROTES' OR l.vDscLinea LIKE '%ABARROTES%')", "a.cCodCatal, a.cCodArtic"},
    {"marcadores y unidades p1", "'', '', NULL, 1, 0, '004', '001', '','0', '', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.bSwInvent = 1 AND a.bSwEnsamb = 0 AND a.cUndCompr = '004' AND a.cUndSalida = '001'",
     "a.cCodCatal, a.cCodArtic"},
    {"marcadores y unidades med", "'', '', NULL, 1, 0, '004', '001', '','0', '', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.bSwInvent = 1 AND a.bSwEnsamb = 0 AND a.cUndCompr = '004' AND a.cUndSalida = '001'",
     "a.cCodCatal, a.cCodArtic"},
    {"marcadores p1", "'', '', NULL, 1, 0, '', '', '','0', '', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.bSwInvent = 1 AND a.bSwEnsamb = 0", "a.cCodCatal, a.cCodArtic"},
    {"marcadores medio", "'', '', NULL, 1, 0, '', '', '','0', '', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.bSwInvent = 1 AND a.bSwEnsamb = 0", "a.cCodCatal, a.cCodArtic"},
    {"marca p1", "'', '', NULL, NULL, NULL, '', '', 'MISTI','0', '', '', '', 'vDscmarca, cCodCatal'", 1,
     "LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca ", "a.bFlagDesc = 0 AND m.vDscmarca LIKE '%MISTI%'",
     "m.vDscmarca, a.cCodCatal, a.cCodArtic"},
    {"marca p60", "'', '', NULL, NULL, NULL, '', '', 'MISTI','0', '', '', '', 'vDscmarca, cCodCatal'", 60,
     "LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca ", "a.bFlagDesc = 0 AND m.vDscmarca LIKE '%MISTI%'",
     "m.vDscmarca, a.cCodCatal, a.cCodArtic"},
    {"catalogo p1", "'', '', NULL, NULL, NULL, '', '', '','0', '01.02', '', '', 'cCodCatal'", 1, "",
     "a.bFlagDesc = 0 AND a.cCodCatal LIKE '01.02%'", "a.cCodCatal, a.cCodArtic"},
    {"catalogo medio", "'', '', NULL, NULL, NULL, '', '', '','0', '01.02', '', '', 'cCodCatal'", 0, "",
     "a.bFlagDesc = 0 AND a.cCodCatal LIKE '01.02%'", "a.cCodCatal, a.cCodArtic"},
    {"linea medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', 'ABARROTES', '', 'cCodCatal'", 0,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ",
     "a.bFlagDesc = 0 AND (a.cCodLinea = 'ABARROTES' OR l.vDscLinea LIKE '%ABARROTES%')", "a.cCodCatal, a.cCodArtic"},
    {"stock desc p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'Stock Desc  , linea, cCodCatal'", 1,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.bFlagDesc = 0",
     "t.nStockTotal DESC, "
     "l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"stock desc p1000", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'Stock Desc  , linea, cCodCatal'",
     1000, "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.bFlagDesc = 0",
     "t.nStockTotal DESC, "
     "l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"stock p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'Stock , linea, cCodCatal'", 1,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.bFlagDesc = 0",
     "t.nStockTotal, "
     "l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"linea desc p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'Linea Desc ,cCodCatal'", 1,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.bFlagDesc = 0", "l.vDscLinea DESC, a.cCodCatal, a.cCodArtic"},
    {"linea desc medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'Linea Desc ,cCodCatal'", 0,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.bFlagDesc = 0", "l.vDscLinea DESC, a.cCodCatal, a.cCodArtic"},
    {"activo p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'bSwActivo , cCodCatal'", 1, "",
     "a.bFlagDesc = 0", "a.bSwActivo, a.cCodCatal, a.cCodArtic"},
    {"um venta medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cUndSalida , cCodCatal'", 0, "",
     "a.bFlagDesc = 0", "a.cUndSalida, a.cCodCatal, a.cCodArtic"},
    {"marca orden medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'vDscmarca, cCodCatal'", 0,
     "LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca ", "a.bFlagDesc = 0", "m.vDscmarca, a.cCodCatal, a.cCodArtic"},
    {"descontinuados medio", "'', '', NULL, NULL, NULL, '', '', '','1', '', '', '', 'cCodCatal'", 0, "", "1 = 1",
     "a.cCodCatal, a.cCodArtic"},
    {"activo desc medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'bSwActivo Desc  , cCodCatal'", 0,
     "", "a.bFlagDesc = 0", "a.bSwActivo DESC, a.cCodCatal, a.cCodArtic"},
    {"invent desc medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'bSwInvent  Desc , cCodCatal'", 0,
     "", "a.bFlagDesc = 0", "a.bSwInvent DESC, a.cCodCatal, a.cCodArtic"},
    {"ensamb p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'bSwEnsamb Desc ,cCodCatal'", 1, "",
     "a.bFlagDesc = 0", "a.bSwEnsamb DESC, a.cCodCatal, a.cCodArtic"},
    {"um compra desc medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cUndCompr Desc  , cCodCatal'", 0,
     "", "a.bFlagDesc = 0", "a.cUndCompr DESC, a.cCodCatal, a.cCodArtic"},
    {"um venta desc p1000", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'cUndSalida  Desc , cCodCatal'",
     1000, "", "a.bFlagDesc = 0", "a.cUndSalida DESC, a.cCodCatal, a.cCodArtic"},
    {"sublinea medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'SubLinea  ,linea, cCodCatal'", 0,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn ",
     "a.bFlagDesc = 0", "s.vDscSubLn, l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"sublinea desc p1", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'SubLinea  Desc  ,linea, cCodCatal'",
     1, "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn ",
     "a.bFlagDesc = 0", "s.vDscSubLn DESC, l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"marca orden desc p1000", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'vDscmarca Desc , cCodCatal'",
     1000, "LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca ", "a.bFlagDesc = 0",
     "m.vDscmarca DESC, a.cCodCatal, a.cCodArtic"},
    {"linea p1 orden marca", "'', '', NULL, NULL, NULL, '', '', '','0', '', 'ABARROTES', '', 'vDscmarca, cCodCatal'",
     1, "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca ",
     "a.bFlagDesc = 0 AND (a.cCodLinea = 'ABARROTES' OR l.vDscLinea LIKE '%ABARROTES%')",
     "m.vDscmarca, a.cCodCatal, a.cCodArtic"},
    {"marcadores medio orden um", "'', '', NULL, 1, 0, '', '', '','0', '', '', '', 'UMVta, cCodCatal'", 0,
     "LEFT JOIN UnidadMedida uv ON uv.cUndmedid = a.cUndSalida ",
     "a.bFlagDesc = 0 AND a.bSwInvent = 1 AND a.bSwEnsamb = 0", "uv.vDscCrta, a.cCodCatal, a.cCodArtic"},
    {"unidades medio orden linea", "'', '', NULL, NULL, NULL, '004', '', '','1', '', '', '', 'Linea Desc ,cCodCatal'",
     0, "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.cUndCompr = '004'",
     "l.vDscLinea DESC, a.cCodCatal, a.cCodArtic"},
    {"catalogo medio orden activo", "'', '', NULL, NULL, NULL, '', '', '','0', '01', '', '', 'bSwActivo , cCodCatal'",
     0, "", "a.bFlagDesc = 0 AND a.cCodCatal LIKE '01%'", "a.bSwActivo, a.cCodCatal, a.cCodArtic"},
    {"stock medio", "'', '', NULL, NULL, NULL, '', '', '','0', '', '', '', 'Stock , linea, cCodCatal'", 0,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ", "a.bFlagDesc = 0",
     "t.nStockTotal, l.vDscLinea, a.cCodCatal, a.cCodArtic"},
    {"todos los filtros p1",
     "'', 'ARROZ', NULL, 1, 0, '', '', '', '1', '01', 'ABARROTES', 'ARROCES', 'vDscartic  Desc , cCodCatal'", 1,
     "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn ",
     "a.vDscartic LIKE '%ARROZ%' AND a.bSwInvent = 1 AND a.bSwEnsamb = 0 AND a.cCodCatal LIKE '01%' AND "
     "(a.cCodLinea = 'ABARROTES' OR l.vDscLinea LIKE '%ABARROTES%') AND "
     "(a.vCodSubLn LIKE 'ARROCES%' OR s.vDscSubLn LIKE '%ARROCES%')",
     "a.vDscartic DESC, a.cCodCatal, a.cCodArtic"},
};

std::string carpeta() {
    if (const char* env = std::getenv("KDM_BENCH_HOME")) return env;
    return (fs::temp_directory_path() / "kdm_bench_articulos_large").string();
}

struct Fixture {
    std::string home = carpeta();
    std::shared_ptr<Server> server;
    std::unique_ptr<Session> session;
    sqlite3* db = nullptr;

    Fixture() {
        registerAllProcedures();
        if (!fs::exists(embeddedDatabasePath(home, kMainCatalogue))) {
            std::printf("creating the large demo data in %s ...\n", home.c_str());
            const demo::DemoLogin admin = demo::demoAdministrator();
            initApplicationFolder(home, admin.login, admin.password, [](const std::string& folder) {
                auto m = openApplicationDatabase(embeddedDatabasePath(folder, kMainCatalogue), Database::Main);
                auto c = openApplicationDatabase(embeddedDatabasePath(folder, kCardsCatalogue), Database::ClientCard);
                auto ms = m->connect();
                auto cs = c->connect();
                demo::fillDemo(*ms, *cs, demo::Scale::Large);
            });
        }
        const std::string path = embeddedDatabasePath(home, kMainCatalogue);
        server = openApplicationDatabase(path, Database::Main);
        session = server->connect();
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        registerTsqlFunctions(db);
    }
    ~Fixture() { sqlite3_close_v2(db); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The count of each case's matches and the page it reads, found once by the
// engine (the first page's nRegistros).
struct Pagina {
    int64_t registros = 0;
    int64_t pagina = 1;
};
std::map<const Caso*, Pagina> paginas;

const Pagina& pagina(const Caso& c) {
    auto it = paginas.find(&c);
    if (it != paginas.end()) return it->second;
    BatchResult r = fixture().session->execute("Exec ZTKListadoArticulo 0, " + std::string(c.argumentos) + ", 1, 50");
    Pagina p;
    const auto& filas = r.resultSets.at(0).rows;
    p.registros = filas.empty() ? 0 : filas[0].back().asInt();
    const int64_t todas = (p.registros + 49) / 50;
    p.pagina = c.pagina > 0 ? c.pagina : std::max<int64_t>(1, (todas + 1) / 2);
    return paginas[&c] = p;
}

// The first page asks the count; the others send the one the list holds.
std::string textoEngine(const Caso& c) {
    const Pagina& p = pagina(c);
    return "Exec ZTKListadoArticulo 0, " + std::string(c.argumentos) + ", " + std::to_string(p.pagina) + ", 50" +
           (p.pagina > 1 ? ", " + std::to_string(p.registros) : std::string());
}

// The page through the engine: the list window's call.
size_t paginaEngine(const Caso& c) {
    BatchResult r = fixture().session->execute(textoEngine(c));
    return r.resultSets.empty() ? 0 : r.resultSets[0].rows.size();
}

// The same page straight on SQLite: the count and the 50 rows, read as values.
size_t paginaSqlite(const Caso& c) {
    sqlite3* db = fixture().db;
    const int64_t numero = pagina(c).pagina;
    if (numero == 1) {
        const std::string desde = std::string("FROM Articulo a ") + c.uniones + "WHERE " + c.where;
        storage::Stmt cuenta(db, "SELECT count(*) " + desde);
        cuenta.step();
        benchmark::DoNotOptimize(sqlite3_column_int64(cuenta.get(), 0));
    }
    const bool stock = std::string_view(c.orden).find("t.nStockTotal") != std::string_view::npos;
    const std::string sql =
        std::string("SELECT a.cCodArtic, a.cCodCatal, a.vDscartic, l.vDscLinea, s.vDscSubLn, ") + kStock +
        ", a.bSwActivo, a.bSwInvent, a.bSwEnsamb, uv.vDscCrta, uc.vDscCrta, m.vDscmarca FROM " +
        (stock ? "ArticuloStockTotal t CROSS JOIN Articulo a ON a.cCodArtic = t.cCodArtic " : "Articulo a ") + kTodas +
        "WHERE " + c.where +
        " ORDER BY " + c.orden + " LIMIT 50 OFFSET " + std::to_string((numero - 1) * 50);
    storage::Stmt s(db, sql);
    const SqlType tipos[] = {{"char", 6},      {"varchar", 50}, {"varchar", 150}, {"varchar", 100},
                             {"varchar", 100}, {"numeric", 0, 38, 2}, {"bit"},   {"bit"},
                             {"bit"},          {"varchar", 10}, {"varchar", 10},  {"varchar", 30}};
    size_t filas = 0;
    while (s.step()) {
        std::vector<Value> fila;
        for (int i = 0; i < 12; ++i) fila.push_back(storage::columnValue(s.get(), i, tipos[i]));
        benchmark::DoNotOptimize(fila);
        ++filas;
    }
    return filas;
}

double p95(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, size_t(0.95 * double(s.size())))];
}

// Keeps the aggregates of every case for the closing table.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.aggregate_name.empty()) {
                // already in ms, the unit asked for
                ms[r.run_name.function_name + "|" + r.aggregate_name] = r.GetAdjustedRealTime();
                ms[r.run_name.function_name + "|cpu " + r.aggregate_name] = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;   // "<benchmark>|median" -> milliseconds
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string cargaAntes = cargaMaquina();
    fixture();
    for (const Caso& c : kCasos) {
        // the engine and SQLite return the same number of rows, or the comparison means nothing
        const size_t e = paginaEngine(c), d = paginaSqlite(c);
        if (e != d) std::printf("WARNING %s: %zu rows through the engine, %zu in SQLite\n", c.nombre, e, d);
        for (auto [prefijo, fn] : {std::pair{"engine/", &paginaEngine}, std::pair{"sqlite/", &paginaSqlite}}) {
            benchmark::RegisterBenchmark((prefijo + std::string(c.nombre)).c_str(),
                                         [&c, fn = fn](benchmark::State& st) {
                                             for (auto _ : st) benchmark::DoNotOptimize(fn(c));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(40)
                ->ComputeStatistics("p95", p95)
                ->ReportAggregatesOnly(true);
        }
    }
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nZTKListadoArticulo form 0, one page of 50 on %s (milliseconds, 40 calls each)\n",
                fixture().home.c_str());
    std::printf("%-28s %6s %7s %10s %10s %10s %12s %12s\n", "case", "page", "rows", "engine p50", "engine p95",
                "engine cpu", "sqlite p50", "sqlite p95");
    double peor = 0;
    for (const Caso& c : kCasos) {
        const std::string n = c.nombre;
        const double ep50 = reporter.ms["engine/" + n + "|median"], ep95 = reporter.ms["engine/" + n + "|p95"];
        peor = std::max(peor, ep95);
        std::printf("%-28s %6lld %7lld %10.2f %10.2f %10.2f %12.2f %12.2f\n", c.nombre, (long long)pagina(c).pagina,
                    (long long)pagina(c).registros, ep50, ep95, reporter.ms["engine/" + n + "|cpu median"],
                    reporter.ms["sqlite/" + n + "|median"], reporter.ms["sqlite/" + n + "|p95"]);
    }
    std::printf("worst engine p95: %.2f ms (goal <= 10 ms); engine cpu is the median CPU time of a call\n", peor);
    std::printf("load before: %s\nload after:  %s\n", cargaAntes.c_str(), cargaMaquina().c_str());
    benchmark::Shutdown();
    return 0;
}
