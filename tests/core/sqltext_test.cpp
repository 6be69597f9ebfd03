#include "db/carpeta_prueba.h"
#include "db/qt_print.h"
#include "support/seam_recorder.h"

#include "core/globals.h"
#include "core/sqltext.h"

#include <QFile>

TEST(LlenarPlantilla, NullRulesAndPlainValues) {
    const QString conv = "CONVERT(DATETIME,'$')";
    struct Case { QString plantilla; QList<db::Value> valores; QString esperado; };
    const Case cases[] = {
        {"select * from t", {1, db::Null}, "select * from t"},
        {"x = '$'", {" O'Brien "}, "x = 'O'Brien'"},  // trimmed, no escaping
        {"$", {db::Null}, "Null"},
        {"$ and '$'", {db::Null, db::Null}, "Null and Null"},
        {"f = " + conv + ", c = '$', n = $", {db::Null, db::Null, db::Null}, "f = Null, c = Null, n = Null"},
        {"f = " + conv + ", c = '$', n = $", {"20261101", "  A01 ", 7}, "f = CONVERT(DATETIME,'20261101'), c = 'A01', n = 7"},
        {"convert(datetime,'$')", {db::Null}, "convert(datetime,Null)"},  // the test is exact: only the quotes go
        {"a='$", {db::Null}, "a='Null"},    // no quote after: the "$" alone
        {"v = $, e = '$'", {db::Value(), 2.5}, "v = , e = '2.5'"},  // Empty gives ""
        {"$$", {"a", "b", "c"}, "ab"},       // extra values ignored
    };
    SeamRecorder rec;
    for (const Case& c : cases) EXPECT_EQ(LlenarPlantilla(c.plantilla, c.valores), c.esperado) << c.plantilla.toStdString();
    EXPECT_TRUE(rec.shown.empty());
}

TEST(LlenarPlantilla, FewerValuesOrOverlongTemplateShowTheErrorAndGiveNothing) {
    SeamRecorder rec;
    rec.answer(MsgAnswer::Ok).answer(MsgAnswer::Ok);
    EXPECT_EQ(LlenarPlantilla("a=$ and b=$", {1}), "");
    EXPECT_EQ(LlenarPlantilla(QString(32768, 'x'), {}), "");
    EXPECT_EQ(LlenarPlantilla(QString(32767, 'x'), {}).size(), 32767);
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
}

TEST(TextHelpers, ComillaRellenarQuitarValorTexto) {
    EXPECT_EQ(ComillaSQL("O'Bri'en"), "O''Bri''en");
    EXPECT_EQ(ComillaSQL("sin comillas"), "sin comillas");
    EXPECT_EQ(ComillaSQL("   "), "   ");
    EXPECT_EQ(ComillaSQL(db::Value("'")), "''");
    const QString original = "a'b";
    (void)ComillaSQL(original);
    EXPECT_EQ(original, "a'b");

    EXPECT_EQ(RellenarIzquierda("25", 7, "0"), "0000025");
    EXPECT_EQ(RellenarIzquierda("12345678", 3, "0"), "12345678");
    EXPECT_EQ(RellenarIzquierda("ab", 4), "  ab");

    EXPECT_EQ(QuitarEspaciosDobles("   uno   dos  tres    "), "uno dos tres");
    EXPECT_EQ(QuitarEspaciosDobles(""), "");

    EXPECT_EQ(ValorTexto(db::Null), "");
    EXPECT_EQ(ValorTexto(db::Value()), "");
    EXPECT_EQ(ValorTexto(db::Value("  x y  ")), "x y");
    EXPECT_EQ(ValorTexto(db::Value(18.0)), "18");
}

class ConBase : public ::testing::Test {
protected:
    void SetUp() override { gcnBD = carpeta.abrir(); }
    void TearDown() override { gcnBD = db::Connection(); }
    CarpetaPrueba carpeta;
};

TEST_F(ConBase, ValorParametroReadsNmonto1) {
    gcnBD.Execute("insert into Parametro (cCodParam, nmonto1) values ('PRUEB1', 3.5)");
    gcnBD.Execute("insert into Parametro (cCodParam, nmonto1) values ('NULO', NULL)");
    EXPECT_EQ(ValorParametro(" PRUEB1 "), engine::Decimal::fromRaw(35, 1));
    EXPECT_EQ(ValorParametro("NOHAY"), engine::Decimal());
    EXPECT_THROW(ValorParametro("NULO"), db::Error);
}

TEST_F(ConBase, ValorParametroReadsTheCodeAsAValue) {
    SeamRecorder rec;
    gcnBD.Execute("insert into Parametro (cCodParam, nmonto1) values ('O''X', 7)");
    auto filas = [] { return gcnBD.Execute("select count(*) as n from Parametro")["n"].toInt(); };
    const qint64 antes = filas();
    EXPECT_EQ(ValorParametro("O'X"), engine::Decimal::fromRaw(7, 0));  // its own row
    for (const char* codigo : {"x' OR '1'='1", "'; DELETE FROM Parametro --", "IGV'; DROP TABLE Parametro --"})
        EXPECT_EQ(ValorParametro(codigo), engine::Decimal()) << codigo;
    EXPECT_EQ(filas(), antes);
    EXPECT_TRUE(rec.shown.empty());  // no query failed
}

TEST_F(ConBase, CabeceraImpresionLoadsInOrderWithAnEmptyLastEntry) {
    SeamRecorder rec;
    gasCabecera = QStringList{"previa"};
    gcnBD.Execute("delete from CABECERA_IMPRESION");
    CargarCabeceraImpresion();
    EXPECT_EQ(gasCabecera, QStringList{"previa"});  // no rows: left as it was
    gcnBD.Execute("insert into CABECERA_IMPRESION (nLinea, sCabeDescripcion) values (2, ' RUC 20123456789 ')");
    gcnBD.Execute("insert into CABECERA_IMPRESION (nLinea, sCabeDescripcion) values (1, 'QUORVANEX SAC')");
    gcnBD.Execute("insert into CABECERA_IMPRESION (nLinea, sCabeDescripcion) values (3, NULL)");
    CargarCabeceraImpresion();
    EXPECT_EQ(gasCabecera, QStringList({"QUORVANEX SAC", "RUC 20123456789", "", ""}));
    EXPECT_TRUE(rec.shown.empty());
}

TEST(ExisteArchivo, FileFoundOrMessage) {
    CarpetaPrueba carpeta(false);
    QFile f(carpeta.archivo("clientes.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SeamRecorder rec;
    EXPECT_TRUE(ExisteArchivo(db::Value("  " + carpeta.archivo("clientes.mdb") + " "), "No existe"));
    EXPECT_TRUE(ExisteArchivo(db::Value(carpeta.archivo("*.mdb")), "No existe"));
    EXPECT_TRUE(rec.shown.empty());
    rec.answer(MsgAnswer::Ok).answer(MsgAnswer::Ok);
    EXPECT_FALSE(ExisteArchivo(db::Value(carpeta.archivo("otro.mdb")), "No existe la base de clientes"));
    EXPECT_FALSE(ExisteArchivo(db::Value(""), "Falta la ruta"));
    EXPECT_EQ(rec.texts(), QStringList({"No existe la base de clientes", "Falta la ruta"}));
}
