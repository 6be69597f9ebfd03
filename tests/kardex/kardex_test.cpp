// The stock tools: the kardex update's action codes and checks, the
// reprocessing runs' statements and progress, and both windows on the demo
// folder through the seams.
#include "lineas/fixture.h"

#include "kardex/ProcesoKardex.h"
#include "kardex/VentanasKardex.h"
#include "kardex/frmprocesakardex.h"
#include "kardex/frmreproceso.h"
#include "lineas/ListaPaginada.h"
#include "lineas/frmBusquedaCliente.h"

#include "core/sqltext.h"
#include "login/AperturasMenu.h"
#include "widgets/codecombo.h"
#include "widgets/datepicker.h"
#include "widgets/reportlist.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

namespace {

// ---- rules without widgets ----

struct CasoAccion {
    // Checks the kardex tools without widgets and then on the demo folder. The rules tested are
    // the action code and values chosen from the ticked filters, the order of the filter checks,
    // and the statements, labels and progress of each reprocessing run. The window tests drive
    // frmprocesakardex and frmreproceso through the fixture's message recorder. rec answers each
    // box in queued order and records what was shown, and onModal answers each dialog. Other tests
    // compare stock, issue and account figures before and after a run.
    bool alm, art, lin, sub;
    int accion;
    const char *almacen, *articulo, *linea, *sublinea;
};
// Each case ticks a set of filters and expects one action code and only the values of the filters
// that count.
class AccionesKardex : public ::testing::TestWithParam<CasoAccion> {};
TEST_P(AccionesKardex, TheFiltersGiveTheActionAndOnlyItsValues) {
    const CasoAccion& c = GetParam();
    // Every value is filled in, so only the ticks decide which values reach the call.
    FiltrosKardex f{c.alm, QStringLiteral("02"), c.art, QStringLiteral("01.01.1"), QStringLiteral("000007"),
                    c.lin, QStringLiteral("01"), c.sub, QStringLiteral("01.01")};
    ASSERT_EQ(ValidarFiltrosKardex(f), QString());
    // The expected call carries the ticked filters' values and empty text for the rest.
    const LlamadaKardex esperada{c.accion, QString::fromUtf8(c.almacen), QString::fromUtf8(c.articulo),
                                 QString::fromUtf8(c.linea), QString::fromUtf8(c.sublinea)};
    const LlamadaKardex dada = ElegirLlamadaKardex(f);
    EXPECT_EQ(dada.accion, esperada.accion);
    // On a mismatch the four values are printed with '|' between them.
    EXPECT_TRUE(dada == esperada) << dada.almacen.toStdString() << "|" << dada.articulo.toStdString() << "|"
                                  << dada.linea.toStdString() << "|" << dada.sublinea.toStdString();
}
// Ticking the warehouse adds one to the action of the same other ticks: line alone is 4, warehouse
// and line is 5. A ticked article overrides line and subline, whose values are then dropped; with
// the warehouse the action is 3.
INSTANTIATE_TEST_SUITE_P(
    Kardex, AccionesKardex,
    ::testing::Values(CasoAccion{true, true, true, true, 3, "02", "000007", "", ""},
                      CasoAccion{true, true, false, false, 3, "02", "000007", "", ""},
                      CasoAccion{true, false, true, true, 9, "02", "", "01", "01.01"},
                      CasoAccion{true, false, true, false, 5, "02", "", "01", ""},
                      CasoAccion{true, false, false, true, 7, "02", "", "", "01.01"},
                      CasoAccion{true, false, false, false, 1, "02", "", "", ""},
                      CasoAccion{false, true, true, false, 2, "", "000007", "", ""},
                      CasoAccion{false, false, true, true, 8, "", "", "01", "01.01"},
                      CasoAccion{false, false, true, false, 4, "", "", "01", ""},
                      CasoAccion{false, false, false, true, 6, "", "", "", "01.01"},
                      CasoAccion{false, false, false, false, 0, "", "", "", ""}));

// With every filter ticked and no value given, the check names the first missing one in the order
// warehouse, article, line, subline. It moves on only when that value is given.
TEST(ChecksKardex, EachTickedFilterNeedsItsValueInOrder) {
    FiltrosKardex f{true, "", true, "", "", true, "", true, ""};
    const char* esperados[] = {"Debe Seleccionar un almacén para procesar", "Debe Seleccionar un artículo para procesar",
                               "Debe Seleccionar un Linea para procesar", "Debe Seleccionar un Sub-Linea para procesar"};
    EXPECT_EQ(ValidarFiltrosKardex(f), QString::fromUtf8(esperados[0]));
    f.almacen = "01";
    EXPECT_EQ(ValidarFiltrosKardex(f), QString::fromUtf8(esperados[1]));
    // Typing the article code is not enough; the check waits for the internal code that a lookup
    // fills in.
    f.codigo = "01.01.1";   // typed but not looked up: no internal code yet
    EXPECT_EQ(ValidarFiltrosKardex(f), QString::fromUtf8(esperados[1]));
    f.articulo = "000007";
    EXPECT_EQ(ValidarFiltrosKardex(f), QString::fromUtf8(esperados[2]));
    f.linea = "01";
    EXPECT_EQ(ValidarFiltrosKardex(f), QString::fromUtf8(esperados[3]));
    f.sublinea = "01.01";
    EXPECT_EQ(ValidarFiltrosKardex(f), QString());
}

// Collects the progress values of a run's steps, in order.
QList<int> progresos(const QList<PasoReproceso>& pasos) {
    QList<int> r;
    for (const auto& p : pasos) r << p.progreso;
    return r;
}

// The start and end days of the discount run are both included.
TEST(Reproceso, DiscountsRunOncePerDayFromThePickedDayToToday) {
    const QDate hoy(2026, 3, 10);
    const auto solo = PasosReproceso(kAplicarDescuentos, hoy, hoy);
    ASSERT_EQ(solo.size(), 1);
    // The statement writes the day as yyyy.MM.dd; the label writes it as dd/MM/yyyy.
    EXPECT_EQ(solo[0].sql, QStringLiteral("EXECUTE usp_AplicaDscto '2026.03.10'"));
    EXPECT_EQ(solo[0].etiqueta, QStringLiteral("Aplicando Descuentos del 10/03/2026"));
    EXPECT_EQ(solo[0].progreso, 100);

    const auto cuatro = PasosReproceso(kAplicarDescuentos, QDate(2026, 3, 7), hoy);
    ASSERT_EQ(cuatro.size(), 4);
    EXPECT_EQ(cuatro.front().sql, QStringLiteral("EXECUTE usp_AplicaDscto '2026.03.07'"));
    EXPECT_EQ(cuatro.back().sql, QStringLiteral("EXECUTE usp_AplicaDscto '2026.03.10'"));
    // Four days, 7 to 10 March, give 33, 66, 100 and 100: the last two steps both show 100.
    EXPECT_EQ(progresos(cuatro), QList<int>({33, 66, 100, 100}));
}

// Removes the detail rows before their headers for both the stock issues and the account
// movements, then calls the registration procedure.
TEST(Reproceso, IssuesAreRemovedLinesFirstThenRegisteredAgain) {
    const auto pasos = PasosReproceso(kReprocesarSalidas, QDate(2026, 2, 1), QDate(2026, 3, 10));
    ASSERT_EQ(pasos.size(), 5);
    EXPECT_TRUE(pasos[0].sql.startsWith(QStringLiteral("DELETE FROM MovAlmacenD ")));
    EXPECT_TRUE(pasos[0].sql.contains(QStringLiteral(">='2026.02.01'")));
    EXPECT_TRUE(pasos[1].sql.startsWith(QStringLiteral("DELETE FROM  MovAlmacen ")));
    EXPECT_TRUE(pasos[2].sql.startsWith(QStringLiteral("DELETE FROM MovXCtaD ")));
    EXPECT_EQ(pasos[3].sql, QStringLiteral("DELETE FROM MovXCta WHERE dtFechaOper >='2026.02.01'"));
    EXPECT_EQ(pasos[4].sql, QStringLiteral("EXECUTE usp_new_registraMovAlmacen '' "));
    EXPECT_EQ(pasos[4].etiqueta, QStringLiteral("Actualizando movimientos  de almacen "));
    // The third step carries -1 instead of a percentage; the registration is the step that reaches
    // 100.
    EXPECT_EQ(progresos(pasos), QList<int>({20, 40, -1, 60, 100}));

    const auto resinc = PasosReproceso(kResincronizar, QDate(2026, 2, 1), QDate(2026, 3, 10));
    ASSERT_EQ(resinc.size(), 1);
    // Resynchronisation is one step whose date is written yyyyMMdd.
    EXPECT_EQ(resinc[0].sql, QStringLiteral("EXECUTE usp_reprocesa_sincronizacion '20260201'"));
}

// The doubled spaces are part of the expected questions; the date goes through FechaCorta.
TEST(Reproceso, QuestionsShowThePickedDate) {
    const QDate d(2026, 2, 1);
    EXPECT_EQ(PreguntaReproceso(kReprocesarSalidas, d),
              QString::fromUtf8("¿Desea ejecutar el reproceso de Salidas de  Almacen desde el ") + FechaCorta(d) + "?");
    EXPECT_EQ(PreguntaReproceso(kAplicarDescuentos, d),
              QString::fromUtf8("¿Desea ejecutar el reproceso de descuentos desde el  ") + FechaCorta(d) + "?");
    EXPECT_EQ(PreguntaReproceso(kResincronizar, d), QString::fromUtf8("¿Desea ejecutar el proceso de Resincronización?"));
}

// ---- the windows on the demo folder ----

class Herramientas : public CarpetaDemoLineas {
protected:
    // Runs a query and returns its first field as text, or "(nada)" when there is no row, so a
    // missing row cannot look like a value.
    QString valor(const QString& sql) {
        db::Recordset rs;
        EXPECT_TRUE(clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 0)) << sql.toStdString();
        return rs.Eof() ? QStringLiteral("(nada)") : ValorTexto(rs.Fields(0));
    }
    QString stock(const char* art, const char* alm) {
        // The cast to int makes the stock compare as whole-number text, e.g. "1".
        return valor(QStringLiteral("SELECT CAST(nStockAl AS int) FROM ArticuloAlmacen WHERE cCodArtic = '%1' AND cCodAlmac = '%2'")
                         .arg(QString::fromUtf8(art), QString::fromUtf8(alm)));
    }
};

// Sets stocks wrong, rebuilds one article in one warehouse, and checks that only that balance is
// put right. A "No" to the question must change nothing.
TEST_F(Herramientas, KardexUpdateRebuildsOnlyTheChosenArticleAfterTheQuestion) {
    // balances put wrong by hand: the rebuild of the chosen card puts its own right, and only it
    const QString central = stock("000007", "01");   // the demo's balance, which the rebuild must give back
    ASSERT_NE(central, QStringLiteral("1"));
    ASSERT_NE(central, QStringLiteral("(nada)"));
    // Both articles get stock 1 in every warehouse, so rows the rebuild leaves alone stay at 1.
    gcnBD.Execute(QStringLiteral("UPDATE ArticuloAlmacen SET nStockAl = 1 WHERE cCodArtic IN ('000007', '000008')"));
    frmprocesakardex w;
    w.Inicio(1);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Actualización Kardex , costos y stocks de articulos "));
    EXPECT_EQ(w.lblInfo[2]->text(), QString::fromUtf8("y se han realizado cambios en Notas de Ingreso o Vales de Salida."));
    EXPECT_EQ(w.cboAlmacen->codigoActual(), QStringLiteral("01"));   // the first warehouse, preselected
    // The warehouse combo stays disabled until its filter is ticked.
    EXPECT_FALSE(w.cboAlmacen->isEnabled());
    w.chkAlmacen->setChecked(true);
    w.chkArticulo->setChecked(true);
    EXPECT_TRUE(w.txtCodigo->isEnabled());
    w.txtCodigo->setText(QStringLiteral("01.01.1"));
    // Looking up code 01.01.1 fills in internal code 000007.
    w.BuscarCodigo();
    EXPECT_EQ(w.txtCodInterno->text(), QStringLiteral("000007"));

    // The No answers the confirmation, so Aceptar returns false and nothing is written.
    rec.answer(MsgAnswer::No);
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(rec.shown.back().text, QString::fromUtf8("¿Desea ejecutar al actualización de Kardex?"));
    EXPECT_EQ(rec.shown.back().defaultAnswer, MsgAnswer::No);
    EXPECT_EQ(stock("000007", "01"), QStringLiteral("1"));

    // Yes answers the confirmation and Ok answers the completion message that follows.
    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    EXPECT_TRUE(w.Aceptar());
    EXPECT_EQ(rec.shown.back().text, QString::fromUtf8("El Proceso concluyó satisfactoriamente"));
    EXPECT_FALSE(w.lblProcesando->isVisible());
    EXPECT_EQ(stock("000007", "01"), central);
    // The warehouse and article are ticked, so action 3 rebuilds 000007 only in warehouse 01.
    EXPECT_EQ(stock("000007", "02"), QStringLiteral("1"));   // action 3: the one warehouse
    EXPECT_EQ(stock("000008", "01"), QStringLiteral("1"));

    // ticking a line unticks the article
    w.chkLinea->setChecked(true);
    EXPECT_FALSE(w.chkArticulo->isChecked());
}

// The rebuild reports its cards through the connection while it runs: from
// 0 to every card of the warehouse, never backwards; none once cleared.
TEST_F(Herramientas, KardexRebuildReportsItsProgressThroughTheConnection) {
    QList<QPair<qint64, qint64>> avances;
    gcnBD.SetProgressHandler([&](qint64 hecho, qint64 total) { avances.append({hecho, total}); });
    // Action 1 with warehouse '01' and the other filters empty.
    gcnBD.Execute(QStringLiteral("DECLARE @r int EXEC usp_Procesa_Kardex 1, '01', '', '', '', @r OUTPUT"));
    // Clearing the handler with an empty function is why the second run below adds no reports.
    gcnBD.SetProgressHandler({});
    // The count covers the warehouse 01 articles that have at least one movement there; the run's
    // total must be at least this.
    const qint64 tarjetas = valor(QStringLiteral("SELECT count(*) FROM ArticuloAlmacen aa WHERE aa.cCodAlmac = '01' AND "
                                                 "EXISTS (SELECT 1 FROM MovAlmacenD d INNER JOIN MovAlmacen m ON "
                                                 "m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl WHERE "
                                                 "d.cCodidart = aa.cCodArtic AND m.cCodAlmac = '01')")).toLongLong();
    // More than ten cards make the start, end and order checks mean something.
    ASSERT_GT(tarjetas, 10);
    ASSERT_GE(avances.size(), 2);
    // The first report starts at 0 done, whatever its total.
    EXPECT_EQ(avances.first(), qMakePair(qint64(0), avances.first().second));
    EXPECT_EQ(avances.last().first, avances.last().second);
    EXPECT_GE(avances.last().second, tarjetas);
    for (qsizetype i = 1; i < avances.size(); ++i) EXPECT_GE(avances[i].first, avances[i - 1].first) << i;
    const qsizetype vistos = avances.size();
    gcnBD.Execute(QStringLiteral("DECLARE @r int EXEC usp_Procesa_Kardex 1, '01', '', '', '', @r OUTPUT"));
    EXPECT_EQ(avances.size(), vistos);
}

// Tries to accept with a ticked filter left empty, then to look up a code that finds nothing.
TEST_F(Herramientas, KardexUpdateRefusesAMissingFilterAndAnUnknownCode) {
    frmprocesakardex w;
    w.Inicio(1);
    w.chkArticulo->setChecked(true);
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(w.Aceptar());
    // The only box shown is the critical check message; no confirmation is asked.
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, QString::fromUtf8("Debe Seleccionar un artículo para procesar"));
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(rec.shown[0].title, QString::fromUtf8("Actualización Kardex"));

    // no line is chosen until the user picks one
    w.chkLinea->setChecked(true);
    EXPECT_FALSE(w.chkArticulo->isChecked());
    // The line combo starts with no code chosen, so the line check fails until the user picks one.
    EXPECT_EQ(w.cboLinea->codigoActual(), QString());
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(rec.shown.back().text, QString::fromUtf8("Debe Seleccionar un Linea para procesar"));
    // Ticking the line fills the subline combo even before a line is picked.
    EXPECT_GT(w.cboSubLinea->count(), 0);

    w.chkArticulo->setChecked(true);
    w.txtCodigo->setText(QStringLiteral("ZZ9"));
    // A stale internal code is put in first, so the test can see that the failed lookup clears it.
    w.txtCodInterno->setText(QStringLiteral("000007"));
    rec.answer(MsgAnswer::Ok);
    w.BuscarCodigo();
    EXPECT_EQ(rec.shown.back().text, QString::fromUtf8("No existen resultados para el código ingresado"));
    EXPECT_EQ(w.txtCodInterno->text(), QString());
}

// Clicks the find button and answers the search dialog by choosing its first row. The article
// boxes must then take that row's name and internal code.
TEST_F(Herramientas, FindButtonFillsTheArticleBoxesFromTheSearch) {
    frmprocesakardex w;
    w.Inicio(1);
    w.chkArticulo->setChecked(true);
    QString interno, nombre;
    // The handler takes the name from column 1 and the internal code from column 2 of the first
    // row. It rejects when the dialog is not the search or its list is empty.
    rec.onModal([&](QDialog* d) {
        auto* b = qobject_cast<frmBusquedaCliente*>(d);
        if (!b || b->lista->lvwDatos->filas() == 0) return int(QDialog::Rejected);
        nombre = b->lista->lvwDatos->texto(0, 1);
        interno = b->lista->lvwDatos->texto(0, 2);
        return b->Seleccionar() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    w.cmdBuscar->click();
    EXPECT_EQ(rec.modals, std::vector<QString>({QStringLiteral("frmBusquedaCliente")}));
    ASSERT_FALSE(interno.isEmpty());
    EXPECT_EQ(w.txtCodInterno->text(), interno);
    EXPECT_EQ(w.txtNombre->text(), nombre);
    EXPECT_FALSE(w.txtCodigo->text().isEmpty());
}

// A sale of today with an article the server does not know: the server
// refuses to register the day.
constexpr const char* kVentaDesconocida =
    "INSERT INTO cuentacte (cCodCaja, cTipoDoc, cSerieDoc, cNumDoc, dFechaDoc, cCodAlmac, nImpTotal) "
    "VALUES ('0001', '10', '001', '9999999999', getdate(), '02', 5) "
    "INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed, nCantidad, nImpBruto, nImporte) "
    "SELECT max(nIdCuenta), 1, getdate(), '999999', '001', 1, 5, 5 FROM cuentacte";

// Resynchronises today with the unknown sale in place and expects a failure message naming the
// statement. After the sale is fixed, the same window succeeds and registers one issue.
TEST_F(Herramientas, ResynchronisationSaysTheServerRefusedAndShowsNoSuccess) {
    ejecutar(QString::fromUtf8(kVentaDesconocida));
    frmreproceso w;
    w.Inicio(kResincronizar);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Resincronizacion de Ventas y Salidas de Almacen "));
    EXPECT_EQ(w.lblreproceso->text(), QString::fromUtf8("Resincronizar día"));
    // The date defaults to today and cannot go past it.
    EXPECT_EQ(w.dtFechaIni->fecha(), QDate::currentDate());
    EXPECT_EQ(w.dtFechaIni->fechaMaxima(), QDate::currentDate());

    rec.answer(MsgAnswer::No);
    EXPECT_FALSE(w.Aceptar());
    // After a No nothing runs, so the progress bar never shows.
    EXPECT_FALSE(w.PB1->isVisibleTo(&w));

    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    EXPECT_FALSE(w.Aceptar());
    // The first two boxes are the two questions; the third is the failure.
    ASSERT_EQ(rec.shown.size(), 3u);
    EXPECT_TRUE(rec.shown[2].text.contains(QStringLiteral("usp_reprocesa_sincronizacion"))) << rec.shown[2].text.toStdString();
    // The failure text joins the error and the statement it ran, with " - " between them.
    EXPECT_TRUE(rec.shown[2].text.contains(QStringLiteral(" - EXECUTE usp_reprocesa_sincronizacion '")));
    EXPECT_TRUE(rec.shown[2].text.contains(QStringLiteral("999999"))) << rec.shown[2].text.toStdString();
    // After the failure the step label is shown and the day label is hidden.
    EXPECT_TRUE(w.LBL1->isVisibleTo(&w));
    EXPECT_FALSE(w.lblreproceso->isVisibleTo(&w));

    // the sale corrected, the day is resynchronised: its issue holds it
    ejecutar(QStringLiteral("UPDATE cuentacteD SET cCodArtic = '000007', cUndMed = (SELECT cUndSalida FROM Articulo "
                            "WHERE cCodArtic = '000007') WHERE cCodArtic = '999999'"));
    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    EXPECT_TRUE(w.Aceptar());
    EXPECT_EQ(rec.shown.back().text, QString::fromUtf8("El Proceso concluyó satisfactoriamente"));
    // Style 112 gives today as yyyymmdd, so only issues of today for article 000007 are counted.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov "
                                   "AND m.cCodMovAl = d.cCodMovAl WHERE m.nTipMov = 2 AND m.FlagDirecto IS NULL "
                                   "AND d.cCodidart = '000007' AND m.dtFechMov >= convert(varchar(8), getdate(), 112)")),
              QStringLiteral("1"));
}

// A refused registration leaves the run at its last step. The issue header added at the start must
// still be there afterwards.
TEST_F(Herramientas, ReprocessingIssuesKeepsThemWhenTheRegistrationIsRefused) {
    ejecutar(QStringLiteral("INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtFechMov, cCodAlmac, cIdTipTra) "
                            "VALUES (2, '0269999999', getdate(), '01', '06')"));
    ejecutar(QString::fromUtf8(kVentaDesconocida));
    frmreproceso w;
    w.Inicio(kReprocesarSalidas);
    EXPECT_EQ(w.lblInfo[0]->text(), QString::fromUtf8("Este procedimiento reprocesará las salidas de almacén."));
    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    EXPECT_FALSE(w.Aceptar());
    EXPECT_TRUE(rec.shown.back().text.contains(QStringLiteral("usp_new_registraMovAlmacen")));
    // The label is the registration step's label, the step that failed.
    EXPECT_EQ(w.LBL1->text(), QStringLiteral("Actualizando movimientos  de almacen "));
    // The bar stays at 60, the value of the step before the registration, which would have set
    // 100.
    EXPECT_EQ(w.PB1->value(), 60);
    // One row means the issue header inserted at the start of the test is still there after the
    // refused run.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM MovAlmacen WHERE cCodMovAl = '0269999999'")),
              QStringLiteral("1"));
}

// Action 1 on the demo's year of registered sales: from 1 December on the
// issues and account movements are removed and registered again, equal to
// what was there (codes, quantities, card rows and balances).
TEST_F(Herramientas, ReprocessingIssuesFromADayRegistersTheSameAgain) {
    // Counts the issues from 1 December and sums their quantities and their kardex rows' values
    // and balances. Every figure must come out the same after the run.
    const QString kRegistro = QStringLiteral(
        "SELECT count(*), sum(d.nQtdEquiv), sum(k.nValorMov), sum(k.nStockSaldo) FROM MovAlmacen m "
        "INNER JOIN MovAlmacenD d ON d.nTipMov = m.nTipMov AND d.cCodMovAl = m.cCodMovAl "
        "INNER JOIN Kardex k ON k.nTipMov = d.nTipMov AND k.cCodMovAl = d.cCodMovAl AND k.nNmtItmMv = d.nNmtItmMv "
        "WHERE m.nTipMov = 2 AND m.FlagDirecto IS NULL AND m.dtFechMov >= '20261201'");
    const QString kCuentas = QStringLiteral("SELECT count(*), sum(nImpTotal) FROM MovXCta WHERE dtFechaOper >= '20261201'");
    db::Recordset rs;
    // Reads the first row of a query as its fields joined with '|', so that whole rows compare as
    // one string.
    const auto fila = [&](const QString& sql) {
        EXPECT_TRUE(clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 0));
        QStringList t;
        for (int i = 0; i < rs.FieldCount(); ++i) t << ValorTexto(rs.Fields(i));
        return t.join('|');
    };
    const QString antes = fila(kRegistro), cuentasAntes = fila(kCuentas);
    // A count of 0 would make the before-and-after comparison prove nothing.
    ASSERT_FALSE(antes.startsWith(QStringLiteral("0|"))) << antes.toStdString();

    frmreproceso w;
    w.Inicio(kReprocesarSalidas);
    w.dtFechaIni->setFecha(QDate(2026, 12, 1));
    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    EXPECT_TRUE(w.Aceptar());
    EXPECT_EQ(rec.shown.back().text, QString::fromUtf8("El Proceso concluyó satisfactoriamente"));
    // The bar ends at 100 only when every step, including the registration, has run.
    EXPECT_EQ(w.PB1->value(), 100);
    EXPECT_EQ(fila(kRegistro), antes);
    EXPECT_EQ(fila(kCuentas), cuentasAntes);
}

// Registers the kardex windows and calls two menu actions. Each must open its tool as a modal
// dialog, which the handler rejects.
TEST_F(Herramientas, MenuEntriesOpenTheToolsModally) {
    RegistrarVentanasKardex();
    QString titulo;
    rec.onModal([&](QDialog* d) {
        titulo = d->windowTitle();
        return int(QDialog::Rejected);
    });
    // The action is called with no parent widget.
    AccionRegistrada(QStringLiteral("mnu_proc_kardex"))(nullptr);
    rec.onModal([&](QDialog* d) {
        titulo += "|" + d->windowTitle();
        return int(QDialog::Rejected);
    });
    AccionRegistrada(QStringLiteral("mnu_resincroniza"))(nullptr);
    // The two modals are listed by class name in the order they were opened.
    EXPECT_EQ(rec.modals, std::vector<QString>({QStringLiteral("frmprocesakardex"), QStringLiteral("frmreproceso")}));
    EXPECT_EQ(titulo, QString::fromUtf8("Actualización Kardex , costos y stocks de articulos |"
                                        "Resincronizacion de Ventas y Salidas de Almacen "));
}

}  // namespace
