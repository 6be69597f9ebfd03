#include "db/carpeta_prueba.h"
#include "db/qt_print.h"
#include "support/seam_recorder.h"

#include "core/globals.h"
#include "core/numeracion.h"

class Numeracion : public ::testing::Test {
protected:
    void SetUp() override {
        gcnBD = carpeta.abrir();
        serie = gcnBD.Execute("select right(cast(year(getdate()) as char(4)),3) as s")["s"].text();
        const int anterior = (serie.toInt() + 999) % 1000;
        serieAnterior = QStringLiteral("%1").arg(anterior, 3, 10, QLatin1Char('0'));
    }
    void TearDown() override { gcnBD = db::Connection(); }
    void movimiento(int tipo, const QString& codigo) {
        gcnBD.Execute(QStringLiteral("insert into MovAlmacen (nTipMov, cCodMovAl) values (%1, '%2')").arg(tipo).arg(codigo));
    }
    CarpetaPrueba carpeta;
    QString serie, serieAnterior;
};

TEST_F(Numeracion, EachKindStartsAtOneInTheYearsSeries) {
    ASSERT_EQ(serie.size(), 3);
    for (int tipo = 1; tipo <= 4; ++tipo) EXPECT_EQ(SiguienteCodigo(tipo), serie + "0000001") << tipo;
}

TEST_F(Numeracion, IncomingAndOutgoingMovementsHaveSeparateSequences) {
    movimiento(1, serie + "0000025");
    movimiento(1, serie + "0000007");
    EXPECT_EQ(SiguienteCodigo(3), serie + "0000026");
    EXPECT_EQ(SiguienteCodigo(4), serie + "0000001");
    movimiento(2, serie + "0000003");
    EXPECT_EQ(SiguienteCodigo(4), serie + "0000004");
    EXPECT_EQ(SiguienteCodigo(3), serie + "0000026");
}

TEST_F(Numeracion, CodesOfEarlierYearsAreIgnored) {
    gcnBD.Execute("insert into SolicitudInterna (cCodSolInt) values ('" + serieAnterior + "0000099')");
    gcnBD.Execute("insert into OrdenCompra (cCodOComp) values ('" + serieAnterior + "0000500')");
    movimiento(1, serieAnterior + "0000040");
    EXPECT_EQ(SiguienteCodigo(1), serie + "0000001");
    EXPECT_EQ(SiguienteCodigo(2), serie + "0000001");
    EXPECT_EQ(SiguienteCodigo(3), serie + "0000001");
    gcnBD.Execute("insert into SolicitudInterna (cCodSolInt) values ('" + serie + "0000012')");
    EXPECT_EQ(SiguienteCodigo(1), serie + "0000013");
}

TEST_F(Numeracion, UnknownKindReportsAndFails) {
    SeamRecorder rec;
    rec.answer(MsgAnswer::Ok);
    EXPECT_THROW(SiguienteCodigo(9), db::Error);
    EXPECT_EQ(rec.shown.size(), 1u);
}
