// The receipt editor's rules: what each transaction type does, the unit
// cost of a line, the totals with and without IGV, and the refused inputs.
#include "almacen/ReglasIngreso.h"

#include <gtest/gtest.h>

namespace {

using almacen::Campo;
using almacen::Conversion;
using almacen::LineaMovimiento;
using engine::Decimal;

// Dereferences the parse result unchecked, so only literals that parse are passed.
Decimal d(const char* t) { return *Decimal::parse(t); }

// The flags reglaTransaccion must report for one code.
struct CasoTransaccion {
    const char* codigo;
    bool compra, costoBloqueado, referencia, transferencia, generaSalida;
};

// One instance of the test runs per code listed in the instantiation below.
class Transacciones : public ::testing::TestWithParam<CasoTransaccion> {};

TEST_P(Transacciones, WhatEachTypeDoes) {
    const CasoTransaccion& c = GetParam();
    const almacen::ReglaTransaccion& r = almacen::reglaTransaccion(QString::fromLatin1(c.codigo));
    EXPECT_EQ(r.compra, c.compra);
    EXPECT_EQ(r.costoBloqueado, c.costoBloqueado);
    EXPECT_EQ(r.referenciaObligatoria, c.referencia);
    EXPECT_EQ(r.transferencia, c.transferencia);
    EXPECT_EQ(r.generaSalida, c.generaSalida);
    // what each requires: a purchase without its reference document is refused
    almacen::CabeceraTecleada cab{QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("01"),
                                  QString::fromLatin1(c.codigo), QStringLiteral("14/12/2026"),
                                  QStringLiteral("14/12/2026 10:00"), {}, {}, {}, {}, {}, 1};
    // Entry at 10:00 and validation at 12:00 on the same day keep the date rules quiet. The
    // reference fields are left empty, so only a type that requires a reference reports failures,
    // exactly three of them.
    const auto fallas = almacen::validarCabecera(cab, QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    // The literals are unsigned to match the type of size().
    EXPECT_EQ(fallas.size(), c.referencia ? 3u : 0u);
    // and the price it requires on each line
    LineaMovimiento l;
    l.articulo = QStringLiteral("000116");
    l.cantidad = d("1");
    l.costo = d("5");
    const auto fl = almacen::validarLineas(QString::fromLatin1(c.codigo), {l});
    EXPECT_EQ(fl.has_value(), c.compra);
    if (fl) {
        EXPECT_EQ(fl->mensaje, "Debe ingresar Precio de Compra.");
    }
}

// Only "01" is both a purchase and requires a reference. "12" locks the cost without being a
// purchase, and "03" is the only one that generates an issue. Names are "t" plus the code, such as
// t01.
INSTANTIATE_TEST_SUITE_P(Ingreso, Transacciones,
                         ::testing::Values(CasoTransaccion{"01", true, true, true, false, false},
                                           CasoTransaccion{"02", false, false, false, true, false},
                                           CasoTransaccion{"03", false, false, false, false, true},
                                           CasoTransaccion{"04", false, false, false, false, false},
                                           CasoTransaccion{"08", false, false, false, false, false},
                                           CasoTransaccion{"12", false, true, false, false, false}),
                         [](const auto& info) { return std::string("t") + info.param.codigo; });

// Costo is the expected text of the computed cost, with two sentinels.
struct CasoCosto {
    const char* nombre;
    const char* moneda;
    const char* tc;
    bool igv;
    const char *precio, *cantidad, *equiv;
    const char* costo;  // "" keeps the cost; "!" gives an error
};

class Costos : public ::testing::TestWithParam<CasoCosto> {};

// The cases fix the cost as price × quantity, times the rate for "D", divided by 1.19 when IGV is
// ticked, then divided by the equivalence, and shown with four decimals.
TEST_P(Costos, LineRule) {
    const CasoCosto& c = GetParam();
    // The IGV rate here is 19, while the totals test uses 18.
    const Conversion cv{QString::fromLatin1(c.moneda), d(c.tc), c.igv, d("19")};
    const almacen::CostoCalculado r = almacen::costoUnitario(cv, d(c.precio), d(c.cantidad), d(c.equiv));
    // Three outcomes: a missing-rate error with no cost, no cost with no error (the line keeps its
    // cost), or a computed cost.
    if (std::string(c.costo) == "!") {
        EXPECT_EQ(r.error, "Ingrese Tipo de Cambio");
        EXPECT_FALSE(r.costo);
    } else if (std::string(c.costo).empty()) {
        EXPECT_FALSE(r.costo);
    } else {
        ASSERT_TRUE(r.costo);
        // The cost is compared as text, so its scale of four decimals is checked too.
        EXPECT_EQ(r.costo->toString(), c.costo);
    }
}

// A currency other than "N" or "D" gives 0.0000 rather than an error. A zero price or zero
// quantity gives no cost at all.
INSTANTIATE_TEST_SUITE_P(
    Ingreso, Costos,
    ::testing::Values(
        // 11.9 x 3.5 / 1.19
        CasoCosto{"dolaresConIgv", "D", "3.5", true, "11.9", "1", "1", "35.0000"},
        CasoCosto{"dolaresSinTipoCambio", "D", "0", true, "11.9", "1", "1", "!"},
        CasoCosto{"otraMoneda", "E", "4", false, "10", "1", "1", "0.0000"},
        // a box of 12: 2 boxes are 24 units at 24 soles, 2 each
        CasoCosto{"cajaDeDoce", "N", "0", false, "24", "2", "24", "2.0000"},
        // a kilogram of 1000 grams at 5.50 with 19% inside: 5.5 / 1.19 / 1000 = 0.004621...
        CasoCosto{"kiloEnGramos", "N", "0", true, "5.50", "3", "3000", "0.0046"},
        CasoCosto{"precioCero", "N", "0", false, "0", "1", "1", ""},
        CasoCosto{"sinCantidad", "N", "0", false, "5", "0", "0", ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Expected text of each total. Enviado is what totalDocumento picks from them.
struct CasoTotales {
    const char* nombre;
    const char* transaccion;
    const char* moneda;
    const char* tc;
    bool igv, percepcion;
    std::vector<std::array<const char*, 3>> lineas;  // quantity, price, unit cost
    const char *total, *sinIgv, *soles, *solesSinIgv, *percep, *enviado;
};

class TotalesIngreso : public ::testing::TestWithParam<CasoTotales> {};

TEST_P(TotalesIngreso, ToTheCent) {
    const CasoTotales& c = GetParam();
    std::vector<LineaMovimiento> ls;
    for (const auto& x : c.lineas) {
        LineaMovimiento l;
        l.cantidad = d(x[0]);
        l.precio = d(x[1]);
        l.costo = d(x[2]);
        ls.push_back(l);
    }
    // IGV is 18 and the perception rate is 2%, which is applied only when the percepcion flag is
    // set.
    const Conversion cv{QString::fromLatin1(c.moneda), d(c.tc), c.igv, d("18")};
    const almacen::Totales t = almacen::calcularTotales(QString::fromLatin1(c.transaccion), cv, ls, c.percepcion, d("0.02"));
    EXPECT_EQ(t.total.toString(), c.total);
    EXPECT_EQ(t.totalSinIgv.toString(), c.sinIgv);
    EXPECT_EQ(t.totalSoles.toString(), c.soles);
    EXPECT_EQ(t.totalSolesSinIgv.toString(), c.solesSinIgv);
    EXPECT_EQ(t.percepcion.toString(), c.percep);
    // The figure sent is the sum as typed: the total when IGV is ticked and the total without IGV
    // when not. So both purchase cases send 23.60.
    EXPECT_EQ(almacen::totalDocumento(QString::fromLatin1(c.transaccion), c.igv, t).toString(), c.enviado);
}

// The soles totals stay 0.00 for a document in soles; only the dollar case fills them. The
// transfer sums 3 × 1.255 + 1 × 0.5 = 4.265, which rounds to 4.27.
INSTANTIATE_TEST_SUITE_P(
    Ingreso, TotalesIngreso,
    ::testing::Values(
        // 2 x 11.8 = 23.60 with IGV, 23.60 / 1.18 = 20.00 without; 2% perception of 23.60 = 0.472
        CasoTotales{"compraConIgv", "01", "N", "0", true, true, {{"2", "11.8", "10"}},
                    "23.60", "20.00", "0.00", "0.00", "0.47", "23.60"},
        // unticked: 23.60 is without IGV and 23.60 x 1.18 = 27.848 with it
        CasoTotales{"compraSinIgv", "01", "N", "0", false, false, {{"2", "11.8", "10"}},
                    "27.85", "23.60", "0.00", "0.00", "0.00", "23.60"},
        // 10 dollars at 3.45: 34.50 soles, 29.24 without IGV (34.5 / 1.18 = 29.237)
        CasoTotales{"dolares", "01", "D", "3.45", true, false, {{"4", "2.5", "8.625"}},
                    "10.00", "8.47", "34.50", "29.24", "0.00", "10.00"},
        // a transfer totals quantity x unit cost, the price does not count
        CasoTotales{"transferencia", "02", "N", "0", false, false, {{"3", "99", "1.255"}, {"1", "0", "0.5"}},
                    "4.27", "4.27", "0.00", "0.00", "0.00", "4.27"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// One header with a single broken input, the field the failure must point at, and its exact
// message.
struct CasoMalo {
    const char* nombre;
    almacen::CabeceraTecleada cab;
    Campo campo;
    const char* mensaje;
};

// A header that passes every check: reference "01", series "F001", number "4411", entered at 09:30
// on the day the tests validate at 18:00.
almacen::CabeceraTecleada buena() {
    return {QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("01"), QStringLiteral("01"),
            QStringLiteral("14/12/2026"), QStringLiteral("14/12/2026 09:30"), QStringLiteral("01"),
            QStringLiteral("F001"), QStringLiteral("4411"), QString(), QString(), 1};
}

class EntradasMalas : public ::testing::TestWithParam<CasoMalo> {};

TEST_P(EntradasMalas, OneFailureWithItsMessage) {
    const CasoMalo& c = GetParam();
    const auto fallas = almacen::validarCabecera(c.cab, QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    // Exactly one failure is required, so a change that makes a bad input trip a second rule also
    // fails the test.
    ASSERT_EQ(fallas.size(), 1u);
    EXPECT_EQ(fallas[0].control, int(c.campo));
    EXPECT_EQ(fallas[0].texto, QString::fromUtf8(c.mensaje));
}

// Copies the good header and applies one change. The captureless lambdas below convert to the
// function pointer this takes.
CasoMalo malo(const char* nombre, void (*cambiar)(almacen::CabeceraTecleada&), Campo campo, const char* mensaje) {
    almacen::CabeceraTecleada c = buena();
    cambiar(c);
    return {nombre, c, campo, mensaje};
}

// "manana" enters the next morning after an 18:00 validation, which is a future date. "31/02/2026"
// is not a real date, and 500 characters exceed the 150 allowed in a comment.
INSTANTIATE_TEST_SUITE_P(
    Ingreso, EntradasMalas,
    ::testing::Values(
        malo("manana", [](auto& c) { c.fechaIngreso = QStringLiteral("15/12/2026 08:00"); }, Campo::FechaFutura,
             "La fecha de ingreso no puede ser posterior a la fecha de hoy."),
        malo("fechaNoValida", [](auto& c) { c.fechaIngreso = QStringLiteral("31/02/2026"); }, Campo::FechaIngreso,
             "Debe ingresar una fecha de ingreso válida."),
        malo("comilla", [](auto& c) { c.docRef = QStringLiteral("44'11"); }, Campo::Comillas,
             "El documento de referencia no puede contener comillas."),
        malo("comentarioLargo", [](auto& c) { c.comentario = QString(500, QLatin1Char('x')); }, Campo::Comentario,
             "El comentario admite hasta 150 caracteres."),
        malo("sinSerie", [](auto& c) { c.serieDocRef.clear(); }, Campo::SerieDoc,
             "Debe ingresar un nro serie Documento referencia."),
        malo("sinItems", [](auto& c) { c.lineas = 0; }, Campo::Items, "Debe ingresar items."),
        malo("sinResponsable", [](auto& c) { c.responsable.clear(); }, Campo::Responsable,
             "Debe indicar el Responsable de la Nota de Ingreso.")),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Ingreso, RefusedLineInputs) {
    // letters are not numbers; commas of thousands are
    EXPECT_FALSE(almacen::leerNumero(QStringLiteral("12a")));
    EXPECT_FALSE(almacen::leerNumero(QStringLiteral("abc")));
    // The thousands comma is dropped and the two decimals are kept: "1234.50".
    EXPECT_EQ(almacen::leerNumero(QStringLiteral("1,234.50"))->toString(), "1234.50");
    // the first bad line in row order, with its column
    LineaMovimiento ok;
    ok.articulo = QStringLiteral("000116");
    ok.cantidad = d("1");
    ok.costo = d("2");
    ok.precio = d("2");
    // Each copy breaks one rule of the good line: zero quantity, negative price or zero cost.
    LineaMovimiento cero = ok, negativo = ok, sinCosto = ok;
    cero.cantidad = d("0");
    negativo.precio = d("-1");
    sinCosto.costo = d("0");
    // Each failure carries its column: 6 for quantity, 8 for price and 9 for cost. The quantity
    // message is matched with its trailing space.
    const std::tuple<LineaMovimiento, int, const char*> casos[] = {
        {cero, 6, "Debe ingresar cantidad valida. "},
        {negativo, 8, "Debe ingresar Precio de Compra."},
        {sinCosto, 9, "Debe ingresar Costo Unitario."},
    };
    for (const auto& [mala, col, mensaje] : casos) {
        // The bad line sits between two good ones under purchase type "01", so fila 1 is the
        // zero-based index of the middle row.
        const auto f = almacen::validarLineas(QStringLiteral("01"), {ok, mala, ok});
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fila, 1);
        EXPECT_EQ(f->columna, col);
        EXPECT_EQ(f->mensaje, QString::fromUtf8(mensaje));
    }
    // With no bad line the result is empty.
    EXPECT_FALSE(almacen::validarLineas(QStringLiteral("01"), {ok, ok}));
}

}  // namespace
