#pragma once
// What the receipt editor reads to fill its lines: an article typed or
// found, an approved purchase order (its purchase units turned into stock
// units), a pending transfer issue; and the lists of pending orders and
// pending transfers its two dialogs show.
#include "ReglasIngreso.h"

#include "db/connection.h"

#include <QString>
#include <vector>

namespace almacen {

// One line of the editor's grid, with what it shows beside the stored values.
struct FilaIngreso {
    LineaMovimiento l;  // unidad: purchase unit; unidadEquiv: stock unit
    QString catalogo, descripcion, marca, unidadDsc, unidadEquivDsc;
    Decimal cantidadPedida;
    Decimal equivalencia;  // stock units per purchase unit (1 when they are the same)
};

// Recomputes a line after its quantity or price changed: the equivalent
// quantity, and for a purchase the unit cost from the price. Returns the
// cost rule's error text ("" when none).
QString recalcularFila(FilaIngreso& f, const QString& transaccion, const Conversion& cv);

// An article for a line, looked up by bar code, then exact catalogue code,
// then the first stock-kept code ending in the text, with the warehouse's
// stock, average and last purchase cost. error holds the message when none
// fits: "Codigo no existe", a code not kept in stock, or a purchase unit
// with no equivalence to the stock unit.
struct ArticuloHallado {
    FilaIngreso fila;
    QString error;
};
ArticuloHallado buscarArticulo(db::Connection& cn, const QString& texto, const QString& almacen);

// An approved order ("04" or "06") for a receipt: supplier RUC, currency,
// contact, IGV flag and its lines in item order, each in the purchase unit
// with its equivalent stock quantity and cost. error when it has a line whose
// unit has no equivalence to the article's stock unit (nothing is loaded).
struct OrdenParaIngreso {
    QString codigo, ruc, moneda, contacto;
    bool incluyeIgv = false;
    std::vector<FilaIngreso> filas;
    QString error;
};
OrdenParaIngreso leerOrden(db::Connection& cn, const QString& codigo, const QString& almacen, const Conversion& cv);

// The lines of a pending transfer issue, valued at the origin warehouse's
// average cost.
std::vector<FilaIngreso> leerTransferencia(db::Connection& cn, const QString& salida, const QString& almacenOrigen);

// The orders still to be received: code, supplier, approval date, state,
// newest approval first.
QString consultaOrdenesPendientes();
// The transfer issues addressed to the warehouse (@alm) no receipt took in
// yet, newest first.
QString consultaTransferenciasPendientes();

}  // namespace almacen
