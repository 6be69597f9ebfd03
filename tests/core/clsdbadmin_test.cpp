#include "db/carpeta_prueba.h"
#include "db/qt_print.h"
#include "support/seam_recorder.h"

#include "core/clsDBAdmin.h"

TEST(clsDBAdmin, QueriesAndTheTwoWaysOfReportingErrors) {
    CarpetaPrueba carpeta;
    db::setApplicationFolder(carpeta.path());
    SeamRecorder rec;
    db::Connection cn;
    ASSERT_TRUE(clsDBAdmin::AbrirBD(cn, CarpetaPrueba::conexion()));
    EXPECT_EQ(cn.ConnectionTimeout(), 60);
    EXPECT_EQ(cn.CommandTimeout(), 0);

    db::Recordset rs;
    QString sError = "previo";
    EXPECT_TRUE(clsDBAdmin::EjecutarConsulta(cn, "select * from Parametro where cCodParam = 'NADA'", rs, 0, sError));
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(sError, "");

    const QString malo = "select from Parametro";
    EXPECT_FALSE(clsDBAdmin::EjecutarConsulta(cn, malo, rs, 1, sError));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(sError.endsWith(" - " + malo)) << sError.toStdString();
    EXPECT_TRUE(rec.shown.empty());

    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(clsDBAdmin::EjecutarConsulta(cn, malo, rs, 0, sError));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
    EXPECT_TRUE(rec.shown[0].text.endsWith(" - " + malo));
    EXPECT_EQ(sError, "");

    EXPECT_TRUE(clsDBAdmin::EjecutarSentencia(cn, "update Parametro set nmonto1 = 19 where cCodParam = 'IGV'", 0));
    EXPECT_EQ(cn.Execute("select nmonto1 from Parametro where cCodParam = 'IGV'")["nmonto1"].toDouble(), 19.0);
    EXPECT_FALSE(clsDBAdmin::EjecutarSentencia(cn, "update NoHay set x = 1", 1, sError));
    EXPECT_EQ(sError, "Invalid object name 'NoHay'. - update NoHay set x = 1");

    clsDBAdmin::CerrarBD(cn);
    EXPECT_EQ(cn.State(), 0);
    clsDBAdmin::CerrarBD(cn);  // twice, and never opened: silent
    db::Connection nunca;
    clsDBAdmin::CerrarBD(nunca);
    EXPECT_EQ(rec.shown.size(), 1u);
}

TEST(clsDBAdmin, AbrirBDShowsTheDriverMessageOnFailure) {
    CarpetaPrueba vacia(false);
    db::setApplicationFolder(vacia.path());
    SeamRecorder rec;
    rec.answer(MsgAnswer::Ok);
    db::Connection cn;
    EXPECT_FALSE(clsDBAdmin::AbrirBD(cn, CarpetaPrueba::conexion("Kordalmen", "SERVIDOR01")));
    EXPECT_EQ(rec.texts(), QStringList{"[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."});
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
}

TEST(clsDBAdmin, AbrirRecordsetEstaticoLeavesErrorsToTheCaller) {
    CarpetaPrueba carpeta;
    db::Connection cn = carpeta.abrir();
    SeamRecorder rec;
    EXPECT_EQ(AbrirRecordsetEstatico("select cCodParam from Parametro where cCodParam = 'IGV'", cn).RecordCount(), 1);
    EXPECT_THROW(AbrirRecordsetEstatico("select * from NoHay", cn), db::Error);
    EXPECT_TRUE(rec.shown.empty());
}
