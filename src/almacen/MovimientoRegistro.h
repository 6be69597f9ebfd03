#pragma once
// The movement document shared by goods receipts (nTipMov 1) and goods
// issues (nTipMov 2): header and lines as the editors hold them, the amount
// texts, the closed-period rules read from Kardex, the positional parameter
// lists of the three header callers (receipt, issue, generated
// transformation issue), the receipt save in one transaction and the
// physical delete of a document with what its lines did to the stock.
#include "compras/Llamadas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace almacen {

using compras::Ejecutor;
using compras::Llamada;
using engine::Decimal;

// Who sends the header and lines: the receipt editor (37 header values, 15
// per line), the issue editor (38, 17 or 18) or the transformation issue
// generated after a "03" receipt (30, 17).
enum class Variante { Ingreso, Salida, Transformacion };

struct CabeceraMovimiento {
    int tipMov = 1;               // 1 receipt, 2 issue
    QString codigo;               // cCodMovAl, series (3) + number (7)
    QDateTime fechaRegistro;      // dtfecharg
    QDateTime fechaMovimiento;    // dtFechMov
    QString oficina;              // cIdOficin (receipts)
    QString centroCosto;          // cCodcosto
    QString almacen;              // cCodAlmac
    QString comentario;           // vObseAdic, at most 150 characters
    Decimal total;                // nImpTotal
    QString transaccion;          // cIdTipTra
    QString tipoDocumento;        // cIdTipDoc
    QString ordenCompra;          // cCodOComp
    QString tipoItem;             // cIdTipItm
    QString responsable;          // cUsrRespo
    QString serieDocRef;          // cSerieDocRef
    QString docRef;               // cDocRefer
    QString proveedor;            // cCodProve: supplier id (receipts), client code (issues)
    QString contacto;             // vContProv: supplier contact (receipts), client name (issues)
    QString moneda;               // cCodMoned
    QString anioProyecto;         // cAnioproy
    QString proyecto;             // cCodProyt
    QString localCanje;           // cUsrRecog (issues "05")
    QString tarjeta;              // vRuc_Tarj (issues)
    Decimal tipoCambio;           // nTipoCambio
    bool incluyeIgv = false;      // bSwIncIGV (receipts)
    int idLocalCanje = 1;         // i_id_local_canje
    QString almacenDestino;       // cCodAlmac2 (issues "09")
    QDate fechaDocRef;            // dtFechDocRef (receipts); invalid = no value
    QString gasto;                // cCodGasto (receipts)
    bool incluyePercepcion = false;
    Decimal montoPercepcion;
};

struct LineaMovimiento {
    int item = 0;                 // nNmtItmMv
    QString articulo;             // cCodidart (internal code)
    QString unidad;               // cUndmedid: purchase unit (receipts), stock unit (issues)
    Decimal costo;                // nCostoArt, per stock unit in national currency
    Decimal precio;               // nPreciocom, in the document's currency
    Decimal cantidad;             // nQtdMovim, in cUndmedid
    QString ordenCompra;          // cCodOComp
    int itemOrden = 0;            // nNmtItmOC
    Decimal cantidadEquiv;        // nQtdEquiv, in the stock unit
    QString unidadEquiv;          // cUndEquiv (stock unit)
    QString descripcionLarga;     // vDscLarga
    int puntosCanje = 0;          // issues
    int idCanje = 0;              // issues
};

// An amount as it travels in a text parameter: the exact digits with a
// decimal point, no thousands separators, no trailing zeros after the
// point, and a leading blank when it is not negative (" 23.6", "-4").
QString textoImporte(const Decimal& v);

// The header call (usp_Log_MovAlmacenMant) of each caller, its values in the
// binding order. modo is the editor's: 0 new, 1 modify.
Llamada llamadaCabecera(Variante v, int modo, const CabeceraMovimiento& c);
// One line call (usp_Log_MovAlmacenDetMant). For the issue, the redemption
// local is sent only for transaction "05".
Llamada llamadaLinea(Variante v, int modo, const CabeceraMovimiento& c, const LineaMovimiento& l);
// The call with action 2 and line 0 that clears the stored lines before the
// lines are sent again.
Llamada llamadaRemocion(int tipMov, const QString& codigo);
// The receipt line's unit cost confirmation (usp_Mant_Articulo_Costo_Promedio).
Llamada llamadaCostoPromedio(int modo, const CabeceraMovimiento& c, const LineaMovimiento& l);

// The calls of a receipt save in order: header, removal, every line, then
// the average-cost call of every line.
std::vector<Llamada> llamadasIngreso(int modo, const CabeceraMovimiento& c, const std::vector<LineaMovimiento>& ls);
// The calls of an issue save: the header; a new issue also its removal call
// and every line (a modified issue keeps its lines).
std::vector<Llamada> llamadasSalida(int modo, const CabeceraMovimiento& c, const std::vector<LineaMovimiento>& ls);

// Closed periods, read from Kardex. A document with a closed card row can be
// neither opened nor deleted; a movement date on or before the latest closed
// inventory date cannot be saved (the server refuses it the same way).
bool documentoEnPeriodoCerrado(db::Connection& cn, int tipMov, const QString& codigo);
std::optional<QDateTime> fechaCierre(db::Connection& cn);
bool fechaEnPeriodoCerrado(db::Connection& cn, const QDateTime& fechaMovimiento);

// What a receipt save also settles: the transfer issue it takes in ("02")
// and the purchase order it attends ("01").
struct EnlacesIngreso {
    QString salidaTransferencia;  // code of the pending "09" issue
    // the code of the "07" issue a new "03" receipt generates (kind 4);
    // empty: SiguienteCodigo(4)
    std::function<QString()> siguienteSalida;
};

// The "07" issue of the components a "03" receipt used up, in the receipt's
// warehouse: one line per component of each received assembled article,
// in the composition's unit (else the component's stock unit), its quantity
// the composition's quantity per unit times the stock units received, valued at the component's average cost there. A new
// receipt whose articles have no composition generates no issue. A modified
// receipt sends the header of its issue again (action 1, empty code), clears
// the lines and sends the components of its lines as they are now
// (the components' stock and cards follow); with no component left the issue
// is deleted, and with none before one is generated as for a new receipt. Runs on
// the caller's transaction.
void generarSalidaTransformacion(db::Connection& cn, int modo, const CabeceraMovimiento& ingreso,
                                 const std::function<QString()>& siguienteSalida, const Ejecutor& ejecutar);

// Saves a receipt in one transaction and returns its code: header, removal,
// lines, average costs, the transfer issue marked received (refused when
// another receipt took it meanwhile), the purchase order set to "07" (refused
// when it is no longer in "04" or "06"), the "07" issue of a "03" receipt. A new receipt draws its code inside
// the transaction and, when another station saved that code first, draws
// once more. Any failure rolls everything back and is thrown (db::Error).
QString guardarIngreso(db::Connection& cn, int modo, CabeceraMovimiento c, const std::vector<LineaMovimiento>& ls,
                       const EnlacesIngreso& enlaces, const std::function<QString()>& siguienteCodigo,
                       const Ejecutor& ejecutar = compras::ejecutarLlamada);

// Saves an issue in one transaction (its header; a new issue also its lines)
// and returns its code, drawing the code as guardarIngreso does.
QString guardarSalida(db::Connection& cn, int modo, CabeceraMovimiento c, const std::vector<LineaMovimiento>& ls,
                      const std::function<QString()>& siguienteCodigo, const Ejecutor& ejecutar = compras::ejecutarLlamada);

// Deletes a document physically in one transaction: each line's stock effect
// taken back through the line procedure, the lines and header deleted, the
// assembled articles that use its articles costed again. A receipt takes the
// "07" issue generated from it along, a transfer it took in becomes pending
// again, and so does ("04") a purchase order no other receipt attends. Throws db::Error and leaves everything
// as it was on any failure.
void eliminarMovimiento(db::Connection& cn, int tipMov, const QString& codigo);

// The code in lists: series "-" number.
QString codigoVisible(const QString& codigo);

}  // namespace almacen
