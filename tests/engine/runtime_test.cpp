// Server and Session: procedure calls with output values, atomic calls inside
// the caller's transaction, server functions, the catalogue on disk, two
// connections on one file, and the shell.
#include "engine/registry.h"
#include "engine/server.h"
#include "engine/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

void registerRuntimeTestProcedures() {
    static bool done = false;
    if (done) return;
    done = true;
    // Output values: the doubled input and a generated code.
    registerProcedure(Database::Main, {"kdm_gtest_salida",
                                      "@nEntrada int, @nDoble int OUTPUT, @cCodNew char(6) = '' OUTPUT",
                                      [](ProcContext& ctx) {
                                          ctx.setOutput("@nDoble", Value(ctx.arg(0).asInt() * 2));
                                          ctx.setOutput("cCodNew", Value("A1"));
                                          ctx.setReturnValue(3);
                                      }});
    // Tries to end the caller's transaction.
    registerProcedure(Database::Main, {"kdm_gtest_commit", "", [](ProcContext& ctx) { ctx.exec("COMMIT"); }});
    // Writes, then calls a procedure that fails: the caller catches the
    // error and goes on; only the inner call's work is undone.
    registerProcedure(Database::Main, {"kdm_gtest_anidado", "@nId int", [](ProcContext& ctx) {
                                          ctx.exec("INSERT INTO r VALUES (@id)", {{"@id", ctx.arg(0)}});
                                          try {
                                              ctx.exec("EXEC kdm_gtest_falla");
                                          } catch (const SqlError&) {
                                          }
                                      }});
    registerProcedure(Database::Main, {"kdm_gtest_falla", "", [](ProcContext& ctx) {
                                          ctx.exec("INSERT INTO r VALUES (999)");
                                          throw SqlError(50000, "falla");
                                      }});
    registerProcedure(Database::ClientCard, {"kdm_gtest_tarjeta", "", [](ProcContext&) {}});
    // Writes one row through a prepared statement whose values are bound in
    // the columns' storage form, then streams the rows at or above @nMin.
    registerProcedure(Database::Main, {"kdm_gtest_preparada",
                                      "@c varchar(10), @t int, @n numeric(18,3), @d datetime, @nMin numeric(18,3)",
                                      [](ProcContext& ctx) {
                                          auto ins = ctx.prepare("INSERT INTO p (c, t, n, d) VALUES (@c, @t, @n, @d)",
                                                                 {{"@c", SqlType{"char", 3}},
                                                                  {"@t", SqlType{"tinyint"}},
                                                                  {"@n", SqlType{"numeric", 0, 9, 2}},
                                                                  {"@d", SqlType{"datetime"}}});
                                          const Value fila[] = {ctx.arg(0), ctx.arg(1), ctx.arg(2), ctx.arg(3)};
                                          ins->run(fila);
                                          auto sel = ctx.prepare("SELECT c, t, n, d FROM p WHERE n >= @min ORDER BY n",
                                                                 {{"@min", SqlType{"numeric", 0, 9, 2}}});
                                          ResultSet rs;
                                          const Value min[] = {ctx.arg(4)};
                                          sel->each(min, [&](const std::vector<Value>& f) { rs.rows.push_back(f); });
                                          ctx.addResultSet(rs);
                                      }});
    // Inside a transaction, leaves the row @nId for kdm_gtest_aplazada and
    // returns how many rows wait; outside one, writes it at once.
    registerProcedure(Database::Main, {"kdm_gtest_aplaza", "@nId int",
                                      [](ProcContext& ctx) {
                                          auto st = ctx.deferred("kdm_gtest_aplazada", [] {
                                              return std::make_shared<std::vector<Value>>();
                                          });
                                          if (!st) {
                                              ctx.exec("INSERT INTO r VALUES (@id)", {{"@id", ctx.arg(0)}});
                                              return;
                                          }
                                          auto& ids = *static_cast<std::vector<Value>*>(st.get());
                                          ids.push_back(ctx.arg(0));
                                          ctx.setReturnValue(int(ids.size()));
                                      },
                                      true});
    registerProcedure(Database::Main, {"kdm_gtest_aplazada", "", [](ProcContext& ctx) {
                                          auto st = ctx.takeDeferred("kdm_gtest_aplazada");
                                          if (!st) return;
                                          for (const Value& id : *static_cast<const std::vector<Value>*>(st.get()))
                                              ctx.exec("INSERT INTO r VALUES (@id)", {{"@id", id}});
                                      }});
    // A server function that reads data through the same connection.
    registerServerFunction(Database::Main, "kdm_gtest_cuenta", SqlType{"int"}, 1,
                           [](Session& s, const std::vector<Value>& args) {
                               ResultSet rs = s.execute("SELECT count(*) FROM r WHERE id >= @n",
                                                        {{"@n", args.at(0)}})
                                                  .resultSets.at(0);
                               return rs.rows.at(0).at(0);
                           });
}

class Runtime : public ::testing::Test {
protected:
    void SetUp() override {
        registerRuntimeTestProcedures();
        static int n = 0;
        path_ = (fs::temp_directory_path() /
                 ("kdm_runtime_" + std::to_string(getpid()) + "_" + std::to_string(++n) + ".db"))
                    .string();
        server_ = Server::open(path_, {.create = true});
        s_ = server_->connect();
        s_->execute("CREATE TABLE r (id int NOT NULL PRIMARY KEY)");
    }
    void TearDown() override {
        s_.reset();
        server_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    int64_t count(Session& s) { return s.execute("SELECT count(*) FROM r").resultSets.at(0).rows.at(0).at(0).asInt(); }

    std::string path_;
    std::shared_ptr<Server> server_;
    std::unique_ptr<Session> s_;
};

TEST_F(Runtime, CallReturnsOutputValuesPerParameter) {
    // An output parameter without a default is sent (as NULL); a trailing
    // one with a default may be left out.
    BatchResult r = s_->call("dbo.KDM_GTEST_SALIDA", {Value("21"), Value()});
    ASSERT_EQ(r.outputs.size(), 3u);
    EXPECT_EQ(r.outputs[0], Value(int64_t(21)));
    EXPECT_EQ(r.outputs[1], Value(int64_t(42)));
    EXPECT_EQ(r.outputs[2], Value("A1    "));  // char(6)
    EXPECT_EQ(r.returnValue, 3);

    auto params = s_->procedureParams("kdm_gtest_salida");
    ASSERT_TRUE(params);
    ASSERT_EQ(params->size(), 3u);
    EXPECT_EQ((*params)[2].name, "@cCodNew");
    EXPECT_EQ((*params)[2].type.base, "char");
    EXPECT_EQ((*params)[2].type.length, 6);
    EXPECT_TRUE((*params)[2].output);
    EXPECT_TRUE((*params)[2].hasDefault);
    EXPECT_FALSE((*params)[1].hasDefault);
    EXPECT_FALSE(s_->procedureParams("no_existe"));
}

TEST_F(Runtime, ArgumentErrorsNameTheProcedure) {
    struct Case {
        std::vector<Value> args;
        int number;
        std::string message;
    } cases[] = {
        {{}, 201, "Procedure or function 'kdm_gtest_salida' expects parameter '@nEntrada', which was not supplied."},
        {{Value(1)}, 201, "Procedure or function 'kdm_gtest_salida' expects parameter '@nDoble', which was not supplied."},
        {{Value(1), Value(), Value(), Value()}, 8144, "Procedure or function kdm_gtest_salida has too many arguments specified."},
        {{Value("x1"), Value()}, 8114, "Error converting data type varchar to int."},
    };
    for (const Case& c : cases) {
        try {
            s_->call("kdm_gtest_salida", c.args);
            ADD_FAILURE() << c.message;
        } catch (const SqlError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    try {
        s_->call("kdm_gtest_tarjeta", {});  // belongs to the client-card database
        ADD_FAILURE();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.number(), 2812);
        EXPECT_STREQ(e.what(), "Could not find stored procedure 'kdm_gtest_tarjeta'.");
    }
}

TEST(Registry, RefusesAParameterListThatDoesNotParse) {
    for (const char* params : {"@a int = ", "a int", "@a int, , @b int", "@a varchar(10"}) {
        EXPECT_THROW(registerProcedure(Database::Main, {"kdm_gtest_mal", params, [](ProcContext&) {}}), SqlError)
            << params;
    }
    EXPECT_EQ(findProcedure(Database::Main, "kdm_gtest_mal"), nullptr);
    registerProcedure(Database::Main, {"kdm_gtest_bien", "@a AS int = -1, @b nvarchar(max) = N'x''y' OUT, @c decimal(9,3)",
                                      [](ProcContext&) {}});
    const ProcEntry* p = findProcedure(Database::Main, "[dbo].[KDM_GTEST_BIEN]");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->signature.params.size(), 3u);
    EXPECT_TRUE(p->signature.params[0].hasDefault);
    EXPECT_EQ(p->signature.params[0].defaultValue, Value(int64_t(-1)));
    EXPECT_EQ(p->signature.params[1].defaultValue, Value("x'y"));
    EXPECT_FALSE(p->signature.params[2].hasDefault);
    EXPECT_TRUE(p->signature.params[1].output);
    EXPECT_EQ(p->signature.params[1].type.length, -1);
    EXPECT_EQ(p->signature.params[2].type.base, "numeric");
    EXPECT_EQ(p->signature.params[2].type.scale, 3);
}

TEST_F(Runtime, ProcedureNeverEndsTheCallersTransaction) {
    s_->beginTransaction();
    s_->execute("INSERT INTO r VALUES (1)");
    EXPECT_THROW(s_->call("kdm_gtest_commit", {}), SqlError);
    EXPECT_TRUE(s_->inTransaction());
    s_->rollback();
    EXPECT_EQ(count(*s_), 0);
}

TEST_F(Runtime, DeferredWorkWaitsForTheTransactionsEndOrTheNextRead) {
    // outside a transaction the work is done at once
    s_->call("kdm_gtest_aplaza", {Value(1)});
    EXPECT_EQ(count(*s_), 1);
    // inside one the calls that share it add to it, by call or in a batch
    s_->beginTransaction();
    EXPECT_EQ(s_->call("kdm_gtest_aplaza", {Value(2)}).returnValue, 1);
    s_->execute("EXEC kdm_gtest_aplaza 3");
    EXPECT_EQ(s_->call("kdm_gtest_aplaza", {Value(4)}).returnValue, 3);
    // a read runs it first; the commit runs what waits again
    EXPECT_EQ(count(*s_), 4);
    EXPECT_EQ(s_->call("kdm_gtest_aplaza", {Value(5)}).returnValue, 1);
    s_->commit();
    EXPECT_EQ(count(*s_), 5);
    // a rollback drops it
    s_->beginTransaction();
    s_->call("kdm_gtest_aplaza", {Value(6)});
    s_->rollback();
    EXPECT_EQ(count(*s_), 5);
    // work that fails at the commit leaves the transaction open and still waits
    s_->beginTransaction();
    s_->call("kdm_gtest_aplaza", {Value(7)});
    s_->call("kdm_gtest_aplaza", {Value(1)});   // a key already taken
    EXPECT_THROW(s_->commit(), SqlError);
    EXPECT_TRUE(s_->inTransaction());
    EXPECT_THROW(s_->commit(), SqlError);
    s_->rollback();
    EXPECT_EQ(count(*s_), 5);
}

TEST_F(Runtime, FailedInnerCallUndoesOnlyItsOwnWork) {
    s_->call("kdm_gtest_anidado", {Value(1)});
    auto rows = s_->execute("SELECT id FROM r").resultSets.at(0).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(int64_t(1)));
}

TEST_F(Runtime, ServerFunctionReadsThroughItsSession) {
    s_->execute("INSERT INTO r VALUES (1) INSERT INTO r VALUES (5) INSERT INTO r VALUES (7)");
    // The emitter calls a server function by its name without "dbo.".
    EXPECT_EQ(serverFunctionSqlName("dbo.kdm_gtest_cuenta"), "kdm_gtest_cuenta");
    BatchResult r = s_->execute("SELECT id, dbo.kdm_gtest_cuenta(id) AS n FROM r ORDER BY id");
    ASSERT_EQ(r.resultSets.at(0).rows.size(), 3u);
    EXPECT_EQ(r.resultSets[0].rows[0][1], Value(int64_t(3)));
    EXPECT_EQ(r.resultSets[0].rows[2][1], Value(int64_t(1)));
}

TEST_F(Runtime, CatalogueAndDataSurviveReopening) {
    s_->execute("CREATE TABLE m (c char(3) NOT NULL, d datetime NULL, CONSTRAINT PK_m PRIMARY KEY (c))");
    s_->execute("INSERT INTO m VALUES ('a', '20261101')");
    s_.reset();
    server_.reset();
    EXPECT_THROW(Server::open(path_ + ".falta"), SqlError);  // no create: a missing file is an error
    server_ = Server::open(path_);
    s_ = server_->connect();
    BatchResult r = s_->execute("SELECT c + '|', d FROM m WHERE c = 'A'");
    ASSERT_EQ(r.resultSets.at(0).rows.size(), 1u);
    EXPECT_EQ(r.resultSets[0].rows[0][0], Value("a  |"));
    ASSERT_NE(r.resultSets[0].rows[0][1].date(), nullptr);
    EXPECT_EQ(r.resultSets[0].rows[0][1].date()->day, 1);
    try {
        s_->execute("INSERT INTO m VALUES ('A', NULL)");
        ADD_FAILURE();
    } catch (const SqlError& e) {
        EXPECT_STREQ(e.what(), "Violation of PRIMARY KEY constraint 'PK_m'. Cannot insert duplicate key in object "
                               "'dbo.m'. The duplicate key value is (A  ).");
    }
    EXPECT_TRUE(fs::exists(path_ + "-wal"));  // the file is in WAL mode
}

TEST_F(Runtime, SecondConnectionSeesOnlyCommittedWork) {
    auto other = server_->connect();
    s_->beginTransaction();
    s_->execute("INSERT INTO r VALUES (1)");
    EXPECT_EQ(count(*other), 0);
    s_->commit();
    EXPECT_EQ(count(*other), 1);
    // A table created on one connection is known to the other.
    other->execute("CREATE TABLE otra (x int NULL)");
    EXPECT_NO_THROW(s_->execute("INSERT INTO otra VALUES (1)"));
}

TEST_F(Runtime, CachedTextFollowsSchemaChangesOfAnyConnection) {
    auto other = server_->connect();
    const char* text = "SELECT * FROM v";
    s_->execute("CREATE TABLE v (a int NULL)");
    EXPECT_EQ(s_->execute(text).resultSets.at(0).columns.size(), 1u);
    other->execute("DROP TABLE v");
    other->execute("CREATE TABLE v (a int NULL, b varchar(3) NULL)");
    other->execute("INSERT INTO v VALUES (1, 'x')");
    ResultSet rs = s_->execute(text).resultSets.at(0);
    ASSERT_EQ(rs.columns.size(), 2u);
    EXPECT_EQ(rs.columns[1].type.base, "varchar");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][1], Value("x"));
    // A table created inside a transaction that is rolled back is gone again.
    s_->beginTransaction();
    s_->execute("CREATE TABLE w (a int NULL)");
    s_->rollback();
    try {
        s_->execute("SELECT a FROM w");
        ADD_FAILURE();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.number(), 208);
    }
}

TEST_F(Runtime, ParametersAreBoundNeverPasted) {
    s_->execute("CREATE TABLE p (t varchar(30) NULL)");
    s_->execute("INSERT INTO p VALUES (@t)", {{"@t", Value("x'); DROP TABLE r; --")}});
    EXPECT_EQ(s_->execute("SELECT t FROM p").resultSets.at(0).rows.at(0).at(0), Value("x'); DROP TABLE r; --"));
    EXPECT_EQ(count(*s_), 0);  // r still there
    try {
        s_->execute("SELECT t FROM p WHERE t = @falta");
        ADD_FAILURE();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.number(), 137);
        EXPECT_STREQ(e.what(), "Must declare the scalar variable \"@falta\".");
    }
}

TEST_F(Runtime, ShellPrintsResultsAndErrors) {
    std::istringstream in(
        "INSERT INTO r VALUES (1)\nINSERT INTO r VALUES (2)\ngo\n"
        "SELECT id, CAST(NULL AS int) AS n, CAST(1.5 AS numeric(10,2)) AS m FROM r ORDER BY id\n  GO  \n"
        "SELECT x FROM no_existe\nGO\n"
        "INSERT INTO r VALUES (3)\n\nINSERT INTO r VALUES (3)\nGO\n");
    std::ostringstream out, err;
    EXPECT_EQ(runShell(*s_, in, out, err), 1);
    EXPECT_EQ(out.str(), "(1 row affected)\n(1 row affected)\nid\tn\tm\n1\tNULL\t1.50\n2\tNULL\t1.50\n");
    EXPECT_EQ(err.str(), "Msg 208, Level 16: Invalid object name 'no_existe'.\n"
                         "Msg 2627, Level 16: Violation of PRIMARY KEY constraint 'PK_r'. Cannot "
                         "insert duplicate key in object 'dbo.r'. The duplicate key value is (3).\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(runShell(*s_, "SELECT count(*) AS n FROM r", out2, err2), 0);
    EXPECT_EQ(out2.str(), "n\n3\n");
    EXPECT_EQ(err2.str(), "");
}



// Values bound to a prepared statement reach the row as the column's own
// conversion would leave them, and what does not fit is refused.
TEST_F(Runtime, PreparedStatementStoresValuesAsTheColumnsKeepThem) {
    s_->execute("CREATE TABLE p (c char(3) NULL, t tinyint NULL, n numeric(9,2) NULL, d datetime NULL)");
    struct Caso {
        Value c, t, n, d;
        std::string fila;   // the row read back as text, or "#number" of the error
    };
    const Value fecha(DateTime{2026, 3, 4, 10, 11, 12, 0});
    const Caso casos[] = {
        {Value("ab"), Value(int64_t(7)), Value(*Decimal::parse("12.345")), fecha, "ab |7|12.35|2026-03-04 10:11:12"},
        {Value("xy   "), Value(int64_t(255)), Value(*Decimal::parse("-0.004")), fecha, "xy |255|0.00|2026-03-04 10:11:12"},
        {Value(), Value(), Value(), Value(), "|||"},
        {Value("abcd"), Value(int64_t(1)), Value(*Decimal::parse("1")), fecha, "#8152"},
        {Value("ab"), Value(int64_t(256)), Value(*Decimal::parse("1")), fecha, "#8115"},
        {Value("ab"), Value(int64_t(1)), Value(*Decimal::parse("10000000")), fecha, "#8115"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.fila);
        s_->execute("DELETE FROM p");
        try {
            BatchResult r = s_->call("kdm_gtest_preparada", {k.c, k.t, k.n, k.d, Value()});
            ASSERT_EQ(r.resultSets.size(), 1u);
            // a NULL minimum matches nothing; read the row back as a batch does
            EXPECT_TRUE(r.resultSets[0].rows.empty());
            ResultSet rs = s_->execute("SELECT c, t, n, d FROM p").resultSets.at(0);
            ASSERT_EQ(rs.rows.size(), 1u);
            std::string fila;
            for (size_t i = 0; i < rs.rows[0].size(); ++i) fila += (i ? "|" : "") + rs.rows[0][i].asText();
            EXPECT_EQ(fila, k.fila);
        } catch (const SqlError& e) {
            EXPECT_EQ("#" + std::to_string(e.number()), k.fila) << e.what();
        }
    }
    // the query streams the rows at or above the bound minimum, in order
    s_->execute("DELETE FROM p");
    s_->call("kdm_gtest_preparada", {Value("a"), Value(int64_t(1)), Value(*Decimal::parse("5")), fecha, Value()});
    s_->call("kdm_gtest_preparada", {Value("b"), Value(int64_t(2)), Value(*Decimal::parse("2.5")), fecha, Value()});
    BatchResult r = s_->call("kdm_gtest_preparada",
                             {Value("c"), Value(int64_t(3)), Value(*Decimal::parse("3")), fecha, Value(*Decimal::parse("2.999"))});
    ASSERT_EQ(r.resultSets.at(0).rows.size(), 2u);
    EXPECT_EQ(r.resultSets[0].rows[0][0].asText(), "c  ");
    EXPECT_EQ(r.resultSets[0].rows[1][2].asText(), "5.00");
}

}  // namespace
