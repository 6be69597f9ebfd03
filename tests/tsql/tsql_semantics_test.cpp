// What the emitted SQL answers on each target, against SQL Server's documented
// behaviour: text compare, implicit conversions, dates, writes, joins, sets.
// PostgreSQL runs when KDM_PG_CONNINFO names a server.
#include "tsql/binder/builtins.h"
#include "tsql_fixture.h"

using namespace tsqltest;

namespace {

class Semantics : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override {
        if (GetParam() == Target::PostgreSQL && postgresConninfo().empty())
            GTEST_SKIP() << "KDM_PG_CONNINFO is not set: no PostgreSQL server";
        db.catalog.functions["getcodigonivel"] = SqlType{"varchar", 20};
        db.run(
            "CREATE TABLE Articulo (cCodArtic char(6) NOT NULL PRIMARY KEY, vDscArtic varchar(20) NULL,"
            " nPrecio numeric(18,2) NULL, dtFecha datetime NULL, bActivo bit NOT NULL DEFAULT 1,"
            " nStock int NULL, cCodLinea char(2) NULL)\n"
            "CREATE TABLE Linea (cCodLinea char(2) NOT NULL, vDscLinea varchar(30),"
            " CONSTRAINT PK_Linea PRIMARY KEY CLUSTERED (cCodLinea))\n"
            "CREATE TABLE SolicitudInterna (cCodSolInt char(10) NOT NULL, cCodEstad char(2))\n"
            "INSERT INTO Linea VALUES ('01', 'Abarrotes')\n"
            "INSERT INTO Linea VALUES ('02', 'Bebidas')\n"
            "INSERT INTO Articulo (cCodArtic, vDscArtic, nPrecio, dtFecha, nStock, cCodLinea)"
            " VALUES ('000123', 'ARROZ', 3.5, '20261101', 10, '01')\n"
            "INSERT INTO Articulo (cCodArtic, vDscArtic, nPrecio, dtFecha, nStock, cCodLinea)"
            " VALUES ('000124', 'azúcar', 4.25, '2026-10-15 08:30:00', NULL, '01')\n"
            "INSERT INTO Articulo (cCodArtic, vDscArtic, nPrecio, dtFecha, nStock, bActivo, cCodLinea)"
            " VALUES ('000200', 'GASEOSA', 2, '2026/09/30', 5, 0, '02')\n"
            "INSERT SolicitudInterna VALUES ('0260000015', '02')");
    }
    Db db{GetParam()};
};

TEST_P(Semantics, TextComparesIgnoreCaseAndTrailingBlanks) {
    struct Case { const char* where; const char* expect; } cases[] = {
        {"vDscArtic = 'arroz'", "000123"},
        {"vDscArtic = 'ARROZ   '", "000123"},
        {"vDscArtic = 'AZÚCAR'", "000124"},
        {"vDscArtic LIKE '%ro%'", "000123"},
        {"vDscArtic LIKE 'a[rz]%' AND nStock IS NULL", "000124"},
        {"cCodArtic IN ('000123 ')", "000123"},
        {"cCodLinea = '02'", "000200"},
    };
    for (const Case& c : cases) {
        auto rows = db.run(std::string("SELECT cCodArtic FROM Articulo WHERE ") + c.where);
        ASSERT_EQ(rows.size(), 1u) << c.where << "\n" << db.lastSql;
        EXPECT_EQ(rows[0], c.expect) << c.where;
    }
}

TEST_P(Semantics, CharColumnAgainstNumberComparesAsNumbers) {
    EXPECT_EQ(db.run("Select cCodEstad from SolicitudInterna Where cCodSolInt = 0260000015"),
              std::vector<std::string>{"02"});
    db.run("INSERT INTO SolicitudInterna VALUES ('ABC', '01')");
    std::string msg;
    EXPECT_EQ(errorOf(db, "Select * from SolicitudInterna Where cCodSolInt = 0260000015", &msg), 245) << msg;
    EXPECT_NE(msg.find("Conversion failed when converting the varchar value 'ABC"), std::string::npos) << msg;
}

TEST_P(Semantics, DateLiteralsInEveryFormConvertToDates) {
    const char* forms[] = {"'20261101'", "'2026-11-01'", "'2026/11/01'", "'2026.11.01'", "'20261101 00:00:00'"};
    for (const char* f : forms) {
        auto rows = db.run(std::string("SELECT cCodArtic FROM Articulo WHERE dtFecha = ") + f);
        EXPECT_EQ(rows, std::vector<std::string>{"000123"}) << f << "\n" << db.lastSql;
    }
    EXPECT_EQ(db.run("SELECT count(*) FROM Articulo WHERE dtFecha between '20261001' and '20261101'"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(db.run("SELECT dtFecha FROM Articulo WHERE cCodArtic = '000200'"),
              std::vector<std::string>{"2026-09-30 00:00:00"});
}

TEST_P(Semantics, ConvertStylesBothWays) {
    auto rows = db.run("SELECT convert(char(8), dtFecha, 112), convert(varchar, dtFecha, 102),"
                       " convert(varchar(10), dtFecha, 103) FROM Articulo WHERE cCodArtic = '000124'");
    EXPECT_EQ(rows, std::vector<std::string>{"20261015\t2026.10.15\t15/10/2026"});
    EXPECT_EQ(db.run("SELECT count(*) FROM Articulo WHERE convert(datetime, convert(varchar, dtFecha, 102), 102)"
                     " >= '2026.10.15'"),
              std::vector<std::string>{"2"});
    // CONVERT to a short char cuts without error
    EXPECT_EQ(db.run("SELECT convert(char(3), vDscArtic) FROM Articulo WHERE cCodArtic = '000123'"),
              std::vector<std::string>{"ARR"});
}

TEST_P(Semantics, PlusConcatenatesTextAndAddsNumbers) {
    EXPECT_EQ(db.run("SELECT cCodLinea + ' - ' + vDscLinea, '1' + 2, 1 + 2.5 FROM Linea WHERE cCodLinea = '01'"),
              std::vector<std::string>{"01 - Abarrotes\t3\t3.5"});
    EXPECT_EQ(db.run("SELECT vDscArtic + NULL FROM Articulo WHERE cCodArtic = '000123'"),
              std::vector<std::string>{"NULL"});
    EXPECT_EQ(errorOf(db, "SELECT 'a' + 1"), 245);
}

TEST_P(Semantics, BitComparesWithNumbersAndTrueFalse) {
    for (const char* w : {"bActivo = 1", "bActivo = 'true'", "bActivo <> 'FALSE'"})
        EXPECT_EQ(db.run(std::string("SELECT count(*) FROM Articulo WHERE ") + w), std::vector<std::string>{"2"}) << w;
}

TEST_P(Semantics, WritesRoundNumericAndRefuseTooLongText) {
    db.run("UPDATE Articulo SET nPrecio = 12.345 WHERE cCodArtic = '000123'");
    EXPECT_EQ(db.run("SELECT nPrecio FROM Articulo WHERE cCodArtic = '000123'"), std::vector<std::string>{"12.35"});
    std::string msg;
    EXPECT_EQ(errorOf(db, "UPDATE Articulo SET vDscArtic = 'UN TEXTO DEMASIADO LARGO' WHERE cCodArtic = '000123'", &msg),
              8152);
    EXPECT_EQ(db.run("SELECT vDscArtic FROM Articulo WHERE cCodArtic = '000123'"), std::vector<std::string>{"ARROZ"});
    // char(n) is stored padded; a trailing blank beyond n fits
    db.run("INSERT INTO Linea VALUES ('3 ', 'X')");
    EXPECT_EQ(db.run("SELECT '[' + cCodLinea + ']' FROM Linea WHERE cCodLinea = '3'"), std::vector<std::string>{"[3 ]"});
}

TEST_P(Semantics, IsnullCaseAndGluedKeywords) {
    EXPECT_EQ(db.run("Select isnull(nStock, 0), CASE WHEN nStock > 5 THEN 'alto' ELSE 'bajo' END,"
                     " Case cCodLinea WHEN '01' THEN 'A' WHEN '02' THEN 'B' END From Articulo Order by cCodArtic"),
              (std::vector<std::string>{"10\talto\tA", "0\tbajo\tA", "5\tbajo\tB"}));
    db.run("Update SolicitudInterna set cCodestad='03'Where cCodSolInt='0260000015'");
    EXPECT_EQ(db.run("select cCodEstad from SolicitudInterna"), std::vector<std::string>{"03"});
}

TEST_P(Semantics, JoinsSubqueriesAndGrouping) {
    EXPECT_EQ(db.run("SELECT a.cCodArtic, l.vDscLinea FROM Articulo a LEFT OUTER JOIN Linea l ON a.cCodLinea = l.cCodLinea"
                     " WHERE a.nStock IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"000123\tAbarrotes", "000200\tBebidas"}));
    EXPECT_EQ(db.run("Select l.cCodLinea, (Select count(*) from Articulo where cCodLinea = l.cCodLinea) as n"
                     " From Linea l Where exists (select 1 from Articulo a where a.cCodLinea = l.cCodLinea and a.bActivo = 0)"),
              std::vector<std::string>{"02\t1"});
    EXPECT_EQ(db.run("SELECT cCodLinea, count(*) AS n, sum(nPrecio) FROM Articulo (nolock) GROUP BY cCodLinea"
                     " HAVING count(*) > 1"),
              std::vector<std::string>{"01\t2\t7.75"});
    EXPECT_EQ(db.run("SELECT cCodArtic FROM Articulo WHERE cCodLinea IN (SELECT cCodLinea FROM Linea WITH (NOLOCK)"
                     " WHERE vDscLinea = 'BEBIDAS')"),
              std::vector<std::string>{"000200"});
}

TEST_P(Semantics, OrderByAliasOrdinalTopAndUnion) {
    EXPECT_EQ(db.run("SELECT TOP 2 Nombre = vDscArtic FROM Articulo ORDER BY Nombre DESC"),
              (std::vector<std::string>{"GASEOSA", "azúcar"}));
    // UNION removes rows equal under the case-insensitive collation
    auto rows = db.run("SELECT vDscLinea AS d FROM Linea UNION SELECT 'ABARROTES  ' ORDER BY 1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Bebidas");
    EXPECT_EQ(db.run("SELECT cCodLinea FROM Linea UNION ALL SELECT cCodLinea FROM Articulo ORDER BY 1 DESC").size(), 5u);
}

TEST_P(Semantics, DeleteWithoutFromAndInsertSelect) {
    db.run("CREATE TABLE Copia (cod char(6), dsc varchar(5))");
    EXPECT_EQ(errorOf(db, "INSERT INTO Copia SELECT cCodArtic, vDscArtic FROM Articulo"), 8152);
    db.run("INSERT INTO Copia (cod, dsc) SELECT cCodArtic, left(vDscArtic, 5) FROM Articulo WHERE nStock > 0");
    EXPECT_EQ(db.run("SELECT count(*) FROM Copia"), std::vector<std::string>{"2"});
    db.run("DELETE Copia WHERE cod = '000123'");
    EXPECT_EQ(db.run("SELECT cod FROM Copia"), std::vector<std::string>{"000200"});
    db.run("DELETE c FROM Copia c JOIN Articulo a ON a.cCodArtic = c.cod WHERE a.bActivo = 0");
    EXPECT_EQ(db.run("SELECT count(*) FROM Copia"), std::vector<std::string>{"0"});
}

TEST_P(Semantics, IdentityViewAndParameters) {
    db.run("CREATE TABLE Log (id int IDENTITY(1,1) NOT NULL, txt varchar(10), CONSTRAINT PK_Log PRIMARY KEY (txt))");
    db.run("INSERT INTO Log (txt) VALUES ('a') INSERT INTO Log (txt) VALUES ('b')");
    EXPECT_EQ(db.run("SELECT id, txt FROM Log ORDER BY id"), (std::vector<std::string>{"1\ta", "2\tb"}));
    EXPECT_EQ(errorOf(db, "INSERT INTO Log (id, txt) VALUES (5, 'c')"), 544);
    db.run("CREATE VIEW vArt AS SELECT cCodArtic AS cod, nPrecio * 2 AS doble FROM Articulo");
    EXPECT_EQ(db.run("SELECT doble FROM vArt WHERE cod = @c", {{"@c", "000124"}}), std::vector<std::string>{"8.50"});
    const CatalogTable* v = db.catalog.findTable("vArt");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isView);
    EXPECT_EQ(v->columns[1].type.base, "numeric");
}

TEST_P(Semantics, UntypedParametersMeetDecimalsWithAllTheirDigits) {
    using Rows = std::vector<std::string>;
    const std::string by = "SELECT cCodArtic FROM Articulo WHERE ";
    EXPECT_EQ(db.run(by + "nPrecio = @p", {{"@p", "4.25"}}), Rows{"000124"});
    EXPECT_EQ(db.run(by + "nPrecio = @p", {{"@p", "4.245"}}), Rows{});   // never rounded to the column's scale
    EXPECT_EQ(db.run(by + "nPrecio IN (@p, @q)", {{"@p", "3.5"}, {"@q", "2.001"}}), Rows{"000123"});
    EXPECT_EQ(db.run(by + "nPrecio BETWEEN @lo AND @hi ORDER BY 1", {{"@lo", "2.001"}, {"@hi", "4.25"}}),
              (Rows{"000123", "000124"}));
    EXPECT_EQ(db.run("SELECT nPrecio * @f FROM Articulo WHERE cCodArtic = '000124'", {{"@f", "0.125"}}),
              Rows{"0.53125000"});
    db.run("UPDATE Articulo SET nPrecio = @p WHERE cCodArtic = '000200'", {{"@p", "2.345"}});
    EXPECT_EQ(db.run("SELECT nPrecio FROM Articulo WHERE cCodArtic = '000200'"), Rows{"2.35"});
}

TEST_P(Semantics, DivideByZeroIsAnError) {
    EXPECT_EQ(errorOf(db, "SELECT nStock / 0 FROM Articulo"), 8134);
    EXPECT_EQ(db.run("SELECT 7 / 2, 7.0 / 2"), std::vector<std::string>{"3\t3.500000000000"});
}

std::string targetName(const ::testing::TestParamInfo<Target>& info) {
    return info.param == Target::SQLite ? "SQLite" : "PostgreSQL";
}

INSTANTIATE_TEST_SUITE_P(Targets, Semantics, ::testing::Values(Target::SQLite, Target::PostgreSQL), targetName);

}  // namespace

namespace {

// Declared parameter types steer conversions as SQL Server's typed
// parameters do: an int parameter against a char column compares as numbers.
TEST(TypedParameters, DeclaredTypesDecideTheConversion) {
    Db db;
    db.run("CREATE TABLE s (cod char(10) NOT NULL, f datetime NULL)"
           " INSERT INTO s VALUES ('0000000015', '20261101')");
    CompiledBatch b = compile("SELECT cod FROM s WHERE cod = @n AND f = @d AND @t + 'x' = 'ax'", db.catalog,
                              ParamTypes{{"@N", SqlType{"int"}}, {"@d", SqlType{"datetime"}}, {"@t", SqlType{"varchar", 5}}});
    const std::string& sql = b.statements[0].sql;
    EXPECT_NE(sql.find("tsql_to_int(\"t1\".\"cod\", 'int') = ?1"), std::string::npos) << sql;
    EXPECT_NE(sql.find("tsql_to_datetime(?2)"), std::string::npos) << sql;
    EXPECT_NE(sql.find("?3 || 'x'"), std::string::npos) << sql;
}

// Every function the front end offers has its row and runtime on each
// target, at its fewest and most arguments; the ones refused give 40517
// before any target.
class Builtins : public ::testing::TestWithParam<Target> {};

TEST_P(Builtins, EveryRowRunsOrIsRefused) {
    if (GetParam() == Target::PostgreSQL && postgresConninfo().empty())
        GTEST_SKIP() << "KDM_PG_CONNINFO is not set: no PostgreSQL server";
    Db db(GetParam());
    db.run("CREATE TABLE t (n int NULL)\nINSERT INTO t VALUES (4)");
    for (const Builtin& f : builtinFunctions()) {
        int most = f.maxArgs < 0 ? f.minArgs + 1 : f.maxArgs;
        for (int count : {f.minArgs, most}) {
            std::string call = std::string(f.name) + "(";
            for (int i = 0; i < count; ++i) {
                switch (argKind(f, size_t(i))) {
                case 'u': call += "day"; break;
                case 'd': call += "'20261105'"; break;
                case 't': call += "'abc'"; break;
                case 'b': call += "n > 2"; break;
                default: call += i == 0 ? "n" : "2"; break;
                }
                call += i + 1 < count ? ", " : "";
            }
            call += ")";
            std::string message;
            int error = errorOf(db, "SELECT " + call + " FROM t", &message);
            EXPECT_EQ(error, f.result ? 0 : 40517) << call << ": " << message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Builtins, ::testing::Values(Target::SQLite, Target::PostgreSQL),
                         [](const auto& info) { return info.param == Target::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
