#include "carpeta_prueba.h"
#include "db/qt_print.h"

#include "db/command.h"
#include "engine/registry.h"

namespace {

// A procedure of the test database: echoes what it received, by position,
// and returns a generated code in its output parameter.
void registrarEco() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    engine::registerProcedure(
        engine::Database::Main,
        {"usp_PruebaEco",
         "@iAccion int, @cCodigo char(6), @vNombre varchar(10), @nMonto numeric(18,2), @dFecha datetime, "
         "@cCodNew char(10) OUTPUT",
         [](engine::ProcContext& ctx) {
             engine::ResultSet rs;
             for (const char* n : {"iAccion", "cCodigo", "vNombre", "nMonto", "dFecha"})
                 rs.columns.push_back({n, {"varchar", 50}});
             std::vector<engine::Value> row;
             for (size_t i = 0; i < 5; ++i) row.push_back(ctx.arg(i));
             rs.rows.push_back(row);
             ctx.addResultSet(rs);
             ctx.setOutput("@cCodNew", engine::Value("026" + std::to_string(ctx.arg(0).asInt())));
         }});
}

db::Command eco(const db::Connection& cn, const db::Value& accion, const db::Value& codigo, const db::Value& nombre) {
    db::Command cmd;
    cmd.ActiveConnection = cn;
    cmd.CommandText = "dbo.usp_PruebaEco";
    cmd.Parameters().Append(cmd.CreateParameter("@iAccion", db::adInteger, db::adParamInput, 0, accion));
    // Names are labels: this one says @cOtro and still reaches @cCodigo by its place.
    cmd.Parameters().Append(cmd.CreateParameter("@cOtro", db::adChar, db::adParamInput, 6, codigo));
    cmd.Parameters().Append(cmd.CreateParameter("@vNombre", db::adVarChar, db::adParamInput, 10, nombre));
    db::Parameter monto = cmd.CreateParameter("@nMonto", db::adNumeric, db::adParamInput, 0, "12.5");
    monto.SetPrecision(18);
    monto.SetNumericScale(2);
    cmd.Parameters().Append(monto);
    cmd.Parameters().Append(cmd.CreateParameter("@dFecha", db::adDate, db::adParamInput, 0, "20261101"));
    cmd.Parameters().Append(cmd.CreateParameter("@cCodNew", db::adChar, db::adParamOutput, 10));
    return cmd;
}

}  // namespace

TEST(Command, ParametersByPositionConvertedAndOutputReadBack) {
    registrarEco();
    CarpetaPrueba carpeta;
    db::Connection cn = carpeta.abrir();
    db::Command cmd = eco(cn, " 0260000015 ", "ABC'1", "O'Brien");  // a code from a list, as text
    db::Parameter salida = cmd.Parameters("@cCodNew");
    db::Recordset rs = cmd.Execute();
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs["iAccion"].text(), "260000015");
    EXPECT_EQ(rs["cCodigo"].text().trimmed(), "ABC'1");
    EXPECT_EQ(rs["vNombre"].text(), "O'Brien");  // as typed: no quote doubling
    ASSERT_TRUE(rs["nMonto"].Value().decimal());   // numeric(18,2), exact
    EXPECT_EQ(rs["nMonto"].Value().decimal()->toString(), "12.50");
    EXPECT_EQ(rs["dFecha"].Value().toDateTime(), QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
    EXPECT_EQ(salida.Value().toString().trimmed(), "026260000015");  // the caller's copy sees the output
}

TEST(Command, ValuesThatDoNotFitAreRefusedNeverCut) {
    registrarEco();
    CarpetaPrueba carpeta;
    db::Connection cn = carpeta.abrir();
    struct Case { db::Value accion, codigo, nombre; const char* contains; };
    const Case cases[] = {
        {1, "ABC", "Nombre de once", "@vNombre tiene 14 caracteres y el parámetro admite 10"},
        {1, "ABCDEFG", "x", "@cOtro tiene 7 caracteres y el parámetro admite 6"},
        {"12a", "A", "x", "@iAccion"},
        {"", "A", "x", "@iAccion"},
        {3.0e10, "A", "x", "fuera de rango"},
    };
    for (const Case& c : cases) {
        db::Command cmd = eco(cn, c.accion, c.codigo, c.nombre);
        try {
            cmd.Execute();
            ADD_FAILURE() << "accepted " << c.contains;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.contains))) << e.description().toStdString();
        }
    }
}

TEST(Command, ProcedureErrorsReachTheCaller) {
    CarpetaPrueba carpeta;
    db::Connection cn = carpeta.abrir();
    db::Command cmd;
    cmd.ActiveConnection = cn;
    cmd.CommandText = "usp_NoExiste";
    EXPECT_THROW(cmd.Execute(), db::Error);
    EXPECT_FALSE(cn.lastErrorDescription().isEmpty());
}
