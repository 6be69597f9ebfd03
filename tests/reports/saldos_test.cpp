// The balances definition: a row without a previous balance, and the demo
// folder's warehouse stock run through the runner, rows shaped as the
// balances procedure returns them.
#include "fixture.h"
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "reports/cMANReporte.h"
#include "reports/frmManReporte.h"
#include "support/demo_folder.h"
#include "support/seam_recorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

TEST(Saldos, NoPreviousBalancePrintsReceiptsLessIssues) {
    std::vector<db::ColumnInfo> cols = {{"cCodLinea"}, {"vDscLinea"}, {"cCodidart"}, {"descarticulo"}, {"unidmed"},
                                        {"saldoanterior", db::adNumeric}, {"entradas", db::adNumeric}, {"salidas", db::adNumeric}};
    db::Recordset rs = db::Recordset::fromRows(
        cols, {{"01", "ABARROTES", "01.01.1", "ACEITE VEGETAL", "LT", db::Null, dec("10.50"), dec("3.25")},
               {"01", "ABARROTES", "01.01.2", "ACEITE DE OLIVA", "LT", dec("1000.00"), dec("0.00"), dec("1250.75")}});
    DatosReporte d = enlazar(cargarDefinicion("rptSaldos"), rs);
    d.parametros = {QStringLiteral("Todos")};
    const Reporte r(d);
    EXPECT_EQ(r.celda(0, 3), "");
    EXPECT_EQ(r.celda(0, 6), "7.25");
    EXPECT_EQ(r.celda(1, 6), "-250.75");
    EXPECT_TRUE(r.textos(1).contains("Almacén: Todos"));
    EXPECT_TRUE(r.textos(1).contains("Línea 01 - ABARROTES"));
}

TEST(Saldos, DemoWarehouseStockPreviews) {
    QTemporaryDir dir;
    CrearCarpetaDemo(dir.path().toStdString());
    gsCarpetaAplicacion = dir.path();
    db::setApplicationFolder(dir.path());
    ASSERT_TRUE(clsDBAdmin::AbrirBD(
        gcnBD, QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=%1;Data Source=(embedded)")
                   .arg(engine::kMainCatalogue)));
    db::Recordset rs;
    ASSERT_TRUE(clsDBAdmin::EjecutarConsulta(
        gcnBD,
        "SELECT a.cCodLinea, l.vDscLinea, a.cCodCatal AS cCodidart, a.vDscartic AS descarticulo, u.vDscCrta AS unidmed, "
        "aa.nStockAl AS saldoanterior, CAST(0 AS numeric(18,2)) AS entradas, CAST(0 AS numeric(18,2)) AS salidas "
        "FROM ArticuloAlmacen aa JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
        "JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida "
        "WHERE aa.cCodAlmac = '01' AND a.bSwCtrlStck = 1 ORDER BY a.cCodLinea, a.cCodCatal",
        rs, 1));
    const int filas = rs.RecordCount();
    ASSERT_GT(filas, 50);

    SeamRecorder seams;
    cMANReporte runner;
    ASSERT_TRUE(runner.Imprimir_Reporte(QStringLiteral("rptSaldos"), rs, "rptSaldos", "rptSaldos", 1, 9, true,
                                        {QStringLiteral("ALMACEN CENTRAL")}));
    const Reporte& r = runner.vista()->reporte();
    int detalles = 0;
    for (const auto& b : r.bandas()) detalles += b.tipo == Reporte::Banda::Detalle;
    EXPECT_EQ(detalles, filas);
    const QStringList t = r.textos(1);
    EXPECT_TRUE(t.contains("Almacén: ALMACEN CENTRAL"));
    EXPECT_TRUE(t.contains("Línea 01 - ABARROTES"));
    EXPECT_TRUE(t.contains("ACEITE VEGETAL"));
    db::Recordset stock;
    ASSERT_TRUE(clsDBAdmin::EjecutarConsulta(
        gcnBD, "SELECT CAST(nStockAl AS int) FROM ArticuloAlmacen WHERE cCodArtic = '000007' AND cCodAlmac = '01'", stock, 0));
    QString miles = QString::number(stock.Fields(0).Value().toInt());   // 91310 -> "91,310.00"
    for (int i = int(miles.size()) - 3; i > 0; i -= 3) miles.insert(i, ',');
    EXPECT_TRUE(t.contains(miles + ".00")) << "the demo's central stock of 01.01.1: " << miles.toStdString();
    delete runner.vista();
    clsDBAdmin::CerrarBD(gcnBD);
    gsCarpetaAplicacion.clear();
}

}  // namespace
