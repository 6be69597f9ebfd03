#pragma once
// The goods receipt the benchmarks save: its lines costed by the editor's
// rules (line cost from its price with IGV), the header with the total the
// editor sends, on warehouse 01 for supplier invoice F001-4411.
#include "almacen/CargasIngreso.h"
#include "almacen/MovimientoRegistro.h"

#include <vector>

inline almacen::CabeceraMovimiento cabeceraIngreso(const std::vector<almacen::FilaIngreso>& filas,
                                                   std::vector<almacen::LineaMovimiento>& ls) {
    using engine::Decimal;
    const almacen::Conversion cv{QStringLiteral("N"), Decimal(), true, Decimal::fromInt(18)};
    ls.clear();
    for (almacen::FilaIngreso f : filas) {
        almacen::recalcularFila(f, QStringLiteral("01"), cv);
        ls.push_back(f.l);
    }
    const almacen::Totales t = almacen::calcularTotales(QStringLiteral("01"), cv, ls, false, Decimal());
    almacen::CabeceraMovimiento c;
    c.fechaRegistro = QDateTime::currentDateTime();
    c.fechaMovimiento = c.fechaRegistro;
    c.almacen = QStringLiteral("01");
    c.transaccion = QStringLiteral("01");
    c.tipoDocumento = QStringLiteral("01");
    c.serieDocRef = QStringLiteral("F001");
    c.docRef = QStringLiteral("4411");
    c.tipoItem = QStringLiteral("01");
    c.responsable = QStringLiteral("000001");
    c.moneda = QStringLiteral("N");
    c.incluyeIgv = true;
    c.total = almacen::totalDocumento(c.transaccion, true, t);
    return c;
}
