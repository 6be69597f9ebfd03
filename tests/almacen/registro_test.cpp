// The movement record: the positional parameter lists of the three callers,
// the amount texts, and a receipt saved through the procedures and read back
// (header, lines, stock, average cost, card), undone whole on a failure and
// deleted back to the stock and cost it found; transfers, orders and
// transformations; closed periods; the corpus's delete texts.
#include "almacen/CargasIngreso.h"
#include "almacen/MovimientoRegistro.h"

#include "core/globals.h"
#include "core/numeracion.h"
#include "db/error.h"
#include "support/corpus_reader.h"
#include "support/dos_estaciones.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using almacen::CabeceraMovimiento;
using almacen::LineaMovimiento;
using almacen::Variante;
using engine::Decimal;

// Parses a decimal literal for the tests. The result is dereferenced directly, so only literals it
// can parse are passed.
Decimal d(const char* t) { return *Decimal::parse(t); }

// Each case names a test instance, gives the parameter counts of its header and line calls, and
// lists the names expected from position 29 onward.
struct CasoLista {
    const char* nombre;
    Variante variante;
    const char* transaccion;
    size_t cabecera, linea;
    // positions 29 to 38 of the header, as each caller binds them
    std::vector<const char*> cola;
};

class Listas : public ::testing::TestWithParam<CasoLista> {};

// A bare header with only the transaction set is enough to get the parameter list each caller
// builds.
TEST_P(Listas, PositionsAndCounts) {
    const CasoLista& c = GetParam();
    CabeceraMovimiento cab;
    cab.transaccion = QString::fromLatin1(c.transaccion);
    const auto h = almacen::llamadaCabecera(c.variante, 0, cab).parametros;
    ASSERT_EQ(h.size(), c.cabecera);
    // Index 28 is position 29 counting from one. On failure the message prints that one-based
    // position.
    for (size_t i = 0; i < c.cola.size(); ++i) EXPECT_EQ(h[28 + i].Name(), QString::fromLatin1(c.cola[i])) << i + 29;
    // Position 11 is the total, sent as text rather than a number. Its formatting comes from
    // textoImporte.
    EXPECT_EQ(h[10].Name(), "@nImpTotal");
    EXPECT_EQ(h[10].Type(), db::adVarChar);
    // The line call's parameter count is checked with an empty line, so only the variant and the
    // header decide it.
    EXPECT_EQ(almacen::llamadaLinea(c.variante, 0, cab, LineaMovimiento{}).parametros.size(), c.linea);
}

// Canje and salida share the Salida variant and both have 38 header parameters. They differ in
// transaction code ("05" against "09"), in their tail of names and in line size (18 against 17),
// so the lists also depend on the transaction.
INSTANTIATE_TEST_SUITE_P(
    Movimiento, Listas,
    ::testing::Values(
        CasoLista{"ingreso", Variante::Ingreso, "01", 37, 15,
                  {"@nTipoCambio", "@nPuntosCanje", "@bSwIncIGV", "@i_id_local_canje", "@cCodAlmac2",
                   "@dtFechDocRef", "@cCodGasto", "@bSwIncPercepcion", "@nMontoPercepcion"}},
        CasoLista{"salida", Variante::Salida, "09", 38, 17,
                  {"@nTipoCambio", "@bSwIncIGV", "@cUsrsolic", "@i_id_local_canje", "@cCodAlmac2",
                   "@dtFechDocRef", "@cCodGasto", "@bSwIncPercepcion", "@nMontoPercepcion", "@FlagDirecto"}},
        CasoLista{"canje", Variante::Salida, "05", 38, 18, {"@nTipoCambio", "@bSwIncIGV"}},
        CasoLista{"transformacion", Variante::Transformacion, "03", 30, 17, {"@nTipoCambio", "@nPuntosCanje"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Non-negative amounts get a leading space, trailing zeros and a bare decimal point are dropped,
// and negatives keep their minus sign. So "0.00" becomes " 0" and "-4.50" becomes "-4.5".
TEST(Movimiento, AmountTexts) {
    const std::pair<const char*, const char*> casos[] = {
        {"23.60", " 23.6"}, {"0", " 0"}, {"0.00", " 0"}, {"-4.50", "-4.5"}, {"1234567.8912", " 1234567.8912"},
        {"100", " 100"}};
    for (const auto& [valor, texto] : casos) EXPECT_EQ(almacen::textoImporte(d(valor)), texto) << valor;
}

// With three lines in mode 1, the calls are: the header, the removal, one call per line, and one
// average-cost call per line, eight in all.
TEST(Movimiento, ReceiptCallsInOrder) {
    CabeceraMovimiento c;
    c.codigo = QStringLiteral("0260000099");
    std::vector<LineaMovimiento> ls(3);
    for (int i = 0; i < 3; ++i) ls[size_t(i)].item = i + 1;
    const auto ll = almacen::llamadasIngreso(1, c, ls);
    ASSERT_EQ(ll.size(), 8u);
    EXPECT_EQ(ll[0].procedimiento, "usp_Log_MovAlmacenMant");
    // the removal call: action 2, line 0, only the first fifteen values
    EXPECT_EQ(ll[1].parametros[0].Value().toString(), "2");
    EXPECT_EQ(ll[1].parametros[3].Value().toString(), "0");
    EXPECT_EQ(ll[1].parametros.size(), 15u);
    // Call 4 is the third line, so the line calls start at index 2 and carry their item number at
    // position 4.
    EXPECT_EQ(ll[4].parametros[3].Value().toString(), "3");
    EXPECT_EQ(ll[4].parametros[0].Value().toString(), "1");  // the editor's mode
    EXPECT_EQ(ll[5].procedimiento, "usp_Mant_Articulo_Costo_Promedio");
    // The last average-cost call refers to item 3, the last line.
    EXPECT_EQ(ll[7].parametros[1].Value().toString(), "3");
    // a modified issue sends its header only
    EXPECT_EQ(almacen::llamadasSalida(1, c, ls).size(), 1u);
    // In mode 0, an issue of three lines makes five calls. In mode 1 it sends only the header.
    EXPECT_EQ(almacen::llamadasSalida(0, c, ls).size(), 5u);
}

// Each test saves real documents through the procedures on the demo database and reads the results
// back with plain queries.
class IngresoGuardado : public DosEstaciones {
protected:
    // Returns the first column of the first row, trimmed, or an empty string when the query
    // returns no rows.
    QString leer(const QString& sql) {
        db::Recordset rs = gcnBD.Execute(sql);
        return rs.isOpen() && !rs.Eof() ? rs.Fields(0).Value().toString().trimmed() : QString();
    }
    // The stock and average cost come as one text in the server's own formatting, for example
    // "3.0000/4500.0000". Both can then be compared at once.
    QString stock(const char* art, const char* alm) {
        return leer(QStringLiteral("SELECT cast(nStockAl as varchar(30)) + '/' + cast(nCostoArt as varchar(30)) "
                                   "FROM ArticuloAlmacen WHERE cCodArtic = '%1' AND cCodAlmac = '%2'")
                        .arg(QLatin1String(art), QLatin1String(alm)));
    }
    // The header is a purchase receipt into warehouse 06. The apostrophes in the reference and the
    // comment are read back to show that quoted text survives the save unchanged.
    static CabeceraMovimiento compra() {
        CabeceraMovimiento c;
        c.fechaRegistro = QDateTime::currentDateTime();
        c.fechaMovimiento = c.fechaRegistro;
        c.almacen = QStringLiteral("06");
        c.transaccion = QStringLiteral("01");
        c.tipoDocumento = QStringLiteral("01");
        c.serieDocRef = QStringLiteral("F001");
        c.docRef = QStringLiteral("D'ANGELO-77");
        c.tipoItem = QStringLiteral("01");
        c.responsable = QStringLiteral("000001");
        c.moneda = QStringLiteral("N");
        c.total = d("6500");
        c.comentario = QStringLiteral("Recepción de O'Higgins");
        return c;
    }
    // The line uses unit "001" for both units, the same quantity in both, and its cost as its
    // price.
    static LineaMovimiento linea(int item, const char* art, const char* qty, const char* costo) {
        LineaMovimiento l;
        l.item = item;
        l.articulo = QLatin1String(art);
        l.unidad = QStringLiteral("001");
        l.unidadEquiv = QStringLiteral("001");
        l.cantidad = d(qty);
        l.cantidadEquiv = d(qty);
        l.costo = d(costo);
        l.precio = d(costo);
        return l;
    }
};

// The test depends on the demo holding 3 units of article 000116 at 4500 in warehouse 06.
TEST_F(IngresoGuardado, SavedReadBackThenDeletedToWhatItFound) {
    ASSERT_EQ(stock("000116", "06"), "3.0000/4500.0000");
    const QString antes117 = stock("000117", "06");
    // Mode 0 saves a new document, and the generator supplies the code to try.
    const QString cod = almacen::guardarIngreso(gcnBD, 0, compra(),
                                                {linea(1, "000116", "1", "6500"), linea(2, "000117", "2", "12800")},
                                                {}, [] { return SiguienteCodigo(3); });
    ASSERT_EQ(cod.size(), 10);
    const QString w = QStringLiteral(" WHERE nTipMov = 1 AND cCodMovAl = '%1'").arg(cod);
    EXPECT_EQ(leer("SELECT vObseAdic FROM MovAlmacen" + w), "Recepción de O'Higgins");
    EXPECT_EQ(leer("SELECT cDocRefer FROM MovAlmacen" + w), "D'ANGELO-77");
    EXPECT_EQ(leer("SELECT nImpTotal FROM MovAlmacen" + w), "6500");
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD" + w), "2");
    EXPECT_EQ(leer("SELECT nCostoArt FROM MovAlmacenD" + w + " AND nNmtItmMv = 1"), "6500");
    // (3 x 4500 + 1 x 6500) / 4 = 5000; 9 x 12800 + 2 x 12800 keeps 12800
    EXPECT_EQ(stock("000116", "06"), "4.0000/5000.0000");
    EXPECT_EQ(stock("000117", "06"), "11.0000/12800.0000");
    // The stock-card database gets one card row per line of the receipt.
    EXPECT_EQ(leer("SELECT count(*) FROM Kardex WHERE nTipMov = 1 AND cCodMovAl = '" + cod + "'"), "2");

    // Deleting the receipt brings both articles back to their stock and cost before the save. The
    // card rows go with it.
    almacen::eliminarMovimiento(gcnBD, 1, cod);
    EXPECT_EQ(stock("000116", "06"), "3.0000/4500.0000");
    EXPECT_EQ(stock("000117", "06"), antes117);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen" + w), "0");
    EXPECT_EQ(leer("SELECT count(*) FROM Kardex WHERE nTipMov = 1 AND cCodMovAl = '" + cod + "'"), "0");
}

// A code another station saved first is drawn again, never going back to or
// below the taken one; the 40th taken code in a row ends the save, writing nothing.
TEST_F(IngresoGuardado, ATakenCodeIsDrawnAgainPastItAFewTimesAtMost) {
    // The 39 codes saved first are drawn one after another. Starting the draw at the first of
    // them, the save has to step past each taken code, so the code it finally keeps lies one past
    // the 39th.
    const std::vector<LineaMovimiento> ls = {linea(1, "000116", "1", "6500")};
    std::vector<QString> guardados;
    for (int i = 0; i < 39; ++i)
        guardados.push_back(almacen::guardarIngreso(gcnBD, 0, compra(), ls, {}, [] { return SiguienteCodigo(3); }));
    // the draw keeps answering the first saved code: the save moves on past each taken one
    int sorteos = 0;
    const QString cod = almacen::guardarIngreso(gcnBD, 0, compra(), ls, {}, [&] { return ++sorteos, guardados[0]; });
    EXPECT_EQ(sorteos, 40);
    EXPECT_EQ(cod.left(3), guardados[38].left(3));
    EXPECT_EQ(cod.right(7).toLongLong(), guardados[38].right(7).toLongLong() + 1);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + cod + "'"), "1");
    // 40 taken codes in a row (the header call refused each time): given up
    const QString cabeceras = leer("SELECT count(*) FROM MovAlmacen");
    int llamadas = 0;
    // Every header call is refused with 2627, SQL Server's duplicate-key error, as if each drawn
    // code were already taken. All other calls run normally.
    auto cabeceraRechazada = [&](db::Connection& cn, const almacen::Llamada& l) {
        if (l.procedimiento == QLatin1String("usp_Log_MovAlmacenMant")) {
            ++llamadas;
            throw db::Error(2627, QStringLiteral("clave duplicada"));
        }
        compras::ejecutarLlamada(cn, l);
    };
    EXPECT_THROW(almacen::guardarIngreso(gcnBD, 0, compra(), ls, {}, [&] { return guardados[0]; }, cabeceraRechazada),
                 db::Error);
    // The save gives up after 40 refused headers and leaves the header count unchanged.
    EXPECT_EQ(llamadas, 40);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen"), cabeceras);
}

// Failing on the sixth call, the last one, checks that the five calls before it are undone too.
TEST_F(IngresoGuardado, AFailureAtTheLastCallLeavesNothing) {
    const QString cabeceras = leer("SELECT count(*) FROM MovAlmacen");
    const QString tarjetas = leer("SELECT count(*) FROM Kardex");
    const QString antes = stock("000116", "06");
    int llamadas = 0;
    // The executor replaces the normal one for this save only. It counts every call before passing
    // it on.
    auto fallaAlFinal = [&](db::Connection& cn, const almacen::Llamada& l) {
        if (++llamadas == 6) throw db::Error(50000, QStringLiteral("falla inyectada"));
        compras::ejecutarLlamada(cn, l);
    };
    // header, removal, two lines, two average-cost calls: the sixth fails
    EXPECT_THROW(almacen::guardarIngreso(gcnBD, 0, compra(),
                                         {linea(1, "000116", "1", "6500"), linea(2, "000117", "2", "12800")}, {},
                                         [] { return SiguienteCodigo(3); }, fallaAlFinal),
                 db::Error);
    // Exactly six calls were attempted, so the failure came after every other write had run.
    EXPECT_EQ(llamadas, 6);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen"), cabeceras);
    EXPECT_EQ(leer("SELECT count(*) FROM Kardex"), tarjetas);
    EXPECT_EQ(stock("000116", "06"), antes);
}

}  // namespace

namespace {

using almacen::FilaIngreso;

// Keeps only the movement line of each row read from an order or a transfer.
std::vector<LineaMovimiento> lineasDe(const std::vector<FilaIngreso>& fs) {
    std::vector<LineaMovimiento> out;
    for (const FilaIngreso& f : fs) out.push_back(f.l);
    return out;
}

TEST_F(IngresoGuardado, AnOrderIsReceivedInStockUnitsOnce) {
    // the approved order's lines, whatever the demo drew: line 1 bought in boxes of 12 of an article kept
    // in units; line 2 in a unit not based on its stock unit
    gcnBD.Execute("DELETE FROM OrdenCompraD WHERE cCodOComp = '0260000009'");
    // The three order lines are replaced, so the test does not depend on what the demo generated
    // for this order.
    gcnBD.Execute("INSERT INTO OrdenCompraD (cCodOComp, nNmItmOC, nNroorden, cCodidart, cUndmedid, vDscLarga, nQtdPedid, "
                  "nPrecioUn, nDsctoPor, nValDscto, nOtrocarg, nValVenta, cCodestad) VALUES "
                  "('0260000009', 1, 1, '000119', '004', '', 16, 86.705, 0, 0, 0, 1387.28, '04'), "
                  "('0260000009', 2, 2, '000122', '001', '', 5, 2.1642, 0, 0, 0, 10.82, '04'), "
                  "('0260000009', 3, 3, '000123', '001', '', 8, 28.0677, 0, 0, 0, 224.54, '04')");
    // The conversion uses currency "N" and an 18 percent tax rate. The latter is the divisor 1.18
    // used in the cost worked out below.
    const almacen::Conversion cv{QStringLiteral("N"), Decimal(), false, d("18")};
    almacen::OrdenParaIngreso o = almacen::leerOrden(gcnBD, QStringLiteral("0260000009"), QStringLiteral("01"), cv);
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    ASSERT_EQ(o.filas.size(), 3u);
    EXPECT_TRUE(o.incluyeIgv);
    EXPECT_EQ(o.moneda, "N");
    const LineaMovimiento& caja = o.filas[0].l;
    EXPECT_EQ(caja.cantidadEquiv, d("192"));  // 16 boxes of 12
    // 86.705 a box with 18% IGV inside: 86.705 x 16 / 1.18 / 192 = 6.12323...
    EXPECT_EQ(caja.costo.toString(), "6.1232");
    EXPECT_EQ(caja.itemOrden, 1);
    EXPECT_EQ(o.filas[1].l.cantidadEquiv, d("5"));

    const QString antes = stock("000119", "01");
    CabeceraMovimiento c = compra();
    c.almacen = QStringLiteral("01");
    c.ordenCompra = o.codigo;
    c.incluyeIgv = true;
    const QString cod = almacen::guardarIngreso(gcnBD, 0, c, lineasDe(o.filas), {}, [] { return SiguienteCodigo(3); });
    // After the receipt, the order's state becomes "07". That is why the second receipt below is
    // refused.
    EXPECT_EQ(leer("SELECT cCodEstad FROM OrdenCompra WHERE cCodOComp = '0260000009'"), "07");
    EXPECT_EQ(leer("SELECT nQtdEquiv FROM MovAlmacenD WHERE nTipMov = 1 AND nNmtItmMv = 1 AND cCodMovAl = '" + cod + "'"),
              "192");
    // Stock of the boxed article changes in warehouse 01, the receipt's warehouse.
    EXPECT_NE(stock("000119", "01"), antes);
    // the same order again (another station's list still showed it): refused, nothing written
    const QString cabeceras = leer("SELECT count(*) FROM MovAlmacen");
    // The refusal must come from the server as a db::Error whose text says the order is no longer
    // pending, with no header written.
    try {
        almacen::guardarIngreso(gcnBD, 0, c, lineasDe(o.filas), {}, [] { return SiguienteCodigo(3); });
        FAIL() << "an attended order was received twice";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("ya no está pendiente"))) << e.description().toStdString();
    }
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen"), cabeceras);

    // a unit with no equivalence to the stock unit loads nothing
    gcnBD.Execute("UPDATE OrdenCompraD SET cUndMedid = '003' WHERE cCodOComp = '0260000010' AND nNmItmOC = 1");
    o = almacen::leerOrden(gcnBD, QStringLiteral("0260000010"), QStringLiteral("01"), cv);
    EXPECT_TRUE(o.error.startsWith(QStringLiteral("La equivalencia es incorrecta"))) << o.error.toStdString();
    EXPECT_TRUE(o.filas.empty());
}

// An issue with transaction "09" from 01 to 06 shows up as pending for 06. A receipt with
// transaction "02" that references it takes it in at warehouse 01's average cost and removes it
// from the pending list. A second receipt is refused, and deleting the receipt makes the transfer
// pending again.
TEST_F(IngresoGuardado, ATransferIsTakenInOnceAtTheOriginCost) {
    // 1000 ml of oil leave warehouse 01 for 06
    CabeceraMovimiento s = compra();
    s.almacen = QStringLiteral("01");
    s.transaccion = QStringLiteral("09");
    s.almacenDestino = QStringLiteral("06");
    s.docRef.clear();
    s.serieDocRef.clear();
    LineaMovimiento l = linea(1, "000007", "1000", "0.0021");
    l.unidad = l.unidadEquiv = QStringLiteral("005");
    // Issues draw codes from series 4, not the receipts' series 3.
    const QString salida = almacen::guardarSalida(gcnBD, 0, s, {l}, [] { return SiguienteCodigo(4); });
    db::Recordset p = gcnBD.Execute(almacen::consultaTransferenciasPendientes(), {{"@alm", "06"}});
    ASSERT_FALSE(p.Eof());
    EXPECT_EQ(p.Fields(0).text().trimmed(), salida);

    const std::vector<FilaIngreso> fs = almacen::leerTransferencia(gcnBD, salida, QStringLiteral("01"));
    ASSERT_EQ(fs.size(), 1u);
    // the origin's average cost, whatever the demo's history made it
    const QString costo01 = leer("SELECT nCostoArt FROM ArticuloAlmacen WHERE cCodArtic = '000007' AND cCodAlmac = '01'");
    EXPECT_EQ(QString::fromStdString(fs[0].l.costo.toString()), costo01);
    CabeceraMovimiento c = compra();
    c.transaccion = QStringLiteral("02");
    const QString cod =
        almacen::guardarIngreso(gcnBD, 0, c, lineasDe(fs), {salida, {}}, [] { return SiguienteCodigo(3); });
    // Once taken in, the issue points back to the receipt's code through its reference field.
    EXPECT_EQ(leer("SELECT cCodMovAlRef FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = '" + salida + "'"), cod);
    // Warehouse 06 ends with exactly the 1000 units, valued at the origin's cost, so it held none
    // of this article before.
    EXPECT_EQ(stock("000007", "06"), "1000.0000/" + costo01);
    EXPECT_TRUE(gcnBD.Execute(almacen::consultaTransferenciasPendientes(), {{"@alm", "06"}}).Eof());
    // a second receipt of the same transfer is refused whole
    EXPECT_THROW(almacen::guardarIngreso(gcnBD, 0, c, lineasDe(fs), {salida, {}}, [] { return SiguienteCodigo(3); }),
                 db::Error);
    EXPECT_EQ(stock("000007", "06"), "1000.0000/" + costo01);
    // deleting the receipt gives the transfer back to the pending list and the stock back to 06
    almacen::eliminarMovimiento(gcnBD, 1, cod);
    EXPECT_FALSE(gcnBD.Execute(almacen::consultaTransferenciasPendientes(), {{"@alm", "06"}}).Eof());
    // The stock is back to zero while the cost stays at the origin's cost.
    EXPECT_EQ(stock("000007", "06"), "0.0000/" + costo01);
}

// A receipt with transaction "03" produces an issue with transaction "07". That issue references
// the receipt and has one line per component listed for the article. Deleting the receipt also
// deletes the issue and returns each component's stock.
TEST_F(IngresoGuardado, ATransformationTakesItsComponentsOutAndIsDeletedWithTheReceipt) {
    const QString aceite = stock("000007", "02"), arroz = stock("000009", "02");
    CabeceraMovimiento c = compra();
    c.almacen = QStringLiteral("02");
    c.transaccion = QStringLiteral("03");
    LineaMovimiento l = linea(1, "000089", "10", "12.3175");
    l.unidad = l.unidadEquiv = QStringLiteral("012");
    // Ten portions in unit "012" of article 000089 are received into warehouse 02.
    const QString cod = almacen::guardarIngreso(gcnBD, 0, c, {l}, {}, [] { return SiguienteCodigo(3); });
    const QString salida =
        leer("SELECT cCodMovAl FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07' AND cDocRefer = '" + cod + "'");
    ASSERT_FALSE(salida.isEmpty());
    const QString w = " FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = '" + salida + "'";
    EXPECT_EQ(leer("SELECT count(*)" + w), leer("SELECT count(*) FROM ArticuloEnsamblado WHERE cCodArtic = '000089'"));
    // 10 portions of 25 ml of oil and 150 g of rice, at their average cost in warehouse 02
    EXPECT_EQ(leer("SELECT cast(nQtdMovim as varchar(20)) + ' ' + cUndmedid + ' ' + cast(nPreciocom as varchar(20))" + w +
                   " AND cCodidart = '000007'"),
              "250.00 005 0.0021");
    // With 150 g a portion, 10 portions take 1500 g of rice.
    EXPECT_EQ(leer("SELECT nQtdMovim" + w + " AND cCodidart = '000009'"), "1500");
    EXPECT_NE(stock("000007", "02"), aceite);

    almacen::eliminarMovimiento(gcnBD, 1, cod);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = '" + salida + "'"), "0");
    EXPECT_EQ(stock("000007", "02"), aceite);
    EXPECT_EQ(stock("000009", "02"), arroz);
}

// The transformation is saved with 10 portions, then modified to 4 and 2 portions on two lines.
// The same issue is kept and its component lines are rebuilt. The card rows must match what a full
// card rebuild produces.
TEST_F(IngresoGuardado, AModifiedTransformationTakesItsComponentsAgainAndTheCardsFollow) {
    // Reads an article's stock in warehouse 02 as a decimal.
    auto cantidad = [&](const char* art) {
        return d(leer(QStringLiteral("SELECT nStockAl FROM ArticuloAlmacen WHERE cCodArtic = '%1' AND cCodAlmac = '02'")
                          .arg(QLatin1String(art)))
                     .toLatin1()
                     .constData());
    };
    // a card's rows in order, without their identities
    auto tarjeta = [&](const char* art) {
        QStringList out;
        db::Recordset rs = gcnBD.Execute(
            QStringLiteral("SELECT dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, nQtdIngreso, nQtdSalida, nCostoUnit, "
                           "nValorMov, nCostoPromedio, nStockSaldo, nValorSaldo, iFlagAjuste FROM Kardex "
                           "WHERE cCodArtic = '%1' AND cCodAlmac = '02' ORDER BY nIdKardex")
                .arg(QLatin1String(art)));
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            QString fila;
            for (int i = 0; i < 12; ++i) fila += rs.Fields(i).Value().toString() + QLatin1Char('|');
            out << fila;
        }
        return out;
    };
    const QString aceite = stock("000007", "02"), arroz = stock("000009", "02");
    const Decimal aceiteAntes = cantidad("000007"), arrozAntes = cantidad("000009");
    CabeceraMovimiento c = compra();
    c.almacen = QStringLiteral("02");
    c.transaccion = QStringLiteral("03");
    LineaMovimiento l = linea(1, "000089", "10", "12.3175");
    l.unidad = l.unidadEquiv = QStringLiteral("012");
    c.codigo = almacen::guardarIngreso(gcnBD, 0, c, {l}, {}, [] { return SiguienteCodigo(3); });
    const QString ref = " AND cDocRefer = '" + c.codigo + "'";
    const QString salida = leer("SELECT cCodMovAl FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07'" + ref);
    ASSERT_FALSE(salida.isEmpty());
    // The first save takes 250 ml of oil, 10 portions of 25 ml.
    EXPECT_EQ(cantidad("000007"), aceiteAntes - d("250"));

    // 4 portions on the first line and 2 more on a second: 6 x 25 ml of oil, 6 x 150 g of rice
    l.cantidad = l.cantidadEquiv = d("4");
    LineaMovimiento l2 = l;
    l2.item = 2;
    l2.cantidad = l2.cantidadEquiv = d("2");
    // Mode 1 keeps the header's existing code, so the generator's empty answer is not used.
    almacen::guardarIngreso(gcnBD, 1, c, {l, l2}, {}, [] { return QString(); });
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07'" + ref), "1");
    EXPECT_EQ(leer("SELECT cCodMovAl FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07'" + ref), salida);
    const QString w = " WHERE nTipMov = 2 AND cCodMovAl = '" + salida + "'";
    struct Componente {
        const char* articulo;
        const char* sale;
        Decimal antes;
    };
    // The new totals are 6 x 25 = 150 ml of oil and 6 x 150 = 900 g of rice. Stock must equal the
    // level before the first save minus these, so the first save's 250 ml were given back.
    for (const Componente& k : {Componente{"000007", "150", aceiteAntes}, Componente{"000009", "900", arrozAntes}}) {
        SCOPED_TRACE(k.articulo);
        const QString art = QStringLiteral(" AND cCodidart = '%1'").arg(QLatin1String(k.articulo));
        // Each component gets one issue line per receipt line, two in all.
        EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD" + w + art), "2");
        EXPECT_EQ(d(leer("SELECT sum(nQtdMovim) FROM MovAlmacenD" + w + art).toLatin1().constData()), d(k.sale));
        const QString tarjetaDe = QStringLiteral(" AND cCodArtic = '%1'").arg(QLatin1String(k.articulo));
        EXPECT_EQ(d(leer("SELECT sum(nQtdSalida) FROM Kardex" + w + tarjetaDe).toLatin1().constData()), d(k.sale));
        EXPECT_EQ(cantidad(k.articulo), k.antes - d(k.sale));
    }
    // the receipt costs what its components took out
    EXPECT_EQ(leer("SELECT sum(nValorMov) FROM Kardex WHERE iFlagAjuste = 0 AND nTipMov = 1 AND cCodMovAl = '" +
                   c.codigo + "'"),
              leer("SELECT -sum(nValorMov) FROM Kardex" + w + " AND iFlagAjuste = 0"));
    // and a rebuild of the three cards finds nothing to change
    for (const char* art : {"000007", "000009", "000089"}) {
        const QStringList antes = tarjeta(art);
        // Procedure usp_Procesa_Kardex is run with 3, the warehouse and the article. Its cards
        // must come out row for row as they were.
        gcnBD.Execute(QStringLiteral("EXEC usp_Procesa_Kardex 3, '02', '%1'").arg(QLatin1String(art)));
        EXPECT_EQ(tarjeta(art), antes) << art;
    }

    // Deleting the modified receipt also removes its issue and returns both components to their
    // original stock and cost.
    almacen::eliminarMovimiento(gcnBD, 1, c.codigo);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen" + w), "0");
    EXPECT_EQ(stock("000007", "02"), aceite);
    EXPECT_EQ(stock("000009", "02"), arroz);
}

}  // namespace

namespace {

// A card row flagged as closed marks a closing at noon on 1 Jan 2020. Dates up to and including
// that instant count as closed, so 9:00 on 31 Dec and 12:00 on 1 Jan are refused and 8:00 on 2 Jan
// is not.
TEST_F(IngresoGuardado, AClosedPeriodRefusesItsDatesAndTheServerWritesNothing) {
    // an inventory closing on 1 Jan 2020 (a card row of a closed period)
    gcnBD.Execute("INSERT INTO Kardex (cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, cFlagCerrado, iFlagInventario) "
                  "VALUES ('06', '000116', '20200101 12:00', 1, 'CIERRE0001', 1, 2)");
    const std::pair<QDateTime, bool> casos[] = {
        {QDateTime(QDate(2019, 12, 31), QTime(9, 0)), true},
        {QDateTime(QDate(2020, 1, 1), QTime(12, 0)), true},
        {QDateTime(QDate(2020, 1, 2), QTime(8, 0)), false},
    };
    for (const auto& [fecha, cerrado] : casos)
        EXPECT_EQ(almacen::fechaEnPeriodoCerrado(gcnBD, fecha), cerrado) << fecha.toString().toStdString();
    // The document check matches on both movement type and code. Type 1 finds the closing row and
    // type 2 does not.
    EXPECT_TRUE(almacen::documentoEnPeriodoCerrado(gcnBD, 1, QStringLiteral("CIERRE0001")));
    EXPECT_FALSE(almacen::documentoEnPeriodoCerrado(gcnBD, 2, QStringLiteral("CIERRE0001")));
    // a save that skips the editor's check is refused by the server, whole
    CabeceraMovimiento c = compra();
    c.fechaMovimiento = casos[0].first;
    const QString cabeceras = leer("SELECT count(*) FROM MovAlmacen");
    // The save is made with the 31 Dec date, skipping fechaEnPeriodoCerrado. The server must
    // refuse it without writing a header.
    EXPECT_THROW(almacen::guardarIngreso(gcnBD, 0, c, {linea(1, "000116", "1", "6500")}, {},
                                         [] { return SiguienteCodigo(3); }),
                 db::Error);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen"), cabeceras);
    // The closing row is removed at the end so it does not close these dates for the tests that
    // follow.
    gcnBD.Execute("DELETE FROM Kardex WHERE cCodMovAl = 'CIERRE0001'");
}

}  // namespace

namespace {

class ArticuloDeLinea : public DosEstaciones {};

// Each text is looked up in warehouse 01. The test checks either the article found and its
// equivalence to the stock unit, or the exact error text.
TEST_F(ArticuloDeLinea, FoundByBarCodeExactCodeOrEndingWithItsUnits) {
    // a purchase unit not based on the stock unit is refused
    gcnBD.Execute("UPDATE Articulo SET cUndCompr = '003' WHERE cCodArtic = '000119'");
    struct Caso {
        const char* texto;
        const char* articulo;    // "" when refused
        const char* equivalencia;
        const char* error;
    };
    const Caso casos[] = {
        {"7750000000656", "000065", "12.00", ""},  // bar code of a box of 12 units
        {"01.02.2", "000010", "1000.00", ""},      // kilograms kept in grams
        {"02.2", "000010", "1000.00", ""},         // the lowest code ending so
        {"000.1", "", "", "Codigo no valido: Articulo no inventariable o sin control de stock"},
        {"ZZZ", "", "", "Codigo no existe"},
        {"13.01.4", "", "", "La equivalencia es incorrecta, verifique el maestro de Unidades de Medida."},
    };
    for (const Caso& c : casos) {
        const almacen::ArticuloHallado a = almacen::buscarArticulo(gcnBD, QString::fromLatin1(c.texto), QStringLiteral("01"));
        EXPECT_EQ(a.error, QString::fromUtf8(c.error)) << c.texto;
        // An empty error text marks a case that must find an article. Only then are the article
        // and its equivalence compared.
        if (!*c.error) {
            EXPECT_EQ(a.fila.l.articulo, QString::fromLatin1(c.articulo)) << c.texto;
            EXPECT_EQ(a.fila.equivalencia.toString(), c.equivalencia) << c.texto;
        }
    }
}

}  // namespace

namespace {

// The first draw returns the newest receipt already saved. The save must draw again, keep a
// different code and leave the old receipt's lines untouched.
TEST_F(IngresoGuardado, ACodeTakenMeanwhileIsDrawnOnceMore) {
    // this station drew a code that another station's receipt already holds
    const QString viejo = leer("SELECT TOP 1 cCodMovAl FROM MovAlmacen WHERE nTipMov = 1 ORDER BY cCodMovAl DESC");
    const QString lineasViejo = leer("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + viejo + "'");
    int sorteos = 0;
    const QString cod = almacen::guardarIngreso(gcnBD, 0, compra(), {linea(1, "000116", "1", "4500")}, {},
                                                [&] { return ++sorteos == 1 ? viejo : SiguienteCodigo(3); });
    EXPECT_EQ(sorteos, 2);
    EXPECT_NE(cod, viejo);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + cod + "'"), "1");
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + viejo + "'"), lineasViejo);
    // a draw that keeps answering the taken code moves past it, never onto a saved document
    const QString otro = almacen::guardarIngreso(gcnBD, 0, compra(), {linea(1, "000116", "1", "4500")}, {},
                                                 [&] { return viejo; });
    EXPECT_GT(otro, cod);
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '" + viejo + "'"), lineasViejo);
}

}  // namespace

namespace {

// The delete's procedure texts as the corpus holds them, on the receipt the
// corpus names: one line's stock effect taken back, the assembled costs
// recomputed.
TEST_F(IngresoGuardado, TheDeleteProcedureTextsOfTheCorpusRun) {
    const QString cod = almacen::guardarIngreso(gcnBD, 0, compra(), {linea(1, "000123", "2", "30")}, {},
                                                [] { return QStringLiteral("0260000025"); });
    ASSERT_EQ(cod, "0260000025");
    const QString antes = stock("000123", "06");
    std::map<std::string, std::string> textos;
    // The statements are indexed by id, so they can be run in the order the test needs.
    for (const auto& e : kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql")) textos[e.id] = e.sql;
    // Statements q173 and q176 must run without error. Together they remove the line and take back
    // its stock effect.
    for (const char* id : {"q173", "q176"}) {
        ASSERT_TRUE(textos.count(id)) << id;
        EXPECT_NO_THROW(gcnBD.Execute(QString::fromStdString(textos[id]))) << id;
    }
    // the line and its 2 units are gone; the header stays for the list's own deletes
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = '0260000025'"), "0");
    EXPECT_NE(stock("000123", "06"), antes);
    // Statements q174 and q175 then remove the header that the line delete left in place.
    for (const char* id : {"q174", "q175"}) gcnBD.Execute(QString::fromStdString(textos[id]));
    EXPECT_EQ(leer("SELECT count(*) FROM MovAlmacen WHERE nTipMov = 1 AND cCodMovAl = '0260000025'"), "0");
}

}  // namespace
