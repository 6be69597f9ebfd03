// The redemption of points across the client-card and main databases on the
// demo folder: a redemption read back in both, a failure at each step leaving
// both as they were, two stations spending the same points, and the delete
// that gives points and stock back.
#include "almacen/CanjePuntos.h"
#include "almacen/OperacionesSalida.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "db/error.h"
#include "salidas_fixture.h"

#include <gtest/gtest.h>

namespace {

using almacen::CanjePuntos;
using almacen::CanjeRechazado;
using almacen::DatosCanje;
using almacen::LineaCanje;
using almacen::PasoCanje;
using almacen::PasoDevolucion;

// What a redemption touches, in both databases.
struct Foto {
    // Each field is read fresh by foto(): the client's balance, the client's redemption rows, the
    // prize's points, every type-2 issue header and line in the main database, every
    // birthday-redemption record, and the article's stock in the chosen warehouse. The defaulted
    // equality lets one assertion prove that nothing moved in either database.
    qint64 saldo, canjes, premio, salidas, lineas, registro;
    engine::Decimal stock;
    friend bool operator==(const Foto&, const Foto&) = default;
};

// Each test starts from a redeemable article and a client picked from the demo data in SetUp. The
// fixture then uses them to build redemptions and take snapshots.
class Canje : public CarpetaSalidas {
protected:
    // The article must have positive points per unit, at least 5 in stock and no validation
    // procedure. The client must hold at least three units' worth of points. For example, with 40
    // points a unit, the client needs 120 or more. TwoStationsCannotSpendTheSamePoints relies on
    // that minimum of three units.
    void SetUp() override {
        CarpetaSalidas::SetUp();
        // a redeemable article without a rule, with stock in a warehouse
        db::Recordset a = gcnBD.Execute(
            "SELECT TOP 1 a.cCodArtic, a.vDscartic, a.nPtosxItem, aa.cCodAlmac, a.cUndSalida FROM Articulo a "
            "INNER JOIN ArticuloAlmacen aa ON aa.cCodArtic = a.cCodArtic WHERE a.bSwCnjb = 1 AND aa.nStockAl >= 5 "
            "AND a.i_cod_sp_validacion IS NULL AND a.nPtosxItem > 0 ORDER BY a.cCodArtic");
        // A fatal failure here ends SetUp, so the test body does not run when the demo has no such
        // article.
        ASSERT_FALSE(a.Eof());
        articulo = a.Fields(0).text().trimmed();
        descripcion = a.Fields(1).text().trimmed();
        puntos = int(a.Fields(2).toInt());
        almacen = a.Fields(3).text().trimmed();
        unidad = a.Fields(4).text().trimmed();
        // a client with points for three units and accumulation records
        db::Recordset c = gcnCliente.Execute(
            "SELECT TOP 1 c.cClieCode, c.IdLocal FROM Cliente c WHERE c.nPuntCant >= @p AND EXISTS "
            "(SELECT 1 FROM Acumulacion_Punto a WHERE a.cClieCode = c.cClieCode AND a.IdLocal = c.IdLocal) "
            "ORDER BY c.cClieCode",
            {{"@p", 3 * puntos}});
        // The same holds for the client: without one, the test stops before touching either
        // database.
        ASSERT_FALSE(c.Eof());
        cliente = int(c.Fields(0).toInt());
        local = int(c.Fields(1).toInt());
    }

    // The prize is looked up by the article code read as a number, so a code like "000123" matches
    // prize 123. The issue and line counts cover all type-2 movements, not only this client's, so
    // any other writer during a test would also change them.
    Foto foto() {
        const db::NamedValues c = {{"@cli", cliente}, {"@local", local}};
        return Foto{leer(gcnCliente, "SELECT nPuntCant FROM Cliente WHERE cClieCode = @cli AND IdLocal = @local", c).toInt(),
                    leer(gcnCliente, "SELECT count(*) FROM Canje_Punto WHERE cClieCode = @cli AND IdLocal = @local", c).toInt(),
                    leer(gcnCliente, "SELECT nPuntcant FROM Premio_Punto WHERE cPremCode = @p", {{"@p", articulo.toInt()}}).toInt(),
                    leer(gcnBD, "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2").toInt(),
                    leer(gcnBD, "SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 2").toInt(),
                    leer(gcnBD, "SELECT count(*) FROM registro_canje_cumpleaños").toInt(),
                    leer(gcnBD, "SELECT nStockAl FROM ArticuloAlmacen WHERE cCodArtic = @a AND cCodAlmac = @w",
                          {{"@a", articulo}, {"@w", almacen}}).toDecimal()};
    }

    // Each redemption has one line of the fixture's article at its points per unit. idCanje keeps
    // LineaCanje's default until ejecutar fills it. The failure tests expect it back at 0.
    DatosCanje datos(int unidades) {
        DatosCanje d;
        d.cliente = cliente;
        d.localCliente = local;
        d.usuario = "JPEREZ";
        d.fechaRegistro = QDate::currentDate();
        d.lineas = {LineaCanje{articulo, descripcion, unidades, puntos}};
        return d;
    }

    // Saves the points issue in one transaction of the main database, as the
    // editor does; a wrong article on request makes its line call fail.
    almacen::CanjePuntos::Guardar guardar(bool fallarLinea = false) {
        // Codes are "026" followed by the sequence padded to seven digits. The first call gives
        // 9000001, which makes "0269000001". The sequence is a static member, so it keeps rising
        // across every test in the process rather than restarting per fixture.
        return [this, fallarLinea](const std::vector<LineaCanje>& ls) {
            const QString codigo = QStringLiteral("026%1").arg(++secuencia, 7, 10, QLatin1Char('0'));
            // The header and all the lines go into one transaction of the main database. A failed
            // line then leaves no half-written issue behind.
            gcnBD.BeginTrans();
            try {
                gcnBD.Execute(
                    "EXEC usp_Log_MovAlmacenMant 0, @cod, 2, @f, @f, '', '', '', @alm, '', ' 0', '05', '', '', '01', "
                    "'000001', '', '', '', @cli, 'CLIENTE', 'N', '2026', '', @loc, '', '00000001', 0, 0, 0, '', 1, "
                    "NULL, NULL, NULL, 0, 0, 1",
                    {{"@cod", codigo}, {"@f", QDateTime::currentDateTime()}, {"@alm", almacen},
                     {"@cli", QString::number(cliente)}, {"@loc", QString::number(local)}});
                int item = 0;
                // Items are numbered from 1 in line order. Each line carries its idCanje, which
                // links the issue line to the redemption row in the card database.
                for (const LineaCanje& l : ls)
                    gcnBD.Execute("EXEC usp_Log_MovAlmacenDetMant 0, @cod, 2, @item, @art, @und, 1, 1, @cant, '', 0, 0, "
                                  "@cant, @und, '', @ptos, @canje, 1",
                                  {{"@cod", codigo}, {"@item", ++item}, {"@art", fallarLinea ? "ZZZZZZ" : l.articulo},
                                   {"@und", unidad}, {"@cant", l.cantidad}, {"@ptos", l.puntosUnidad},
                                   {"@canje", l.idCanje}});
                // The commit happens only after every line call succeeds. Nothing is visible in
                // the main database before it.
                gcnBD.CommitTrans();
            } catch (...) {
                // The error is rethrown after the rollback, so CanjePuntos sees the failure and
                // can undo its own card-database work.
                gcnBD.RollbackTrans();
                throw;
            }
            return codigo;
        };
    }
    // The undo given to ejecutar deletes the saved issue by its code.
    almacen::CanjePuntos::Deshacer borrar() {
        return [](const QString& codigo) { borrarSalida(codigo); };
    }
    // The delete is static so that the undo lambda and the callbacks handed to devolverCanje can
    // call it without capturing the fixture. It uses action 2 of the header procedure.
    static void borrarSalida(const QString& codigo) {
        gcnBD.Execute("EXEC usp_Log_MovAlmacenMant 2, @cod, 2, NULL, NULL, '', '', '', '', '', '', '', '', '', '', '', "
                      "'', '', '', '', '', '', '', '', '', '', '', 0, 0",
                      {{"@cod", codigo}});
    }

    static inline int secuencia = 9000000;
    QString articulo, descripcion, almacen, unidad;
    int puntos = 0, cliente = 0, local = 0;
};

// Two units are redeemed and then given back. With 40 points a unit, the balance drops by 80 and
// rises by 80 again.
TEST_F(Canje, RedemptionIsWrittenInBothDatabasesAndItsDeleteGivesEverythingBack) {
    const Foto antes = foto();
    DatosCanje d = datos(2);
    const QString codigo = CanjePuntos(gcnCliente).ejecutar(d, guardar(), borrar());

    const Foto despues = foto();
    EXPECT_EQ(despues.saldo, antes.saldo - 2 * puntos);
    EXPECT_EQ(despues.canjes, antes.canjes + 1);
    // The prize's points are checked as an absolute value, not as a change from the snapshot.
    EXPECT_EQ(despues.premio, puntos);
    EXPECT_EQ(despues.salidas, antes.salidas + 1);
    EXPECT_EQ(despues.registro, antes.registro + 1);
    EXPECT_EQ(despues.stock, antes.stock - engine::Decimal::fromInt(2));
    // the redemption row and the issue line carry the same code
    ASSERT_GT(d.lineas[0].idCanje, 0);
    db::Recordset r = gcnCliente.Execute(
        "SELECT nPuntCant, nPremCant, cPremCode, sUserDesc FROM Canje_Punto WHERE cClieCode = @c AND IdLocal = @l AND cCanjCode = @k",
        {{"@c", cliente}, {"@l", local}, {"@k", d.lineas[0].idCanje}});
    ASSERT_FALSE(r.Eof());
    EXPECT_EQ(r.Fields(0).toInt(), 2 * puntos);
    EXPECT_EQ(r.Fields(1).toInt(), 2);
    EXPECT_EQ(r.Fields(2).toInt(), articulo.toInt());
    EXPECT_EQ(r.Fields(3).text().trimmed(), "JPEREZ");
    // The issue line's redemption id must equal the card database's code. This is what ties the
    // two databases together.
    EXPECT_EQ(leer(gcnBD, "SELECT iIdCanje FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = @c", {{"@c", codigo}}).toInt(),
              d.lineas[0].idCanje);

    // devolverCanje takes pairs of redemption code and points to give back, plus a callback that
    // removes the issue from the main database.
    almacen::devolverCanje(gcnCliente, gcnBD, cliente, local, {{d.lineas[0].idCanje, 2 * puntos}},
                           [&] { borrarSalida(codigo); });
    const Foto final_ = foto();
    EXPECT_EQ(final_.saldo, antes.saldo);
    EXPECT_EQ(final_.canjes, antes.canjes);
    EXPECT_EQ(final_.salidas, antes.salidas);
    // The issue-line count is compared only here, after the delete, so it must return to its
    // starting value.
    EXPECT_EQ(final_.lineas, antes.lineas);
    EXPECT_EQ(final_.registro, antes.registro);
    EXPECT_EQ(final_.stock, antes.stock);
}

// A failure at each step, in either database, leaves both as they were.
class CanjeFalla : public Canje, public ::testing::WithParamInterface<PasoCanje> {};

// Each parameter picks the step at which the redemption must fail. Afterwards both snapshots must
// match, neither connection may be left in a transaction, and the line's id must be reset to 0.
TEST_P(CanjeFalla, LeavesBothDatabasesAsTheyWere) {
    const PasoCanje falla = GetParam();
    const Foto antes = foto();
    DatosCanje d = datos(1);
    bool fallo = false;
    try {
        // The hook runs at each step and throws at the chosen one. Documento is the exception: its
        // failure comes from the line call inside the main-database save, via guardar(true).
        CanjePuntos c(gcnCliente, [&](PasoCanje p) {
            if (p == falla && falla != PasoCanje::Documento) throw db::Error(50000, "falla inyectada");
        });
        c.ejecutar(d, guardar(falla == PasoCanje::Documento), borrar());
    } catch (const db::Error&) {
        fallo = true;
    }
    EXPECT_TRUE(fallo);
    EXPECT_EQ(foto(), antes);
    EXPECT_FALSE(gcnCliente.inTransaction());
    EXPECT_FALSE(gcnBD.inTransaction());
    EXPECT_EQ(d.lineas[0].idCanje, 0);
}

// There are six instances, one per redemption step, including the failure inside the main
// database.
INSTANTIATE_TEST_SUITE_P(Pasos, CanjeFalla,
                         ::testing::Values(PasoCanje::Saldo, PasoCanje::Tarjeta, PasoCanje::Premio,
                                           PasoCanje::RegistroCanje, PasoCanje::Documento, PasoCanje::Confirmar));

// Deleting a redemption from the list with a failure at each step, the card
// database's commit after the delete and the main database's commit
// after the card's among them, leaves both databases as they were: the issue,
// its stock effect, the redemption rows and the balance.
class DevolucionFalla : public Canje, public ::testing::WithParamInterface<PasoDevolucion> {
protected:
    // The row comes back as trimmed texts: card, points, prize, quantity, user and date. Comparing
    // it before and after shows that a failed delete restores the row exactly, not just the count.
    QStringList filaCanje(int id) {
        db::Recordset r = gcnCliente.Execute(
            "SELECT nTarjNumb, nPuntCant, cPremCode, nPremCant, sUserDesc, dCanjDate FROM Canje_Punto "
            "WHERE cClieCode = @c AND IdLocal = @l AND cCanjCode = @k",
            {{"@c", cliente}, {"@l", local}, {"@k", id}});
        QStringList out;
        for (; !r.Eof(); r.MoveNext())
            for (int k = 0; k < r.FieldCount(); ++k) out << r.Fields(k).text().trimmed();
        return out;
    }
};

// The redemption is made first, so the snapshot already includes it. A failed delete must return
// to that state, and a later clean delete must undo it.
TEST_P(DevolucionFalla, LeavesBothDatabasesAsTheyWere) {
    DatosCanje d = datos(2);
    const QString codigo = CanjePuntos(gcnCliente).ejecutar(d, guardar(), borrar());
    const Foto antes = foto();
    const QStringList fila = filaCanje(d.lineas[0].idCanje);
    // One row of six columns means the redemption row exists exactly once.
    ASSERT_EQ(fila.size(), 6);
    const PasoDevolucion falla = GetParam();
    EXPECT_THROW(almacen::eliminarNotaSalida(gcnBD, &gcnCliente, codigo,
                                             [falla](PasoDevolucion p) {
                                                 if (p == falla) throw db::Error(50000, "falla inyectada");
                                             }),
                 db::Error);
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(filaCanje(d.lineas[0].idCanje), fila);
    EXPECT_FALSE(gcnCliente.inTransaction());
    EXPECT_FALSE(gcnBD.inTransaction());

    // With no hook, the same delete succeeds. It returns 2 units' points to the balance and the 2
    // units to stock.
    almacen::eliminarNotaSalida(gcnBD, &gcnCliente, codigo);  // without the failure it goes through
    const Foto despues = foto();
    EXPECT_EQ(despues.saldo, antes.saldo + 2 * puntos);
    EXPECT_EQ(despues.canjes, antes.canjes - 1);
    EXPECT_EQ(despues.salidas, antes.salidas - 1);
    EXPECT_EQ(despues.stock, antes.stock + engine::Decimal::fromInt(2));
}

INSTANTIATE_TEST_SUITE_P(Pasos, DevolucionFalla,
                         ::testing::Values(PasoDevolucion::Canjes, PasoDevolucion::Saldo, PasoDevolucion::Documento,
                                           PasoDevolucion::ConfirmarTarjetas, PasoDevolucion::ConfirmarDocumento));

// Two stations read the same balance; the second one's redemption no longer
// fits and is refused with nothing written: points are never spent twice
// nor go below zero.
TEST_F(Canje, TwoStationsCannotSpendTheSamePoints) {
    // The balance read here is what both stations start from.
    const qint64 saldo = foto().saldo;
    // Integer division gives the most units the balance covers. For example, 130 points at 40 a
    // unit gives 3 units, spending 120 and leaving 10.
    const int unidades = int(saldo / puntos);  // all the client can pay
    ASSERT_GE(unidades, 3);
    // The second station is a separate connection to the card database, opened with the same
    // connection settings.
    db::Connection otra;
    ASSERT_TRUE(clsDBAdmin::AbrirBD(otra, gsConexionCliente));

    DatosCanje primera = datos(unidades);
    const QString codigo = CanjePuntos(gcnCliente).ejecutar(primera, guardar(), borrar());
    const Foto despues = foto();
    // After the first redemption, the leftover is below one unit's points. In the example, 10
    // remain against the 80 that two units need.
    EXPECT_EQ(despues.saldo, saldo - qint64(unidades) * puntos);

    DatosCanje segunda = datos(2);  // read before the first one was saved
    try {
        // The second redemption runs on the other connection. It is expected to throw
        // CanjeRechazado before anything is saved.
        CanjePuntos(otra).ejecutar(segunda, guardar(), borrar());
        ADD_FAILURE() << "the second redemption was accepted";
    } catch (const CanjeRechazado& e) {
        EXPECT_STREQ(e.what(), "El cliente no posee los puntos necesarios.");
    }
    // Both snapshots must be unchanged by the refusal, and the balance must not have gone below
    // zero.
    EXPECT_EQ(foto(), despues);
    EXPECT_GE(foto().saldo, 0);
    clsDBAdmin::CerrarBD(otra);

    // The first redemption is given back so the client ends with the starting balance.
    almacen::devolverCanje(gcnCliente, gcnBD, cliente, local, {{primera.lineas[0].idCanje, unidades * puntos}},
                           [&] { borrarSalida(codigo); });
    EXPECT_EQ(foto().saldo, saldo);
}

}  // namespace
