// The receipt windows on a demo folder, through the message-box and modal
// seams: a person receives a purchase against an approved order and sees the
// stock and the ticket; a closed period refuses the editor and the delete;
// the ticket's lines for a receipt and for a transfer issue.
#include "almacen/MovimientoRegistro.h"
#include "almacen/TicketAlmacen.h"
#include "almacen/frmNotaIngreso.h"
#include "almacen/frmNotaIngresoEdit.h"
#include "almacen/frmSeleccion.h"
#include "support/dos_estaciones.h"
#include "support/seam_recorder.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "widgets/arraygrid.h"
#include "widgets/codecombo.h"
#include "widgets/datagrid.h"
#include "widgets/documentgrid.h"

#include "widgets/datepicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fixture for the receipt windows: on top of the two-station demo folder it sets the globals the
// windows read while they open and save, the staff id, the administrator flag and an IGV rate of
// 18.
class VentanasAlmacen : public DosEstaciones {
protected:
    void SetUp() override {
        DosEstaciones::SetUp();
        gsPersonalId = QStringLiteral("000001");
        gvAdministrador = db::Value(1);
        gnIGV = engine::Decimal::fromInt(18);
    }
    // Returns the first column of the first row as text. A decimal goes through its own toString,
    // and any other value is trimmed. A failed query, a closed recordset or no rows give an empty
    // string, which never equals "0" or "1".
    static QString valor(const QString& sql) {
        db::Recordset rs;
        if (!clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 0) || !rs.isOpen() || rs.Eof()) return {};
        const db::Value& v = rs.Fields(0).Value();
        return v.decimal() ? QString::fromStdString(v.decimal()->toString()) : v.toString().trimmed();
    }
    // Sets the code and then emits activated with the new index, so the window reacts as it would
    // to a user's pick. ASSERT_TRUE in a void helper only returns from the helper: a code missing
    // from the combo fails the test, but the caller keeps running.
    static void elegir(widgets::CodeCombo* c, const char* codigo) {
        ASSERT_TRUE(c->setCodigoActual(QString::fromLatin1(codigo))) << codigo;
        emit c->activated(c->currentIndex());
    }
    // Records each message box and balloon shown. It answers boxes with the replies queued by
    // answer and hands dialogs to the handlers set with onModal, so the windows run without a
    // user.
    SeamRecorder rec;
};

TEST_F(VentanasAlmacen, APurchaseAgainstAnApprovedOrderReachesStockAndTicket) {
    // the stock in 01 of the order's first article (0 where it has none yet)
    auto stock = [] {
        // isnull turns a missing ArticuloAlmacen row into 0, so the value before the first receipt
        // can still be compared with the value after it.
        return valor("SELECT isnull((SELECT nStockAl FROM ArticuloAlmacen WHERE cCodAlmac = '01' AND cCodArtic = "
                     "(SELECT TOP 1 cCodidart FROM OrdenCompraD WHERE cCodOComp = '0260000011' ORDER BY nNmItmOC)), 0)");
    };
    const QString stockAntes = stock();
    frmNotaIngreso lista;
    QString guardado;
    // This handler drives the editor that lista.nuevo() opens. It uses EXPECT_NE and an explicit
    // return instead of ASSERT because gtest's ASSERT macros cannot be used in a lambda that
    // returns int.
    rec.onModal([&](QDialog* d) {
        auto* ed = qobject_cast<frmNotaIngresoEdit*>(d);
        EXPECT_NE(ed, nullptr);
        if (!ed) return int(QDialog::Rejected);
        // With transaction 01 the editor shows the order button and hides the transfer button.
        elegir(ed->ODCLTransaccion, "01");
        EXPECT_TRUE(ed->cmdOC->isVisibleTo(ed));
        EXPECT_FALSE(ed->cmdTransferencia->isVisibleTo(ed));
        elegir(ed->ODCLAlmacen, "01");
        // the pending orders dialog: the row of order 0260000011, then "Aceptar"
        rec.onModal([](QDialog* o) {
            auto* oc = static_cast<frmCargarOC*>(o);
            widgets::DataGrid* g = oc->grilla;
            for (int i = 0; i < g->tabla()->rowCount(); ++i)
                if (g->tabla()->text(i, 0).trimmed() == QLatin1String("0260000011")) g->setFilaActual(i);
            oc->cmdAceptar->click();
            return int(QDialog::Accepted);
        });
        ed->cmdOC->click();
        // The order code is split between a series box and a number box, and together they make
        // the ten characters.
        EXPECT_EQ(ed->TxtSerieOC->text() + ed->TxtOrdenCompra->text(), "0260000011");
        EXPECT_GT(ed->TDBGrid1->arreglo()->rowCount(), 0);
        EXPECT_NE(ed->lbltotal->text(), "0.00");
        // the reference document is required for a purchase
        elegir(ed->ODclTipDoc, "01");
        ed->TxtSerieRef->setText(QStringLiteral("F001"));
        ed->TxtDocRef->setText(QStringLiteral("000123"));
        ed->cmdBoton[0]->click();
        // Read before returning, while the editor still exists.
        guardado = ed->codigoGuardado();
        return ed->result();
    });
    lista.nuevo();
    // A saved code has ten characters; on failure, the recorded message texts are printed to
    // explain why.
    ASSERT_EQ(guardado.size(), 10) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(lista.codigoSeleccionado(), guardado);
    EXPECT_EQ(valor("SELECT cCodEstad FROM OrdenCompra WHERE cCodOComp = '0260000011'"), "07");
    EXPECT_EQ(valor("SELECT cCodOComp FROM MovAlmacen WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'"), "0260000011");
    EXPECT_NE(stock(), stockAntes);
    // Read back from the database with tipMov 1 for a receipt and built with an empty header list.
    // The ticket has one line per order line.
    const almacen::DatosTicket t = almacen::leerTicket(gcnBD, 1, guardado);
    const QStringList ls = almacen::lineasTicket({}, t);
    EXPECT_TRUE(ls.contains(QStringLiteral("MOVIMIENTO: Ingreso x COMPRA")));
    EXPECT_TRUE(ls.contains(QStringLiteral("NRO MOV   : ") + guardado));
    EXPECT_EQ(t.lineas.size(), size_t(valor("SELECT count(*) FROM OrdenCompraD WHERE cCodOComp = '0260000011'").toInt()));
    // "Imprimir" shows the ticket's preview first (and says when there is no printer)
    QString vista;
    // The preview is rejected, so nothing is printed; only its title is checked.
    rec.onModal([&](QDialog* d) {
        vista = d->windowTitle();
        return int(QDialog::Rejected);
    });
    lista.imprimir();
    EXPECT_TRUE(vista.startsWith(QStringLiteral("Ticket de almacén"))) << vista.toStdString();

    // modified: the comment changes, the lines stay as they were
    const QString lineas = valor("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'");
    rec.onModal([](QDialog* d) {
        auto* ed = static_cast<frmNotaIngresoEdit*>(d);
        EXPECT_EQ(ed->windowTitle(), "Nota de Ingreso - Modificar");
        // In modify mode the warehouse can no longer be changed.
        EXPECT_FALSE(ed->ODCLAlmacen->isEnabled());
        EXPECT_EQ(ed->TxtDocRef->text(), "000123");
        ed->txtComentario->setPlainText(QStringLiteral("Llegó completo"));
        ed->cmdBoton[0]->click();
        return ed->result();
    });
    lista.modificar();
    EXPECT_EQ(valor("SELECT vObseAdic FROM MovAlmacen WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'"),
              "Llegó completo");
    EXPECT_EQ(valor("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'"), lineas);

    // a closed period refuses the editor and the delete
    gcnBD.Execute("UPDATE Kardex SET cFlagCerrado = 1 WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'");
    // answer returns the recorder, so two Ok replies are queued, one for each refusal box.
    rec.answer(MsgAnswer::Ok).answer(MsgAnswer::Ok);
    lista.modificar();
    lista.eliminar();
    // Exactly two boxes: each refusal showed its own message and nothing else appeared between
    // them.
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].text, "No puede modificar una nota de ingreso de un periodo cerrado");
    EXPECT_EQ(rec.shown[1].text, "No puede eliminar una nota de ingreso de un periodo cerrado");
    EXPECT_EQ(valor("SELECT count(*) FROM MovAlmacen WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'"), "1");

    // open again: the delete asks, then takes the receipt and its stock away
    gcnBD.Execute("UPDATE Kardex SET cFlagCerrado = 0 WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'");
    rec.answer(MsgAnswer::Yes);
    // Selects the receipt again so that eliminar acts on it.
    ASSERT_TRUE(lista.seleccionarCodigo(guardado));
    lista.eliminar();
    // The Yes answered the confirmation whose text preguntaEliminar builds from the code.
    EXPECT_EQ(rec.shown.back().text, almacen::preguntaEliminar(guardado));
    EXPECT_EQ(valor("SELECT count(*) FROM MovAlmacen WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'"), "0");
    EXPECT_EQ(stock(), stockAntes);
    // and the order, attended by no other receipt, is approved and pending again
    EXPECT_EQ(valor("SELECT cCodEstad FROM OrdenCompra WHERE cCodOComp = '0260000011'"), "04");
}

TEST_F(VentanasAlmacen, ATransferIsTakenInWithTheTButton) {
    // 40 ml of oil sent from 01 to 03
    almacen::CabeceraMovimiento s;
    s.fechaRegistro = s.fechaMovimiento = QDateTime::currentDateTime();
    s.almacen = QStringLiteral("01");
    s.transaccion = QStringLiteral("09");
    s.almacenDestino = QStringLiteral("03");
    s.tipoItem = QStringLiteral("01");
    s.responsable = QStringLiteral("000001");
    s.moneda = QStringLiteral("N");
    almacen::LineaMovimiento l;
    l.item = 1;
    l.articulo = QStringLiteral("000007");
    l.unidad = l.unidadEquiv = QStringLiteral("005");
    l.cantidad = l.cantidadEquiv = engine::Decimal::fromInt(40);
    const QString salida = almacen::guardarSalida(gcnBD, 0, s, {l}, [] { return SiguienteCodigo(4); });

    frmNotaIngreso lista;
    QString guardado;
    rec.onModal([&](QDialog* d) {
        auto* ed = static_cast<frmNotaIngresoEdit*>(d);
        // Transaction 02 shows the transfer button instead of the order button.
        elegir(ed->ODCLTransaccion, "02");
        elegir(ed->ODCLAlmacen, "03");
        EXPECT_TRUE(ed->cmdTransferencia->isVisibleTo(ed));
        EXPECT_FALSE(ed->cmdOC->isVisibleTo(ed));
        rec.onModal([&](QDialog* t) {
            auto* p = static_cast<frmPendientesTransferencia*>(t);
            // The pending transfers dialog lists the issue just saved in its first row.
            EXPECT_EQ(p->grilla->tabla()->text(0, 0).trimmed(), salida);
            p->cmdAceptar->click();
            return int(QDialog::Accepted);
        });
        ed->cmdTransferencia->click();
        // Taking it stores the issue's number in sNroMovTransf and loads its single line.
        EXPECT_EQ(ed->sNroMovTransf, salida);
        EXPECT_EQ(ed->TDBGrid1->arreglo()->rowCount(), 1);
        ed->cmdBoton[0]->click();
        guardado = ed->codigoGuardado();
        return ed->result();
    });
    lista.nuevo();
    ASSERT_EQ(guardado.size(), 10) << rec.texts().join(" | ").toStdString();
    // Saving the receipt writes the receipt's code into the issue's cCodMovAlRef, and the received
    // equivalent quantity is the 40 that was sent.
    EXPECT_EQ(valor("SELECT cCodMovAlRef FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = '" + salida + "'"), guardado);
    EXPECT_EQ(valor("SELECT cast(nQtdEquiv as int) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + guardado + "'"), "40");
}

TEST_F(VentanasAlmacen, WarehouseFilterListsOnlyItsReceipts) {
    frmNotaIngreso lista;
    // An early start date, so the warehouse filter alone limits the rows.
    lista.DTDesde->setFecha(QDate(2000, 1, 1));
    lista.cboAlmacen->setCodigoActual(QStringLiteral("02"));
    lista.Recupera_Datos();
    widgets::TableModel* t = lista.Grilla->grid()->tabla();
    ASSERT_GT(t->rowCount(), 0);
    // Column 8 holds the warehouse name, so every row must belong to the filtered warehouse.
    for (int i = 0; i < t->rowCount(); ++i) EXPECT_EQ(t->text(i, 8), "COCINA");
    EXPECT_LE(t->rowCount(), 100);
    // grouped by transaction: equal values side by side, the selected receipt still selected (a return
    // among the opening receipts interleaves the types first)
    gcnBD.Execute("UPDATE MovAlmacen SET cIdTipTra = '04' WHERE nTipMov = 1 AND cCodAlmac = '03' AND cIdTipTra = '08'");
    lista.cboAlmacen->setCurrentIndex(0);
    lista.Recupera_Datos();
    // The highest receipt code is selected and kept so the test can check that grouping keeps the
    // selection.
    ASSERT_TRUE(lista.seleccionarCodigo(valor("SELECT max(cCodMovAl) FROM MovAlmacen WHERE nTipMov = 1")));
    const QString elegido = lista.codigoSeleccionado();
    lista.chkAgrupar->setChecked(true);
    lista.cboAgrupar->setCurrentIndex(lista.cboAgrupar->findText(QStringLiteral("Transacción")));
    QStringList vistos;
    // A value may repeat only on consecutive rows: each time the value changes, the new value must
    // not have been seen before. For example, A,A,B passes, while A,B,A fails at the second A.
    for (int i = 0; i < t->rowCount(); ++i) {
        const QString v = t->text(i, 2);
        if (vistos.isEmpty() || vistos.last() != v) {
            EXPECT_FALSE(vistos.contains(v)) << v.toStdString() << " comes back after another group";
            vistos << v;
        }
    }
    EXPECT_EQ(lista.codigoSeleccionado(), elegido);
}

// Builds the ticket lines from hand-filled data, without the database.
TEST(Ticket, LinesOfAReceiptAndOfATransferIssue) {
    almacen::DatosTicket t;
    t.tipMov = 1;
    t.codigo = QStringLiteral("0260000025");
    t.transaccion = QStringLiteral("09");
    t.movimiento = QStringLiteral("Ingreso x TRANSFERENCIA");
    t.fecha = QStringLiteral("14/12/2026 10:30:00");
    t.almacen = QStringLiteral("ALMACEN CENTRAL");
    t.almacenDestino = QStringLiteral("COCINA");
    t.lineas = {{QStringLiteral("000123"), QStringLiteral("ARROZ EXTRA GRANO LARGO"), QStringLiteral("KG"),
                 QStringLiteral("12.50")}};
    // a header of 20 characters is preceded by 10 blanks, one of 40 by none; a blank one is skipped
    const QStringList cab{QString(20, QLatin1Char('A')), QString(), QString(40, QLatin1Char('B'))};
    const QString regla(39, QLatin1Char('-'));
    // The blanks center a header in 40 columns, (40 − 20) / 2 = 10, and the title gets the same
    // ten blanks. In the item line the description is cut to 16 characters, "ARROZ EXTRA GRAN". A
    // receipt prints no destination line.
    const QStringList recibo{QString(10, QLatin1Char(' ')) + QString(20, QLatin1Char('A')),
                             QString(40, QLatin1Char('B')),
                             regla,
                             QStringLiteral("          TICKET DE ALMACEN"),
                             regla,
                             QStringLiteral("MOVIMIENTO: Ingreso x TRANSFERENCIA"),
                             QStringLiteral("NRO MOV   : 0260000025"),
                             QStringLiteral("FECHA MOV : 14/12/2026 10:30:00"),
                             QStringLiteral("ALMACEN   : ALMACEN CENTRAL"),
                             QString(),
                             QStringLiteral("Codigo      Descripcion   UM  Cantidad"),
                             regla,
                             QStringLiteral("000123  ARROZ EXTRA GRAN  KG  12.50"),
                             regla};
    EXPECT_EQ(almacen::lineasTicket(cab, t), recibo);
    // the same data as a transfer issue prints its destination
    t.tipMov = 2;
    QStringList salida = recibo;
    // With tipMov 2 the destination goes at index 9, after the ALMACEN line at index 8 and before
    // the blank line.
    salida.insert(9, QStringLiteral("ALM DEST  : COCINA"));
    EXPECT_EQ(almacen::lineasTicket(cab, t), salida);
    EXPECT_TRUE(almacen::textoTicket(salida).endsWith(regla));
    // textoTicket joins the lines with CRLF and adds no trailing separator, so 15 lines give 14
    // separators and the text ends with the rule.
    EXPECT_EQ(almacen::textoTicket(salida).count(QStringLiteral("\r\n")), salida.size() - 1);
}

}  // namespace
