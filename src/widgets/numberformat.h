#pragma once
// Number formats of the grids, written as the windows give them: "0.00",
// "###,###,##0.00", "0.000#", "#,##0". "0" digits always show, "#" digits
// only when needed, a "," in the integer part groups thousands with ",".
#include "values/decimal.h"

#include <QString>

namespace widgets {

QString formatearNumero(double value, const QString& format);
// The same from the exact digits of an amount (rounded half away from zero).
QString formatearNumero(const engine::Decimal& value, const QString& format);
// Formats a text that reads as a number (invariant form, "," ignored);
// any other text comes back unchanged.
QString formatearTextoNumero(const QString& text, const QString& format);

}  // namespace widgets
