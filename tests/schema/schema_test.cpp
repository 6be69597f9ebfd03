// Schema creation, versions and migration refusal, the first administrator,
// the batch splitter and dbo.GetCodigoNivel.
#include "schema/appfolder.h"
#include "schema/ddl.h"
#include "schema/schema.h"
#include "schema/password.h"
#include "support/pg_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using engine::Database;
using engine::Value;

std::shared_ptr<engine::Server> memoryServer(Database which) {
    engine::OpenOptions o;
    o.create = true;
    o.database = which;
    return engine::Server::open(":memory:", o);
}

engine::ResultSet query(engine::Session& s, const std::string& sql) {
    auto r = s.execute(sql);
    return r.resultSets.empty() ? engine::ResultSet{} : r.resultSets[0];
}

Value scalar(engine::Session& s, const std::string& sql) {
    auto rs = query(s, sql);
    return rs.rows.empty() ? Value() : rs.rows[0][0];
}

// The embedded file, or (with KDM_PG_CONNINFO) a new database on a PostgreSQL server.
class SchemaOn : public ::testing::TestWithParam<engine::tsql::Target> {
protected:
    std::shared_ptr<engine::Server> newServer(Database which) {
        if (GetParam() == engine::tsql::Target::SQLite) return memoryServer(which);
        databases_.push_back(std::make_unique<kdmtest::FreshPgDatabase>("kdm_schema"));
        return engine::Server::openPostgres(databases_.back()->conninfo(), {.create = true, .database = which});
    }
    void SetUp() override {
        if (GetParam() == engine::tsql::Target::PostgreSQL && !kdmtest::pgConninfo())
            GTEST_SKIP() << "KDM_PG_CONNINFO is not set: no PostgreSQL server to run on";
    }
    std::vector<std::unique_ptr<kdmtest::FreshPgDatabase>> databases_;
};

INSTANTIATE_TEST_SUITE_P(Storage, SchemaOn,
                         ::testing::Values(engine::tsql::Target::SQLite, engine::tsql::Target::PostgreSQL),
                         [](const auto& info) {
                             return std::string(info.param == engine::tsql::Target::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST_P(SchemaOn, NewDatabaseGetsLatestVersionAndOpens) {
    for (Database which : {Database::Main, Database::ClientCard}) {
        auto server = newServer(which);
        auto s = server->connect();
        EXPECT_EQ(engine::schemaVersion(*s), 0);
        engine::createSchema(*s, which);
        EXPECT_EQ(engine::schemaVersion(*s), engine::latestSchemaVersion(which));
        EXPECT_NO_THROW(engine::ensureSchema(*s, which));
        // A second creation is refused and changes nothing.
        EXPECT_THROW(engine::createSchema(*s, which), engine::SqlError);
        EXPECT_EQ(engine::schemaVersion(*s), engine::latestSchemaVersion(which));
    }
}

TEST(Schema, NewerDatabaseIsRefusedWithTheVersions) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    engine::createSchema(*s, Database::Main);
    const int known = engine::latestSchemaVersion(Database::Main);
    s->execute("UPDATE __kdm_schema SET version = @v", {{"@v", Value(known + 3)}});
    try {
        engine::ensureSchema(*s, Database::Main);
        FAIL() << "a newer schema was accepted";
    } catch (const engine::SqlError& e) {
        EXPECT_EQ(std::string(e.what()), "La base de datos tiene la versión " + std::to_string(known + 3) +
                                             " del esquema; este programa conoce hasta la " +
                                             std::to_string(known) + ".");
    }
    // Nothing was changed by the refusal.
    EXPECT_EQ(engine::schemaVersion(*s), known + 3);
}

// A database made by today's program opens after tomorrow's schema change: the
// new steps run, the data stays; a failing step leaves the version before it.
TEST(Schema, MigrationStepsRunOnceAndAFailingStepChangesNothing) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    engine::createSchema(*s, Database::Main);
    s->execute("INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('02', 'COCINA')");
    const int today = engine::latestSchemaVersion(Database::Main);

    std::vector<engine::SchemaStep> tomorrow = engine::schemaSteps(Database::Main);
    tomorrow.push_back({today + 1, [](engine::Session& x) {
                            x.execute("CREATE TABLE Temporada (cCodTemp char(2) NOT NULL PRIMARY KEY, vDscTemp varchar(30) NOT NULL)");
                            x.execute("INSERT INTO Temporada (cCodTemp, vDscTemp) VALUES ('01', 'VERANO')");
                        }});
    engine::migrateSchema(*s, tomorrow);
    EXPECT_EQ(engine::schemaVersion(*s), today + 1);
    EXPECT_EQ(scalar(*s, "SELECT vDscTemp FROM Temporada").asText(), "VERANO");
    EXPECT_EQ(scalar(*s, "SELECT vDscAlmac FROM Almacen WHERE cCodAlmac = '02'").asText(), "COCINA");
    engine::migrateSchema(*s, tomorrow);   // nothing left to run
    EXPECT_EQ(scalar(*s, "SELECT count(*) FROM Temporada").asInt(), 1);

    std::vector<engine::SchemaStep> broken = tomorrow;
    broken.push_back({today + 2, [](engine::Session& x) {
                          x.execute("CREATE TABLE Mitad (a int)");
                          x.execute("INSERT INTO NoExiste (a) VALUES (1)");
                      }});
    EXPECT_THROW(engine::migrateSchema(*s, broken), engine::SqlError);
    EXPECT_EQ(engine::schemaVersion(*s), today + 1);
    EXPECT_THROW(s->execute("SELECT * FROM Mitad"), engine::SqlError);
}

TEST(Schema, DatabaseWithoutSchemaIsRefused) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    EXPECT_THROW(engine::ensureSchema(*s, Database::Main), engine::SqlError);
}

TEST(Schema, AdministratorPasswordIsASaltedHashWithEveryRight) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    engine::createSchema(*s, Database::Main);
    engine::createAdministrator(*s, "JEFE", "s3creta'; drop table usuario --");
    auto rs = query(*s, "SELECT Personal_Id, usuario, Pase, lAdministrador FROM usuario");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asText(), "000001");
    EXPECT_EQ(rs.rows[0][1].asText(), "JEFE");
    const std::string stored = rs.rows[0][2].asText();
    EXPECT_EQ(stored.find("s3creta"), std::string::npos);
    EXPECT_TRUE(engine::verifyPassword(stored, "s3creta'; drop table usuario --"));
    EXPECT_FALSE(engine::verifyPassword(stored, "s3creta"));
    EXPECT_EQ(rs.rows[0][3].asInt(), 1);
    // Each name in its own column, read back in the order a caption shows them.
    EXPECT_EQ(scalar(*s, "SELECT Nombres + '|' + Apellido_Paterno + '|' + Apellido_Materno FROM usuario").asText(),
              "ADMINISTRADOR|DEL|SISTEMA");
    EXPECT_EQ(scalar(*s, "SELECT count(*) FROM FuncionalidadUsuario WHERE Personal_Id = '000001' AND nNivel = 1").asInt(), 24);
    EXPECT_THROW(engine::createAdministrator(*s, "OTRO", ""), engine::SqlError);
}

// A folder from before the names were written in their columns: opening it
// puts the administrator's shifted names right, and leaves other names alone.
TEST(Schema, OpeningAnOldFolderPutsTheAdministratorsNamesRight) {
    const std::string home = (std::filesystem::temp_directory_path() / "kdm_schema_nombres").string();
    std::filesystem::remove_all(home);
    engine::initApplicationFolder(home, "ADMIN", "clave-admin");
    const std::string path = engine::embeddedDatabasePath(home, engine::kMainCatalogue);
    {
        auto server = engine::openApplicationDatabase(path, Database::Main);
        auto s = server->connect();
        s->execute("UPDATE usuario SET Apellido_Paterno = 'ADMINISTRADOR', Apellido_Materno = 'DEL', Nombres = 'SISTEMA'");
        s->execute("INSERT INTO usuario (Personal_Id, usuario, Pase, Nombres, Apellido_Paterno, Apellido_Materno, "
                   "lAdministrador, cCodPerfil, AccesoOp) VALUES ('000002', 'OTRO', 'x', 'SISTEMA', 'ADMINISTRADOR', "
                   "'DEL', 0, '01', 1)");
        s->execute("UPDATE __kdm_schema SET version = 1");
    }
    auto server = engine::openApplicationDatabase(path, Database::Main);
    auto s = server->connect();
    EXPECT_EQ(engine::schemaVersion(*s), engine::latestSchemaVersion(Database::Main));
    EXPECT_EQ(scalar(*s, "SELECT Nombres + ' ' + Apellido_Paterno + ' ' + Apellido_Materno FROM usuario "
                         "WHERE Personal_Id = '000001'").asText(),
              "ADMINISTRADOR DEL SISTEMA");
    EXPECT_EQ(scalar(*s, "SELECT Nombres FROM usuario WHERE Personal_Id = '000002'").asText(), "SISTEMA");
    s.reset();
    server.reset();
    std::filesystem::remove_all(home);
}

TEST(Schema, BatchesSplitOnGoLinesOnly) {
    const auto b = engine::splitBatches("CREATE TABLE a (x int)\n  go  \nSELECT 'GO'\nGOTO x\nGO\n\nGO\n");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], "CREATE TABLE a (x int)\n");
    EXPECT_EQ(b[1], "SELECT 'GO'\nGOTO x\n");
}

TEST(Schema, GetCodigoNivelGivesTheSegmentOfALevel) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    engine::createSchema(*s, Database::Main);
    struct Case { const char* code; int level; const char* expected; };
    const Case cases[] = {{"01.02.003", 2, "003"}, {"01.02.003", 1, "02"}, {"01.02.003", 0, "01"},
                          {"01.02", 2, nullptr},    {"01", 1, nullptr}};
    for (const Case& c : cases) {
        Value v = s->execute("SELECT dbo.GetCodigoNivel(@c, @n)", {{"@c", Value(c.code)}, {"@n", Value(c.level)}})
                      .resultSets[0].rows[0][0];
        if (c.expected) EXPECT_EQ(v.asText(), c.expected) << c.code << " " << c.level;
        else EXPECT_TRUE(v.isNull()) << c.code << " " << c.level;
    }
    // The settings window's check: the widest level-2 segment in use.
    s->execute("INSERT INTO Linea (cCodLinea, vDscLinea) VALUES ('01', 'ABARROTES')");
    s->execute("INSERT INTO SubLinea (vCodSubLn, cCodLinea, vDscSubLn) VALUES ('01.02', '01', 'ARROCES')");
    s->execute("INSERT INTO SubLinea (vCodSubLn, cCodLinea, vDscSubLn) VALUES ('01.02.0105', '01', 'EXTRA')");
    EXPECT_EQ(scalar(*s, " Select len(convert(varchar,isnull(max(convert(numeric,dbo.GetCodigoNivel(vCodSubLn,2))),0))) "
                         "As LongitudMinima   From sublinea").asInt(), 3);
}

TEST(AppFolder, EmbeddedConnectionRule) {
    EXPECT_TRUE(engine::isEmbeddedDataSource("(embedded)"));
    EXPECT_TRUE(engine::isEmbeddedDataSource("  (EMBEDDED) "));
    EXPECT_FALSE(engine::isEmbeddedDataSource("SERVIDOR\\SQLEXPRESS"));
    EXPECT_FALSE(engine::isEmbeddedDataSource(""));
    EXPECT_EQ(engine::embeddedDatabasePath("/datos/app", "Kordalmen"), "/datos/app/Kordalmen.db");
    EXPECT_EQ(engine::embeddedDatabasePath("/datos/app", " KordalmenClientes "), "/datos/app/KordalmenClientes.db");
}

// Without --home: the program's folder, except an installed program's.
TEST(AppFolder, DefaultFolderOfAnInstalledProgramIsTheUsers) {
    const auto scratch = std::filesystem::temp_directory_path() / "kdm_default_folder";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const char* home = std::getenv("HOME");
    const std::string homeBefore = home ? home : "";
    setenv("HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(engine::defaultApplicationFolder("/opt/kordalmen"), "/opt/kordalmen");
    EXPECT_EQ(engine::defaultApplicationFolder("/usr/bin"), (scratch / ".local/share/kordalmen").string());
    setenv("XDG_DATA_HOME", "/datos/xdg", 1);
    EXPECT_EQ(engine::defaultApplicationFolder("/usr/bin"), "/datos/xdg/kordalmen");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", homeBefore.c_str(), 1);
    std::filesystem::remove_all(scratch);
}

}  // namespace

// A version-2 folder gains the stock card: lines and warehouse stock keep
// their rows and take 4 decimals.
TEST(Schema, StockCardStepKeepsLinesAndStock) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    std::vector<engine::SchemaStep> dos(engine::schemaSteps(Database::Main).begin(),
                                        engine::schemaSteps(Database::Main).begin() + 2);
    engine::migrateSchema(*s, dos);
    s->execute("INSERT INTO Articulo (cCodArtic, vDscartic) VALUES ('000200', 'SAL') "
               "INSERT INTO ArticuloAlmacen (cCodArtic, cCodAlmac, nStockAl, nStockmin, nCostoArt) VALUES ('000200', '01', 7.25, 2, 1.5) "
               "INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtFechMov, cCodAlmac) VALUES (1, '0260000001', '20260105', '01') "
               "INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv, cCodidart, nQtdMovim, nQtdEquiv) VALUES (1, '0260000001', 1, '000200', 3, 3)");
    engine::ensureSchema(*s, Database::Main);
    EXPECT_EQ(engine::schemaVersion(*s), engine::latestSchemaVersion(Database::Main));
    EXPECT_EQ(scalar(*s, "SELECT nStockAl FROM ArticuloAlmacen WHERE cCodArtic = '000200'").asText(), "7.2500");
    EXPECT_EQ(scalar(*s, "SELECT nStockmin FROM ArticuloAlmacen WHERE cCodArtic = '000200'").asText(), "2.00");
    EXPECT_EQ(scalar(*s, "SELECT nQtdEquiv FROM MovAlmacenD WHERE cCodMovAl = '0260000001'").asText(), "3.0000");
    EXPECT_EQ(scalar(*s, "SELECT nQtdMovim FROM MovAlmacenD WHERE cCodMovAl = '0260000001'").asText(), "3.00");
    // the keys are back: a second line 1 is refused, a line without its header too
    EXPECT_THROW(s->execute("INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv) VALUES (1, '0260000001', 1)"),
                 engine::SqlError);
    EXPECT_THROW(s->execute("INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv) VALUES (1, '0269999999', 1)"),
                 engine::SqlError);
}

// A folder from before the sales lines keeps its sales documents: they take
// no discount and no closing, and lines can be written against them.
TEST(Schema, SalesStepKeepsSalesDocuments) {
    auto server = memoryServer(Database::Main);
    auto s = server->connect();
    std::vector<engine::SchemaStep> antes;
    for (const auto& step : engine::schemaSteps(Database::Main))
        if (step.version < 6) antes.push_back(step);
    engine::migrateSchema(*s, antes);
    s->execute("INSERT INTO cuentacte (cCodCaja, cTipoDoc, dFechaDoc, cCodAlmac, nImpTotal) "
               "VALUES ('0001', '10', '20261003 13:10', '02', 25.40)");
    engine::ensureSchema(*s, Database::Main);
    EXPECT_EQ(engine::schemaVersion(*s), engine::latestSchemaVersion(Database::Main));
    EXPECT_EQ(scalar(*s, "SELECT convert(varchar(20), nImpTotal) + '|' + convert(varchar(20), nImpDscto) + '|' + "
                         "convert(varchar(1), bSwCortesia) + '|' + isnull(convert(varchar(5), nNumCierre), 'x') "
                         "FROM cuentacte").asText(),
              "25.40|0.00|0|x");
    s->execute("INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed, nCantidad, nPrecioUnit, "
               "nImpBruto, nImporte) VALUES (1, 1, '20261003 13:10', '000200', 'UND', 2, 12.70, 25.40, 25.40)");
    // a line of no document is refused
    EXPECT_THROW(s->execute("INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed) "
                            "VALUES (9, 1, '20261003', '000200', 'UND')"),
                 engine::SqlError);
}
