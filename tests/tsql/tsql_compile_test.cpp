// The compiler's structure: errors with SQL Server's numbers and texts,
// procedure calls, result column types, type names and parameter lists.
#include "tsql/lexer/lexer.h"
#include "tsql_fixture.h"

using namespace tsqltest;

namespace {

CatalogColumn col(const char* name, const char* type) {
    CatalogColumn c;
    c.name = name;
    c.type = parseType(type);
    return c;
}

class Compile : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogTable t;
        t.name = "Articulo";
        t.columns = {col("cCodArtic", "char(6)"), col("vDscArtic", "varchar(50)"), col("nPrecio", "numeric(18,2)"),
                     col("dtFecha", "datetime"), col("bActivo", "bit"), col("nStock", "int")};
        cat.tables["articulo"] = t;
        CatalogTable u;
        u.name = "validacion_canje_cumpleaños";
        u.columns = {col("i_cod_sp_validacion", "int"), col("cCodArtic", "char(6)")};
        cat.tables["validacion_canje_cumpleaños"] = u;
        cat.addProc("ZTKListadoUM", "@iAccion int, @a char(3) = '', @b varchar(10) = '', @c char(2) = '',"
                                    " @d char(2) = '', @e int = NULL, @f int = 0");
        cat.addProc("usp_Log_Familia", "@iAccion int, @a char(2), @b varchar(30), @c int, @cod char(2)");
        cat.addProc("ZTKArticulosxDebajoStockMinimo", "");
        cat.functions["getcodigonivel"] = SqlType{"varchar", 20};
    }
    CompiledBatch compileText(const std::string& text) { return compile(text, cat); }
    int error(const std::string& text, std::string* msg = nullptr) {
        try {
            compileText(text);
        } catch (const SqlError& e) {
            if (msg) *msg = e.what();
            return e.number();
        }
        return 0;
    }
    TestCatalog cat;
};

TEST(Lexer, LiteralsNamesAndGluedKeywords) {
    auto t = tokenize("Update x set c='03'Where [a b]=N'ñ''s' -- note\n and \"q\"=1.5e3 /* c */ and cumpleaños=.5");
    std::vector<std::pair<Tok, std::string>> got;
    for (const Token& k : t) got.emplace_back(k.kind, k.text);
    std::vector<std::pair<Tok, std::string>> want = {
        {Tok::Word, "Update"}, {Tok::Word, "x"}, {Tok::Word, "set"}, {Tok::Word, "c"}, {Tok::Op, "="},
        {Tok::String, "03"}, {Tok::Word, "Where"}, {Tok::QuotedId, "a b"}, {Tok::Op, "="},
        {Tok::NString, "ñ's"}, {Tok::Word, "and"}, {Tok::QuotedId, "q"}, {Tok::Op, "="},
        {Tok::Float, "1.5e3"}, {Tok::Word, "and"}, {Tok::Word, "cumpleaños"}, {Tok::Op, "="},
        {Tok::Decimal, ".5"}, {Tok::End, ""}};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(sameName("CUMPLEAÑOS", "cumpleaños"));
    EXPECT_THROW(tokenize("select 'abc"), SqlError);
}

TEST_F(Compile, ErrorsCarrySqlServerNumbersAndTexts) {
    struct Case { const char* sql; int number; const char* text; } cases[] = {
        {"SELECT * FROM Nada", 208, "Invalid object name 'Nada'."},
        {"SELECT cNada FROM Articulo", 207, "Invalid column name 'cNada'."},
        {"SELECT cCodArtic FROM Articulo a, validacion_canje_cumpleaños v", 209, "Ambiguous column name 'cCodArtic'."},
        {"SELECT x.cCodArtic FROM Articulo a", 4104, "The multi-part identifier \"x.cCodArtic\" could not be bound."},
        {"SELECT Articulo.cCodArtic FROM Articulo a", 4104, nullptr},
        {"SELECT FROM Articulo", 102, "Incorrect syntax near 'FROM'."},
        {"SELECT * FROM Articulo WHERE", 102, "Incorrect syntax near 'WHERE'."},
        {"EXEC usp_Nada 1", 2812, "Could not find stored procedure 'usp_Nada'."},
        {"dbo.usp_Nada", 2812, "Could not find stored procedure 'dbo.usp_Nada'."},
        {"usp_Log_Familia 1, 2, 3, 4, 5, 6", 8144, nullptr},
        {"SELECT * FROM Articulo ORDER BY 3 + 1, 9", 108, nullptr},
        {"SELECT foo(1)", 195, "'foo' is not a recognized built-in function name."},
        {"SELECT dbo.Nada(1)", 4121, nullptr},
        {"DECLARE @t TABLE (a int)", 40517, nullptr},
        {"WHILE 1 = 1 SELECT 1", 40517, nullptr},
        {"SELECT * INTO Otra FROM Articulo", 40517, nullptr},
        {"SELECT a FROM Articulo UNION SELECT a, b FROM Articulo", 207, nullptr},
        {"SELECT cCodArtic FROM Articulo UNION SELECT cCodArtic, nStock FROM Articulo", 205, nullptr},
        {"SELECT cCodArtic FROM Articulo UNION SELECT cCodArtic FROM Articulo ORDER BY nStock", 104, nullptr},
        {"INSERT INTO Articulo (cCodArtic, nStock) VALUES ('1')", 109, nullptr},
        {"UPDATE Articulo SET nStock = dtFecha", 257, nullptr},
        {"SELECT * FROM Articulo WHERE vDscArtic LIKE 'a' COLLATE Latin1_General_CS_AS", 40517, nullptr},
    };
    for (const Case& c : cases) {
        std::string msg;
        EXPECT_EQ(error(c.sql, &msg), c.number) << c.sql << " -> " << msg;
        if (c.text) {
            EXPECT_EQ(msg, c.text) << c.sql;
        }
    }
}

TEST_F(Compile, ProcedureCallsWithAndWithoutExec) {
    auto b = compileText("dbo.ZTKListadoUM 0, '', '', '', '', 1");
    ASSERT_EQ(b.statements.size(), 1u);
    const CompiledStatement& s = b.statements[0];
    EXPECT_EQ(s.kind, StmtKind::Exec);
    EXPECT_EQ(s.procName, "ZTKListadoUM");
    ASSERT_EQ(s.args.size(), 6u);
    EXPECT_EQ(s.args[0].literal, Value(int64_t(0)));
    EXPECT_EQ(s.args[1].literal, Value(std::string()));
    EXPECT_EQ(s.args[5].literal, Value(int64_t(1)));

    b = compileText(" usp_Log_Familia 0, null, TODAS, -12.5, '01'");
    const auto& a = b.statements[0].args;
    ASSERT_EQ(a.size(), 5u);
    EXPECT_TRUE(a[1].literal.isNull());
    EXPECT_EQ(a[2].literal, Value(std::string("TODAS")));
    EXPECT_EQ(a[3].literal, Value(Decimal::fromRaw(-125, 1)));
    EXPECT_EQ(a[4].literal, Value(std::string("01")));

    b = compileText("ZTKArticulosxDebajoStockMinimo");
    EXPECT_EQ(b.statements[0].procName, "ZTKArticulosxDebajoStockMinimo");
    EXPECT_TRUE(b.statements[0].args.empty());

    b = compileText("EXECUTE usp_Log_Familia @a, DEFAULT, 'x', @c OUTPUT; Exec ZTKListadoUM 1");
    ASSERT_EQ(b.statements.size(), 2u);
    const auto& p = b.statements[0].args;
    EXPECT_EQ(p[0].kind, ExecArg::Kind::Param);
    EXPECT_EQ(p[0].param, "@a");
    EXPECT_EQ(p[1].kind, ExecArg::Kind::Default);
    EXPECT_TRUE(p[3].output);
}

TEST_F(Compile, BatchesTransactionsAndParameters) {
    auto b = compileText("BEGIN TRAN\nUPDATE Articulo SET nStock = @n WHERE cCodArtic = @c AND @n > 0;"
                         "COMMIT TRANSACTION ROLLBACK");
    ASSERT_EQ(b.statements.size(), 4u);
    EXPECT_EQ(b.statements[0].kind, StmtKind::BeginTran);
    EXPECT_EQ(b.statements[1].kind, StmtKind::Dml);
    EXPECT_EQ(b.statements[1].paramNames, (std::vector<std::string>{"@n", "@c"}));
    EXPECT_EQ(b.statements[1].source, "UPDATE Articulo SET nStock = @n WHERE cCodArtic = @c AND @n > 0");
    EXPECT_EQ(b.statements[2].kind, StmtKind::Commit);
    EXPECT_EQ(b.statements[3].kind, StmtKind::Rollback);
    // parameters are placeholders, never pasted text
    EXPECT_EQ(b.statements[1].sql.find("@"), std::string::npos);
}

TEST_F(Compile, ResultColumnTypesFollowExpressions) {
    auto cols = compileText(
        "SELECT a.*, n = isnull(nStock, 0), count(*) AS c, sum(nPrecio) s, avg(nStock) av,"
        " CASE WHEN bActivo = 1 THEN nStock ELSE nPrecio END AS k, convert(char(8), dtFecha, 112) AS d,"
        " nStock * 1.5 AS m, dbo.GetCodigoNivel(vDscArtic, 2) AS g, cCodArtic + 'x', year(getdate())"
        " FROM Articulo a WITH (NOLOCK) GROUP BY cCodArtic")
                    .statements[0].columns;
    ASSERT_EQ(cols.size(), 16u);
    auto name = [](const Column& c) { return c.name + ":" + c.type.base; };
    EXPECT_EQ(name(cols[0]), "cCodArtic:char");
    EXPECT_EQ(name(cols[3]), "dtFecha:datetime");
    EXPECT_EQ(name(cols[6]), "n:int");
    EXPECT_EQ(name(cols[7]), "c:int");
    EXPECT_EQ(name(cols[8]), "s:numeric");
    EXPECT_EQ(cols[8].type.precision, 38);
    EXPECT_EQ(cols[8].type.scale, 2);
    EXPECT_EQ(name(cols[9]), "av:int");
    EXPECT_EQ(name(cols[10]), "k:numeric");
    EXPECT_EQ(name(cols[11]), "d:char");
    EXPECT_EQ(cols[11].type.length, 8);
    EXPECT_EQ(name(cols[12]), "m:numeric");
    EXPECT_EQ(name(cols[13]), "g:varchar");
    EXPECT_EQ(name(cols[14]), ":varchar");
    EXPECT_EQ(name(cols[15]), ":int");
}

TEST_F(Compile, UntypedParameterAndNullColumns) {
    auto cols = compileText("SELECT @x AS x, NULL AS n").statements[0].columns;
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0].type.base, "");   // read by the value's storage class
    EXPECT_EQ(cols[1].type.base, "int");
    cols = compile("SELECT @x AS x", cat, ParamTypes{{"@X", SqlType{"datetime"}}}).statements[0].columns;
    EXPECT_EQ(cols[0].type.base, "datetime");
}

TEST(ParseType, NamesAndSizes) {
    struct Case { const char* text; const char* base; int length, precision, scale; } cases[] = {
        {"numeric(18,2)", "numeric", 0, 18, 2}, {"decimal", "numeric", 0, 18, 0},
        {"varchar(max)", "varchar", -1, 0, 0},  {"char(6)", "char", 6, 0, 0},
        {"int", "int", 0, 0, 0},                {"smallint", "smallint", 0, 0, 0},
        {"tinyint", "tinyint", 0, 0, 0},        {"bigint", "bigint", 0, 0, 0},
        {"bit", "bit", 0, 0, 0},                {"money", "money", 0, 19, 4},
        {"datetime", "datetime", 0, 0, 0},      {"smalldatetime", "smalldatetime", 0, 0, 0},
        {"date", "date", 0, 0, 0},              {"text", "text", -1, 0, 0},
        {"NVARCHAR(40)", "nvarchar", 40, 0, 0}, {"nchar(2)", "nchar", 2, 0, 0},
        {"varchar", "varchar", 1, 0, 0},        {"float", "float", 0, 53, 0},
        {"real", "real", 0, 24, 0},
    };
    for (const Case& c : cases) {
        SqlType t = parseType(c.text);
        EXPECT_EQ(t.base, c.base) << c.text;
        EXPECT_EQ(t.length, c.length) << c.text;
        EXPECT_EQ(t.precision, c.precision) << c.text;
        EXPECT_EQ(t.scale, c.scale) << c.text;
    }
    EXPECT_THROW(parseType("nada(3)"), SqlError);
    EXPECT_THROW(parseType("numeric(5,9)"), SqlError);
}

TEST(ParseProcParams, DefaultsAndOutputs) {
    ProcSignature s = parseProcParams("p", "@a int, @b char(3) = '', @c char(6) OUTPUT, @d numeric(9,2) = -1.5,"
                                           " @e int = NULL");
    ASSERT_EQ(s.params.size(), 5u);
    EXPECT_EQ(s.params[0].name, "@a");
    EXPECT_FALSE(s.params[0].hasDefault);
    EXPECT_TRUE(s.params[1].hasDefault);
    EXPECT_EQ(s.params[1].defaultValue, Value(std::string()));
    EXPECT_EQ(s.params[1].type.length, 3);
    EXPECT_TRUE(s.params[2].output);
    EXPECT_EQ(s.params[3].defaultValue, Value(Decimal::fromRaw(-15, 1)));
    EXPECT_TRUE(s.params[4].hasDefault);
    EXPECT_TRUE(s.params[4].defaultValue.isNull());
    EXPECT_TRUE(parseProcParams("p", "").params.empty());
}

}  // namespace

namespace {

// The PostgreSQL text where the text itself is the point: the forms the
// target's dialect row gives, each looked for in the statement written.
TEST_F(Compile, PostgresFormsComeFromItsDialectRow) {
    struct Case { const char* tsql; const char* expect; } cases[] = {
        // an untyped parameter arrives as text and converts as text does; a
        // declared one is read as its type, the same at every use
        {"SELECT cCodArtic FROM Articulo WHERE nStock = @n AND vDscArtic = @d",
         "(\"t1\".\"nStock\" = tsql_to_int(CAST($1 AS text), 'int'))"},
        {"SELECT TOP (@n) cCodArtic FROM Articulo", "LIMIT tsql_to_int(CAST($1 AS text), 'bigint')"},
        {"DECLARE @a int = 5, @f float = 1 SELECT @a, @a * 10, @f", "SELECT CAST($1 AS bigint) AS \"_c1\", "
         "tsql_to_int(CAST($1 AS bigint) * 10, 'int') AS \"_c2\", CAST($2 AS double precision)"},
        {"SELECT cCodArtic FROM Articulo WHERE vDscArtic = 'x'", "rtrim(\"t1\".\"vDscArtic\", ' ') COLLATE tsql = rtrim('x', ' ')"},
        {"SELECT cCodArtic FROM Articulo ORDER BY cCodArtic OFFSET 5 ROWS", "ORDER BY rtrim(\"t1\".\"cCodArtic\", ' ') NULLS FIRST OFFSET 5"},
        {"SELECT cCodArtic FROM Articulo ORDER BY 1 OFFSET 5 ROWS FETCH NEXT 2 ROWS ONLY", "ORDER BY rtrim(\"t1\".\"cCodArtic\", ' ') NULLS FIRST LIMIT 2 OFFSET 5"},
        // text ordered without trailing blanks; a grouped text column too, shown as one value of its group
        {"SELECT vDscArtic, COUNT(*) FROM Articulo GROUP BY vDscArtic ORDER BY vDscArtic",
         "SELECT min(\"t1\".\"vDscArtic\") AS \"vDscArtic\", count(*) AS \"_c2\" FROM \"Articulo\" AS \"t1\" GROUP BY "
         "rtrim(\"t1\".\"vDscArtic\", ' ') ORDER BY 1 NULLS FIRST"},
        {"SELECT DISTINCT vDscArtic, nStock FROM Articulo",
         "SELECT min(\"t1\".\"vDscArtic\") AS \"vDscArtic\", \"t1\".\"nStock\" AS \"nStock\" FROM \"Articulo\" AS \"t1\" "
         "GROUP BY rtrim(\"t1\".\"vDscArtic\", ' '), \"t1\".\"nStock\""},
        {"SELECT COUNT(DISTINCT vDscArtic) FROM Articulo", "count(DISTINCT rtrim(\"t1\".\"vDscArtic\", ' '))"},
        {"SELECT nStock FROM Articulo ORDER BY nPrecio DESC", "ORDER BY \"t1\".\"nPrecio\" DESC NULLS LAST"},
        {"CREATE TABLE Lote (nId int IDENTITY(1,1) NOT NULL, cNom varchar(5) NULL, nPeso numeric(9,3) NULL)",
         "\"nId\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, \"cNom\" text COLLATE tsql, \"nPeso\" bigint"},
        // a text key is also indexed as comparisons read it
        {"CREATE TABLE Zona (cCod char(3) NOT NULL PRIMARY KEY, n int NULL)",
         "; CREATE INDEX \"Zona.PK_Zona.text\" ON \"Zona\" (rtrim(\"cCod\", ' '))"},
        {"CREATE UNIQUE INDEX IX_Dsc ON Articulo (vDscArtic DESC, nStock)",
         "(rtrim(\"vDscArtic\", ' ') DESC NULLS LAST, \"nStock\" NULLS FIRST) NULLS NOT DISTINCT"},
        {"CREATE TABLE Doble (n int NULL, m AS n * 2)", "\"m\" bigint GENERATED ALWAYS AS (tsql_to_int(\"n\" * 2, 'int')) STORED"},
        {"DELETE a FROM Articulo a JOIN validacion_canje_cumpleaños v ON v.cCodArtic = a.cCodArtic",
         "WHERE ctid IN (SELECT \"t1\".ctid FROM"},
        {"SELECT SUM(nPrecio) FROM Articulo", "SELECT tsql_sum(\"t1\".\"nPrecio\")"},
        {"SELECT AVG(nStock) FROM Articulo", "SELECT CAST(trunc(avg(\"t1\".\"nStock\")) AS bigint)"},
        {"SELECT SCOPE_IDENTITY(), SPACE(2)", "tsql_scope_identity()"},
        {"SELECT CAST(nStock AS float) FROM Articulo", "CAST(\"t1\".\"nStock\" AS double precision)"},
    };
    kdmtest::TargetCatalog pg(cat, Target::PostgreSQL);
    for (const Case& c : cases) {
        std::string sql;
        for (const CompiledStatement& st : compile(c.tsql, pg).statements) sql += st.sql + "; ";
        EXPECT_NE(sql.find(c.expect), std::string::npos) << c.tsql << "\n  " << sql;
    }
}

}  // namespace
