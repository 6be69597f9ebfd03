// The four report dialogs on the demo folder: their procedures' rows fill
// each definition, the valued kardex closes at the warehouse stock times its
// cost, the dialogs tell their checks and empty results, and a small valued
// kardex printed to PDF reads back as the expected lines.
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "reports/Definicion.h"
#include "reports/Reporte.h"
#include "reports/frmManReporte.h"
#include "rptkardex/ReglasInformesStock.h"
#include "rptkardex/frmRptKardex.h"
#include "rptkardex/frmRptKardexTotales.h"
#include "rptkardex/frmRptListaPrecios.h"
#include "rptkardex/frmRptSaldos.h"
#include "support/corpus_reader.h"
#include "support/demo_suite.h"
#include "support/seam_recorder.h"
#include "widgets/codecombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rptkardex;
using reports::frmManReporte;

namespace {

class Demo : public DemoCompartida {
protected:
    static void SetUpTestSuite() {
        DemoCompartida::SetUpTestSuite();
        gsPersonalId = QStringLiteral("000001");
    }
    // One at a time: a preview takes its own top-level children with it.
    void TearDown() override {
        while (frmManReporte* v = vista()) delete v;
    }
    static db::Recordset filas(const QString& sql) { return AbrirRecordsetEstatico(sql, gcnBD); }
    // The first article of warehouse 01 with card rows, and its stock.
    static db::Recordset tarjeta() {
        return filas("SELECT TOP 1 aa.cCodArtic, aa.nStockAl, aa.nCostoArt, a.vDscartic FROM ArticuloAlmacen aa "
                     "JOIN Articulo a ON a.cCodArtic = aa.cCodArtic WHERE aa.cCodAlmac = '01' AND aa.nStockAl > 0 "
                     "AND EXISTS (SELECT 1 FROM Kardex k WHERE k.cCodArtic = aa.cCodArtic AND k.cCodAlmac = '01') "
                     "ORDER BY aa.cCodArtic");
    }
    static frmManReporte* vista() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<reports::frmManReporte*>(w)) return v;
        return nullptr;
    }
};

QString desde() { return QDate(2000, 1, 1).toString("yyyyMMdd"); }
QString hasta() { return QDate::currentDate().addDays(1).toString("yyyyMMdd"); }

// Every {ado.} field of each definition (and of the dialog's selection
// formula) is a column of its procedure's rows on the demo data.
TEST_F(Demo, DefinitionFieldsAreColumnsOfTheirProcedure) {
    const QString art = tarjeta().Fields(0).text().trimmed();
    const struct {
        const char* reporte;
        QString llamada;
        QString seleccion;
    } casos[] = {
        {"rptKardexNew2",
         "usp_log_kardex_rep2 '" + desde() + " 00:00:00', '" + hasta() + " 23:59:59', '01', '*', 3, '*', '*', '*', '*', '*', 3",
         "({ado.TipMov} = 'I' or {ado.TipMov} = 'S' or {ado.TipMov} = 'X') and {ado.Descont} = False"},
        {"rptKardexValorizado", "usp_Log_Kardex_valorizado_rep '" + desde() + "', '" + hasta() + "', '*', '*', 3, '01', 3, '*'",
         "{ado.bFlagDesc} = False"},
        {"rptKardexTotal", "usp_Log_KardexTot_Rep '" + desde() + "', '" + hasta() + "', '000001', '" + art + "', '01'", ""},
        {"rptSaldos", "usp_Log_Saldos '" + desde() + "', '" + hasta() + "', '*', '000001', 1, 0, '*'", ""},
        {"rptListaPrecios", SqlProductos(ListaProductos::Precios, {}, "ADMIN"), SeleccionProductos(ListaProductos::Precios, true)},
        {"rptArticulosInventario", SqlProductos(ListaProductos::Inventario, {}, "ADMIN"),
         SeleccionProductos(ListaProductos::Inventario, false)},
        {"rptArticulosEnsamblados", SqlProductos(ListaProductos::Recetas, {}, "ADMIN"),
         SeleccionProductos(ListaProductos::Recetas, false)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.reporte);
        db::Recordset rs = filas(c.llamada);
        EXPECT_GT(rs.RecordCount(), 0);
        const QStringList columnas = rs.fieldNames();
        EXPECT_NO_THROW(reports::cargarDefinicion(QString::fromUtf8(c.reporte)).validarCampos(columnas));
        for (const QString& campo : reports::camposDeTexto(c.seleccion)) EXPECT_TRUE(columnas.contains(campo)) << campo.toStdString();
    }
}

// Every call of these procedures that the client sends runs on the demo data.
TEST_F(Demo, CorpusCallsRun) {
    int corridas = 0;
    for (const auto& e : kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql")) {
        const QString sql = QString::fromStdString(e.sql);
        if (!sql.contains(QRegularExpression("^(usp_log_kardex_rep2|usp_Log_Kardex_valorizado_rep|usp_Log_KardexTot_Rep|usp_Log_Saldos|"
                                                       "usp_Log_ArticulosPrecios_Rep|usp_Log_ArticulosInventario_Rep|"
                                                       "usp_Log_ArticulosEnsamblado) ")))
            continue;
        SCOPED_TRACE(e.id);
        EXPECT_NO_THROW(filas(sql));
        ++corridas;
    }
    EXPECT_EQ(corridas, 13);
}

// The valued kardex of every card of warehouse 01 up to today closes at the
// warehouse row's stock and at the card's value (the sum of its row values)
// to the cent; stock x average cost agrees within the average's 4-decimal
// rounding (stock x 0.00005, a few soles on a card kept in grams). The
// report's article footer shows the same value.
TEST_F(Demo, ValuedKardexClosesAtWarehouseStockTimesCost) {
    db::Recordset rs = filas("usp_Log_Kardex_valorizado_rep '" + desde() + "', '" + hasta() + "', '*', '*', 3, '01', 3, '*'");
    QMap<QString, std::pair<engine::Decimal, engine::Decimal>> cierre;   // article: stock, value of its last row
    for (; !rs.Eof(); rs.MoveNext())
        cierre[rs.Fields("cCodArtic").text().trimmed()] = {rs.Fields("nStockSaldo").Value().toDecimal(),
                                                          rs.Fields("nValorSaldo").Value().toDecimal()};
    db::Recordset aa = filas("SELECT aa.cCodArtic, aa.nStockAl, aa.nCostoArt, (SELECT SUM(k.nValorMov) FROM Kardex k "
                             "WHERE k.cCodArtic = aa.cCodArtic AND k.cCodAlmac = '01') FROM ArticuloAlmacen aa "
                             "WHERE aa.cCodAlmac = '01' "
                             "AND EXISTS (SELECT 1 FROM Kardex k WHERE k.cCodArtic = aa.cCodArtic AND k.cCodAlmac = '01')");
    ASSERT_GT(aa.RecordCount(), 20);
    int comparadas = 0;
    for (; !aa.Eof(); aa.MoveNext(), ++comparadas) {
        const QString art = aa.Fields(0).text().trimmed();
        SCOPED_TRACE(art.toStdString());
        ASSERT_TRUE(cierre.contains(art));
        const engine::Decimal stock = aa.Fields(1).Value().toDecimal(), costo = aa.Fields(2).Value().toDecimal();
        EXPECT_EQ(cierre[art].first.rescaled(4).toString(), stock.rescaled(4).toString());
        const engine::Decimal valor = cierre[art].second.rescaled(2);
        EXPECT_EQ(valor.toString(), aa.Fields(3).Value().toDecimal().rescaled(2).toString());
        engine::Decimal diferencia = valor - engine::Decimal::multiply(stock, costo, 2);
        if (diferencia < engine::Decimal::fromInt(0)) diferencia = -diferencia;
        engine::Decimal tope = engine::Decimal::multiply(stock, engine::Decimal::fromRaw(5, 5), 2) +
                               engine::Decimal::fromRaw(1, 2);
        if (tope < engine::Decimal::fromInt(0)) tope = -tope;   // a negative balance
        EXPECT_LE(diferencia, tope) << valor.toString() << " vs " << stock.toString() << " x " << costo.toString();
    }
    EXPECT_EQ(comparadas, aa.RecordCount());

    // one card through the report: its footer's closing value
    db::Recordset t = tarjeta();
    const QString art = t.Fields(0).text().trimmed();
    const std::string esperado =
        filas("SELECT SUM(nValorMov) FROM Kardex WHERE cCodAlmac = '01' AND cCodArtic = '" + art + "'")
            .Fields(0).Value().toDecimal().rescaled(2).toString();
    db::Recordset una = filas("usp_Log_Kardex_valorizado_rep '" + desde() + "', '" + hasta() + "', '*', '" + art + "', 3, '01', 3, '*'");
    const reports::Reporte r(reports::enlazar(reports::cargarDefinicion("rptKardexValorizado"), una));
    const int colValor = int(r.datos().definicion.columnas.size()) - 1;
    bool visto = false;
    for (const auto& b : r.bandas())
        if (b.tipo == reports::Reporte::Banda::PieGrupo && b.nivel == 1) {
            EXPECT_EQ(r.totales(b.totales)[size_t(colValor)].rescaled(2).toString(), esperado);
            visto = true;
        }
    EXPECT_TRUE(visto);
}

TEST_F(Demo, KardexDialogChecksThenReports) {
    SeamRecorder seams;
    frmRptKardex w;
    ASSERT_GT(w.cboALmacen->count(), 0);
    EXPECT_EQ(w.cboALmacen->currentText(), w.cboALmacen->currentText().toUpper());
    EXPECT_FALSE(w.cboTipoTransaccion->isEnabled());
    w.optIngresos->setChecked(true);
    EXPECT_TRUE(w.cboTipoTransaccion->isEnabled());
    EXPECT_EQ(w.cboTipoTransaccion->codigoActual(), "00");
    w.optMovTodos->setChecked(true);
    EXPECT_EQ(w.cboTipoTransaccion->count(), 0);

    // a line restricts the sub-lines to its own
    w.optLinea->setChecked(true);
    w.cboLinea->setCurrentIndex(0);
    emit w.cboLinea->activated(0);
    const QString linea = w.cboLinea->codigoActual();
    db::Recordset subs = AbrirRecordsetEstatico(SqlSubLineasCombo(linea), gcnBD);
    EXPECT_EQ(w.cboSubLinea->count(), subs.RecordCount());

    w.optCliente->setChecked(true);
    seams.answer(MsgAnswer::Ok);
    w.Generar();
    ASSERT_EQ(seams.shown.size(), 1u);
    EXPECT_EQ(seams.shown[0].text, "Debe seleccionar un Cliente");
    EXPECT_EQ(seams.shown[0].title, "Mensaje");
    EXPECT_EQ(seams.shown[0].icon, MsgIcon::Information);

    // a period before any movement: nothing to report
    w.optCpTodos->setChecked(true);
    w.optLinTodas->setChecked(true);
    w.dtpFechaInicio->setDate(QDate(2001, 1, 1));
    w.dtpFechaFin->setDate(QDate(2001, 2, 1));
    seams.answer(MsgAnswer::Ok);
    w.Generar();
    ASSERT_EQ(seams.shown.size(), 2u);
    EXPECT_EQ(seams.shown[1].text, "No existen datos para su consulta.");
    EXPECT_EQ(vista(), nullptr);

    // this year's movements of the first warehouse in the preview
    w.dtpFechaInicio->setDate(QDate(2000, 1, 1));
    w.dtpFechaFin->setDate(QDate::currentDate());
    w.Generar();
    EXPECT_EQ(seams.shown.size(), 2u);
    frmManReporte* v = vista();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "rptKardexNew2");
    EXPECT_GT(v->reporte().filasVisibles().size(), 0u);
    EXPECT_TRUE(v->reporte().textos(1).join("\n").contains("Almacén: " + w.cboALmacen->currentText()));
    EXPECT_TRUE(w.cmdGenerar->isVisibleTo(&w));
    EXPECT_FALSE(w.barra->isVisibleTo(&w));
}

TEST_F(Demo, ValuedAndTotalsDialogsReport) {
    SeamRecorder seams;
    frmRptKardex v(true);
    EXPECT_EQ(v.windowTitle(), "Reporte Kardex Valorizado");
    v.dtpFechaInicio->setDate(QDate(2000, 1, 1));
    v.Generar();
    ASSERT_NE(vista(), nullptr);
    EXPECT_EQ(vista()->windowTitle(), "rptKardexValorizado");
    EXPECT_EQ(vista()->reporte().datos().orientacion, reports::Orientacion::Horizontal);
    delete vista();

    frmRptKardexTotales t;
    t.DTPFechaFin->setDate(QDate(2026, 3, 31));
    EXPECT_EQ(t.dtpFechaInicio->date(), QDate(2025, 4, 30));
    seams.answer(MsgAnswer::Ok);
    t.Generar();
    ASSERT_EQ(seams.texts(), QStringList{"Debe seleccionar un Articulo"});
    db::Recordset c = tarjeta();
    t.txtCodInterno->setText(c.Fields(0).text().trimmed());
    t.txtNombre->setText(c.Fields(3).text().trimmed());
    t.DTPFechaFin->setDate(QDate::currentDate());
    t.Generar();
    ASSERT_NE(vista(), nullptr);
    EXPECT_EQ(vista()->windowTitle(), "rptKardex_Totales");
    EXPECT_EQ(vista()->reporte().filasVisibles().size(), 12u);
}

TEST_F(Demo, BalancesDialogPrintsTextOrReport) {
    SeamRecorder seams;
    frmRptSaldos w;
    w.optAlmacen->setChecked(true);
    seams.answer(MsgAnswer::Ok);
    w.Generar();
    ASSERT_EQ(seams.texts(), QStringList{"Seleccione almacen"});
    w.lstAlmacen->setCodigoActual("01");
    w.dtpFechaInicio->setDate(QDate(2000, 1, 1));
    w.chkModoTexto->setChecked(true);
    QStringList impreso;
    frmRptSaldos::setImpresoraTexto([&](const QStringList& l) { impreso = l; });
    w.Generar();
    frmRptSaldos::setImpresoraTexto({});
    ASSERT_GT(impreso.size(), 10);
    EXPECT_TRUE(impreso.contains("          LISTADO DE SALDOS"));
    EXPECT_TRUE(impreso.contains("Almacen     : " + w.lstAlmacen->currentText()));
    EXPECT_EQ(vista(), nullptr);
    w.chkModoTexto->setChecked(false);
    w.Generar();
    ASSERT_NE(vista(), nullptr);
    EXPECT_TRUE(vista()->reporte().textos(1).contains("Almacén: " + w.lstAlmacen->currentText()));
}

// The product lists: a line must be chosen under "Linea:"; discontinued
// articles stay out unless ticked; each list goes to its own definition.
TEST_F(Demo, ProductListsReport) {
    SeamRecorder seams;
    frmRptListaPrecios w(ListaProductos::Precios);
    EXPECT_FALSE(w.cboLinea->isEnabled());
    w.optLinea->setChecked(true);
    EXPECT_TRUE(w.cboLinea->isEnabled());
    seams.answer(MsgAnswer::Ok);
    w.Generar();
    ASSERT_EQ(seams.texts(), QStringList{"Debe de seleccionar una Familia"});
    w.optTodas->setChecked(true);
    EXPECT_EQ(w.cboLinea->currentIndex(), -1);
    // two articles for sale discontinued for this test
    const QString marcar = "UPDATE Articulo SET bFlagDesc = %1 WHERE cCodArtic IN (SELECT TOP 2 cCodArtic FROM Articulo "
                           "WHERE bFlagVenta = 1 AND cCodLinea <> '000' ORDER BY cCodArtic)";
    gcnBD.Execute(marcar.arg(1));
    const db::Recordset todas = filas(SqlProductos(ListaProductos::Precios, {}, "ADMIN"));
    int descontinuados = 0;
    for (int k = 0; k < todas.RecordCount(); ++k) descontinuados += todas.valueAt(k, todas.fieldIndex("bFlagDesc")).toBool();
    ASSERT_EQ(descontinuados, 2);
    w.Generar();
    ASSERT_NE(vista(), nullptr);
    EXPECT_EQ(vista()->windowTitle(), "rptListaPrecios");
    EXPECT_EQ(int(vista()->reporte().filasVisibles().size()), todas.RecordCount() - descontinuados);
    delete vista();
    w.chkDescontinuados->setChecked(true);
    w.Generar();
    ASSERT_NE(vista(), nullptr);
    EXPECT_EQ(int(vista()->reporte().filasVisibles().size()), todas.RecordCount());
    delete vista();
    gcnBD.Execute(marcar.arg(0));

    for (ListaProductos l : {ListaProductos::Inventario, ListaProductos::Recetas}) {
        frmRptListaPrecios otra(l);
        otra.Generar();
        ASSERT_NE(vista(), nullptr);
        EXPECT_EQ(vista()->windowTitle(), DefinicionProductos(l));
        delete vista();
    }
}

// A report dialog opens centred in the main window's work area.
TEST_F(Demo, DialogOpensCentred) {
    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    QMdiSubWindow* marco = area.addSubWindow(new frmRptSaldos);
    marco->show();
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    const QPoint centro = marco->geometry().center(), esperado = area.viewport()->rect().center();
    EXPECT_LE((centro - esperado).manhattanLength(), 2) << centro.x() << "," << centro.y();
}

// A valued kardex of two cards in PDF, read back as text.
TEST(Pdf, ValuedKardexReadsBack) {
    std::vector<db::ColumnInfo> cols;
    for (const char* c : {"cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal", "vDscartic", "UM", "vDscAlmac", "dtFechaMov",
                          "TipMov", "cDscTrans", "cCodMovAl"})
        cols.push_back({c});
    cols[7].type = db::adDBTimeStamp;
    for (const char* c : {"nCantIngreso", "nCantSalida", "nCostoUnit", "nValorIngreso", "nValorSalida", "nStockSaldo",
                          "nCostoPromedio", "nValorSaldo"})
        cols.push_back({c, db::adNumeric});
    cols.push_back({"bFlagDesc", db::adBoolean});
    const auto d = [](const char* s) { return db::Value(*engine::Decimal::parse(s)); };
    const auto fila = [&](const char* art, const char* nombre, QDate f, const char* tip, const char* tra, const char* doc,
                          const char* ci, const char* cs, const char* cu, const char* vi, const char* vs, const char* st,
                          const char* pr, const char* vt) {
        return std::vector<db::Value>{"01", "ABARROTES", art, QString("01.01.") + art[5], nombre, "KG", "ALMACEN CENTRAL", f,
                                      tip, tra, doc, d(ci), d(cs), d(cu), d(vi), d(vs), d(st), d(pr), d(vt), false};
    };
    db::Recordset rs = db::Recordset::fromRows(
        cols, {fila("000010", "ARROZ", {2026, 1, 1}, "X", "SALDO ANTERIOR", "", "0", "0", "2.0000", "0", "0", "1000.00",
                    "2.0000", "2000.00"),
               fila("000010", "ARROZ", {2026, 1, 10}, "S", "VENTA", "0260000001", "0", "30", "2.0000", "0", "60.00",
                    "970.00", "2.0000", "1940.00"),
               fila("000010", "ARROZ", {2026, 1, 15}, "I", "COMPRA", "0260000001", "50", "0", "2.6000", "130.00", "0",
                    "1020.00", "2.0294", "2070.00"),
               fila("000011", "AZUCAR", {2026, 1, 20}, "I", "COMPRA", "0260000002", "10.125", "0", "3.5000", "35.44", "0",
                    "10.125", "3.5002", "35.44")});
    reports::DatosReporte datos = reports::enlazar(reports::cargarDefinicion("rptKardexValorizado"), rs);
    datos.fecha = QDateTime(QDate(2026, 2, 3), QTime(9, 30));
    datos.usuario = "ADMIN";
    datos.seleccion = "{ado.bFlagDesc} = False";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("k.pdf");
    reports::Reporte(datos).guardarPdf(pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList lineas;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!l.trimmed().isEmpty()) lineas << l.simplified();
    const QStringList esperadas = {
        "Línea 01 - ABARROTES",
        "01.01.0 ARROZ (KG) Almacén: ALMACEN CENTRAL",
        "01/01/2026 X SALDO ANTERIOR 0.00 0.00 2.0000 0.00 0.00 1,000.00 2.0000 2,000.00",
        "10/01/2026 S VENTA 0260000001 0.00 30.00 2.0000 0.00 60.00 970.00 2.0000 1,940.00",
        "15/01/2026 I COMPRA 0260000001 50.00 0.00 2.6000 130.00 0.00 1,020.00 2.0294 2,070.00",
        "Total 01.01.0 50.00 30.00 130.00 60.00 1,020.00 2,070.00",
        "20/01/2026 I COMPRA 0260000002 10.125 0.00 3.5000 35.44 0.00 10.125 3.5002 35.44",
        "Total 01.01.1 10.125 0.00 35.44 0.00 10.125 35.44",
        // a line and the report close at the sum of their articles' closings
        "Total línea 01 60.125 30.00 165.44 60.00 1,030.125 2,105.44",
        "Total general 60.125 30.00 165.44 60.00 1,030.125 2,105.44",
    };
    for (const QString& e : esperadas) EXPECT_TRUE(lineas.contains(e)) << e.toStdString() << "\n" << lineas.join("\n").toStdString();
}

}  // namespace
