#pragma once
// The redemption of a client's points for articles, written in two databases:
// the client-card database (the balance, the prizes, one redemption row per
// line) and the main database (the goods issue "05"). The card writes are
// made inside a transaction that stays open while the issue is saved, and is
// committed last; a failure before that rolls the card database back, and a
// failing commit deletes the issue again, so neither database keeps half a
// redemption (its delete, devolverCanje, keeps the same promise). The
// balance is taken by a conditional UPDATE: two stations can never spend the
// same points.
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace almacen {

struct LineaCanje {
    QString articulo;     // internal code (cCodArtic), also the prize code
    QString descripcion;  // prize description
    int cantidad = 0;     // whole units
    int puntosUnidad = 0; // points per unit
    int idCanje = 0;      // redemption code, filled by the card step
};

struct DatosCanje {
    int cliente = 0;          // cClieCode
    int localCliente = 0;     // IdLocal of the client
    QString usuario;          // login name (sUserDesc)
    QDate fechaRegistro;      // dUltTDate and dCanjDate
    std::vector<LineaCanje> lineas;
};

// The points a redemption spends: quantity × points per unit, summed.
int puntosDelCanje(const std::vector<LineaCanje>& lineas);

// A refusal with its message for the clerk; nothing was written.
class CanjeRechazado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The steps of a redemption, in order, for the failure seam of the tests.
enum class PasoCanje { Saldo, Tarjeta, Premio, RegistroCanje, Documento, Confirmar };

class CanjePuntos {
public:
    // Called before each step; a test throws from it to fail that step.
    using Seam = std::function<void(PasoCanje)>;
    // Writes the issue in the main database (its own transaction) with the
    // lines' redemption codes and returns its code; deshacer deletes it again.
    using Guardar = std::function<QString(const std::vector<LineaCanje>&)>;
    using Deshacer = std::function<void(const QString&)>;

    explicit CanjePuntos(db::Connection& tarjetas, Seam seam = {}) : cn_(tarjetas), seam_(std::move(seam)) {}

    // Runs the redemption and returns the code; d.lineas receive their
    // redemption codes. Throws CanjeRechazado or db::Error; both databases are
    // then as they were.
    QString ejecutar(DatosCanje& d, const Guardar& guardar, const Deshacer& deshacer);

private:
    void paso(PasoCanje p) const {
        if (seam_) seam_(p);
    }
    db::Connection& cn_;
    Seam seam_;
};

// A redemption line as stored in the issue, for giving its points back.
struct CanjeGuardado {
    int idCanje = 0;
    int puntos = 0;  // nPuntosCanje × nQtdEquiv of the line
};

// The steps of giving a redemption back, in order, for the failure seam of the tests.
enum class PasoDevolucion { Canjes, Saldo, Documento, ConfirmarTarjetas, ConfirmarDocumento };

// Gives a deleted redemption's points back: its redemption rows removed and
// the points added to the balance in a transaction of the card database,
// while borrarDocumento deletes the issue inside a transaction of the main
// database. The card database commits first and the main one after it: a
// failure before the card's commit rolls both back; a failing main commit
// rolls the main database back and takes the points and rows back out of the
// card database again. Either way both databases are as they were.
void devolverCanje(db::Connection& tarjetas, db::Connection& principal, int cliente, int localCliente,
                   const std::vector<CanjeGuardado>& lineas, const std::function<void()>& borrarDocumento,
                   const std::function<void(PasoDevolucion)>& seam = {});

}  // namespace almacen
