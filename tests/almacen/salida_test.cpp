// Goods issues saved and deleted as the editor and the list do on the demo
// folder: a transfer that waits as pending until its receipt takes it in at
// the origin's cost, with its ticket; a redemption checked by the server's
// rules, written in both databases and deleted back; the list's refusals.
#include "almacen/OperacionesSalida.h"
#include "almacen/TicketAlmacen.h"

#include "core/globals.h"
#include "core/numeracion.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "salidas_fixture.h"

#include <gtest/gtest.h>

namespace {

using almacen::CabeceraMovimiento;
using almacen::LineaSalida;
using engine::Decimal;

// Unchecked dereference, so only literals that parse are passed.
Decimal d(const char* t) { return *Decimal::parse(t); }

// Runs against the demo data through the base fixture's connections gcnBD and gcnCliente and its
// leer helper.
class SalidaGuardada : public CarpetaSalidas {
protected:
    // Stock of one article in one warehouse, read fresh on each call so before and after values
    // can be compared.
    Decimal stock(const QString& art, const QString& alm) {
        return leer(gcnBD, "SELECT nStockAl FROM ArticuloAlmacen WHERE cCodArtic = @a AND cCodAlmac = @w",
                    {{"@a", art}, {"@w", alm}}).toDecimal();
    }
    // Static because it touches no fixture state. The header is stamped with the current time, in
    // soles, with a fixed item type and responsible.
    static CabeceraMovimiento cabecera(const char* transaccion, const QString& almacen) {
        CabeceraMovimiento c;
        c.fechaRegistro = QDateTime::currentDateTime();
        c.fechaMovimiento = c.fechaRegistro;
        c.almacen = almacen;
        c.transaccion = QLatin1String(transaccion);
        c.tipoItem = QStringLiteral("01");
        c.responsable = QStringLiteral("000001");
        c.moneda = QStringLiteral("N");
        return c;
    }
    // The editor's row of an article, filled as its lookup fills it.
    LineaSalida fila(int item, const QString& art, const QString& alm, const char* cantidad) {
        // The inner join means an article with no row in that warehouse gives Eof. EXPECT_FALSE
        // records that, and the reads below still go ahead.
        db::Recordset a = gcnBD.Execute(
            "SELECT a.cCodCatal, a.vDscartic, a.cUndSalida, a.nPtosxItem, aa.nCostoArt FROM Articulo a "
            "INNER JOIN ArticuloAlmacen aa ON aa.cCodArtic = a.cCodArtic AND aa.cCodAlmac = @w WHERE a.cCodArtic = @a",
            {{"@a", art}, {"@w", alm}});
        EXPECT_FALSE(a.Eof());
        LineaSalida l;
        l.item = item;
        l.articulo = art;
        l.codigo = a.Fields(0).text().trimmed();
        l.descripcion = a.Fields(1).text().trimmed();
        l.unidad = a.Fields(2).text().trimmed();
        // Points a unit are truncated to a whole number.
        l.puntosUnidad = int(a.Fields(3).Value().toDecimal().truncated());
        l.precioOriginal = a.Fields(4).Value().toDecimal();
        // Cost and original price both take the warehouse cost. The typed price is that cost
        // rescaled to two decimals, as text.
        l.costo = l.precioOriginal;
        l.precio = QString::fromStdString(l.precioOriginal.rescaled(2).toString());
        l.cantidad = QLatin1String(cantidad);
        l.monedaPrecio = QStringLiteral("N");
        return l;
    }
};

TEST_F(SalidaGuardada, ATransferWaitsUntilItsReceiptTakesItInAtTheOriginCost) {
    // an article with stock in warehouse 01
    const QString art = leer(gcnBD, "SELECT TOP 1 cCodArtic FROM ArticuloAlmacen WHERE cCodAlmac = '01' "
                                    "AND nStockAl >= 10 ORDER BY cCodArtic").toString().trimmed();
    ASSERT_FALSE(art.isEmpty());
    const Decimal antes = stock(art, "01");
    // The origin cost is read before the issue, to be compared with the destination's cost after
    // the receipt.
    const Decimal costo = leer(gcnBD, "SELECT nCostoArt FROM ArticuloAlmacen WHERE cCodArtic = @a AND cCodAlmac = '01'",
                               {{"@a", art}}).toDecimal();
    CabeceraMovimiento c = cabecera("09", "01");
    c.almacenDestino = QStringLiteral("06");
    // No card connection and no client, since a transfer spends no points. Codes come from the
    // numbering lambda.
    const QString salida = almacen::guardarNotaSalida(gcnBD, nullptr, 0, c, {fila(1, art, "01", "4")}, nullptr,
                                                      [] { return SiguienteCodigo(4); });
    // Stock at the origin drops as soon as the issue is saved.
    EXPECT_EQ(stock(art, "01"), antes - d("4"));
    // pending: no receipt has taken it in
    EXPECT_TRUE(leer(gcnBD, "SELECT cCodMovAlRef FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = @c", {{"@c", salida}}).isNull());

    // the ticket names the destination warehouse
    const almacen::DatosTicket t = almacen::leerTicket(gcnBD, 2, salida);
    const QStringList ticket = almacen::lineasTicket({}, t);
    // On failure the whole ticket is printed, one line each.
    EXPECT_TRUE(ticket.contains("ALM DEST  : " + leer(gcnBD, "SELECT vDscAlmac FROM Almacen WHERE cCodAlmac = '06'").toString().trimmed()))
        << ticket.join('\n').toStdString();

    // the receipt in 06 takes it in at the cost it left 01 with
    CabeceraMovimiento r = cabecera("02", "06");
    r.tipMov = 1;
    // The receipt line is converted from the same editor row, with its cost forced to the origin's
    // cost.
    almacen::LineaMovimiento l = almacen::lineaMovimiento(fila(1, art, "01", "4"));
    l.costo = costo;
    // The reference pair names the issue, which is what links the receipt back to it.
    const QString ingreso = almacen::guardarIngreso(gcnBD, 0, r, {l}, {salida, {}}, [] { return SiguienteCodigo(3); });
    // Taking the issue in writes the receipt's code into the issue's reference, so it stops being
    // pending.
    EXPECT_EQ(leer(gcnBD, "SELECT cCodMovAlRef FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = @c", {{"@c", salida}})
                  .toString().trimmed(),
              ingreso);
    EXPECT_EQ(leer(gcnBD, "SELECT nCostoArt FROM ArticuloAlmacen WHERE cCodArtic = @a AND cCodAlmac = '06'", {{"@a", art}})
                  .toDecimal(),
              costo);
}

TEST_F(SalidaGuardada, ARedemptionIsCheckedWrittenAndDeletedBackInBothDatabases) {
    // the birthday juice: one a year, in the birth month
    const QString art = leer(gcnBD, "SELECT cCodArtic FROM Articulo WHERE vDscartic = 'JUGO DE NARANJA 1 LT'").toString().trimmed();
    // A warehouse holding at least 2 units of the juice, ordered so the pick is repeatable.
    const QString alm = leer(gcnBD, "SELECT TOP 1 cCodAlmac FROM ArticuloAlmacen WHERE cCodArtic = @a AND nStockAl >= 2 "
                                    "ORDER BY cCodAlmac", {{"@a", art}}).toString().trimmed();
    ASSERT_FALSE(alm.isEmpty());
    LineaSalida l = fila(1, art, alm, "1");
    // The first client with enough points for one unit and at least one accumulation row.
    db::Recordset c = gcnCliente.Execute(
        "SELECT TOP 1 c.cClieCode, c.IdLocal, c.nPuntCant, t.nTarjNumb FROM Cliente c INNER JOIN Tarjeta t "
        "ON t.cClieCode = c.cClieCode AND t.IdLocal = c.IdLocal WHERE c.nPuntCant >= @p AND EXISTS (SELECT 1 FROM "
        "Acumulacion_Punto a WHERE a.cClieCode = c.cClieCode AND a.IdLocal = c.IdLocal) ORDER BY c.cClieCode",
        {{"@p", l.puntosUnidad}});
    ASSERT_FALSE(c.Eof());
    // Born 30 years ago today, so the birth month is always the current month.
    almacen::ClienteCanje cli{int(c.Fields(0).toInt()), int(c.Fields(1).toInt()), c.Fields(3).text().trimmed(),
                              QStringLiteral("CLIENTE DEMO"), QDate::currentDate().addYears(-30), QStringLiteral("JPEREZ")};
    const qint64 saldo = c.Fields(2).toInt();
    const Decimal existencia = stock(art, alm);
    const QDate hoy = QDate::currentDate();

    // An empty text means the redemption is allowed.
    EXPECT_EQ(almacen::validarCanjes(gcnBD, cli, hoy, {l}), QString());
    almacen::ClienteCanje otroMes = cli;
    // A birth date two months back falls in another month, so the birthday reward is refused.
    otroMes.nacimiento = hoy.addMonths(-2);
    EXPECT_TRUE(almacen::validarCanjes(gcnBD, otroMes, hoy, {l}).endsWith(
        "No se puede realizar el canje, por el siguiente motivo: \nEl premio de cumpleaños solo se canjea en el mes "
        "de cumpleaños del cliente."));

    // Saved with the card connection and the client: points drop by one unit's points, and the
    // stock by one.
    const QString cod = almacen::guardarNotaSalida(gcnBD, &gcnCliente, 0, cabecera("05", alm), {l}, &cli,
                                                   [] { return SiguienteCodigo(4); });
    const db::NamedValues k = {{"@c", cli.cliente}, {"@l", cli.localCliente}};
    EXPECT_EQ(leer(gcnCliente, "SELECT nPuntCant FROM Cliente WHERE cClieCode = @c AND IdLocal = @l", k).toInt(),
              saldo - l.puntosUnidad);
    // The redemption id kept on the issue's detail row is the key of the Canje_Punto row in the
    // card database.
    const int idCanje = int(leer(gcnBD, "SELECT iIdCanje FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = @c",
                                 {{"@c", cod}}).toInt());
    EXPECT_EQ(leer(gcnCliente, "SELECT nPremCant FROM Canje_Punto WHERE cClieCode = @c AND IdLocal = @l AND cCanjCode = @k",
                   {{"@c", cli.cliente}, {"@l", cli.localCliente}, {"@k", idCanje}}).toInt(), 1);
    EXPECT_EQ(stock(art, alm), existencia - d("1"));
    // the reward of this year is used now
    EXPECT_TRUE(almacen::validarCanjes(gcnBD, cli, hoy, {l}).contains("ya canjeó su premio de cumpleaños"));

    // a redemption cannot be modified; the list deletes it with everything it did
    EXPECT_FALSE(almacen::tipoSalida("05").modificable);
    EXPECT_EQ(almacen::motivoNoEliminar(gcnBD, cod, "05"), QString());
    // Deleting undoes every write: points, the Canje_Punto row, the stock and the birthday record.
    // After that the same redemption validates again.
    almacen::eliminarNotaSalida(gcnBD, &gcnCliente, cod);
    EXPECT_EQ(leer(gcnCliente, "SELECT nPuntCant FROM Cliente WHERE cClieCode = @c AND IdLocal = @l", k).toInt(), saldo);
    EXPECT_EQ(leer(gcnCliente, "SELECT count(*) FROM Canje_Punto WHERE cClieCode = @c AND IdLocal = @l AND cCanjCode = @k",
                   {{"@c", cli.cliente}, {"@l", cli.localCliente}, {"@k", idCanje}}).toInt(), 0);
    EXPECT_EQ(stock(art, alm), existencia);
    EXPECT_EQ(leer(gcnBD, "SELECT count(*) FROM registro_canje_cumpleaños WHERE vc_cod_mov = @c", {{"@c", cod}}).toInt(), 0);
    EXPECT_EQ(almacen::validarCanjes(gcnBD, cli, hoy, {l}), QString());

    // without the card database a redemption is neither saved nor deleted
    db::Connection cerrada;
    EXPECT_THROW(almacen::guardarNotaSalida(gcnBD, &cerrada, 0, cabecera("05", alm), {l}, &cli,
                                            [] { return SiguienteCodigo(4); }),
                 almacen::CanjeRechazado);
}

TEST_F(SalidaGuardada, TheListRefusesTransformationIssues) {
    // The refusal follows the transaction type. The same code is deletable when given as "11".
    EXPECT_EQ(almacen::motivoNoEliminar(gcnBD, "0269999999", "07"),
              "No puede eliminar una nota de salida generada desde una nota de ingreso por transformacion.\n"
              "Hágalo desde Notas de Ingreso, de acuerdo al Nro Doc Ref.");
    EXPECT_EQ(almacen::motivoNoEliminar(gcnBD, "0269999999", "11"), QString());
}

}  // namespace

namespace {

// The editor's article lookup refuses what cannot be issued, with its message.
TEST_F(SalidaGuardada, ArticleLookupRefusals) {
    // The first stock-controlled article with no positive stock in warehouse 06.
    const QString sinStock = leer(gcnBD, "SELECT TOP 1 a.cCodCatal FROM Articulo a WHERE a.bSwCtrlStck = 1 AND NOT EXISTS "
                                         "(SELECT 1 FROM ArticuloAlmacen x WHERE x.cCodArtic = a.cCodArtic AND "
                                         "x.cCodAlmac = '06' AND x.nStockAl > 0) ORDER BY a.cCodCatal").toString().trimmed();
    // A stock-controlled article in stock in 01 but marked not redeemable. It is refused as a
    // redemption and found for an ordinary issue.
    const QString noCanjeable = leer(gcnBD, "SELECT TOP 1 a.cCodCatal FROM Articulo a INNER JOIN ArticuloAlmacen x ON "
                                            "x.cCodArtic = a.cCodArtic AND x.cCodAlmac = '01' WHERE a.bSwCnjb = 0 AND "
                                            "a.bSwCtrlStck = 1 AND x.nStockAl > 0 ORDER BY a.cCodCatal").toString().trimmed();
    ASSERT_FALSE(sinStock.isEmpty());
    ASSERT_FALSE(noCanjeable.isEmpty());
    struct Caso {
        QString codigo, almacen;
        bool canje;
        const char* mensaje;  // nullptr: found
    };
    const Caso casos[] = {
        {"ZZ.99.99", "01", false, "Codigo no existe"},
        {sinStock, "06", false, "El articulo no cuenta con Stock"},
        {noCanjeable, "01", true, "Codigo no valido: Articulo no inventariable o sin control de stock"},
        {noCanjeable, "01", false, nullptr},
    };
    for (const Caso& c : casos) {
        // Looked up by catalogue code. A found line carries that same code back.
        const almacen::ArticuloBuscado b = almacen::buscarArticulo(gcnBD, c.codigo, c.almacen, c.canje);
        SCOPED_TRACE(c.codigo.toStdString());
        if (c.mensaje) {
            EXPECT_FALSE(b.linea);
            EXPECT_EQ(b.mensaje, QString::fromUtf8(c.mensaje));
        } else {
            ASSERT_TRUE(b.linea);
            EXPECT_EQ(b.linea->codigo, c.codigo);
        }
    }
}

}  // namespace
