// The issue windows headless on the demo folder: a clerk redeems a client's
// points in the editor (a card with a letter, an unknown card and a quantity
// in letters refused first, nothing written), the list sorts, opens the
// redemption read-only, then deletes it and the points come back.
#include "almacen/frmNotaSalida.h"
#include "almacen/frmNotaSalidaEdit.h"
#include "lineas/frmDescLarga.h"
#include "compras/PresentacionCompras.h"
#include "widgets/datepicker.h"

#include "salidas_fixture.h"
#include "core/numeracion.h"
#include "support/seam_recorder.h"
#include "widgets/arraygrid.h"
#include "widgets/balloonhint.h"
#include "widgets/codecombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMouseEvent>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class VentanasSalida : public CarpetaSalidas {
protected:
    void SetUp() override {
        CarpetaSalidas::SetUp();
        gsPersonalId = QStringLiteral("000001");
        gsUsuario = QStringLiteral("JPEREZ");
        gvAdministrador = db::Value(1);
    }
    SeamRecorder rec;
};

TEST_F(VentanasSalida, ARedemptionIsMadeOpenedReadOnlyAndDeletedBack) {
    // a redeemable article without a rule, with stock, and an active card of one local with points for two
    db::Recordset a = gcnBD.Execute(
        "SELECT TOP 1 a.cCodCatal, aa.cCodAlmac, a.nPtosxItem, aa.nCostoArt FROM Articulo a INNER JOIN ArticuloAlmacen aa ON "
        "aa.cCodArtic = a.cCodArtic WHERE a.bSwCnjb = 1 AND a.bSwCtrlStck = 1 AND aa.nStockAl >= 5 AND "
        "a.i_cod_sp_validacion IS NULL ORDER BY a.cCodArtic");
    ASSERT_FALSE(a.Eof());
    const QString catalogo = a.Fields(0).text().trimmed(), almacen = a.Fields(1).text().trimmed();
    const int puntos = int(a.Fields(2).toInt());
    const engine::Decimal costo = a.Fields(3).Value().toDecimal();

    frmNotaSalidaEdit w;
    w.Inicio(0);
    ASSERT_TRUE(gcnCliente.isOpen());
    db::Recordset c = gcnCliente.Execute(
        "SELECT TOP 1 c.cClieCode, c.nPuntCant FROM Cliente c INNER JOIN Tarjeta t ON t.cClieCode = c.cClieCode AND "
        "t.IdLocal = c.IdLocal WHERE t.cTarjActi = '1' AND c.nPuntCant >= @p AND c.IdLocal = 1 AND EXISTS (SELECT 1 "
        "FROM Acumulacion_Punto x WHERE x.cClieCode = c.cClieCode AND x.IdLocal = c.IdLocal) ORDER BY c.cClieCode",
        {{"@p", 2 * puntos}});
    ASSERT_FALSE(c.Eof());
    const int cliente = int(c.Fields(0).toInt());
    const int saldo = int(c.Fields(1).toInt());
    auto saldoActual = [&] {
        return int(leer(gcnCliente, "SELECT nPuntCant FROM Cliente WHERE cClieCode = @c AND IdLocal = 1", {{"@c", cliente}}).toInt());
    };
    const qint64 salidas = leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt();

    ASSERT_TRUE(w.ODCLTransaccion->setCodigoActual("05"));
    w.cambiarTransaccion();
    ASSERT_TRUE(w.ODCLAlmacen->setCodigoActual(almacen));
    w.txttarjeta->setText("12A4");  // the box holds 8 characters at most
    rec.answer(MsgAnswer::Ok);
    w.buscarTarjeta();
    EXPECT_EQ(rec.texts().last(), QString::fromUtf8(almacen::kTarjetaNoValida));
    w.txttarjeta->setText("99999999");
    rec.answer(MsgAnswer::Ok);
    w.buscarTarjeta();
    EXPECT_EQ(rec.texts().last(), "Número de tarjeta no registrada");
    EXPECT_EQ(w.txtCliente->text(), "Cliente no existe ");
    w.txttarjeta->setText(QString::number(cliente));  // typed without its zeros
    w.buscarTarjeta();
    EXPECT_EQ(w.txttarjeta->text(), QString::number(cliente).rightJustified(8, '0'));
    EXPECT_EQ(w.TxtContacto->text(), QString::number(saldo));

    ASSERT_TRUE(w.Busca_Articulo(0, catalogo));
    auto* m = w.TDBGrid1->arreglo();
    m->setCell(0, frmNotaSalidaEdit::cCantidad, "dos");
    const size_t cajas = rec.shown.size();
    EXPECT_FALSE(w.Grabar());  // a balloon at the lines, no box
    EXPECT_EQ(rec.shown.size(), cajas);
    ASSERT_FALSE(rec.hints.empty());
    EXPECT_EQ(rec.hints.back().text, "Debe ingresar cantidad válida.");
    EXPECT_EQ(rec.hints.back().control, w.TDBGrid1);
    EXPECT_TRUE(widgets::BalloonHint::actual()->isVisible());
    EXPECT_EQ(leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt(), salidas);

    m->setCell(0, frmNotaSalidaEdit::cCantidad, "2");
    rec.onModal([](QDialog* d) {
        auto* larga = static_cast<frmDescLarga*>(d);
        larga->txtDescripcion->setPlainText("ENTREGAR HELADA");
        larga->cmdAceptar->click();
        return larga->result();
    });
    w.TDBGrid1->pulsarBoton(0, frmNotaSalidaEdit::cMarcaLarga);
    EXPECT_EQ(m->cell(0, frmNotaSalidaEdit::cMarcaLarga), "*");
    w.Calcula_Puntos();
    EXPECT_EQ(w.txtpuntosdisp->text(), QString::number(saldo - 2 * puntos));
    ASSERT_TRUE(w.Grabar()) << rec.texts().join('|').toStdString();
    const QString codigo = w.codigoGuardado();
    EXPECT_EQ(saldoActual(), saldo - 2 * puntos);
    // the line's cost is the average cost the article leaves its warehouse at
    EXPECT_EQ(leer(gcnBD, "SELECT nCostoArt FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = @c", {{"@c", codigo}})
                  .toDecimal(),
              costo);
    EXPECT_EQ(leer(gcnBD, "SELECT vDscLarga FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = @c", {{"@c", codigo}})
                  .toString().trimmed(),
              "ENTREGAR HELADA");

    // an ordinary issue after it, so the list has two rows to sort
    almacen::CabeceraMovimiento merma;
    merma.fechaRegistro = merma.fechaMovimiento = QDateTime::currentDateTime();
    merma.almacen = almacen;
    merma.transaccion = "11";
    merma.tipoItem = "01";
    merma.responsable = "000001";
    merma.moneda = "N";
    almacen::LineaSalida linea = w.lineas()[0];
    linea.cantidad = "1";
    const QString otra = almacen::guardarNotaSalida(gcnBD, nullptr, 0, merma, {linea}, nullptr,
                                                    [] { return SiguienteCodigo(4); });

    frmNotaSalida lista;   // the demo's issues of the month are listed too
    const int filas = lista.Grilla->arreglo()->rowCount();
    ASSERT_GE(filas, 2);
    lista.ordenarPor(0);
    lista.ordenarPor(0);  // descending: the later code first
    QStringList codigos;
    for (int i = 0; i < filas; ++i) codigos << lista.Grilla->arreglo()->cell(i, 0).remove('-');
    EXPECT_TRUE(codigos.contains(otra));
    EXPECT_TRUE(codigos.contains(codigo));
    EXPECT_LT(codigos.indexOf(otra), codigos.indexOf(codigo));
    for (int i = 1; i < filas; ++i) EXPECT_GE(codigos[i - 1], codigos[i]) << i;
    ASSERT_TRUE(lista.seleccionarCodigo(codigo));
    // its line in the detail, the long description shown read-only from the marker
    ASSERT_EQ(lista.GrillaDet->arreglo()->rowCount(), 1);
    EXPECT_EQ(lista.GrillaDet->arreglo()->cell(0, 3), "*");
    QString mostrada;
    rec.onModal([&](QDialog* d) {
        mostrada = static_cast<frmDescLarga*>(d)->txtDescripcion->toPlainText();
        return int(QDialog::Rejected);
    });
    lista.GrillaDet->pulsarBoton(0, 3);
    EXPECT_EQ(mostrada, "ENTREGAR HELADA");
    rec.answer(MsgAnswer::Ok);
    int modoAbierto = -1;
    QString gastados;
    rec.onModal([&](QDialog* d) {
        modoAbierto = static_cast<frmNotaSalidaEdit*>(d)->modo();
        gastados = static_cast<frmNotaSalidaEdit*>(d)->TxtContacto->text();
        return int(QDialog::Rejected);
    });
    lista.modificar();
    EXPECT_EQ(rec.texts().last(), "No se puede Modificar un Canje de Salida.");
    EXPECT_EQ(modoAbierto, 3);
    EXPECT_EQ(gastados, QString::number(2 * puntos));

    rec.answer(MsgAnswer::Yes);
    lista.eliminar();
    EXPECT_EQ(saldoActual(), saldo);
    EXPECT_FALSE(lista.seleccionarCodigo(codigo));
    EXPECT_EQ(leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt(), salidas + 1);
}

// A new issue asks for its transaction with a balloon at the combo, and again
// at the lines when they are clicked before one is chosen; it has no ticket yet.
TEST_F(VentanasSalida, ANewIssueAsksForItsTransactionAtTheField) {
    frmNotaSalidaEdit w;
    w.Inicio(0);
    ASSERT_TRUE(w.ODCLTransaccion->codigoActual().isEmpty());  // the demo has several issue transactions
    ASSERT_EQ(rec.hints.size(), 1u);
    EXPECT_EQ(rec.hints[0].title, "Kordalmen");
    EXPECT_EQ(rec.hints[0].text, "Seleccione un tipo de transacción.");
    EXPECT_EQ(rec.hints[0].control, w.ODCLTransaccion);
    widgets::BalloonHint* b = widgets::BalloonHint::actual();
    EXPECT_FALSE(w.TDBGrid1->isEnabled());
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w.TDBGrid1->viewport(), &pulsa);
    QApplication::sendEvent(w.TDBGrid1->viewport(), &suelta);
    ASSERT_EQ(rec.hints.size(), 2u);
    EXPECT_EQ(rec.hints[1].title, "Advertencia");
    EXPECT_EQ(rec.hints[1].text, "Debe seleccionar un tipo de transacción.");
    EXPECT_EQ(rec.hints[1].control, w.TDBGrid1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(w.cmdImprimir->isEnabled());
    EXPECT_TRUE(w.ticket().isEmpty());
    widgets::BalloonHint::ocultarActual();
}

// "Imprimir" in the editor of a saved transfer: the preview of its ticket,
// which names the destination warehouse.
TEST_F(VentanasSalida, ATransferIssuePrintsItsTicketFromTheEditor) {
    db::Recordset t = gcnBD.Execute(
        "SELECT TOP 1 m.cCodMovAl, a.vDscAlmac FROM MovAlmacen m INNER JOIN Almacen a ON a.cCodAlmac = m.cCodAlmac2 "
        "WHERE m.nTipMov = 2 AND m.cIdTipTra = '09' ORDER BY m.cCodMovAl DESC");
    ASSERT_FALSE(t.Eof());
    const QString codigo = t.Fields(0).text().trimmed(), destino = t.Fields(1).text().trimmed();
    frmNotaSalidaEdit w;
    w.Inicio(3, codigo);
    EXPECT_FALSE(w.cmdImprimir->isHidden());
    EXPECT_TRUE(w.cmdImprimir->isEnabled());
    const QStringList lineas = w.ticket();
    EXPECT_TRUE(lineas.contains("ALM DEST  : " + destino)) << lineas.join('\n').toStdString();
    EXPECT_TRUE(lineas.contains("NRO MOV   : " + codigo)) << lineas.join('\n').toStdString();
    QString vista;
    rec.onModal([&](QDialog* d) {
        vista = d->windowTitle();
        return int(QDialog::Rejected);
    });
    w.cmdImprimir->click();
    EXPECT_TRUE(vista.startsWith(QStringLiteral("Ticket de almacén"))) << vista.toStdString();
}

// The warehouse combo is not cut off; "Agrupar" shows the column choice; grouping by the transaction puts each
// transaction's issues side by side, a new search keeps it, unticking ends it.
TEST_F(VentanasSalida, AgruparGroupsTheIssuesByThePickedColumn) {
    frmNotaSalida lista;
    lista.show();  // at its first size the warehouse combo shows its longest name whole
    QApplication::processEvents();
    int ancho = 0;
    for (int i = 0; i < lista.cboAlmacen->count(); ++i)
        ancho = std::max(ancho, lista.cboAlmacen->fontMetrics().horizontalAdvance(lista.cboAlmacen->itemText(i)));
    EXPECT_GT(lista.cboAlmacen->width(), ancho);
    lista.DTDesde->setFecha(QDate(2026, 1, 1));
    lista.DTHasta->setFecha(QDate(2026, 12, 31));
    lista.Recupera_Datos();
    auto* m = lista.Grilla->arreglo();
    ASSERT_GT(m->rowCount(), 2);
    EXPECT_FALSE(lista.cboAgrupar->isVisibleTo(&lista));
    lista.chkAgrupar->setChecked(true);
    EXPECT_TRUE(lista.cboAgrupar->isVisibleTo(&lista));
    const int indice = lista.cboAgrupar->findText(QStringLiteral("Transacción"));
    ASSERT_GT(indice, 0);
    lista.cboAgrupar->setCurrentIndex(indice);
    const int col = lista.columnaAgrupada();
    ASSERT_EQ(col, 2);
    auto corridas = [&] {
        QSet<QString> vistos;
        int grupos = 0, filas = 0;
        for (int f = 0; f < m->rowCount(); ++f) {
            vistos << m->cell(f, col).trimmed();
            const compras::Grupo g = compras::grupoDeFila(*m, f, col);
            if (g.abre) ++grupos, filas += g.filas;
        }
        EXPECT_EQ(filas, m->rowCount());
        return std::pair{grupos, int(vistos.size())};
    };
    auto [grupos, valores] = corridas();
    ASSERT_GT(valores, 1);
    EXPECT_EQ(grupos, valores);  // each transaction in one run
    lista.Recupera_Datos();
    std::tie(grupos, valores) = corridas();
    EXPECT_EQ(grupos, valores);
    lista.ordenarPor(0);  // a sort keeps the groups together
    std::tie(grupos, valores) = corridas();
    EXPECT_EQ(grupos, valores);
    lista.chkAgrupar->setChecked(false);
    EXPECT_EQ(lista.columnaAgrupada(), -1);
    EXPECT_FALSE(lista.cboAgrupar->isVisibleTo(&lista));
}

}  // namespace

namespace {

// A folder of its own: its inventory is closed up to tomorrow.
class SalidaPeriodoCerrado : public VentanasSalida {};

// An issue dated in a closed period and a transfer to its own warehouse are
// refused with their messages and nothing is written.
TEST_F(SalidaPeriodoCerrado, BadHeadersAreRefusedWithNothingWritten) {
    db::Recordset a = gcnBD.Execute(
        "SELECT TOP 1 a.cCodCatal, aa.cCodAlmac FROM Articulo a INNER JOIN ArticuloAlmacen aa ON aa.cCodArtic = "
        "a.cCodArtic WHERE a.bSwCtrlStck = 1 AND aa.nStockAl >= 5 ORDER BY a.cCodArtic");
    ASSERT_FALSE(a.Eof());
    const QString catalogo = a.Fields(0).text().trimmed(), almacen = a.Fields(1).text().trimmed();
    const qint64 salidas = leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt();
    struct Caso {
        const char* transaccion;
        bool cerrado;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"09", false, "Almacén destino no puede ser igual a Almacén origen."},
        {"11", true, "La fecha de salida ingresada corresponde a un periodo cerrado"},
    };
    for (const Caso& c : casos) {
        if (c.cerrado)
            gcnBD.Execute("INSERT INTO Kardex (cCodAlmac, cCodArtic, dtFechaMov, cFlagCerrado, iFlagInventario) "
                          "VALUES (@w, '000001', @f, 1, 2)",
                          {{"@w", almacen}, {"@f", QDateTime::currentDateTime().addDays(1)}});
        frmNotaSalidaEdit w;
        w.Inicio(0);
        ASSERT_TRUE(w.ODCLTransaccion->setCodigoActual(QString::fromLatin1(c.transaccion)));
        w.cambiarTransaccion();
        ASSERT_TRUE(w.ODCLAlmacen->setCodigoActual(almacen));
        ASSERT_TRUE(w.ODCLAlmacen2->setCodigoActual(almacen));
        ASSERT_TRUE(w.Busca_Articulo(0, catalogo));
        w.TDBGrid1->arreglo()->setCell(0, frmNotaSalidaEdit::cCantidad, "1");
        w.TDBGrid1->arreglo()->setCell(0, frmNotaSalidaEdit::cPrecio, "2.50");
        rec.hints.clear();
        EXPECT_FALSE(w.Grabar());  // strict seams: no box, the balloon at the failing field
        ASSERT_EQ(rec.hints.size(), 1u);
        EXPECT_EQ(rec.hints[0].text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(rec.hints[0].control, c.cerrado ? static_cast<QWidget*>(w.txtfechatrans)
                                                  : static_cast<QWidget*>(w.ODCLAlmacen2));
        EXPECT_EQ(leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt(), salidas);
    }
}

}  // namespace
