// The issue windows headless on the demo folder: a clerk redeems a client's
// points in the editor (a card with a letter, an unknown card and a quantity
// in letters refused first, nothing written), the list sorts, opens the
// redemption read-only, then deletes it and the points come back.
#include "almacen/frmNotaSalida.h"
#include "almacen/frmNotaSalidaEdit.h"
#include "lineas/frmDescLarga.h"

#include "salidas_fixture.h"
#include "core/numeracion.h"
#include "support/seam_recorder.h"
#include "widgets/arraygrid.h"
#include "widgets/codecombo.h"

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
        "SELECT TOP 1 a.cCodCatal, aa.cCodAlmac, a.nPtosxItem FROM Articulo a INNER JOIN ArticuloAlmacen aa ON "
        "aa.cCodArtic = a.cCodArtic WHERE a.bSwCnjb = 1 AND a.bSwCtrlStck = 1 AND aa.nStockAl >= 5 AND "
        "a.i_cod_sp_validacion IS NULL ORDER BY a.cCodArtic");
    ASSERT_FALSE(a.Eof());
    const QString catalogo = a.Fields(0).text().trimmed(), almacen = a.Fields(1).text().trimmed();
    const int puntos = int(a.Fields(2).toInt());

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
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(rec.texts().last(), "Debe ingresar cantidad válida.");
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
        rec.answer(MsgAnswer::Ok);
        EXPECT_FALSE(w.Grabar());
        EXPECT_EQ(rec.texts().last(), QString::fromUtf8(c.mensaje));
        EXPECT_EQ(leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt(), salidas);
    }
}

}  // namespace
