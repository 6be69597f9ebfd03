// The engine on both storage targets: the same batches, procedure calls,
// errors and transactions answer alike on the embedded file and on a
// PostgreSQL server. The server comes from KDM_PG_CONNINFO (libpq's
// connection text); each test makes a database of its own there. Without it
// the PostgreSQL runs are skipped, saying why.
#include "engine/registry.h"
#include "engine/server.h"
#include "engine/storage/postgres.h"
#include "support/pg_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the same batches, procedure calls, errors, transactions and lock waits against the SQLite
// file target and the PostgreSQL target through one parameterized fixture. The PostgreSQL runs
// skip with this text when kdmtest::pgConninfo() gives nothing. Each run builds its own art and
// mov tables with one seed row, so counts start at 1. Further tests open PostgreSQL databases
// directly to check preparing, lock timeout and error mapping. The error-mapping test needs no
// server, because storage::pgError turns error fields into SQL Server numbers and texts.
constexpr const char* kNoServer = "KDM_PG_CONNINFO is not set: no PostgreSQL server to run on";

// Registers the test procedure in the shared registry once per process, because SetUp calls this
// before every test of both targets.
void registerTargetProcedures() {
    // The static flag keeps a second registration of the same name from being attempted by later
    // tests.
    static bool done = false;
    if (done) return;
    done = true;
    // Adds an article through a prepared statement (values in storage form),
    // returns its code and the total of the prices at or above @nMin, read
    // row by row; fails after writing when @bFalla is 1.
    registerProcedure(Database::Main,
                      {"kdm_gtest_alta_articulo",
                       "@cCod char(6), @nPrecio numeric(18,2), @nMin numeric(18,2), @bFalla bit = 0, "
                       "@cCodNew char(6) = '' OUTPUT, @nTotal numeric(18,2) = 0 OUTPUT",
                       [](ProcContext& ctx) {
                           // The parameter types given here make the engine bind the values in
                           // storage form, that is char(6) and numeric(18,2), rather than in the
                           // caller's form.
                           auto ins = ctx.prepare(
                               "INSERT INTO art (cod, dsc, precio, activo) VALUES (@c, 'alta', @p, 1)",
                               {{"@c", SqlType{"char", 6}}, {"@p", SqlType{"numeric", 0, 18, 2}}});
                           // The values follow the order in which @c and @p were declared to
                           // prepare, not their order in the text.
                           const Value fila[] = {ctx.arg("@cCod"), ctx.arg("@nPrecio")};
                           ins->run(fila);
                           // The rows are read one at a time through each(); the sum depends on
                           // every row with precio at or above @nMin, including the one just
                           // inserted.
                           auto sel = ctx.prepare("SELECT precio FROM art WHERE precio >= @min",
                                                  {{"@min", SqlType{"numeric", 0, 18, 2}}});
                           // Scale 2 matches numeric(18,2), so a total such as 12.50 + 30.10 keeps
                           // two decimals and prints as 42.60.
                           Decimal total = Decimal::fromInt(0, 2);
                           const Value min[] = {ctx.arg("@nMin")};
                           sel->each(min, [&](const std::vector<Value>& f) { total = total + *f.at(0).decimal(); });
                           // The throw comes after the insert, so a test can check that the call's
                           // write is undone with it.
                           if (ctx.arg("@bFalla").asBool()) throw SqlError(50000, "Falla después de escribir.");
                           // Outputs are set only on success; the call's outputs list keeps
                           // declared order, so @cCodNew is index 4 and @nTotal index 5.
                           ctx.setOutput("@cCodNew", ctx.arg("@cCod"));
                           ctx.setOutput("@nTotal", Value(total));
                       }});
}

// The fixture holds one storage target per run. The target is chosen by the parameter, and after
// SetUp it holds a session on that target with the art and mov tables in place.
class Targets : public ::testing::TestWithParam<tsql::Target> {
protected:
    void SetUp() override {
        registerTargetProcedures();
        // GTEST_SKIP inside SetUp also skips the test body, so the PostgreSQL members are never
        // used without a server.
        if (GetParam() == tsql::Target::PostgreSQL) {
            if (!kdmtest::pgConninfo()) GTEST_SKIP() << kNoServer;
            database_ = std::make_unique<kdmtest::FreshPgDatabase>("kdm_targets");
            server_ = Server::openPostgres(database_->conninfo(), {.create = true});
        } else {
            // The process id and a counter give each test a file of its own, both across processes
            // and across successive tests in one process.
            static int n = 0;
            path_ = (fs::temp_directory_path() /
                     ("kdm_targets_" + std::to_string(getpid()) + "_" + std::to_string(++n) + ".db"))
                        .string();
            server_ = Server::open(path_, {.create = true});
        }
        // s_ is the session the tests mostly use; other connections are made from server_ when a
        // test needs a second view.
        s_ = server_->connect();
        s_->execute("CREATE TABLE art (cod char(6) NOT NULL, dsc varchar(20) NOT NULL, "
                    "precio numeric(18,2) NOT NULL, alta datetime NULL, activo bit NOT NULL, "
                    "CONSTRAINT PK_art PRIMARY KEY (cod))");
        // mov.cod references art.cod, which gives the foreign-key and reference errors their
        // cases.
        s_->execute("CREATE TABLE mov (id int NOT NULL PRIMARY KEY, cod char(6) NOT NULL REFERENCES art (cod))");
        // The date goes in as text '20261215 10:30' and must read back as '2026-12-15 10:30:00' on
        // both targets.
        s_->execute("INSERT INTO art (cod, dsc, precio, alta, activo) VALUES (@c, @d, @p, @f, 1)",
                    {{"@c", Value("000001")},
                     {"@d", Value("Tornillo")},
                     {"@p", Value(*Decimal::parse("12.5"))},
                     {"@f", Value("20261215 10:30")}});
    }
    // Releases the session, then the server it came from, then the database holder; on SQLite also
    // deletes the file and its -wal and -shm side files.
    void TearDown() override {
        s_.reset();
        server_.reset();
        database_.reset();
        // path_ stays empty on the PostgreSQL runs, so no files are removed there.
        if (!path_.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    // Returns the first cell of the first result set as an integer; at() throws if the batch
    // returned no set or no row.
    int64_t scalar(Session& s, const std::string& sql) {
        return s.execute(sql).resultSets.at(0).rows.at(0).at(0).asInt();
    }

    std::string path_;
    std::unique_ptr<kdmtest::FreshPgDatabase> database_;
    std::shared_ptr<Server> server_;
    std::unique_ptr<Session> s_;
};

TEST_P(Targets, BatchReadsValuesByTheirTypes) {
    // text compares ignoring case and trailing blanks; char(6) comes back padded
    BatchResult r = s_->execute(
        "SELECT cod, dsc, precio, alta, activo, precio * 2 AS doble FROM art WHERE dsc = @d",
        {{"@d", Value("TORNILLO  ")}});
    // The seed row is 'Tornillo', and the upper-case, blank-padded parameter still finds it.
    ASSERT_EQ(r.resultSets.size(), 1u);
    const ResultSet& rs = r.resultSets[0];
    ASSERT_EQ(rs.rows.size(), 1u);
    ASSERT_EQ(rs.columns.size(), 6u);
    EXPECT_EQ(rs.columns[5].name, "doble");
    const std::vector<Value>& f = rs.rows[0];
    EXPECT_EQ(f[0], Value("000001"));
    EXPECT_EQ(f[1], Value("Tornillo"));
    // decimal() gives null when the value is not a decimal, so the non-null check guards the
    // dereference below.
    ASSERT_NE(f[2].decimal(), nullptr);
    EXPECT_EQ(f[2].decimal()->toString(), "12.50");
    EXPECT_EQ(f[3].asText(), "2026-12-15 10:30:00");
    EXPECT_EQ(f[4], Value(true));
    ASSERT_NE(f[5].decimal(), nullptr);
    // 12.50 * 2 keeps the column's two decimals: 25.00.
    EXPECT_EQ(f[5].decimal()->toString(), "25.00");

    // Adding 0.25 to 12.50 gives 12.75, read back with two decimals.
    r = s_->execute("UPDATE art SET precio = precio + 0.25 WHERE cod = '000001'");
    EXPECT_EQ(r.rowsAffected, 1);
    EXPECT_EQ(s_->execute("SELECT precio FROM art").resultSets.at(0).rows.at(0).at(0).decimal()->toString(), "12.75");
}

// Each bad statement must fail with SQL Server's error number and message. The mov row inserted
// first makes deleting article 000001 break the reference.
TEST_P(Targets, ErrorsCarrySqlServerNumbersAndTexts) {
    s_->execute("INSERT INTO mov (id, cod) VALUES (7, '000001')");
    struct Case {
        const char* batch;
        int number;
        const char* message;
    } cases[] = {
        {"INSERT INTO art (cod, dsc, precio, activo) VALUES ('000001', 'x', 1, 1)", 2627,
         "Violation of PRIMARY KEY constraint 'PK_art'. Cannot insert duplicate key in object 'dbo.art'. "
         "The duplicate key value is (000001)."},
        {"INSERT INTO mov (id, cod) VALUES (1, '000009')", 547,
         "The INSERT statement conflicted with the FOREIGN KEY constraint"},
        {"DELETE FROM art WHERE cod = '000001'", 547, "The DELETE statement conflicted with the REFERENCE constraint"},
        {"INSERT INTO art (cod, dsc, precio, activo) VALUES ('000002', NULL, 1, 1)", 515,
         "Cannot insert the value NULL into column 'dsc', table 'art'; column does not allow nulls. INSERT fails."},
        {"UPDATE art SET dsc = 'una descripción demasiado larga'", 8152, "String or binary data would be truncated."},
        {"SELECT 1 / 0", 8134, "Divide by zero error encountered."},
    };
    // A batch that runs without throwing is itself a failure.
    for (const Case& c : cases) {
        try {
            s_->execute(c.batch);
            ADD_FAILURE() << c.batch << " ran";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.number(), c.number) << c.batch << ": " << e.what();
            // rfind(message, 0) == 0 checks only that the text starts with the expected message,
            // since some texts go on past it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.batch << ": " << e.what();
        }
    }
    // nothing of the failed statements stays
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM art"), 1);
    // The mov row from the start is the only one, so the failed insert into mov left nothing.
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM mov"), 1);
}

TEST_P(Targets, ProcedureCallIsOneUnit) {
    // Only three arguments are given; @bFalla and both OUTPUT parameters take their defaults. The
    // outputs list still has all six parameters.
    BatchResult r = s_->call("kdm_gtest_alta_articulo", {Value("000002"), Value("30.10"), Value("12")});
    ASSERT_EQ(r.outputs.size(), 6u);
    EXPECT_EQ(r.outputs[4], Value("000002"));
    ASSERT_NE(r.outputs[5].decimal(), nullptr);
    // Both 12.50 and 30.10 are at or above @nMin = 12, so both are summed.
    EXPECT_EQ(r.outputs[5].decimal()->toString(), "42.60");   // 12.50 + 30.10
    // a failing call leaves nothing of what it wrote, alone or inside a transaction
    EXPECT_THROW(s_->call("kdm_gtest_alta_articulo", {Value("000003"), Value(1), Value(0), Value(1)}), SqlError);
    s_->beginTransaction();
    s_->execute("INSERT INTO art (cod, dsc, precio, activo) VALUES ('000004', 'antes', 1, 1)");
    // The failing EXEC inside the open transaction undoes only its own insert of 000005; 000004
    // stays and is committed.
    EXPECT_THROW(s_->execute("EXEC kdm_gtest_alta_articulo '000005', 1, 0, 1"), SqlError);
    s_->commit();
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM art WHERE cod IN ('000003', '000005')"), 0);
    // 000001 from SetUp, 000002 from the first call and 000004 from the transaction make three.
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM art"), 3);
}

// One session runs a transaction in which one statement fails, then rolls back, then commits a
// second transaction that a separate connection from the same server must see.
TEST_P(Targets, TransactionRollsBackAndSurvivesAFailedStatement) {
    auto other = server_->connect();
    s_->execute("BEGIN TRANSACTION");
    s_->execute("INSERT INTO art (cod, dsc, precio, activo) VALUES ('000002', 'dos', 2, 1)");
    // a failing statement undoes only itself: the transaction goes on
    EXPECT_THROW(s_->execute("INSERT INTO art (cod, dsc, precio, activo) VALUES ('000002', 'otra', 2, 1)"), SqlError);
    // The duplicate-key failure did not end the transaction.
    EXPECT_TRUE(s_->inTransaction());
    s_->execute("INSERT INTO art (cod, dsc, precio, activo) VALUES ('000003', 'tres', 3, 1)");
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM art"), 3);
    s_->execute("ROLLBACK");
    EXPECT_FALSE(s_->inTransaction());
    // Rollback removes both 000002 and 000003, leaving only the seed row.
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM art"), 1);
    // a committed one is seen by another connection
    s_->execute("BEGIN TRAN; INSERT INTO art (cod, dsc, precio, activo) VALUES ('000009', 'nueve', 9, 1); COMMIT");
    // The count is taken on the other connection, so it only reaches 2 once 000009 is committed.
    EXPECT_EQ(scalar(*other, "SELECT count(*) FROM art"), 2);
}

// A writer kept waiting by another's lock past the busy timeout gets 1222 on
// both targets; the connection that holds the lock goes on.
TEST_P(Targets, AWriterWaitingPastTheBusyTimeoutGetsLockTimeout) {
    // A second server on the same storage with a 200 ms busy timeout; it is opened without create
    // because the tables already exist.
    std::shared_ptr<Server> impaciente =
        GetParam() == tsql::Target::PostgreSQL ? Server::openPostgres(database_->conninfo(), {.busyTimeoutMs = 200})
                                               : Server::open(path_, {.busyTimeoutMs = 200});
    auto otro = impaciente->connect();
    // The transaction is left open, so s_ keeps its lock on row 000001 while the other writer
    // tries.
    s_->execute("BEGIN TRANSACTION; UPDATE art SET dsc = 'primero' WHERE cod = '000001'");
    try {
        otro->execute("UPDATE art SET dsc = 'segundo' WHERE cod = '000001'");
        ADD_FAILURE() << "the second writer did not wait for the lock";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.number(), 1222) << e.what();
    }
    s_->execute("COMMIT");
    // The condition dsc = 'primero' only matches if the second writer sees the first one's
    // committed value.
    otro->execute("UPDATE art SET dsc = 'segundo' WHERE cod = '000001' AND dsc = 'primero'");
    EXPECT_EQ(scalar(*s_, "SELECT count(*) FROM art WHERE dsc = 'segundo'"), 1);
}

// The name generator turns the two targets into readable test-name suffixes.
INSTANTIATE_TEST_SUITE_P(Storage, Targets, ::testing::Values(tsql::Target::SQLite, tsql::Target::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == tsql::Target::SQLite ? "SQLite" : "PostgreSQL");
                         });

// A database on a server is prepared only when empty, and opened only once prepared.
TEST(PgOpen, PreparesOnlyAnEmptyDatabaseAndSaysWhy) {
    if (!kdmtest::pgConninfo()) GTEST_SKIP() << kNoServer;
    kdmtest::FreshPgDatabase database("kdm_open");
    const std::string ci = database.conninfo();
    // Turns an opening attempt into "number message" when it throws SqlError, or "opened" when it
    // does not.
    auto refused = [](const std::function<void()>& open) {
        try {
            open();
        } catch (const SqlError& e) {
            return std::to_string(e.number()) + " " + e.what();
        }
        return std::string("opened");
    };
    // Without create, the empty database is refused because it lacks the schema.
    EXPECT_NE(refused([&] { Server::openPostgres(ci); }).find("no tiene el esquema"), std::string::npos);
    EXPECT_EQ(refused([&] { Server::openPostgres(ci, {.create = true}); }), "opened");
    // A second create on the now-prepared database is refused because it is not empty.
    EXPECT_NE(refused([&] { Server::openPostgres(ci, {.create = true}); }).find("no está vacía"), std::string::npos);
    // Without create, the prepared database opens and gives a connection.
    EXPECT_EQ(refused([&] { Server::openPostgres(ci)->connect(); }), "opened");
    const std::string missing = std::string(kdmtest::pgConninfo()) + " dbname=kdm_missing_" + std::to_string(getpid());
    // The added dbname names a database that was never made; opening it gives error 4060.
    EXPECT_EQ(refused([&] { Server::openPostgres(missing); }).rfind("4060 ", 0), 0u);
}

// A server connection's lock timeout is the busy timeout it was opened with.
TEST(PgOpen, LockTimeoutIsTheBusyTimeout) {
    if (!kdmtest::pgConninfo()) GTEST_SKIP() << kNoServer;
    // The server shows the setting with its own unit: 250 stays "250ms", and 60000 ms shows as
    // "1min".
    for (const auto& [ms, shown] : {std::pair{250, "250ms"}, std::pair{60000, "1min"}}) {
        storage::PgConnection c(kdmtest::pgConninfo(), {}, ms);
        auto s = c.prepare("SELECT current_setting('lock_timeout')", nullptr, false);
        ASSERT_TRUE(s->step());
        EXPECT_EQ(s->column(0, SqlType{"varchar", 20}).asText(), shown);
    }
}

// The server's error fields become SQL Server's numbers and texts, without a server.
TEST(PgErrors, SqlStatesMapToSqlServerErrors) {
    using storage::KeyName;
    // The key lookup says how each constraint of art reads. Going by the expected texts, -1 leaves
    // a key value as it is and 2 gives it two decimals, so "1250" shows as 12.50.
    storage::KeyLookup keys = [](const std::string& table, const std::string& constraint) -> std::optional<KeyName> {
        if (table != "art") return std::nullopt;
        if (constraint == "PK_art") return KeyName{KeyName::Kind::Primary, "PK_art", {-1, 2}, {}};
        if (constraint == "UQ_art") return KeyName{KeyName::Kind::Unique, "UQ_art", {-1}, {}};
        if (constraint == "art.IX_cod")
            return KeyName{KeyName::Kind::Index, "IX_cod", {}, {{"cCod", -1, 4}, {"nPrecio", 2, 0}}};
        // Any other constraint on art reads as the index IX_art, which is why "art_IX_art" gives
        // 2601 with 'IX_art'.
        return KeyName{KeyName::Kind::Index, "IX_art", {}, {}};
    };
    struct Case {
        storage::PgErrorFields fields;
        const char* verb;
        int number;
        const char* message;
    } cases[] = {
        {{"23505", "duplicate key", "Key (cod, precio)=(000001, 1250) already exists.", "art", "", "PK_art"}, "INSERT",
         2627, "Violation of PRIMARY KEY constraint 'PK_art'. Cannot insert duplicate key in object 'dbo.art'. "
               "The duplicate key value is (000001, 12.50)."},
        {{"23505", "duplicate key", "Key (dsc)=(a, b) already exists.", "art", "", "UQ_art"}, "UPDATE", 2627,
         "Violation of UNIQUE KEY constraint 'UQ_art'. Cannot insert duplicate key in object 'dbo.art'. "
         "The duplicate key value is (a, b)."},
        {{"23505", "duplicate key", "Key (dsc)=(x) already exists.", "art", "", "art_IX_art"}, "INSERT", 2601,
         "Cannot insert duplicate key row in object 'dbo.art' with unique index 'IX_art'. "
         "The duplicate key value is (x)."},
        // the key's columns by name: char(n) padded, decimals with their decimals, NULL
        {{"23505", "duplicate key", "Key (rtrim(\"cCod\", ' '::text), \"nPrecio\", b)=(ab, 1250, null) already exists.",
          "art", "", "art.IX_cod"},
         "INSERT", 2601,
         "Cannot insert duplicate key row in object 'dbo.art' with unique index 'IX_cod'. "
         "The duplicate key value is (ab  , 12.50, NULL)."},
        {{"23503", "fk", "", "mov", "", "mov_cod_fkey"}, "DELETE", 547,
         "The DELETE statement conflicted with the REFERENCE constraint."},
        {{"23503", "fk", "", "mov", "", "mov_cod_fkey"}, "UPDATE", 547,
         "The UPDATE statement conflicted with the FOREIGN KEY constraint."},
        {{"23502", "null", "", "art", "dsc", ""}, "UPDATE", 515,
         "Cannot insert the value NULL into column 'dsc', table 'art'; column does not allow nulls. UPDATE fails."},
        {{"22001", "too long", "", "", "", ""}, "INSERT", 8152, "String or binary data would be truncated."},
        {{"22012", "division by zero", "", "", "", ""}, nullptr, 8134, "Divide by zero error encountered."},
        {{"22003", "out of range", "", "", "", ""}, nullptr, 8115,
         "Arithmetic overflow error converting expression to data type numeric."},
        {{"P0001", "#245#Conversion failed when converting the varchar value 'x' to data type int.", "", "", "", ""},
         nullptr, 245, "Conversion failed when converting the varchar value 'x' to data type int."},
        {{"42P01", "relation \"nada\" does not exist", "", "", "", ""}, nullptr, 208, "Invalid object name 'nada'."},
        {{"42883", "function public.getcodigonivel(text, numeric) does not exist", "", "", "", ""}, nullptr, 195,
         "'getcodigonivel' is not a recognized built-in function name."},
        {{"42883", "operator does not exist: text + bigint", "", "", "", ""}, nullptr, 50000,
         "operator does not exist: text + bigint"},
        {{"XX000", "something else", "", "", "", ""}, nullptr, 50000, "something else"},
    };
    // Each case compares the message text in full, not just its start.
    for (const Case& c : cases) {
        SqlError e = storage::pgError(c.fields, c.verb, keys);
        EXPECT_EQ(e.number(), c.number) << c.fields.sqlstate << " " << e.what();
        EXPECT_EQ(std::string(e.what()), c.message) << c.fields.sqlstate;
    }
}

}  // namespace
