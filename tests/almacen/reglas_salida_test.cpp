// The goods issue rules without widgets: the transaction types, the card
// number, points and bad input of the lines, the header's consistency list,
// the price in the document's currency and the list's search texts.
#include "almacen/ReglasSalida.h"

#include "support/corpus_reader.h"

#include <gtest/gtest.h>

namespace {

using almacen::LineaSalida;
using engine::Decimal;

// Dereferences the parse result without checking it, so every literal handed to it in this file is
// one that parses.
Decimal d(const char* t) { return *Decimal::parse(t); }

// One row of expected results per transaction code: whether it is a redemption, the search mode
// compared as a plain number, and the transfer, modify and delete flags that tipoSalida must
// return for that code.
struct CasoTipo {
    const char* codigo;
    bool canje;
    int modo;
    bool transferencia, modificable, eliminable;
};

TEST(ReglasSalida, TransactionTypes) {
    // The empty code is expected to give the same flags as "11". So tipoSalida must answer a blank
    // code with a result rather than fail.
    const CasoTipo casos[] = {
        {"05", true, 1, false, false, true},  {"06", false, 2, false, true, true},
        {"07", false, 0, false, true, false}, {"09", false, 0, true, true, true},
        {"11", false, 0, false, true, true},  {"", false, 0, false, true, true},
    };
    for (const CasoTipo& c : casos) {
        const auto& t = almacen::tipoSalida(QString::fromLatin1(c.codigo));
        // Tags every failure in this iteration with the code, so a failing row can be told apart
        // from the others.
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(t.canje, c.canje);
        EXPECT_EQ(t.modoBusqueda, c.modo);
        EXPECT_EQ(t.transferencia, c.transferencia);
        EXPECT_EQ(t.modificable, c.modificable);
        EXPECT_EQ(t.eliminable, c.eliminable);
    }
}

TEST(ReglasSalida, CardNumbers) {
    // Accepted text is trimmed and left-padded with zeros to eight digits, so "123" becomes
    // "00000123". A ninth digit, a letter, a sign or an empty box is refused, written here as
    // nullptr.
    const std::pair<const char*, const char*> casos[] = {
        {"123", "00000123"}, {" 00000123 ", "00000123"}, {"12345678", "12345678"},
        {"123456789", nullptr}, {"12a", nullptr}, {"", nullptr}, {"-12", nullptr},
    };
    for (const auto& [texto, esperado] : casos) {
        const auto t = almacen::formatoTarjeta(QString::fromLatin1(texto));
        if (esperado) {
            // ASSERT_TRUE ends the test before an empty result would be dereferenced on the next
            // line.
            ASSERT_TRUE(t) << texto;
            EXPECT_EQ(*t, QString::fromLatin1(esperado));
        } else {
            EXPECT_FALSE(t) << texto;
        }
    }
}

// Builds a line with a fixed article and description, 150 points a unit, and stock 10 with stock
// control on. Quantity and price stay as typed text, so the rules see the raw input, letters and
// commas included.
LineaSalida linea(const char* cantidad, const char* precio = "8.00", int puntos = 150) {
    LineaSalida l;
    l.item = 1;
    l.codigo = "02.01.1";
    l.articulo = "000123";
    l.descripcion = "GASEOSA";
    l.cantidad = QString::fromLatin1(cantidad);
    l.precio = QString::fromLatin1(precio);
    l.puntosUnidad = puntos;
    // Stock 10 is what makes a quantity of "11" the out-of-stock case further down.
    l.stock = d("10");
    l.controlStock = true;
    return l;
}

// 150 points a unit and 500 accumulated: two units leave 200, three 50, four
// go below zero.
TEST(ReglasSalida, PointsOfARedemption) {
    // Points of every line are summed before subtracting, and the result is not clamped. Two lines
    // of 2 units cost 4 × 150 = 600, which leaves 500 − 600 = −100.
    EXPECT_EQ(almacen::puntosDisponibles(500, {linea("2")}), 200);
    EXPECT_EQ(almacen::puntosDisponibles(500, {linea("3")}), 50);
    EXPECT_EQ(almacen::puntosDisponibles(500, {linea("2"), linea("2")}), -100);
    // An empty string means accepted: 3 × 150 = 450 fits in 500.
    EXPECT_EQ(almacen::validarLineas({linea("3")}, true, 500), QString());
    EXPECT_EQ(almacen::validarLineas({linea("4")}, true, 500), "El cliente no posee los puntos necesarios.");
    // an ordinary issue does not spend points
    EXPECT_EQ(almacen::validarLineas({linea("4")}, false, 0), QString());
    // The comma is read as a thousands separator: 2 × 8.50 = 17.00 plus 1000 × 0.10 = 100.00 gives
    // 117.00.
    EXPECT_EQ(almacen::totalSalida({linea("2", "8.50"), linea("1,000", "0.10")}), d("117.00"));
}

// Mensaje is the exact text validarLineas must return, and it is empty when the line must pass.
struct CasoLinea {
    const char* nombre;
    LineaSalida linea;
    bool canje;
    const char* mensaje;
};

TEST(ReglasSalida, BadLinesAreRefusedWithTheirMessage) {
    // Each variant breaks one rule of the default line. The article is cleared, or 11 units are
    // asked of the 10 in stock, or the same 11 are asked with stock control off, which must pass.
    LineaSalida sinArticulo = linea("1");
    sinArticulo.articulo.clear();
    LineaSalida sinStock = linea("11");
    LineaSalida sinControl = linea("11");
    sinControl.controlStock = false;
    // "1.5" is refused only in a redemption and accepted in an ordinary issue. A zero price and a
    // price in letters share the same message.
    const CasoLinea casos[] = {
        {"sin artículo", sinArticulo, false, "Debe seleccionar un articulo válido."},
        {"letras", linea("dos"), false, "Debe ingresar cantidad válida."},
        {"vacía", linea(""), false, "Debe ingresar cantidad válida."},
        {"cero", linea("0"), false, "Debe ingresar cantidad válida."},
        {"negativa", linea("-2"), false, "Debe ingresar cantidad válida."},
        {"fracción en un canje", linea("1.5"), true, "Debe ingresar cantidad válida."},
        {"sin stock", sinStock, false, "No hay Stock disponible para articulo GASEOSA"},
        {"sin control de stock", sinControl, false, ""},
        {"precio cero", linea("1", "0"), false, "Debe Precio Unitario."},
        {"precio en letras", linea("1", "x"), false, "Debe Precio Unitario."},
        {"fracción", linea("1.5"), false, ""},
    };
    // Each case is validated on its own with 10000 points. That is more than any case spends, so
    // no case is refused for lack of points.
    for (const CasoLinea& c : casos)
        EXPECT_EQ(almacen::validarLineas({c.linea}, c.canje, 10000), QString::fromUtf8(c.mensaje)) << c.nombre;
}

TEST(ReglasSalida, HeaderConsistency) {
    // A complete header with transaction "11" and no destination reports nothing missing.
    almacen::CabeceraSalida c{"01", "000001", "01", "", "11", true, true, 1};
    EXPECT_TRUE(almacen::faltantesCabecera(c).isEmpty());
    // Switching to a transfer with the destination equal to the header's warehouse must yield this
    // single entry and nothing else.
    c.transaccion = "09";
    c.almacenDestino = "01";
    ASSERT_EQ(almacen::faltantesCabecera(c), QStringList{"* Almacen destino. "});
    // The short entry text is the key that mensajeFaltante and campoFaltante map to the full
    // message and to the field. It is passed back exactly as returned, trailing space included.
    EXPECT_EQ(almacen::mensajeFaltante("* Almacen destino. "), "Almacén destino no puede ser igual a Almacén origen.");
    EXPECT_EQ(almacen::campoFaltante("* Almacen destino. "), almacen::CampoSalida::AlmacenDestino);
    c.almacenDestino = "02";
    EXPECT_TRUE(almacen::faltantesCabecera(c).isEmpty());
    // A blank header reports all seven entries, in this fixed order.
    const almacen::CabeceraSalida vacia{"", "", "", "", "", false, false, 0};
    EXPECT_EQ(almacen::faltantesCabecera(vacia),
              (QStringList{"* Tipo de Item. ", "* Responsable ", "* Fecha válida ", "* Almacén. ", "* Tipo de ingreso ",
                           "* Centro de Responsabilidad. ", "* Items a dar salida. "}));
    // each failure alone points its balloon at its own field
    const almacen::CampoSalida campos[] = {almacen::CampoSalida::TipoItem,    almacen::CampoSalida::Responsable,
                                           almacen::CampoSalida::Fecha,       almacen::CampoSalida::Almacen,
                                           almacen::CampoSalida::Transaccion, almacen::CampoSalida::CentroCosto,
                                           almacen::CampoSalida::Lineas};
    // Index i pairs the i-th entry with campos[i], so this loop depends on the order asserted just
    // above.
    const QStringList todas = almacen::faltantesCabecera(vacia);
    for (int i = 0; i < todas.size(); ++i) EXPECT_EQ(almacen::campoFaltante(todas[i]), campos[i]) << i;
}

// An issue in dollars of an article priced 35 soles at a rate of 3.5 shows 10.
TEST(ReglasSalida, PriceInTheDocumentCurrency) {
    // Soles to dollars divides by the rate, 35 / 3.5 = 10, and dollars to soles multiplies, 10 ×
    // 3.5 = 35.
    EXPECT_EQ(*almacen::precioEnMoneda(d("35.00"), "N", d("35.00"), "D", d("3.50")), d("10.00"));
    EXPECT_EQ(*almacen::precioEnMoneda(d("10.00"), "D", d("10.00"), "N", d("3.50")), d("35.00"));
    // When both currencies are "N" the result is the third argument, 35.00 and not the 10.00
    // passed first, and a zero rate is accepted. Across currencies a zero rate gives an empty
    // result instead.
    EXPECT_EQ(*almacen::precioEnMoneda(d("10.00"), "N", d("35.00"), "N", d("0")), d("35.00"));
    EXPECT_FALSE(almacen::precioEnMoneda(d("35.00"), "N", d("35.00"), "D", d("0")));
}

// Reads the statements file once, into a static on the first call. It returns the SQL of the first
// entry with that id, or an empty string when none matches.
std::string corpus(const std::string& id) {
    static const auto entries = kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql");
    for (const auto& e : entries)
        if (e.id == id) return e.sql;
    return {};
}

// The list sends the texts the corpus holds for the same filters; a quote
// typed in a filter stays inside its literal.
TEST(ReglasSalida, SearchTexts) {
    almacen::FiltroSalidas f;
    f.desde = QDate(2026, 10, 1);
    f.hasta = QDate(2026, 11, 1);
    f.articuloDescripcion = "GASEOSA";
    // The generated text must equal the corpus entry character for character, so spacing changes
    // also fail here.
    EXPECT_EQ(almacen::sqlBuscarSalidas(f).toStdString(), corpus("q217"));

    // Resets every filter, so nothing from the first case carries into the second.
    f = {};
    f.desde = QDate(2026, 10, 1);
    f.hasta = QDate(2026, 11, 1);
    f.porRegistro = true;
    f.serie = "026";
    f.numero = "11";
    f.centroCosto = "COCINA";
    f.oficina = "LIMA";
    f.responsable = "PEREZ";
    f.clienteNombre = "GARCIA";
    f.clienteCodigo = "123";
    f.almacen = "01";
    f.serieRef = "001";
    f.numeroRef = "778";
    f.tipoDocRef = "03";
    f.articuloCodigo = "01.02.11";
    f.transaccion = "09";
    EXPECT_EQ(almacen::sqlBuscarSalidas(f).toStdString(), corpus("q216"));

    // ClienteNombre and clienteCodigo are still set from above. Only the flag removes the client
    // condition from the text.
    f.filtroCliente = false;  // parameter "CLIENT" is not 1: the client boxes add nothing
    EXPECT_FALSE(almacen::sqlBuscarSalidas(f).contains("vContProv"));
    f.responsable = "O'BRIEN";
    // A quote inside a filter is doubled within the LIKE literal, so O'BRIEN becomes O''BRIEN.
    EXPECT_TRUE(almacen::sqlBuscarSalidas(f).contains("like'%O''BRIEN%'"));
}

// "Agrupar" and a column title's click: rows given as (code, date, transaction).
struct CasoOrden {
    int columna;
    bool agrupar;
    std::vector<int> orden;
};

TEST(ReglasSalida, ListOrderAndGrouping) {
    // The transaction texts differ only in case or in a trailing space, and row 4 has an empty
    // date.
    const std::vector<QStringList> filas = {
        {"026-0000004", "02/11/2026", "Consumo"},   {"026-0000001", "15/10/2026", "Merma"},
        {"026-0000003", "02/11/2026", "consumo"},   {"026-0000002", "01/12/2025", "Consumo "},
        {"026-0000005", "", "Transferencia"},
    };
    // Dates compare as dates: row 4 (empty) comes first, then row 3 (2025), then row 1
    // (15/10/2026). Rows 0 and 2 share 02/11/2026 and keep their input order. Grouping on the code
    // column, where every value is distinct, yields plain ascending code order.
    const CasoOrden casos[] = {
        // dates compare as dates (2025 before 2026), an empty one first
        {1, false, {4, 3, 1, 0, 2}},
        // a transaction's rows side by side in their own order; "consumo" is a group of its own
        {2, true, {0, 3, 2, 1, 4}},
        {0, true, {1, 3, 2, 0, 4}},
        {-1, true, {0, 1, 2, 3, 4}},
    };
    for (const CasoOrden& c : casos) {
        SCOPED_TRACE(c.columna);
        EXPECT_EQ(c.agrupar ? almacen::ordenAgrupado(filas, c.columna) : almacen::ordenPorColumna(filas, c.columna),
                  c.orden);
    }
    // Descending keeps the tied rows 0 and 2 in input order and puts the empty date last.
    EXPECT_EQ(almacen::ordenPorColumna(filas, 1, true), (std::vector<int>{0, 2, 1, 3, 4}));
}

}  // namespace
