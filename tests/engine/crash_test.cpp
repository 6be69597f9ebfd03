// The database file under abuse: a writer killed at random moments loses no
// acknowledged transaction and leaves none half written; several processes
// writing at once lose nothing and never see a lock error.
#include "engine/registry.h"
#include "engine/server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kRowsPerTransaction = 4;

class DbFile {
public:
    explicit DbFile(const std::string& tag) {
        path_ = (fs::temp_directory_path() / ("kdm_" + tag + "_" + std::to_string(getpid()) + ".db")).string();
        remove();
    }
    ~DbFile() { remove(); }
    const std::string& path() const { return path_; }

private:
    void remove() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + suffix);
    }
    std::string path_;
};

// Creates the file with its tables; no connection stays open (none may cross a fork).
void createTables(const std::string& path) {
    auto server = Server::open(path, {.create = true});
    auto s = server->connect();
    s->execute(
        "CREATE TABLE lote (seq int NOT NULL, parte int NOT NULL, nota varchar(40) NOT NULL,"
        " CONSTRAINT pk_lote PRIMARY KEY (seq, parte), CONSTRAINT uq_lote UNIQUE (nota));"
        "CREATE TABLE contador (id int NOT NULL PRIMARY KEY, n int NOT NULL);"
        "INSERT INTO contador VALUES (1, 0)");
}

std::string nota(int64_t seq, int parte) { return "Lote " + std::to_string(seq) + "/" + std::to_string(parte); }

constexpr const char* kInsertRow = "INSERT INTO lote (seq, parte, nota) VALUES (@seq, @parte, @nota)";
constexpr const char* kCountOne = "UPDATE contador SET n = n + 1 WHERE id = 1";

Params rowParams(int64_t seq, int parte) {
    return {{"@seq", Value(seq)}, {"@parte", Value(int64_t(parte))}, {"@nota", Value(nota(seq, parte))}};
}

// One transaction of kRowsPerTransaction rows of sequence seq, committed.
void writeTransaction(Session& s, int64_t seq) {
    s.execute("BEGIN TRAN");
    for (int parte = 1; parte <= kRowsPerTransaction; ++parte) s.execute(kInsertRow, rowParams(seq, parte));
    s.execute(kCountOne);
    s.execute("COMMIT");
}

// The same transaction written by a stored procedure (a call is one unit).
void registerLoteProcedure() {
    if (findProcedure(Database::Main, "kdm_gtest_lote")) return;
    registerProcedure(Database::Main, {"kdm_gtest_lote", "@nSeq int", [](ProcContext& ctx) {
                                           const int64_t seq = ctx.arg(0).asInt();
                                           for (int parte = 1; parte <= kRowsPerTransaction; ++parte)
                                               ctx.exec(kInsertRow, rowParams(seq, parte));
                                           ctx.exec(kCountOne);
                                       }});
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
}

// The check reads indexes in the TSQL collation's order (case-insensitive):
// an entry written in another order is reported.
TEST(Integrity, ReportsAnIndexOutOfOrder) {
    DbFile file("integrity");
    createTables(file.path());
    {
        auto server = Server::open(file.path());
        auto s = server->connect();
        for (int64_t seq = 1; seq <= 50; ++seq) writeTransaction(*s, seq);
        EXPECT_EQ(server->checkIntegrity(), "ok");
    }
    // A foreign writer whose TSQL collation tells case apart: to it 'b'
    // sorts after 'L', so its index entry lands where ours does not expect it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().c_str(), &db), SQLITE_OK);
    auto binary = [](void*, int n1, const void* a, int n2, const void* b) {
        return std::string_view(static_cast<const char*>(a), size_t(n1))
            .compare(std::string_view(static_cast<const char*>(b), size_t(n2)));
    };
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, binary);
    // the key triggers' error function, here one that never fires
    sqlite3_create_function(db, "tsql_raise", -1, SQLITE_UTF8, nullptr,
                            [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }, nullptr, nullptr);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO lote (seq, parte, nota) VALUES (900, 1, 'b1')", nullptr, nullptr, &err),
              SQLITE_OK)
        << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    EXPECT_NE(Server::open(file.path())->checkIntegrity(), "ok");
}

// The child of a crash trial: writes transactions first, first+1, ... (by
// batch and by procedure call in turn) and acknowledges each through fd once COMMIT has returned, until it is killed.
[[noreturn]] void crashWriter(const std::string& path, int64_t first, int fd) {
    try {
        auto server = Server::open(path);
        auto s = server->connect();
        for (int64_t seq = first;; ++seq) {
            if (seq % 2) writeTransaction(*s, seq);
            else s->call("kdm_gtest_lote", {Value(seq)});
            if (!writeAll(fd, &seq, sizeof seq)) _exit(2);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer: %s\n", e.what());
    }
    _exit(3);
}

int64_t scalar(Session& s, const char* sql) { return s.execute(sql).resultSets.at(0).rows.at(0).at(0).asInt(); }

// Sequence numbers present, with their row counts.
std::map<int64_t, int64_t> rowsPerSeq(Session& s, int64_t from, int64_t to) {
    std::map<int64_t, int64_t> out;
    auto r = s.execute("SELECT seq, count(*) FROM lote WHERE seq BETWEEN @a AND @b GROUP BY seq",
                       {{"@a", Value(from)}, {"@b", Value(to)}});
    for (const auto& row : r.resultSets.at(0).rows) out[row.at(0).asInt()] = row.at(1).asInt();
    return out;
}

TEST(Crash, KilledWriterKeepsEveryAcknowledgedTransactionWhole) {
    constexpr int kTrials = 20;
    constexpr int64_t kSeqBlock = 1000000;  // trial t numbers its transactions from t * kSeqBlock + 1
    DbFile file("crash");
    createTables(file.path());
    registerLoteProcedure();

    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(0, 80);
    const auto start = std::chrono::steady_clock::now();
    int64_t acknowledged = 0, committedUnacknowledged = 0;

    for (int trial = 1; trial <= kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", seed " + std::to_string(seed));
        const int64_t first = trial * kSeqBlock + 1;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            crashWriter(file.path(), first, fds[1]);
        }
        close(fds[1]);
        // The first acknowledgement says the writer is in its loop; the kill
        // then lands at a random moment of its work.
        int64_t firstAck = 0;
        const bool writing = read(fds[0], &firstAck, sizeof firstAck) == ssize_t(sizeof firstAck);
        if (writing) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Killed, not ended on its own (an error in the writer would end it).
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_TRUE(writing) << "the writer acknowledged nothing";
        const std::string acks = std::string(reinterpret_cast<const char*>(&firstAck), sizeof firstAck) + readAll(fds[0]);
        close(fds[0]);
        const int64_t n = int64_t(acks.size() / sizeof(int64_t));  // a torn last number is not an acknowledgement
        for (int64_t k = 0; k < n; ++k) {
            int64_t seq;
            std::memcpy(&seq, acks.data() + k * sizeof seq, sizeof seq);
            ASSERT_EQ(seq, first + k);
        }

        auto server = Server::open(file.path());
        ASSERT_EQ(server->checkIntegrity(), "ok");
        auto s = server->connect();
        auto present = rowsPerSeq(*s, first, first + kSeqBlock - 1);
        // Acknowledged ones all there; at most one more (committed, killed before its acknowledgement).
        for (int64_t k = 0; k < n; ++k) ASSERT_TRUE(present.count(first + k)) << "lost transaction " << first + k;
        ASSERT_LE(int64_t(present.size()), n + 1);
        if (int64_t(present.size()) == n + 1) {
            ASSERT_TRUE(present.count(first + n));
            ++committedUnacknowledged;
        }
        for (const auto& [seq, rows] : present) ASSERT_EQ(rows, kRowsPerTransaction) << "half a transaction " << seq;
        acknowledged += n;
    }
    // The counter moved once per committed transaction, none twice, none half.
    auto server = Server::open(file.path());
    auto s = server->connect();
    const int64_t total = scalar(*s, "SELECT count(*) FROM lote");
    const int64_t counter = scalar(*s, "SELECT n FROM contador");
    EXPECT_EQ(total, counter * kRowsPerTransaction);
    EXPECT_EQ(counter, acknowledged + committedUnacknowledged);

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("crash: %d trials, %lld acknowledged transactions, %lld committed but "
                "unacknowledged, %lld rows, %lld ms, seed %u\n",
                kTrials, (long long)acknowledged, (long long)committedUnacknowledged,
                (long long)total, (long long)ms.count(), seed);
}

// The child of the concurrency test: waits for the start, then writes its
// transactions, as many single statements outside a transaction and as many
// procedure calls; any error text goes to fd.
[[noreturn]] void concurrentWriter(const std::string& path, int64_t first, int count, int go, int fd) {
    char c;
    if (read(go, &c, 1) < 0) _exit(2);  // returns at end of file: everyone starts together
    try {
        std::shared_ptr<Server> server;
        std::unique_ptr<Session> s;
        for (int k = 0; k < count; ++k) {
            if (k % 10 == 0) {  // opening and closing the file while the others write
                s.reset();
                server = Server::open(path);
                s = server->connect();
            }
            writeTransaction(*s, first + k);
            s->execute("UPDATE contador SET n = n + 1 WHERE id = 2");  // on its own: autocommit
            s->call("kdm_gtest_contar", {});                           // a call is its own transaction
        }
        _exit(0);
    } catch (const std::exception& e) {
        std::string msg = e.what();
        if (auto* sql = dynamic_cast<const SqlError*>(&e)) msg = "error " + std::to_string(sql->number()) + ": " + msg;
        writeAll(fd, msg.data(), msg.size());
    }
    _exit(1);
}

TEST(Concurrency, WritersAtOnceLoseNothingAndSeeNoLockError) {
    constexpr int kWriters = 4;
    constexpr int kTransactions = 100;
    DbFile file("concurrency");
    createTables(file.path());
    {
        auto server = Server::open(file.path());
        server->connect()->execute("INSERT INTO contador VALUES (2, 0), (3, 0)");
    }
    if (!findProcedure(Database::Main, "kdm_gtest_contar"))
        registerProcedure(Database::Main, {"kdm_gtest_contar", "", [](ProcContext& ctx) {
                                               ctx.exec("UPDATE contador SET n = n + 1 WHERE id = 3");
                                           }});

    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<std::pair<pid_t, int>> writers;  // pid, read end of its error pipe
    for (int w = 0; w < kWriters; ++w) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            close(fds[0]);
            concurrentWriter(file.path(), int64_t(w + 1) * 1000000 + 1, kTransactions, go[0], fds[1]);
        }
        close(fds[1]);
        writers.emplace_back(pid, fds[0]);
    }
    close(go[0]);
    const auto start = std::chrono::steady_clock::now();
    close(go[1]);  // start

    for (auto [pid, fd] : writers) {
        const std::string error = readAll(fd);
        close(fd);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

    auto server = Server::open(file.path());
    EXPECT_EQ(server->checkIntegrity(), "ok");
    auto s = server->connect();
    for (int w = 0; w < kWriters; ++w) {
        const int64_t first = int64_t(w + 1) * 1000000 + 1;
        auto present = rowsPerSeq(*s, first, first + kTransactions - 1);
        EXPECT_EQ(int64_t(present.size()), kTransactions) << "writer " << w;
        for (const auto& [seq, rows] : present) EXPECT_EQ(rows, kRowsPerTransaction) << "transaction " << seq;
    }
    auto counters = s->execute("SELECT n FROM contador ORDER BY id").resultSets.at(0).rows;
    ASSERT_EQ(counters.size(), 3u);
    EXPECT_EQ(counters[0][0].asInt(), kWriters * kTransactions);  // inside transactions
    EXPECT_EQ(counters[1][0].asInt(), kWriters * kTransactions);  // single statements
    EXPECT_EQ(counters[2][0].asInt(), kWriters * kTransactions);  // procedure calls
    const int64_t rows = scalar(*s, "SELECT count(*) FROM lote");
    EXPECT_EQ(rows, int64_t(kWriters) * kTransactions * kRowsPerTransaction);
    std::printf("concurrency: %d processes, each %d transactions, %d single statements and %d procedure calls, "
                "%lld rows, %lld ms\n",
                kWriters, kTransactions, kTransactions, kTransactions, (long long)rows, (long long)ms.count());
}

}  // namespace
