// What waiting for the disk on every commit costs: a receipt-sized write
// transaction (a stock-movement header and 20 lines) committed with
// synchronous=FULL, as the program runs, beside the same with NORMAL, in one
// run on files in the current directory (KDM_BENCH_DIR to choose another: a
// memory file system hides the cost). Prints both figures at the end.
#include "schema/schema.h"
#include "engine/server.h"
#include "values/decimal.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kLines = 20;

// One database file with the main schema, opened with the given commit mode.
struct Store {
    std::string path;
    std::shared_ptr<Server> server;
    std::unique_ptr<Session> session;
    int receipts = 0;

    explicit Store(bool syncFull) {
        const char* dir = std::getenv("KDM_BENCH_DIR");
        path = (fs::path(dir ? dir : ".") / ("kdm_durability_" + std::to_string(getpid()) +
                                             (syncFull ? "_full" : "_normal") + ".db"))
                   .string();
        OpenOptions o;
        o.create = true;
        o.syncFull = syncFull;
        server = Server::open(path, o);
        session = server->connect();
        createSchema(*session, Database::Main);
    }
    ~Store() {
        session.reset();
        server.reset();
        std::error_code ec;
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s, ec);
    }

    // One receipt: its header and lines in one transaction, amounts exact.
    void saveReceipt() {
        char code[16];
        std::snprintf(code, sizeof code, "%010d", ++receipts);  // cCodMovAl is char(10)
        session->beginTransaction();
        session->execute("INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtFechMov, cCodAlmac, nImpTotal) "
                         "VALUES (1, @c, '20261214', '01', @t)",
                         {{"@c", Value(code)}, {"@t", Value(*Decimal::parse("1234.50"))}});
        for (int i = 1; i <= kLines; ++i)
            session->execute("INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv, cCodidart, cUndmedid, "
                             "nCostoArt, nQtdMovim) VALUES (1, @c, @i, '000001', 'UND', @k, @q)",
                             {{"@c", Value(code)}, {"@i", Value(i)}, {"@k", Value(*Decimal::parse("3.2500"))},
                              {"@q", Value(*Decimal::parse("19.00"))}});
        session->commit();
    }
};

void receipts(benchmark::State& state, bool syncFull) {
    Store store(syncFull);
    for (auto _ : state) store.saveReceipt();
}

void BM_ReceiptFull(benchmark::State& state) { receipts(state, true); }
void BM_ReceiptNormal(benchmark::State& state) { receipts(state, false); }
// Wall time: the wait for the disk is not CPU time.
BENCHMARK(BM_ReceiptFull)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptNormal)->UseRealTime()->Unit(benchmark::kMillisecond);

// Keeps each benchmark's wall time per receipt for the closing figures.
class WallReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            ms[r.run_name.function_name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    WallReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = reporter.ms["BM_ReceiptFull"], normal = reporter.ms["BM_ReceiptNormal"];
    std::printf("\nreceipt save (header + %d lines, one transaction): FULL %.2f ms, NORMAL %.2f ms, "
                "FULL costs %.2f ms more (%.2fx)\n",
                kLines, full, normal, full - normal, normal > 0 ? full / normal : 0.0);
    benchmark::Shutdown();
    return 0;
}
