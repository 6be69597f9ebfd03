/*
 * Holds the receipt editor's rules as plain functions over Decimal and text. Transaction codes map
 * to a fixed behaviour row, and unknown codes fall back to an all-false row; esCompra reads that
 * row for every purchase-dependent choice. Cost and total arithmetic multiplies exactly, divides
 * with 12 spare digits and only then rounds, to 4 places for unit costs and to the cent for
 * totals. The number and date parsers feed the checks, which report either the first bad line or
 * every header failure.
 */
#include "ReglasIngreso.h"

#include "db/value.h"

namespace almacen {

namespace {

const Decimal kCien = Decimal::fromInt(100);
constexpr int kCentimos = 2;
constexpr int kEscalaCosto = 4;
// Quotients are taken with spare digits, then rounded half away from zero.
constexpr int kEscalaCociente = 12;

// Only 01 is a purchase and needs a reference; 01 and 12 lock the cost; 02 is the transfer and 03
// generates the issue.
constexpr ReglaTransaccion kTransacciones[] = {
    // code  purchase  cost locked  reference  transfer  "07" issue
    {"01", true, true, true, false, false},
    {"02", false, false, false, true, false},
    {"03", false, false, false, false, true},
    {"12", false, true, false, false, false},
};
constexpr ReglaTransaccion kOtra{"", false, false, false, false, false};

bool esCompra(const QString& transaccion) { return reglaTransaccion(transaccion).compra; }

// base x (100 + r) / 100, or base x 100 / (100 + r), to the cent
Decimal conIgv(const Decimal& base, const Decimal& tasa) {
    // At 18 percent, 100 becomes 100 x 118 / 100 = 118.00.
    return Decimal::divide(Decimal::multiply(base, kCien + tasa), kCien, kEscalaCociente).rescaled(kCentimos);
}
Decimal sinIgv(const Decimal& base, const Decimal& tasa) {
    // At 18 percent, 118 becomes 118 x 100 / 118 = 100.00.
    return Decimal::divide(Decimal::multiply(base, kCien), kCien + tasa, kEscalaCociente).rescaled(kCentimos);
}

const QString kTitulo = QStringLiteral("Validación de Datos          ");

}  // namespace

// The code is trimmed before comparing, so " 01 " finds the purchase row; anything unmatched,
// blank included, gets kOtra.
const ReglaTransaccion& reglaTransaccion(const QString& codigo) {
    for (const ReglaTransaccion& r : kTransacciones)
        if (codigo.trimmed() == QLatin1String(r.codigo)) return r;
    return kOtra;
}

Decimal cantidadEquivalente(const Decimal& cantidad, const QString& unidadCompra, const QString& unidadStock,
                            const Decimal& equivalencia) {
    // Units compare after trimming. 2 purchase units with equivalence 12 give 24, while equal
    // units ignore the equivalence.
    if (unidadCompra.trimmed() == unidadStock.trimmed()) return cantidad;
    return Decimal::multiply(cantidad, equivalencia);
}

// A zero price returns nothing first, and a dollar price without an exchange rate is refused
// before the quantities are looked at. A currency other than N or D gives a base, and so a cost,
// of 0. With dollars at price 10 and rate 3.5, quantity 2, equivalent 24 and 18 IGV included, the
// cost is 35 x 2 x 100 / (24 x 118) = 7000 / 2832 = 2.4718.
CostoCalculado costoUnitario(const Conversion& cv, const Decimal& precio, const Decimal& cantidad,
                             const Decimal& cantidadEquiv) {
    if (precio.sign() == 0) return {};
    Decimal base;
    const QString moneda = cv.moneda.trimmed();
    if (moneda == QLatin1String("N")) {
        base = precio;
    } else if (moneda == QLatin1String("D")) {
        if (cv.tipoCambio.sign() == 0) return {std::nullopt, QStringLiteral("Ingrese Tipo de Cambio")};
        base = Decimal::multiply(precio, cv.tipoCambio);
    } else {
        base = Decimal::fromInt(0);
    }
    if (cantidad.sign() <= 0 || cantidadEquiv.sign() <= 0) return {};
    // P x quantity / equivalent quantity, with IGV taken off as P x 100 / (100 + r)
    Decimal num = Decimal::multiply(base, cantidad);
    Decimal den = cantidadEquiv;
    if (cv.incluyeIgv) {
        num = Decimal::multiply(num, kCien);
        den = Decimal::multiply(den, kCien + cv.tasaIgv);
    }
    return {Decimal::divide(num, den, kEscalaCociente).rescaled(kEscalaCosto), QString()};
}

// The sum uses the price for purchases and the unit cost otherwise; non-purchases show the same
// figure with and without IGV. Soles totals are 0 when the currency is N. For a purchase with 18
// IGV included, S = 236 gives 236.00 and 200.00 without IGV, and a perception rate of 0.02 then
// gives 4.72.
Totales calcularTotales(const QString& transaccion, const Conversion& cv, const std::vector<LineaMovimiento>& ls,
                        bool conPercepcion, const Decimal& tasaPercepcion) {
    const bool compra = esCompra(transaccion);
    Decimal s;
    for (const LineaMovimiento& l : ls) s = s + Decimal::multiply(l.cantidad, compra ? l.precio : l.costo);
    const Decimal soles =
        cv.moneda.trimmed() == QLatin1String("N") ? Decimal() : Decimal::multiply(s, cv.tipoCambio);
    Totales t;
    if (!compra) {
        t.total = s.rescaled(kCentimos);
        t.totalSinIgv = t.total;
        t.totalSoles = soles.rescaled(kCentimos);
        t.totalSolesSinIgv = t.totalSoles;
    } else if (cv.incluyeIgv) {
        t.total = s.rescaled(kCentimos);
        t.totalSinIgv = sinIgv(s, cv.tasaIgv);
        t.totalSoles = soles.rescaled(kCentimos);
        t.totalSolesSinIgv = sinIgv(soles, cv.tasaIgv);
    } else {
        t.totalSinIgv = s.rescaled(kCentimos);
        t.total = conIgv(s, cv.tasaIgv);
        t.totalSolesSinIgv = soles.rescaled(kCentimos);
        t.totalSoles = conIgv(soles, cv.tasaIgv);
    }
    t.percepcion = conPercepcion ? Decimal::multiply(t.total, tasaPercepcion).rescaled(kCentimos)
                                 : Decimal::fromInt(0, kCentimos);
    return t;
}

Decimal totalDocumento(const QString& transaccion, bool incluyeIgv, const Totales& t) {
    return esCompra(transaccion) && !incluyeIgv ? t.totalSinIgv : t.total;
}

// Commas are removed anywhere, so 1,234.50 reads as 1234.50; blank gives a default Decimal and a
// parse exception gives nothing.
std::optional<Decimal> leerNumero(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return Decimal();
    try {
        return Decimal::parse(t.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Stops at the first failing row. Within a row the order is article, quantity, cost and, for
// purchases only, price, so a row missing both quantity and cost reports quantity.
std::optional<FallaLinea> validarLineas(const QString& transaccion, const std::vector<LineaMovimiento>& ls) {
    const bool compra = esCompra(transaccion);
    for (size_t i = 0; i < ls.size(); ++i) {
        const LineaMovimiento& l = ls[i];
        const int fila = int(i);
        if (l.articulo.trimmed().isEmpty()) return FallaLinea{fila, 1, QStringLiteral("Debe seleccionar un articulo válido.")};
        if (l.cantidad.sign() <= 0) return FallaLinea{fila, 6, QStringLiteral("Debe ingresar cantidad valida. ")};
        if (l.costo.sign() <= 0) return FallaLinea{fila, 9, QStringLiteral("Debe ingresar Costo Unitario.")};
        if (compra && l.precio.sign() <= 0) return FallaLinea{fila, 8, QStringLiteral("Debe ingresar Precio de Compra.")};
    }
    return std::nullopt;
}

// Formats are tried longest first; a date without a time only matches the last one, giving
// midnight.
QDateTime leerFechaHora(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

// Unlike the line check, it collects every failure. Reference fields are required only when the
// transaction's row demands them, but quotes in the series or number are refused for every type.
// The future check compares dates only, so a later hour today passes, and the length limits apply
// after trimming.
std::vector<compras::FallaCabecera> validarCabecera(const CabeceraTecleada& c, const QDateTime& ahora) {
    std::vector<compras::FallaCabecera> out;
    auto falla = [&](Campo campo, const char* item, const char* mensaje) {
        out.push_back({QString::fromUtf8(item), kTitulo, QString::fromUtf8(mensaje), int(campo)});
    };
    if (c.tipoItem.trimmed().isEmpty()) falla(Campo::TipoItem, "* Tipo de Item. ", "Debe seleccionar un Tipo de Item.");
    if (c.responsable.trimmed().isEmpty())
        falla(Campo::Responsable, "* Responsable ", "Debe indicar el Responsable de la Nota de Ingreso.");
    if (!leerFechaHora(c.fechaRegistro).isValid())
        falla(Campo::FechaRegistro, "* Fecha válida ", "Debe indicar una fecha válida.");
    if (c.almacen.trimmed().isEmpty()) falla(Campo::Almacen, "* Almacén. ", "Debe seleccionar un Almacén.");
    if (c.transaccion.trimmed().isEmpty())
        falla(Campo::Transaccion, "* Tipo de ingreso ", "Debe seleccionar un Tipo de ingreso.");
    if (reglaTransaccion(c.transaccion).referenciaObligatoria) {
        if (c.tipoDocumento.trimmed().isEmpty())
            falla(Campo::TipoDoc, "* Tipo Documento referencia. ", "Debe ingresar un tipo Documento referencia.");
        if (c.serieDocRef.trimmed().isEmpty())
            falla(Campo::SerieDoc, "* Serie Documento referencia. ", "Debe ingresar un nro serie Documento referencia.");
        if (c.docRef.trimmed().isEmpty())
            falla(Campo::NumeroDoc, "* Numero Documento referencia. ", "Debe ingresar un numero Documento referencia.");
    }
    if (c.serieDocRef.contains(QLatin1Char('\'')) || c.docRef.contains(QLatin1Char('\'')))
        falla(Campo::Comillas, "* Documento referencia sin comillas ",
              "El documento de referencia no puede contener comillas.");
    if (c.lineas == 0) falla(Campo::Items, "* Items a dar ingreso. ", "Debe ingresar items.");
    const QDateTime ingreso = leerFechaHora(c.fechaIngreso);
    if (!ingreso.isValid())
        falla(Campo::FechaIngreso, "* Fecha de ingreso válida ", "Debe ingresar una fecha de ingreso válida.");
    else if (ingreso.date() > ahora.date())
        falla(Campo::FechaFutura, "* Fecha de ingreso no posterior a hoy ",
              "La fecha de ingreso no puede ser posterior a la fecha de hoy.");
    if (c.comentario.trimmed().size() > 150)
        falla(Campo::Comentario, "* Comentario de hasta 150 caracteres ", "El comentario admite hasta 150 caracteres.");
    if (c.contacto.trimmed().size() > 18)
        falla(Campo::Contacto, "* Contacto de hasta 18 caracteres ", "El contacto admite hasta 18 caracteres.");
    return out;
}

}  // namespace almacen
