/*
 * Carries out a points redemption and its reversal across the card connection and a
 * caller-supplied main-database step. CanjePuntos::ejecutar debits the balance, writes prize and
 * redemption rows inside one card transaction, lets the caller save the issue, and commits the
 * card side last. devolverCanje first snapshots the redemption rows. It then deletes them and
 * refunds the points, committing the card side before the main one. If the main commit fails, it
 * writes the snapshot back and withdraws the points again. The local helpers bind named
 * parameters, read a first column, and roll back only a connection that has a transaction open.
 */
#include "CanjePuntos.h"

#include "db/value.h"
#include "engine/session.h"

namespace almacen {

namespace {

// The balance check and the debit are one statement: with a balance of 80 and @total 100 no row
// matches, rowsAffected is 0 and the redemption is refused.
constexpr const char* kSqlDescontar =
    "UPDATE Cliente SET nPuntCant = nPuntCant - @total, dUltTDate = @fecha "
    "WHERE cClieCode = @cli AND IdLocal = @local AND nPuntCant >= @total";
// TOP 1: any accumulation row of the client supplies the card number written into every redemption
// row.
constexpr const char* kSqlTarjetaAcumulacion =
    "SELECT TOP 1 nTarjNumb FROM Acumulacion_Punto WHERE cClieCode = @cli AND IdLocal = @local";
// Next redemption code per client and local: with codes 3 and 7 stored it yields 8; with none,
// isnull turns the empty max into 0 and it yields 1.
constexpr const char* kSqlSiguienteCanje =
    "SELECT isnull(max(cCanjCode), 0) + 1 FROM Canje_Punto WHERE cClieCode = @cli AND IdLocal = @local";
// The count decides whether the loop updates an existing prize or inserts a new one.
constexpr const char* kSqlPremioExiste = "SELECT count(*) FROM Premio_Punto WHERE cPremCode = @prem";
constexpr const char* kSqlInsertarPremio =
    "INSERT INTO Premio_Punto (cPremCode, nPuntcant, sPremDesc, cPremActi) VALUES (@prem, @ptos, @dsc, 1)";
constexpr const char* kSqlActualizarPremio =
    "UPDATE Premio_Punto SET nPuntcant = @ptos, sPremDesc = @dsc, cPremActi = 1 WHERE cPremCode = @prem";
// The parameter names are the aliases of kSqlLeerCanje with '@', so a row read back by
// devolverCanje can be reinserted unchanged.
constexpr const char* kSqlInsertarCanje =
    "INSERT INTO Canje_Punto (cClieCode, cCanjCode, nTarjNumb, nPuntCant, cPremCode, nPremCant, sUserDesc, "
    "dCanjDate, IdLocal) VALUES (@cli, @cod, @tarjeta, @ptos, @prem, @cant, @usr, @fecha, @local)";
constexpr const char* kSqlBorrarCanje =
    "DELETE FROM Canje_Punto WHERE cClieCode = @cli AND cCanjCode = @cod AND IdLocal = @local";
// Aliases are the insert's parameter names without '@'; devolverCanje prefixes each field name to
// rebuild the insert's parameters.
constexpr const char* kSqlLeerCanje =
    "SELECT nTarjNumb AS tarjeta, nPuntCant AS ptos, cPremCode AS prem, nPremCant AS cant, sUserDesc AS usr, "
    "dCanjDate AS fecha FROM Canje_Punto WHERE cClieCode = @cli AND cCanjCode = @cod AND IdLocal = @local";
// Takes given-back points out again, never below zero.
constexpr const char* kSqlRetirar =
    "UPDATE Cliente SET nPuntCant = nPuntCant - @total WHERE cClieCode = @cli AND IdLocal = @local "
    "AND nPuntCant >= @total";
// No balance condition: giving points back always adds the total.
constexpr const char* kSqlDevolver =
    "UPDATE Cliente SET nPuntCant = nPuntCant + @total WHERE cClieCode = @cli AND IdLocal = @local";

// Runs a statement on the card database and returns the rows it changed.
int64_t ejecutar(db::Connection& cn, const char* sql, const db::NamedValues& p) {
    // The named values are copied into the engine's parameter map, keyed by name as std::string.
    engine::Params bound;
    for (const auto& [nombre, valor] : p) bound[nombre.toStdString()] = valor.toEngine();
    // rowsAffected is what the conditional debit and withdrawal are checked against.
    return cn.guarded([&] { return cn.session().execute(sql, bound); }).rowsAffected;
}

// A null value stands for "no row", whether the query opened nothing or returned an empty set;
// callers test isNull or read it as a number.
db::Value primero(db::Connection& cn, const char* sql, const db::NamedValues& p) {
    db::Recordset rs = cn.Execute(QString::fromLatin1(sql), p);
    if (!rs.isOpen() || rs.Eof()) return nullptr;
    return rs.Fields(0).Value();
}

// Rolls back only an open connection that has a transaction, so any catch can call it however far
// the steps got.
void deshacerTarjetas(db::Connection& cn) {
    if (cn.isOpen() && cn.inTransaction()) cn.RollbackTrans();
}

}  // namespace

int puntosDelCanje(const std::vector<LineaCanje>& lineas) {
    int total = 0;
    // Two lines of 3×10 and 1×25 give 30 + 25 = 55.
    for (const LineaCanje& l : lineas) total += l.cantidad * l.puntosUnidad;
    return total;
}

QString CanjePuntos::ejecutar(DatosCanje& d, const Guardar& guardar, const Deshacer& deshacer) {
    const int total = puntosDelCanje(d.lineas);
    // A line with zero or negative quantity, or negative points, refuses the whole redemption
    // before BeginTrans, so nothing needs undoing.
    for (const LineaCanje& l : d.lineas)
        if (l.cantidad <= 0 || l.puntosUnidad < 0) throw CanjeRechazado("Debe ingresar cantidad válida.");
    const db::NamedValues cliente = {{"@cli", d.cliente}, {"@local", d.localCliente}};
    // Every card write up to the commit shares this transaction; both catches below roll it back.
    cn_.BeginTrans();
    QString codigo;
    try {
        paso(PasoCanje::Saldo);
        db::NamedValues p = cliente;
        p.push_back({"@total", total});
        p.push_back({"@fecha", d.fechaRegistro});
        // Exactly one client row must match; 0 means the balance is short or the client and local
        // match no row.
        if (almacen::ejecutar(cn_, kSqlDescontar, p) != 1)
            throw CanjeRechazado("El cliente no posee los puntos necesarios.");

        paso(PasoCanje::Tarjeta);
        const db::Value tarjeta = primero(cn_, kSqlTarjetaAcumulacion, cliente);
        if (tarjeta.isNull())
            throw CanjeRechazado(QStringLiteral("El cliente tiene puntaje pero no se han registrado \r las operaciones "
                                                "de Acumulación de puntos").toStdString());

        for (LineaCanje& l : d.lineas) {
            paso(PasoCanje::Premio);
            // The article code doubles as the prize code, read as an int after trimming: " 0123 "
            // becomes 123.
            const int premio = l.articulo.trimmed().toInt();
            const db::NamedValues pp = {{"@prem", premio}, {"@ptos", l.puntosUnidad}, {"@dsc", l.descripcion.left(150)}};
            const bool existe = primero(cn_, kSqlPremioExiste, {{"@prem", premio}}).toInt() > 0;
            // Insert-or-update keeps the prize's points and description in step with this line.
            almacen::ejecutar(cn_, existe ? kSqlActualizarPremio : kSqlInsertarPremio, pp);

            paso(PasoCanje::RegistroCanje);
            // Fetched inside the transaction after the previous line's insert, so the lines of one
            // redemption get consecutive codes.
            l.idCanje = primero(cn_, kSqlSiguienteCanje, cliente).toInt();
            db::NamedValues pc = cliente;
            pc.push_back({"@cod", l.idCanje});
            pc.push_back({"@tarjeta", tarjeta});
            // Only this line's points, not the redemption total.
            pc.push_back({"@ptos", l.cantidad * l.puntosUnidad});
            pc.push_back({"@prem", premio});
            pc.push_back({"@cant", l.cantidad});
            pc.push_back({"@usr", d.usuario.left(15)});
            pc.push_back({"@fecha", d.fechaRegistro});
            almacen::ejecutar(cn_, kSqlInsertarCanje, pc);
        }

        paso(PasoCanje::Documento);
        // The caller saves the issue with the codes now filled; its returned code is what deshacer
        // needs if the commit fails.
        codigo = guardar(d.lineas);
    } catch (...) {
        // Nothing has committed yet: the card side is rolled back and the codes cleared, so the
        // caller keeps no codes of rows that are gone.
        deshacerTarjetas(cn_);
        for (LineaCanje& l : d.lineas) l.idCanje = 0;
        throw;
    }
    try {
        paso(PasoCanje::Confirmar);
        cn_.CommitTrans();
    } catch (...) {
        deshacerTarjetas(cn_);
        for (LineaCanje& l : d.lineas) l.idCanje = 0;
        // The card transaction did not commit, so the issue already saved by guardar is deleted to
        // match.
        deshacer(codigo);
        throw;
    }
    return codigo;
}

void devolverCanje(db::Connection& tarjetas, db::Connection& principal, int cliente, int localCliente,
                   const std::vector<CanjeGuardado>& lineas, const std::function<void()>& borrarDocumento,
                   const std::function<void(PasoDevolucion)>& seam) {
    auto paso = [&](PasoDevolucion p) {
        if (seam) seam(p);
    };
    const db::NamedValues c = {{"@cli", cliente}, {"@local", localCliente}};
    // the rows as they are, to write them back if the main database fails last
    std::vector<db::NamedValues> guardadas;
    int total = 0;
    for (const CanjeGuardado& l : lineas) {
        db::NamedValues p = c;
        p.push_back({"@cod", l.idCanje});
        // Read before the transaction opens; a code with no row is left out of the snapshot but
        // its points still count in the total.
        db::Recordset rs = tarjetas.Execute(QString::fromLatin1(kSqlLeerCanje), p);
        if (rs.isOpen() && !rs.Eof()) {
            db::NamedValues fila = c;
            fila.push_back({"@cod", l.idCanje});
            for (int k = 0; k < rs.FieldCount(); ++k)
                fila.push_back({QLatin1Char('@') + rs.Fields(k).Name(), rs.Fields(k).Value()});
            guardadas.push_back(fila);
        }
        // The refund total comes from the caller's lines, not from the rows read.
        total += l.puntos;
    }
    db::NamedValues saldo = c;
    saldo.push_back({"@total", total});
    tarjetas.BeginTrans();
    try {
        paso(PasoDevolucion::Canjes);
        for (const CanjeGuardado& l : lineas) {
            db::NamedValues p = c;
            p.push_back({"@cod", l.idCanje});
            ejecutar(tarjetas, kSqlBorrarCanje, p);
        }
        paso(PasoDevolucion::Saldo);
        ejecutar(tarjetas, kSqlDevolver, saldo);
        // The main transaction opens only after the card deletes and refund succeeded; the catch
        // rolls back each connection only if its transaction is open.
        principal.BeginTrans();
        paso(PasoDevolucion::Documento);
        borrarDocumento();
        paso(PasoDevolucion::ConfirmarTarjetas);
        // The card side commits first, so a later failure needs the compensation below instead of
        // a rollback.
        tarjetas.CommitTrans();
    } catch (...) {
        deshacerTarjetas(tarjetas);
        deshacerTarjetas(principal);
        throw;
    }
    try {
        paso(PasoDevolucion::ConfirmarDocumento);
        principal.CommitTrans();
    } catch (...) {
        deshacerTarjetas(principal);
        // the card database has committed: the rows and the points go back out
        tarjetas.BeginTrans();
        try {
            for (const db::NamedValues& f : guardadas) ejecutar(tarjetas, kSqlInsertarCanje, f);
            // 0 rows means the client already spent refunded points; the compensation is rolled
            // back and this refusal propagates instead of the commit error.
            if (ejecutar(tarjetas, kSqlRetirar, saldo) != 1)
                throw CanjeRechazado("Los puntos devueltos ya se gastaron: el vale no se eliminó y el saldo del "
                                     "cliente quedó con los puntos del canje.");
            tarjetas.CommitTrans();
        } catch (...) {
            deshacerTarjetas(tarjetas);
            throw;
        }
        // After a successful compensation the original commit error is rethrown.
        throw;
    }
}

}  // namespace almacen
