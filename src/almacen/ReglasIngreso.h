#pragma once
// What the goods receipt editor decides, without widgets: what each
// transaction type shows, locks, requires and writes; the equivalent
// quantity and unit cost of a line; the totals with and without IGV, in
// soles and with perception; the line and header checks with their messages.
#include "MovimientoRegistro.h"
#include "compras/SolicitudRegistro.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace almacen {

// The behaviour fixed for a receipt transaction type.
struct ReglaTransaccion {
    const char* codigo;
    bool compra;                 // purchase price column, currency, IGV and perception boxes, "OC" button
    bool costoBloqueado;         // the unit cost comes from the price: its column is locked
    bool referenciaObligatoria;  // reference type, series and number required
    bool transferencia;          // "T" button: takes in a pending transfer issue, marks it received
    bool generaSalida;           // a "07" issue of the components follows the save
};
// The row of a code; any other code behaves as a plain receipt.
const ReglaTransaccion& reglaTransaccion(const QString& codigo);

// The quantity in the stock unit: as typed when the purchase unit is the
// stock unit, times the purchase unit's equivalence otherwise.
Decimal cantidadEquivalente(const Decimal& cantidad, const QString& unidadCompra, const QString& unidadStock,
                            const Decimal& equivalencia);

// The currency, exchange rate and IGV that turn a price into a unit cost.
struct Conversion {
    QString moneda;              // "N" soles, "D" dollars, other codes give cost 0
    Decimal tipoCambio;
    bool incluyeIgv = false;
    Decimal tasaIgv;             // percent
};

// The cost of one stock unit in soles from a line's price: the price (times
// the exchange rate for dollars), less IGV when the price includes it,
// divided by the stock units per purchase unit. Nothing when the price is 0
// or a quantity is not above 0 (the line keeps its cost); an error text
// when dollars come without an exchange rate.
struct CostoCalculado {
    std::optional<Decimal> costo;
    QString error;
};
CostoCalculado costoUnitario(const Conversion& cv, const Decimal& precio, const Decimal& cantidad,
                             const Decimal& cantidadEquiv);

struct Totales {
    Decimal total;             // lbltotal (with IGV for a purchase)
    Decimal totalSinIgv;       // lbltotalsinigv
    Decimal totalSoles;        // lblTotalsoles (0 in soles)
    Decimal totalSolesSinIgv;  // LblTotalSolesSinIGV
    Decimal percepcion;        // lblPercepcion
};
// S = sum of quantity x price (purchase) or quantity x unit cost (other
// types); in another currency than soles the soles totals are S x rate.
// A purchase whose prices include IGV shows S with IGV and S / (1 + r)
// without; otherwise S without and S x (1 + r) with. The perception is
// the with-IGV total times its rate. Every figure to the cent.
Totales calcularTotales(const QString& transaccion, const Conversion& cv, const std::vector<LineaMovimiento>& ls,
                        bool conPercepcion, const Decimal& tasaPercepcion);
// The total the header stores: the without-IGV total for a purchase whose
// prices exclude IGV, else the with-IGV (or plain) total.
Decimal totalDocumento(const QString& transaccion, bool incluyeIgv, const Totales& t);

// A number typed in a box or cell: thousands commas ignored; blank is 0;
// nothing when it is not a number.
std::optional<Decimal> leerNumero(const QString& texto);

// The first line that cannot be saved (in row order) with the column to
// return to and its message.
struct FallaLinea {
    int fila;
    int columna;  // 1 article, 6 quantity, 8 price, 9 unit cost
    QString mensaje;
};
std::optional<FallaLinea> validarLineas(const QString& transaccion, const std::vector<LineaMovimiento>& ls);

// The header as typed, for its checks.
struct CabeceraTecleada {
    QString tipoItem, responsable, almacen, transaccion;
    QString fechaRegistro;   // as typed
    QString fechaIngreso;    // "dd/MM/yyyy HH:mm[:ss]"
    QString tipoDocumento, serieDocRef, docRef, comentario, contacto;
    int lineas = 0;
};
enum class Campo { TipoItem, Responsable, FechaRegistro, Almacen, Transaccion, TipoDoc, SerieDoc, NumeroDoc, Items,
                   FechaIngreso, FechaFutura, Comillas, Comentario, Contacto };
// Every header failure, in the order of the list; each failure's control is
// its Campo.
std::vector<compras::FallaCabecera> validarCabecera(const CabeceraTecleada& c, const QDateTime& ahora);
// The movement date-time typed as "dd/MM/yyyy HH:mm[:ss]" (or a date alone).
QDateTime leerFechaHora(const QString& texto);

inline const QString kPeriodoCerrado = QStringLiteral("La fecha de ingreso consignada corresponde a un periodo cerrado");

}  // namespace almacen
