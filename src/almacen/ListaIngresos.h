#pragma once
// What the receipt list decides, without widgets: the search built from its
// filters (typed texts quoted with the one helper), the lines of a receipt,
// and the delete question.
#include <QDate>
#include <QString>

namespace almacen {

struct FiltrosIngreso {
    QString serie, numero;            // of the receipt code
    QString almacen;                  // code; empty = "Todos"
    bool porFechaIngreso = false;     // else the registration date
    QDate desde, hasta;
    QString serieOC, numeroOC, ruc, proveedor;
    QString centro, responsable, oficina;
    QString tipoDocRef, serieDocRef, docRef;
    QString articuloCodigo, articuloDescripcion;
};

// At most 100 receipts, with their joined descriptions.
QString consultaIngresos(const FiltrosIngreso& f);
// The lines of a receipt (@cod) with article, brand and unit descriptions.
QString consultaLineasIngreso();
// "¿Desea Eliminar la Nota de Ingreso ..." for a code.
QString preguntaEliminar(const QString& codigo);

}  // namespace almacen
