// Engine benchmarks, in one run:
//  - compile rate: the program's SQL texts (tests/data/sql-corpus, or the file
//    named by KDM_CORPUS) compiled against the full main schema;
//  - a cached statement through Session::execute against the same query
//    prepared directly on SQLite, on the same data (goal: at most 1.1x).
// Prints both figures at the end.
#include "engine/catalog.h"
#include "schema/schema.h"
#include "engine/server.h"
#include "engine/storage/sqlite.h"
#include "tsql/compiler.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The database of the run: the main schema plus a table of 10,000 rows.
struct Fixture {
    std::string path;
    std::shared_ptr<Server> server;
    std::unique_ptr<Session> session;
    SchemaCatalog catalog{Database::Main};
    std::vector<std::string> texts;   // distinct texts that compile
    size_t corpusFailures = 0;

    Fixture() {
        path = (fs::temp_directory_path() / ("kdm_bench_" + std::to_string(getpid()) + ".db")).string();
        OpenOptions o;
        o.create = true;
        server = Server::open(path, o);
        session = server->connect();
        createSchema(*session, Database::Main);
        session->execute("CREATE TABLE bench_t (id int NOT NULL PRIMARY KEY, nombre varchar(40) NOT NULL, "
                         "monto numeric(18,2) NULL, fecha datetime NULL)");
        session->beginTransaction();
        for (int i = 1; i <= 10000; ++i)
            session->execute("INSERT INTO bench_t VALUES (@id, @n, @m, '20261101')",
                             {{"@id", Value(i)}, {"@n", Value("Articulo " + std::to_string(i))}, {"@m", Value(i * 1.25)}});
        session->commit();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        catalog.load(db);
        sqlite3_close_v2(db);
        loadTexts();
    }
    ~Fixture() {
        session.reset();
        server.reset();
        std::error_code ec;
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s, ec);
    }

    void loadTexts() {
        const char* env = std::getenv("KDM_CORPUS");
        fs::path corpus = env ? fs::path(env)
                              : fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "sql-corpus" /
                                    "statements.sql";
        std::ifstream in(corpus);
        std::map<std::string, bool> seen;
        std::string line;
        bool next = false;
        while (std::getline(in, line)) {
            if (line.rfind("-- q", 0) == 0) {
                next = line.find("client-card db") == std::string::npos;
                continue;
            }
            if (!next || line.rfind("--", 0) == 0 || line.empty()) continue;
            next = false;
            if (seen.count(line)) continue;
            seen[line] = true;
            try {
                tsql::compile(line, catalog);
                texts.push_back(line);
            } catch (const SqlError&) {
                ++corpusFailures;
            }
        }
        if (texts.empty())  // no corpus: generated texts over the schema
            for (int i = 0; i < 500; ++i)
                texts.push_back("SELECT TOP 10 id, nombre, monto FROM bench_t WHERE id > " + std::to_string(i) +
                                " AND nombre LIKE 'Art%' ORDER BY monto DESC");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Compile(benchmark::State& state) {
    Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        tsql::CompiledBatch b = tsql::compile(f.texts[i], f.catalog);
        benchmark::DoNotOptimize(b);
        if (++i == f.texts.size()) i = 0;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Compile);

// One row by key, read into Values: through the engine's cached statement.
void BM_CachedStatement(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string sql = "SELECT nombre, monto, fecha FROM bench_t WHERE id = @id";
    int id = 0;
    Params p{{"@id", Value(0)}};
    for (auto _ : state) {
        p.begin()->second = Value(id++ % 10000 + 1);
        BatchResult r = f.session->execute(sql, p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CachedStatement);

// The same query prepared once directly on SQLite, the same values read.
void BM_DirectSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    {
        // The very SQLite text the compiler emits for the engine's query.
        std::string sql = tsql::compile("SELECT nombre, monto, fecha FROM bench_t WHERE id = @id", f.catalog)
                              .statements.at(0)
                              .sql;
        storage::Stmt s(db, sql);
        const SqlType types[] = {{"varchar", 40}, {"numeric", 0, 18, 2}, {"datetime"}};
        int id = 0;
        for (auto _ : state) {
            sqlite3_bind_int(s.get(), 1, id++ % 10000 + 1);
            std::vector<std::vector<Value>> rows;
            while (s.step()) {
                std::vector<Value> row;
                for (int c = 0; c < 3; ++c) row.push_back(storage::columnValue(s.get(), c, types[c]));
                rows.push_back(std::move(row));
            }
            s.reset();
            benchmark::DoNotOptimize(rows);
        }
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_DirectSqlite);

// Keeps the time per iteration of each benchmark for the closing figures.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedCPUTime() / 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
    // CPU seconds per iteration: the machine may be busy with other work.
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Fixture& f = fixture();
    double compile = reporter.seconds["BM_Compile"];
    double cached = reporter.seconds["BM_CachedStatement"], direct = reporter.seconds["BM_DirectSqlite"];
    std::printf("\ncompile rate: %.0f distinct statements/s (%zu corpus texts, %zu not compiling)\n",
                compile > 0 ? 1.0 / compile : 0.0, f.texts.size(), f.corpusFailures);
    std::printf("cached statement vs direct SQLite: %.2fx (%.2f us vs %.2f us CPU per query; goal <= 1.10x)\n",
                direct > 0 ? cached / direct : 0.0, cached * 1e6, direct * 1e6);
    benchmark::Shutdown();
    return 0;
}
