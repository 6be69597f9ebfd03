// The sales reports on the demo folder: the figures agree across reports,
// every definition's fields are columns of its procedure's rows, every call
// of the corpus runs, and the cash-box dialog's text listing adds up to the
// cash-box report.
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "reports/Definicion.h"
#include "reports/Reporte.h"
#include "reports/frmManReporte.h"
#include "rptventas/ReglasVentas.h"
#include "rptventas/VentanasRptVentas.h"
#include "rptventas/frmRptVentas.h"
#include "login/AperturasMenu.h"
#include "support/corpus_reader.h"
#include "support/demo_suite.h"
#include "support/seam_recorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace rptventas;
using engine::Decimal;

namespace {

class Demo : public DemoCompartida {
protected:
    static void SetUpTestSuite() {
        DemoCompartida::SetUpTestSuite();
        gsUsuario = QStringLiteral("JPEREZ");
        gsConexionCliente =
            QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=%1;Data Source=(embedded)")
                .arg(engine::kCardsCatalogue);
    }
    // The rows a member hands to the runner: those of the reports by client
    // with the client-card database's names.
    static db::Recordset filasInforme(Miembro m, const Filtros& f) {
        db::Recordset rs = filas(SqlInforme(m, f, "JPEREZ"));
        if (!InformePorCliente(m)) return rs;
        const bool abrir = !gcnCliente.isOpen();
        if (abrir) {
            EXPECT_TRUE(clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente));
        }
        db::Recordset clientes = AbrirRecordsetEstatico(SqlNombresClientes(), gcnCliente);
        if (abrir) clsDBAdmin::CerrarBD(gcnCliente);
        return ConNombresClientes(rs, clientes);
    }
    static db::Recordset filas(const QString& sql) { return AbrirRecordsetEstatico(sql, gcnBD); }
    // The sum of a column over the rows of a call, and how many rows.
    static std::pair<Decimal, int> suma(const QString& sql, const char* columna) {
        db::Recordset rs = filas(sql);
        Decimal s = Decimal::fromRaw(0, 2);
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++n) s = (s + rs.Fields(QString::fromLatin1(columna)).Value().toDecimal()).rescaled(2);
        return {s, n};
    }
};

Filtros octubre() {
    Filtros f;
    f.inicio = QDate(2026, 10, 1);
    f.fin = QDate(2026, 10, 31);
    return f;
}

}  // namespace

// For the same period and filters, the sales by cash box, by product, the
// invoicing, the closings and the sales against costs give one total.
TEST_F(Demo, FiguresAgreeAcrossReports) {
    const struct {
        const char* caso;
        QString caja, tipo;
    } casos[] = {{"todo", "", ""}, {"caja 01", "1", ""}, {"caja 02, tickets", "02", "10"}, {"facturas", "", "01"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Filtros f = octubre();
        f.caja = {!c.caja.isEmpty(), c.caja, {}};
        f.tipoDoc = {!c.tipo.isEmpty(), c.tipo, {}};
        const auto [porCaja, docs] = suma(SqlInforme(Miembro::VentasCaja, f, "JPEREZ"), "Total");
        ASSERT_GT(docs, 10);
        EXPECT_GT(porCaja, Decimal::fromInt(100, 2));
        EXPECT_EQ(suma(SqlInforme(Miembro::TotalesProducto, f, "JPEREZ"), "nImporte").first.toString(), porCaja.toString());
        EXPECT_EQ(suma(SqlInforme(Miembro::Resumen, f, "JPEREZ"), "Total").first.toString(), porCaja.toString());
        EXPECT_EQ(suma(SqlInforme(Miembro::Detallado, f, "JPEREZ"), "nImporte").first.toString(), porCaja.toString());
        if (f.tipoDoc.elegido) continue;   // the following have no document-type filter
        EXPECT_EQ(suma(SqlInforme(Miembro::CierresResumen, f, "JPEREZ"), "Total").first.toString(), porCaja.toString());
        EXPECT_EQ(suma(SqlInforme(Miembro::CierresDetalle, f, "JPEREZ"), "Total").first.toString(), porCaja.toString());
        if (f.caja.elegido) continue;
        EXPECT_EQ(suma(SqlInforme(Miembro::Facturacion, f, "JPEREZ"), "Total").first.toString(), porCaja.toString());
        Filtros meses = f;
        meses.fin = QDate(2026, 10, 1);
        EXPECT_EQ(suma(SqlInforme(Miembro::VentasCostos, meses, "JPEREZ"), "nVentaTotal").first.toString(),
                  porCaja.toString());
        EXPECT_EQ(suma(SqlInforme(Miembro::Semanal, f, "JPEREZ"), "nImporte").first.toString(), porCaja.toString());
    }
}

// Every field a definition prints is a column of its member's rows.
TEST_F(Demo, DefinitionFieldsAreColumnsOfTheirProcedure) {
    Filtros f = octubre();
    f.anio = 2026;
    f.semestre = 2;
    for (const DefinicionMiembro& d : Miembros()) {
        SCOPED_TRACE(d.definicion);
        Filtros g = f;
        if (d.miembro == Miembro::VentasCostos) g.fin = g.inicio;
        db::Recordset rs = filasInforme(d.miembro, g);
        EXPECT_GT(rs.RecordCount(), 0);
        EXPECT_NO_THROW(reports::cargarDefinicion(QString::fromUtf8(d.definicion)).validarCampos(rs.fieldNames()));
    }
}

// Every call of these procedures that the client sends runs on the demo data.
TEST_F(Demo, CorpusCallsRun) {
    const QRegularExpression llamada(
        "^(exec )?(usp_INF_VTS_|usp_Log_DescuentosRep|usp_inf_vts_caja|Lista_Todos_Articulos|usp_Log_SEMAN_|"
        "usp_INF_FACTURACION_|usp_Log_VTS_|usp_Log_Tot_Cli_Prod_)");
    int corridas = 0;
    for (const auto& e : kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql")) {
        const QString sql = QString::fromStdString(e.sql);
        if (!sql.contains(llamada)) continue;
        SCOPED_TRACE(e.id);
        EXPECT_NO_THROW(filas(sql));
        ++corridas;
    }
    EXPECT_EQ(corridas, 28);
}

// The text listing of the cash-box dialog: its cash-box totals add up to the
// report's rows, one total per box.
TEST_F(Demo, TextListingAddsUpToTheReport) {
    QStringList impreso;
    frmRptVentas::setImpresoraTexto([&](const QStringList& l) { impreso = l; });
    SeamRecorder sr;
    {
        frmRptVentas w(Miembro::VentasCaja);
        w.dtpInicio->setDate(QDate(2026, 10, 1));
        w.dtpFin->setDate(QDate(2026, 10, 31));
        w.chkModoTexto->setChecked(true);
        w.Generar();
    }
    frmRptVentas::setImpresoraTexto({});
    ASSERT_GT(impreso.size(), 20);
    EXPECT_EQ(impreso.last(), " ");
    EXPECT_TRUE(impreso.contains(QString(10, ' ') + "VENTAS POR CAJA"));
    Decimal total = Decimal::fromRaw(0, 2);
    int cajas = 0;
    for (const QString& l : impreso)
        if (l.startsWith("Total Caja ")) {
            total = (total + *Decimal::parse(l.mid(17).toStdString())).rescaled(2);
            ++cajas;
        }
    const auto [esperado, docs] = suma(SqlInforme(Miembro::VentasCaja, octubre(), "JPEREZ"), "Total");
    EXPECT_EQ(total.toString(), esperado.toString());
    EXPECT_EQ(cajas, filas(SqlCajas()).RecordCount());
    EXPECT_GT(docs, cajas);
}

// The dialog's checks stop the run with their message; the discount mode
// takes its caption and back.
TEST_F(Demo, ChecksAndModes) {
    SeamRecorder sr;
    frmRptVentas w(Miembro::VentasCaja);
    w.optCaja->setChecked(true);
    sr.answer(MsgAnswer::Ok);
    w.Generar();
    ASSERT_EQ(sr.shown.size(), 1u);
    EXPECT_EQ(sr.shown[0].text, "Debe seleccionar una Caja ");
    EXPECT_EQ(sr.shown[0].title, "Mensaje");
    w.setModo(Miembro::Descuentos);
    EXPECT_EQ(w.windowTitle(), "Descuentos en Ventas");
    w.setModo(Miembro::VentasCaja);
    EXPECT_EQ(w.windowTitle(), "Informe de Ventas X Caja");
}

// The client filter across the two databases: a card typed short is padded,
// found in the client-card database, and its client's code chooses the
// sales of the main one.
TEST_F(Demo, ClientByCardChoosesTheirSales) {
    gsConexionCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=%1;Data Source=(embedded)")
                            .arg(engine::kCardsCatalogue);
    SeamRecorder sr;
    frmRptVentas w(Miembro::VentasCliente);
    w.dtpInicio->setDate(QDate(2026, 1, 1));
    w.dtpFin->setDate(QDate(2026, 12, 31));
    w.optCli->setChecked(true);
    w.txtTarjeta->setText(QStringLiteral("7"));
    emit w.txtTarjeta->editingFinished();
    EXPECT_EQ(w.txtTarjeta->text(), "00000007");
    EXPECT_EQ(w.txtCodCliente->text(), "7");
    EXPECT_FALSE(w.txtNombreCliente->text().isEmpty());
    db::Recordset rs = filas(SqlInforme(Miembro::VentasCliente, w.filtros(), "JPEREZ"));
    const int esperadas = filas("SELECT count(*) FROM cuentacte WHERE cClieCode = 7 AND bSwAnulado = 0 "
                                "AND dFechaDoc >= '20260101' AND dFechaDoc < '20270101'")
                              .Fields(0)
                              .toInt();
    ASSERT_GT(esperadas, 0);
    EXPECT_EQ(rs.RecordCount(), esperadas);
    for (; !rs.Eof(); rs.MoveNext()) EXPECT_EQ(rs.Fields(QStringLiteral("cClieCode")).toInt(), 7);
    // an unregistered card leaves the code "0", which passes and finds nothing
    sr.answer(MsgAnswer::Ok);
    w.txtTarjeta->setText(QStringLiteral("99999"));
    emit w.txtTarjeta->editingFinished();
    EXPECT_EQ(sr.shown.back().text, "Número de tarjeta no registrada");
    EXPECT_EQ(w.txtCodCliente->text(), "0");
    EXPECT_EQ(w.txtNombreCliente->text(), "Cliente no existe");
    EXPECT_TRUE(Validar(Miembro::VentasCliente, w.filtros()).mensaje.isEmpty());
    EXPECT_EQ(filas(SqlInforme(Miembro::VentasCliente, w.filtros(), "JPEREZ")).RecordCount(), 0);
    clsDBAdmin::CerrarBD(gcnCliente);
}

// The reports by client name each client as the client-card database does
// (looked up here one code at a time), on every row.
TEST_F(Demo, ClientNamesComeFromTheCardDatabase) {
    Filtros f = octubre();
    f.anio = 2026;
    f.semestre = 2;
    ASSERT_TRUE(clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente));
    std::map<qint64, QString> enTarjetas;
    for (Miembro m : {Miembro::VentasCliente, Miembro::ClienteProducto, Miembro::ClienteMensual}) {
        db::Recordset rs = filasInforme(m, f);
        ASSERT_GT(rs.RecordCount(), 0);
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint64 codigo = rs.Fields(QStringLiteral("cClieCode")).toInt();
            auto e = enTarjetas.find(codigo);
            if (e == enTarjetas.end()) {
                db::Recordset c;
                c.Open(QStringLiteral("SELECT TOP 1 sClieApel + ' ' + sClieName AS n FROM Cliente "
                                      "WHERE cClieCode = @c ORDER BY IdLocal"),
                       gcnCliente, {{QStringLiteral("@c"), db::Value(codigo)}});
                ASSERT_FALSE(c.Eof()) << codigo;
                e = enTarjetas.emplace(codigo, c.Fields(0).text().trimmed()).first;
            }
            EXPECT_FALSE(e->second.isEmpty());
            EXPECT_EQ(rs.Fields(QStringLiteral("sNombreCliente")).text(), e->second);
        }
    }
    clsDBAdmin::CerrarBD(gcnCliente);
}

// The two menu entries of the cash-box dialog share one window and set its
// mode each time; another entry opens its own dialog once.
TEST_F(Demo, MenuEntriesShareTheCashBoxDialog) {
    RegistrarVentanasRptVentas();
    const auto contar = [](const char* nombre) {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets()) n += w->objectName() == QLatin1String(nombre);
        return n;
    };
    AccionRegistrada("mnuInfDsctoVentas")(nullptr);
    AccionRegistrada("mnuInfVtaCaja")(nullptr);
    AccionRegistrada("mnuInfFacturacion")(nullptr);
    AccionRegistrada("mnuInfFacturacion")(nullptr);
    EXPECT_EQ(contar("frmRptVentasXCaja"), 1);
    EXPECT_EQ(contar("frmRptFacturacion"), 1);
    // collected first: deleting a window also removes its own top-level children
    QList<QPointer<frmRptVentas>> abiertas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmRptVentas*>(w)) abiertas << f;
    for (const QPointer<frmRptVentas>& f : abiertas) {
        if (!f) continue;
        if (f->objectName() == QLatin1String("frmRptVentasXCaja")) {
            EXPECT_EQ(f->windowTitle(), "Informe de Ventas X Caja");
            EXPECT_EQ(f->miembro(), Miembro::VentasCaja);
        }
        delete f.data();
    }
}

// Every dialog, left on "all", previews its report of October 2026 under the
// member's title, with its orientation.
TEST_F(Demo, EveryDialogPreviewsItsReport) {
    SeamRecorder sr;
    for (const DefinicionMiembro& d : Miembros()) {
        SCOPED_TRACE(d.definicion);
        frmRptVentas w(d.miembro);
        if (w.cboAnio) {
            w.cboAnio->setCurrentText(QStringLiteral("2026"));
            w.optSemestre2->setChecked(true);
        } else {
            w.dtpInicio->setDate(QDate(2026, 10, 1));
            w.dtpFin->setDate(QDate(2026, 10, 31));
        }
        w.Generar();
        reports::frmManReporte* vista = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<reports::frmManReporte*>(t)) vista = v;
        ASSERT_NE(vista, nullptr);
        EXPECT_EQ(vista->windowTitle(), QString::fromUtf8(d.titulo));
        EXPECT_EQ(vista->reporte().datos().orientacion,
                  d.orientacion == 2 ? reports::Orientacion::Horizontal : reports::Orientacion::Vertical);
        // the buttons are back and the bar is put away
        EXPECT_FALSE(w.cmdGenerar->isHidden());
        EXPECT_FALSE(w.cmdSalir->isHidden());
        EXPECT_TRUE(w.barra->isHidden());
        delete vista;
    }
    EXPECT_TRUE(sr.shown.empty());
}
