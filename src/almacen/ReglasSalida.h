#pragma once
// What the goods issue list and editor decide, without widgets: the
// behaviour of each issue transaction, the card number, the amounts and
// points of the lines, the validation with its messages, the price in the
// document's currency and the list's search text.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "values/decimal.h"

namespace almacen {

using engine::Decimal;

// How an issue transaction behaves; codes not listed behave as "Otra".
struct TipoSalida {
    const char* codigo;
    bool canje;           // redeems client points (client frame, points, local)
    int modoBusqueda;     // article search: 0 any, 1 redeemable only, 2 for sale only
    bool transferencia;   // to another warehouse (destination warehouse)
    bool modificable;     // can be opened for modification from the list
    bool eliminable;      // can be deleted from the list
};
const TipoSalida& tipoSalida(const QString& codigo);

// A card number as looked up: digits only, zero-padded to 8 ("123" ->
// "00000123"); nullopt when it is empty, holds other characters or is longer.
std::optional<QString> formatoTarjeta(const QString& texto);
inline constexpr const char* kTarjetaNoValida = "Número de tarjeta no válido: debe tener hasta 8 dígitos.";

// One row of the editor's line grid, as typed and looked up.
struct LineaSalida {
    int item = 0;
    QString codigo;        // catalogue code
    QString articulo;      // internal code
    QString descripcion;
    QString descripcionLarga;  // up to 500 characters
    QString cantidad;      // as typed
    QString precio;        // unit price in the document currency, as shown
    QString unidad;        // stock unit code
    bool canjeable = false;
    int puntosUnidad = 0;
    Decimal stock;
    bool controlStock = false;
    QString monedaPrecio;  // currency of the article's sale price
    Decimal precioOriginal;  // sale price in its own currency
    Decimal costo;           // the warehouse's average cost: the line's cost (4 decimals)
    int idCanje = 0;
};

// A typed number ("," as thousands separator allowed); nullopt when it is not one.
std::optional<Decimal> numeroTecleado(const QString& texto);

// Σ quantity × price (a line that is not a number counts 0), 2 decimals.
Decimal totalSalida(const std::vector<LineaSalida>& lineas);
// Accumulated points minus Σ quantity × points per unit, rounded to a whole number.
int puntosDisponibles(int acumulados, const std::vector<LineaSalida>& lineas);

// The first faulty line, in row order, as the editor reports it; "" when
// every line is right. For a redemption the quantities must be whole and the
// points must suffice.
QString validarLineas(const std::vector<LineaSalida>& lineas, bool canje, int acumulados);

// The header as the editor validates it.
struct CabeceraSalida {
    QString tipoItem, responsable, almacen, almacenDestino, transaccion;
    bool fechaValida = true;
    bool centroCostoValido = true;  // the cost-centre lookup did not report an unknown code
    int filas = 0;
};
// The consistency list ("* Tipo de Item. ", ...) in the editor's order.
QStringList faltantesCabecera(const CabeceraSalida& c);
// The message of a single failure.
QString mensajeFaltante(const QString& faltante);
// The field a single failure's balloon points at.
enum class CampoSalida { TipoItem, Responsable, Fecha, Almacen, Transaccion, CentroCosto, Lineas, AlmacenDestino };
CampoSalida campoFaltante(const QString& faltante);

// The unit price in the document's currency: from the line's price when the
// currencies differ (divided by the rate into dollars, multiplied into the
// national currency), the article's own price when they are the same;
// nullopt when a conversion needs a rate and it is 0.
std::optional<Decimal> precioEnMoneda(const Decimal& precio, const QString& monedaPrecio, const Decimal& precioOriginal,
                                      const QString& monedaDocumento, const Decimal& tipoCambio);

// The list's filters.
struct FiltroSalidas {
    QString serie, numero, centroCosto, oficina, responsable, clienteNombre, clienteCodigo, almacen;
    bool porRegistro = false;  // "F. Registro"; otherwise "F. Salida"
    QDate desde, hasta;
    QString tipoDocRef, serieRef, numeroRef, articuloCodigo, articuloDescripcion, transaccion;
    bool filtroCliente = true;  // parameter "CLIENT" is 1
};
// The search (TOP 100) with every filled filter, typed texts quoted.
QString sqlBuscarSalidas(const FiltroSalidas& f);

// How the list compares a shown cell: a date "dd/MM/yyyy" as yyyyMMdd, any
// other text trimmed (compared without case).
QString claveOrden(const QString& celda);
// The rows sorted by a column (stable), as indices into filas.
std::vector<int> ordenPorColumna(const std::vector<QStringList>& filas, int columna, bool descendente = false);
// "Agrupar" by a column: equal values side by side, the groups in the order
// their values sort, the rows of a group in the order they had; indices
// into filas. A column out of range keeps the order.
std::vector<int> ordenAgrupado(const std::vector<QStringList>& filas, int columna);

}  // namespace almacen
