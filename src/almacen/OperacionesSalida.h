#pragma once
// The goods issue's writes: the save (a redemption through CanjePuntos, so
// that the client-card database and the issue are written together or not at
// all), the redemption checks the server makes before it, and the delete of
// the list with the redemption's points and rows given back.
#include "CanjePuntos.h"
#include "MovimientoRegistro.h"
#include "ReglasSalida.h"

#include <QDate>
#include <optional>

namespace almacen {

// The redemption part of a new "05" issue.
struct ClienteCanje {
    int cliente = 0;       // cClieCode
    int localCliente = 0;  // the client's local (cUsrRecog)
    QString tarjeta;
    QString nombre;
    std::optional<QDate> nacimiento;
    QString usuario;       // login name
};

// The issue line as the line procedure takes it, from the editor's row.
LineaMovimiento lineaMovimiento(const LineaSalida& l);

// The active local of the client-card database (the station's); 1 when none is marked.
int localActivo(db::Connection& tarjetas);

// The server's redemption checks of every line of a new "05" issue, before
// anything is written: "" when all pass, else the message for the clerk.
QString validarCanjes(db::Connection& cn, const ClienteCanje& cliente, const QDate& fecha,
                      const std::vector<LineaSalida>& lineas);

// Saves an issue and returns its code. A new "05" goes through CanjePuntos
// (tarjetas must be open); the lines get their redemption codes. Throws
// CanjeRechazado or db::Error with nothing written.
QString guardarNotaSalida(db::Connection& cn, db::Connection* tarjetas, int modo, CabeceraMovimiento c,
                          std::vector<LineaSalida> lineas, const ClienteCanje* canje,
                          const std::function<QString()>& siguienteCodigo, CanjePuntos::Seam seam = {});

// Deletes the issue in the main database in one transaction: its lines'
// stock effect taken back, lines, header and redemption register.
void eliminarSalidaPrincipal(db::Connection& cn, const QString& codigo);

// Why the list may not delete an issue ("" when it may): a closed period, or
// a transformation issue ("07") that goes with its receipt.
QString motivoNoEliminar(db::Connection& cn, const QString& codigo, const QString& transaccion);

// Deletes an issue from the list; a redemption also gives its points back
// and removes its redemption rows (tarjetas must be open), both or neither;
// seam as in devolverCanje.
void eliminarNotaSalida(db::Connection& cn, db::Connection* tarjetas, const QString& codigo,
                        const std::function<void(PasoDevolucion)>& seam = {});

}  // namespace almacen

namespace almacen {

// The editor's article lookup by catalogue code in a warehouse: the row
// filled, or the message that refuses it ("Codigo no existe", an article
// without stock control, "El articulo no cuenta con Stock").
struct ArticuloBuscado {
    std::optional<LineaSalida> linea;
    QString mensaje;
};
ArticuloBuscado buscarArticulo(db::Connection& cn, const QString& codigo, const QString& almacen, bool canje);

// A client card as the issue editor finds it in the card database.
struct ClienteTarjeta {
    QString tarjeta, nombre;
    int cliente = 0, local = 0, puntos = 0;
    bool activo = true;
    std::optional<QDate> nacimiento;
};
// The card's clients (one per local holding it); local 0 means any local.
std::vector<ClienteTarjeta> buscarClientes(db::Connection& tarjetas, const QString& tarjeta, int local);

}  // namespace almacen
