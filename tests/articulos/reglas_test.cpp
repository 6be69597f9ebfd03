// The article list's texts and the editor's rules, without widgets: the
// validation as a table of cases, the flags, the catalogue code, and the
// save's calls in order with their parameters, against a recording server.
#include "articulos/ArticuloEdicion.h"
#include "articulos/ListadoArticulos.h"
#include "articulos/Proveedor.h"

#include "core/globals.h"
#include "db/error.h"
#include "db/recordset.h"

#include <gtest/gtest.h>
#include <map>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace articulos;

namespace {

// --- the list ------------------------------------------------------------------

TEST(ListadoArticulos, TextoSinFiltrosYConTodos) {
    // Empty filters with order "cCodCatal" and page 1 send every text filter as '' and every
    // numeric one as NULL, the discontinued flag as '0' and the page size as 50; the optional
    // fourth argument is absent here and goes out as NULL, while the second call passes 1234 and
    // it appears last.
    EXPECT_EQ(TextoListado({}, QStringLiteral("cCodCatal"), 1),
              QStringLiteral("Exec ZTKListadoArticulo 0, '', '', NULL, NULL, NULL, '', '', '','0', '', '', '', "
                             "'cCodCatal', 1, 50, NULL"));
    // Each field tests one conversion: interno "123" is padded to six digits as '000123',
    // descripcion loses its outer blanks, units 4 and 1 become '004' and '001', and
    // incDescontinuado true becomes '1'.
    FiltrosArticulo f;
    f.interno = CodigoInterno(QStringLiteral("123"));
    f.descripcion = QStringLiteral(" ARROZ ");
    f.inventariable = 1;
    f.ensamblado = 0;
    f.undCompra = 4;
    f.undVenta = 1;
    f.marca = QStringLiteral("COSTEÑO");
    f.incDescontinuado = true;
    f.catalogo = QStringLiteral("01.02.11");
    f.linea = QStringLiteral("D'ONOFRIO");   // a quote typed in a filter stays inside its literal
    f.subLinea = QStringLiteral("ARROCES");
    // Two clicks on column 3 give the descending description order from the click table below, and
    // that expression replaces the default 'cCodCatal' in the text.
    OrdenListado o;
    o.click(3);
    o.click(3);
    // ensamblado set to 0 goes out as 0 rather than NULL, so an assigned zero is kept apart from
    // an unset filter.
    EXPECT_EQ(TextoListado(f, o.expresion(), 3, 1234),
              QStringLiteral("Exec ZTKListadoArticulo 0, '000123', 'ARROZ', NULL, 1, 0, '004', '001', "
                             "'COSTEÑO','1', '01.02.11', 'D''ONOFRIO', 'ARROCES', 'vDscartic  Desc , cCodCatal', 3, 50, "
                             "1234"));
}

// The count is asked once per set of filters: another filter, or a forgotten
// count (a search, a save, a delete), asks again.
TEST(ListadoArticulos, ConteoUnaVezPorFiltro) {
    // ConteoListado keeps one count tied to one filter set; conocido answers -1 whenever that set
    // has no count.
    ConteoListado c;
    FiltrosArticulo f;
    f.descripcion = QStringLiteral("ARROZ");
    EXPECT_EQ(c.conocido(f), -1);
    // A count of 0 is stored as known, so an empty result is not asked again.
    c.recordar(f, 0);
    EXPECT_EQ(c.conocido(f), 0);
    // Remembering again for the same filters overwrites the earlier count: 0 becomes 120.
    c.recordar(f, 120);
    EXPECT_EQ(c.conocido(f), 120);
    // Changing a single field, first incDescontinuado and then undVenta, is enough to make the
    // stored count unknown for the new set.
    FiltrosArticulo otro = f;
    otro.incDescontinuado = true;
    EXPECT_EQ(c.conocido(otro), -1);
    otro = f;
    otro.undVenta = 1;
    EXPECT_EQ(c.conocido(otro), -1);
    // After olvidar, even the unchanged filters read -1.
    c.olvidar();
    EXPECT_EQ(c.conocido(f), -1);
}

// Expected expressions show the rules: one click sorts a column ascending, a second click on it
// descending, a third ascending again, and clicking another column replaces the earlier one. Most
// columns add cCodCatal as a tiebreak, columns 5 and 6 also add linea, and column 1 adds none. The
// spacing must match exactly.
TEST(ListadoArticulos, OrdenPorClicks) {
    struct Caso {
        std::vector<int> clicks;
        const char* orden;
    };
    const Caso casos[] = {
        {{}, "cCodCatal"},
        {{3}, "vDscartic , cCodCatal"},
        {{3, 3}, "vDscartic  Desc , cCodCatal"},
        {{3, 3, 3}, "vDscartic , cCodCatal"},
        {{3, 6}, "Stock , linea, cCodCatal"},
        {{5, 5}, "SubLinea  Desc  ,linea, cCodCatal"},
        {{1, 1}, "cCodArtic Desc "},
        {{12}, "vDscmarca, cCodCatal"},
    };
    // Each case starts from a fresh OrdenListado, so no click history leaks between rows; the
    // streamed orden names the failing row.
    for (const Caso& c : casos) {
        OrdenListado o;
        for (int k : c.clicks) o.click(k);
        EXPECT_EQ(o.expresion(), QString::fromLatin1(c.orden)) << c.orden;
    }
}

// PaginasDe divides by the page size of 50 and rounds up: 120 gives 3 (50 + 50 + 20), 100 gives
// exactly 2, and 0 gives 0.
TEST(ListadoArticulos, Paginas) {
    EXPECT_EQ(PaginasDe(120), 3);
    EXPECT_EQ(PaginasDe(100), 2);
    EXPECT_EQ(PaginasDe(0), 0);
    // On page 3 of 3 only the backward buttons are on; on page 1 of 3 only the forward ones.
    const BotonesPagina tercera = EstadoPaginas(3, 3);
    EXPECT_TRUE(tercera.primera && tercera.anterior);
    EXPECT_FALSE(tercera.siguiente || tercera.ultima);
    const BotonesPagina primera = EstadoPaginas(1, 3);
    EXPECT_FALSE(primera.primera || primera.anterior);
    EXPECT_TRUE(primera.siguiente && primera.ultima);
    // With zero pages the requested page 1 is reported as 0 and the buttons stay off.
    const BotonesPagina ninguna = EstadoPaginas(1, 0);
    EXPECT_FALSE(ninguna.primera || ninguna.siguiente);
    EXPECT_EQ(ninguna.pagina, 0);
    // CodigoUnidad pads to three digits, and -1 gives an empty string.
    EXPECT_EQ(CodigoUnidad(5), QStringLiteral("005"));
    EXPECT_EQ(CodigoUnidad(-1), QString());
    // The delete text calls the article procedure with action 2 and the code padded to six digits.
    EXPECT_EQ(TextoEliminar(QStringLiteral("123")), QStringLiteral("dbo.ZTKMantArticulo 2, '000123'"));
}

// --- the editor's validation ---------------------------------------------------------

// A complete article that passes every check.
ArticuloEdicion valido() {
    // Every item validar checks is filled, and a current-price label is set so no price question
    // comes up.
    ArticuloEdicion e(1);
    e.art.codigo = QStringLiteral("000123");
    e.art.linea = QStringLiteral("01");
    e.art.descripcion = QStringLiteral("ARROZ");
    e.art.descCorta = QStringLiteral("ARROZ");
    e.art.ctaCompra = QStringLiteral("60111");
    e.etiquetaPrecio = QStringLiteral("Precio de Venta Actual: S/. 3.50");
    return e;
}

// One row of the validation table: a change applied to valido(), the missing items in the order
// validar reports them (QList comparison is order-sensitive), the recipe message, and whether the
// price question is raised.
struct CasoValidacion {
    const char* nombre;
    std::function<void(ArticuloEdicion&)> cambio;
    QList<Falta> faltan;
    const char* receta;       // recipe message, "" none
    bool preguntarPrecio;
};

// TestWithParam runs each CasoValidacion as its own test.
class Validacion : public ::testing::TestWithParam<CasoValidacion> {};

TEST_P(Validacion, Caso) {
    // Each case edits a fresh copy of the valid article, so no change leaks into the next row.
    ArticuloEdicion e = valido();
    GetParam().cambio(e);
    const ResultadoValidacion r = e.validar();
    EXPECT_EQ(r.faltan, GetParam().faltan);
    EXPECT_EQ(r.errorReceta, QString::fromUtf8(GetParam().receta));
    EXPECT_EQ(r.preguntarPrecio, GetParam().preguntarPrecio);
}

// A recipe row reused by many cases. Its internal code "000456" differs from the article's
// "000123" and its quantity 2.5 is positive, so on its own it passes the recipe checks.
const FilaReceta kComponente{"01.02.1", "ARROZ", "001", "KG", "2.5", "000456", "001"};

// The last argument names each generated test after nombre.
INSTANTIATE_TEST_SUITE_P(
    ArticuloEdicion, Validacion,
    ::testing::Values(
        CasoValidacion{"completo", [](ArticuloEdicion&) {}, {}, "", false},
        CasoValidacion{"sin_linea", [](ArticuloEdicion& e) { e.art.linea.clear(); }, {Falta::Linea}, "", false},
        CasoValidacion{"linea_no_encontrada", [](ArticuloEdicion& e) { e.lineaEncontrada = false; },
                       {Falta::Linea}, "", false},
        CasoValidacion{"descripcion_y_cuenta",
                       [](ArticuloEdicion& e) {
                           // A description made only of blanks counts as missing; both missing
                           // items come back together in one result.
                           e.art.descripcion = QStringLiteral("   ");
                           e.art.ctaCompra.clear();
                       },
                       {Falta::Descripcion, Falta::CtaCompra}, "", false},
        CasoValidacion{"canje_sin_puntos_ni_codigo",
                       [](ArticuloEdicion& e) {
                           // With validacion cleared after marking canjeable, Puntos is reported;
                           // the next case keeps validacion as it was and reports nothing.
                           e.marcarCanjeable(true);
                           e.art.validacion.clear();
                       },
                       {Falta::Puntos}, "", false},
        CasoValidacion{"canje_con_codigo",
                       [](ArticuloEdicion& e) { e.marcarCanjeable(true); }, {}, "", false},
        CasoValidacion{"venta_sin_cuenta_ni_precio",
                       [](ArticuloEdicion& e) {
                           // Without ctaVenta, CtaVenta is missing. The no-price label text sets
                           // preguntarPrecio, which is a question and not an item in faltan.
                           e.marcarParaVenta(true);
                           e.etiquetaPrecio = QStringLiteral("No se ha especificado un precio de venta");
                       },
                       {Falta::CtaVenta}, "", true},
        CasoValidacion{"venta_con_precio_pendiente",
                       [](ArticuloEdicion& e) {
                           // With an empty label but precioNuevo and monedaNueva set, there is no
                           // price question; with ctaVenta filled, nothing is missing.
                           e.marcarParaVenta(true);
                           e.art.ctaVenta = QStringLiteral("70111");
                           e.etiquetaPrecio.clear();
                           e.precioNuevo = QStringLiteral("12.5");
                           e.monedaNueva = QStringLiteral("D");
                       },
                       {}, "", false},
        CasoValidacion{"ensamblado_sin_filas", [](ArticuloEdicion& e) { e.art.ensamblado = true; }, {},
                       "Debe ingresar al menos un articulo para el ensamblado.", false},
        CasoValidacion{"ensamblado_fila_sin_componente",
                       [](ArticuloEdicion& e) {
                           // A default FilaReceta after a good row triggers the valid-article
                           // message. Recipe problems come back one at a time in errorReceta,
                           // never in faltan.
                           e.art.ensamblado = true;
                           e.receta = {kComponente, FilaReceta{}};
                       },
                       {}, "Debe seleccionar un articulo válido para el ensamblado.", false},
        CasoValidacion{"ensamblado_cantidad_cero",
                       [](ArticuloEdicion& e) {
                           // A quantity of "0.00" is refused, just as a missing quantity would be.
                           e.art.ensamblado = true;
                           FilaReceta f = kComponente;
                           f.cantidad = QStringLiteral("0.00");
                           e.receta = {f};
                       },
                       {}, "Debe ingresar cantidad válida para el ensamblado.", false},
        CasoValidacion{"receta_que_se_contiene",
                       [](ArticuloEdicion& e) {
                           // A row pointing at the article's own code is refused, even when
                           // another row is valid.
                           e.art.ensamblado = true;
                           FilaReceta f = kComponente;
                           f.codInterno = e.art.codigo;
                           e.receta = {kComponente, f};
                       },
                       {}, "Un artículo no puede formar parte de su propia receta.", false},
        CasoValidacion{"unidad_sin_equivalencia",
                       [](ArticuloEdicion& e) {
                           // unidades maps a unit code to the unit it converts to and the factor.
                           // Here neither 001 (the row's KG) nor 002 (the component's sale unit)
                           // names the other, so the row is refused.
                           e.art.ensamblado = true;
                           FilaReceta f = kComponente;  // kilos of a component sold by the gram
                           f.codigoUMArtic = QStringLiteral("002");
                           e.receta = {f};
                           e.unidades = {{"001", {"", {}}}, {"002", {"", {}}}};
                       },
                       {}, "La unidad KG no tiene equivalencia con la unidad de venta de ARROZ.", false},
        CasoValidacion{"unidad_multiplo_de_la_de_venta",
                       [](ArticuloEdicion& e) {
                           // 001 converts to 002 at 1000, so 2.5 KG can be expressed in the
                           // component's sale unit and the row passes.
                           e.art.ensamblado = true;
                           FilaReceta f = kComponente;  // kilos of a component sold by the gram: 1 KG = 1000 G
                           f.codigoUMArtic = QStringLiteral("002");
                           e.receta = {f};
                           e.unidades = {{"001", {"002", engine::Decimal::fromInt(1000)}}, {"002", {"", {}}}};
                       },
                       {}, "", false},
        CasoValidacion{"unidad_de_venta_multiplo_de_la_receta",
                       [](ArticuloEdicion& e) {
                           // The conversion may also go the other way: the sale unit 005 is 50 of
                           // 001, and that passes too.
                           e.art.ensamblado = true;
                           FilaReceta f = kComponente;  // kilos of a component sold in sacks of 50 KG
                           f.codigoUMArtic = QStringLiteral("005");
                           e.receta = {f};
                           e.unidades = {{"001", {"", {}}}, {"005", {"001", engine::Decimal::fromInt(50)}}};
                       },
                       {}, "", false},
        CasoValidacion{"ensamblado_con_control_de_stock",
                       [](ArticuloEdicion& e) {
                           // With ctrlStock set, an assembled article with no recipe rows raises
                           // no message, unlike ensamblado_sin_filas.
                           e.art.ensamblado = true;
                           e.art.ctrlStock = true;
                       },
                       {}, "", false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// MensajeFalta gives the text for a single missing item; TextoConsistencia puts each item on a "*
// " line under a heading, and its spacing must match exactly.
TEST(ArticuloEdicion, MensajesDeFaltas) {
    EXPECT_EQ(MensajeFalta(Falta::CtaCompra), QStringLiteral("Debe ingresar una cta contable compra para el artículo."));
    EXPECT_EQ(TextoConsistencia({Falta::Descripcion, Falta::CtaCompra}),
              QStringLiteral("Debe especiFicar:   \n\n* Descripción de artículo \n* Cuenta contable compra "));
}

// The flags exclude each other. Marking fixed asset clears paraVenta, hides the sale tab and shows
// the not-for-sale notice; marking for sale again clears activoFijo.
TEST(ArticuloEdicion, BanderasMuestranYBloquean) {
    ArticuloEdicion e = valido();
    e.marcarParaVenta(true);
    EXPECT_TRUE(e.presentacion().tabVenta);
    e.marcarActivoFijo(true);
    EXPECT_FALSE(e.art.paraVenta);
    EXPECT_FALSE(e.presentacion().tabVenta);
    EXPECT_TRUE(e.presentacion().avisoNoVendible);
    e.marcarParaVenta(true);
    EXPECT_FALSE(e.art.activoFijo);
    e.art.puntos = QStringLiteral("5");
    // Choosing points redemption sets canjeable, makes the points editable and resets puntos from
    // "5" to "0.00".
    e.elegirCanjePuntos(true);
    EXPECT_TRUE(e.art.canjeable);
    EXPECT_TRUE(e.presentacion().puntosEditables);
    EXPECT_EQ(e.art.puntos, QStringLiteral("0.00"));
    e.elegirCanjePuntos(false);
    EXPECT_FALSE(e.art.canjeable);
    EXPECT_FALSE(e.presentacion().marcoCanje);
    // The recipe is editable only while accion is not 3; its tab stays visible in that mode.
    e.art.ensamblado = true;
    EXPECT_TRUE(e.presentacion().recetaEditable);
    e.accion = 3;
    EXPECT_FALSE(e.presentacion().recetaEditable);
    EXPECT_TRUE(e.presentacion().tabEnsamblado);
}

// CodigoCatalogo adds 1 to the highest number and joins it to the parent with a dot: "10" gives
// .11, while 0 and NULL both give .1.
TEST(ArticuloEdicion, CodigoDeCatalogo) {
    EXPECT_EQ(CodigoCatalogo(QStringLiteral("01.02"), db::Value(QStringLiteral("10"))), QStringLiteral("01.02.11"));
    EXPECT_EQ(CodigoCatalogo(QStringLiteral("01.02"), db::Value(0)), QStringLiteral("01.02.1"));
    EXPECT_EQ(CodigoCatalogo(QStringLiteral("03"), db::Null), QStringLiteral("03.1"));
    // With a sub-line, the query looks only at articles of that sub-line whose catalogue code has
    // the greatest length, and takes the digits after the prefix.
    EXPECT_EQ(ConsultaNumeroCatalogo(QStringLiteral("01"), QStringLiteral("01.02")),
              QStringLiteral("Select CASE WHEN (len(max(cCodCatal)) <= (len('01.02'))) THEN 0 ELSE right( max(ccodCatal), "
                             "(len(max(cCodCatal)) -(len('01.02 ') + 1))) END  as NroArt From articulo Where "
                             "isnull(vcodsubln,'')='01.02' and len(cCodCatal)=(Select max(len(cCodCatal)) from articulo "
                             "Where isnull(vcodsubln,'')='01.02')"));
    // With an empty sub-line, it filters on the line and an empty sub-line instead, and wraps the
    // result in isnull(...,0) so a line with no articles yields 0.
    EXPECT_EQ(ConsultaNumeroCatalogo(QStringLiteral("03"), QString()),
              QStringLiteral("Select isnull(CASE WHEN (len(max(cCodCatal)) <= (len('03'))) THEN 0 ELSE right( "
                             "max(ccodCatal), (len(max(cCodCatal)) -(len('03 ') + 1))) END ,0)  as NroArt From "
                             "articulo  Where cCodLinea='03' and isnull(vCodSubLn,'')=''  and len(cCodCatal)=  (Select "
                             "max(len(cCodCatal)) from articulo where cCodLinea='03' and isnull(vCodSubLn,'')='') "));
}

// Digits, the dot, backspace (8), carriage return (13) and space are accepted; letters, the comma
// and the minus sign are refused.
TEST(ArticuloEdicion, TeclasYEtiquetas) {
    for (int k : {int('7'), int('.'), 8, 13, int(' ')}) EXPECT_TRUE(TeclaCantidadValida(k)) << k;
    for (int k : {int('a'), int(','), int('-')}) EXPECT_FALSE(TeclaCantidadValida(k)) << k;
    // Currency D shows "$" and rounds 1.255 to two decimals, giving 1.26; a null price gives the
    // no-price text.
    EXPECT_EQ(EtiquetaPrecioActual(QStringLiteral("D"), db::Value(*engine::Decimal::parse("1.255"))),
              QStringLiteral("Precio de Venta Actual: $ 1.26"));
    EXPECT_EQ(EtiquetaPrecioActual(QStringLiteral("N"), db::Value()),
              QStringLiteral("No se ha especificado un precio de venta"));
    // The new-price label keeps the typed text "12.5" as it is, with "S/." for currency N.
    EXPECT_EQ(EtiquetaPrecioNuevo(QStringLiteral("N"), QStringLiteral("12.5")),
              QStringLiteral("Nuevo Precio de Venta: S/. 12.5"));
}

// --- the save ------------------------------------------------------------------------

// Records every call; answers queries from a table by their first words.
class Grabadora : public ServidorArticulo {
public:
    QStringList llamadas;                       // "sentencia: ...", "valor: ...", or the procedure name
    std::vector<QList<Parametro>> parametros;   // of each procedure call, in order
    std::map<QString, std::optional<db::Value>> respuestas;  // by the query's first 20 characters
    QString fallaSentencia;                     // a statement starting with this fails
    // Every statement is recorded; it fails only when fallaSentencia is set and the SQL starts
    // with it.
    bool sentencia(const QString& sql) override {
        llamadas << QStringLiteral("sentencia: ") + sql;
        return fallaSentencia.isEmpty() || !sql.startsWith(fallaSentencia);
    }
    // An unknown query answers a present but null Value, while a stored std::nullopt answers as a
    // failed query; CodigoDeValidacion uses both outcomes.
    std::optional<db::Value> valor(const QString& sql, const QString&) override {
        llamadas << QStringLiteral("valor: ") + sql.left(20);
        auto it = respuestas.find(sql.left(20));
        return it == respuestas.end() ? std::optional<db::Value>(db::Value()) : it->second;
    }
    // The name and parameters are recorded, and "000777" comes back on every call, which is the
    // code a new article receives.
    db::Value procedimiento(const QString& nombre, const QList<Parametro>& p) override {
        llamadas << nombre;
        parametros.push_back(p);
        return QStringLiteral("000777");
    }
    // The index counts procedure calls only, not statements or value queries; null values are
    // rendered as "NULL" so rows compare as plain strings.
    QStringList valores(int llamada) const {
        QStringList l;
        for (const Parametro& p : parametros[llamada]) l << (p.valor.isNull() ? QStringLiteral("NULL") : p.valor.toString());
        return l;
    }
};

// gsPersonalId later appears in the rental rows and gsUsrRegPrecio in the price row.
TEST(ArticuloEdicion, GrabaEnOrdenConSusParametros) {
    gsPersonalId = QStringLiteral("000002");
    gsUsrRegPrecio = QStringLiteral("000001");
    ArticuloEdicion e = valido();
    e.art.ensamblado = true;
    e.art.paraAlquiler = true;
    e.art.rucProveedor = QStringLiteral("20100047218");
    e.art.undVenta = 1;
    e.art.undCompra = 4;
    e.receta = {kComponente, FilaReceta{"01.02.2", "FREJOL", "002", "G", "1,000.5", "000457", "001"},
                FilaReceta{"01.02.3", "SAL", "001", "KG", "0.1", "000458", "001"}};
    e.componentesEliminados = {QStringLiteral("000999")};
    e.almacenes = {FilaAlmacen{"01", "5.00", "10.00", "2.00", "3.00", true}, FilaAlmacen{"02", "1", "", "", "", false}};
    e.alquiler = {FilaAlquiler{"3", "N", "001", "15.00", "DIA"}, FilaAlquiler{"", "D", "002", "0.00", ""},
                  FilaAlquiler{"", "D", "002", "1,200.00", "MES"}};
    e.alquileresEliminados = {QStringLiteral("4")};
    e.precioNuevo = QStringLiteral("12.5");
    e.monedaNueva = QStringLiteral("D");
    Grabadora g;
    // The supplier lookup answers with a trailing blank; art[17] shows that it is trimmed before
    // being sent.
    g.respuestas[QStringLiteral("Select * from _Prove")] = db::Value(QStringLiteral("000000000000123 "));
    ASSERT_TRUE(e.grabar(g));
    // The expected order: the supplier lookup, the article procedure, then removals (the deleted
    // component, the whole stored recipe, the deleted rental), then inserts of three recipe rows,
    // two warehouses, the new price and two rental rows, and finally the cost update.
    EXPECT_EQ(g.llamadas,
              (QStringList{QStringLiteral("valor: Select * from _Prove"), QStringLiteral("dbo.ZTKMantArticulo"),
                           QStringLiteral("sentencia: dbo.ZTKMAntArticuloEnsamblado 2, '000123', '000999'"),
                           QStringLiteral("sentencia: DELETE FROM articuloensamblado WHERE ccodartic='000123'"),
                           QStringLiteral("sentencia: dbo.ZTKMantArticuloPrecioAlquiler 2, '4', '000123'"),
                           QStringLiteral("dbo.ZTKMAntArticuloEnsamblado"), QStringLiteral("dbo.ZTKMAntArticuloEnsamblado"),
                           QStringLiteral("dbo.ZTKMAntArticuloEnsamblado"), QStringLiteral("dbo.ZTKMAntArticuloAlmacen"),
                           QStringLiteral("dbo.ZTKMAntArticuloAlmacen"), QStringLiteral("dbo.ZTKMantArticuloPrecioVenta"),
                           QStringLiteral("dbo.ZTKMantArticuloPrecioAlquiler"),
                           QStringLiteral("dbo.ZTKMantArticuloPrecioAlquiler"),
                           QStringLiteral("sentencia: usp_ActualizaCostoEnsamblado '000123'")}));
    // 9 = 1 article + 3 recipe + 2 warehouse + 1 price + 2 rental; the third rental row is
    // skipped.
    ASSERT_EQ(g.parametros.size(), 9u);
    const QList<Parametro>& art = g.parametros[0];
    ASSERT_EQ(art.size(), 36);
    EXPECT_EQ(art[17].nombre, QStringLiteral("@cCodProve"));
    EXPECT_EQ(art[17].valor.toString(), QStringLiteral("000000000000123"));
    // undVenta 1 and undCompra 4 go out padded as "001" and "004".
    EXPECT_EQ(art[19].valor.toString(), QStringLiteral("001"));
    EXPECT_EQ(art[20].valor.toString(), QStringLiteral("004"));
    EXPECT_EQ(art[30].valor.toInt(), -1);
    // The last of the 36 article parameters is marked as output.
    EXPECT_TRUE(art[35].salida);
    // The row quantity appears twice. In the second row, "1,000.5" loses its thousands separator
    // and is sent as 1000.5.
    EXPECT_EQ(g.valores(1), (QStringList{"0", "000123", "000456", "2.5", "001", "2.5", "True", "", "0"}));
    EXPECT_EQ(g.valores(2), (QStringList{"0", "000123", "000457", "1000.5", "002", "1000.5", "True", "", "0"}));
    // A warehouse row starts with 1 when its check is set and 0 otherwise; its empty amounts are
    // sent as 0.
    EXPECT_EQ(g.valores(4), (QStringList{"1", "01", "000123", "5.00", "10.00", "2.00", "3.00"}));
    EXPECT_EQ(g.valores(5), (QStringList{"0", "02", "000123", "1", "0", "0", "0"}));
    // Price row: article code, currency D, amount 12.5 and gsUsrRegPrecio's "000001".
    EXPECT_EQ(g.valores(6), (QStringList{"000123", "D", "12.5", "000001"}));
    // The amount 0 row is skipped but keeps its place in the order numbers.
    EXPECT_EQ(g.valores(7), (QStringList{"1", "3", "000123", "1", "N", "001", "15.00", "DIA", "000002", "True"}));
    // The third rental row has no stored id, so its first two values are 0. Its order number is 3
    // even though the second row was skipped, and "1,200.00" is sent as 1200.00.
    EXPECT_EQ(g.valores(8), (QStringList{"0", "0", "000123", "3", "D", "002", "1200.00", "MES", "000002", "True"}));
}

// accion 0 with an empty code makes the save ask for the catalogue number first.
TEST(ArticuloEdicion, NuevoTomaCodigoCatalogoYCodigoDevuelto) {
    ArticuloEdicion e = valido();
    e.accion = 0;
    e.art.codigo.clear();
    e.art.subLinea = QStringLiteral("01.02");
    Grabadora g;
    // The answer "10" is keyed by the query's first 20 characters and gives 01.02.11.
    g.respuestas[QStringLiteral("Select CASE WHEN (le")] = db::Value(QStringLiteral("10"));
    ASSERT_TRUE(e.grabar(g));
    EXPECT_EQ(e.art.catalogo, QStringLiteral("01.02.11"));
    // Parameter 14 carries the new catalogue code, and parameter 1, the article code, goes out
    // empty.
    EXPECT_EQ(g.parametros[0][14].valor.toString(), QStringLiteral("01.02.11"));
    EXPECT_EQ(g.parametros[0][1].valor.toString(), QString());
    EXPECT_EQ(e.art.codigo, QStringLiteral("000777"));
    // Not assembled: the stored recipe is still removed, nothing inserted, no cost.
    EXPECT_EQ(g.llamadas.last(), QStringLiteral("sentencia: DELETE FROM articuloensamblado WHERE ccodartic='000777'"));
}

// Only the DELETE statement fails here.
TEST(ArticuloEdicion, UnaBorradoFallidoTerminaElGuardado) {
    ArticuloEdicion e = valido();
    e.art.ensamblado = true;
    e.receta = {kComponente};
    e.almacenes = {FilaAlmacen{"01", "1", "1", "1", "1", true}};
    Grabadora g;
    // Every statement starting with "DELETE FROM" fails in the recorder.
    g.fallaSentencia = QStringLiteral("DELETE FROM");
    EXPECT_FALSE(e.grabar(g));
    // Only two calls are recorded, so nothing runs after the failing DELETE: no recipe, warehouse
    // or cost call.
    EXPECT_EQ(g.llamadas.size(), 2);
}

TEST(ArticuloEdicion, TrasladoAHistorico) {
    ArticuloEdicion e = valido();
    // Row one carries stored id "3"; row two has no id.
    e.alquiler = {FilaAlquiler{"3", "N", "001", "15.00", ""}, FilaAlquiler{"", "N", "001", "9.00", ""}};
    e.trasladarAHistorico();
    Grabadora g;
    ASSERT_TRUE(e.grabar(g));
    // Only the stored row moves, as inactive; the current grid is one blank row (not sent).
    ASSERT_EQ(g.parametros.size(), 2u);
    // parametros[0] is the article, so valores(1) is the moved rental row, sent with its stored
    // id.
    EXPECT_EQ(g.valores(1).first(), QStringLiteral("1"));
    EXPECT_EQ(g.valores(1)[1], QStringLiteral("3"));
    EXPECT_EQ(g.valores(1).last(), QStringLiteral("False"));
}

// Each case gives a code text, the recorder's answer to the count query and the expected message.
TEST(ArticuloEdicion, CodigoDeValidacion) {
    struct Caso {
        const char* texto;
        std::optional<db::Value> qx;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"", db::Value(1), ""},
        {"n/a", db::Value(1), ""},
        {"abc", db::Value(1), "El código de validación de canje no es un dato válido."},
        {"7", db::Value(1), ""},
        {"7", db::Value(0), "El código de validación de canje no existe."},
        {"7", db::Value(), "Problemas al verificar código de validación de canje (b)"},
        {"7", std::nullopt, "Problemas al verificar código de validación de canje (a)"},
    };
    for (const Caso& c : casos) {
        ArticuloEdicion e = valido();
        e.art.validacion = QString::fromLatin1(c.texto);
        Grabadora g;
        // The answer is stored under the first 20 characters of the count query; std::nullopt
        // makes that query fail.
        g.respuestas[QStringLiteral("select count(*) as Q")] = c.qx;
        EXPECT_EQ(e.comprobarCodigoValidacion(g), QString::fromUtf8(c.mensaje)) << c.texto;
        // Nothing is asked for "N/A" or a text that is no number.
        const bool pregunta = QString::fromLatin1(c.texto) == QLatin1String("7");
        EXPECT_EQ(g.llamadas.size(), pregunta ? 1 : 0) << c.texto;
    }
}

// --- suppliers ------------------------------------------------------------------------

TEST(EdicionProveedor, ValidaSegunLaAccion) {
    struct Caso {
        int accion;
        const char* nombre;
        const char* ruc;
        const char* mensaje;
    };
    // Actions 0 and 1 require a name (blanks count as empty) and a RUC, and an 11-digit RUC is
    // checked against its check digit.
    const Caso casos[] = {
        {0, "  ", "20100047218", "Ingrese el Nombre o Razón Social del proveedor"},
        {1, "ALICORP", "", "Ingrese el Nro de RUC del proveedor"},
        {0, "ALICORP", "20100047218", ""},
        {0, "ALICORP", "20100047219", "RUC"},    // wrong check digit: the message names the RUC
        {1, "IMPORTADORA", "X-77", ""},           // not 11 digits: a foreign tax number is not judged
        {2, "", "", ""},  // deleting checks nothing
    };
    for (const Caso& c : casos) {
        RegistroProveedor r;
        r.nombre = QString::fromUtf8(c.nombre);
        r.ruc = QString::fromUtf8(c.ruc);
        const auto falla = EdicionProveedor(c.accion).validar(r);
        const QString esperado = QString::fromUtf8(c.mensaje);
        // The "RUC" marker only checks the failing field and that the message mentions RUC, not
        // the full text.
        if (esperado == QLatin1String("RUC")) {
            ASSERT_TRUE(falla.has_value()) << c.ruc;
            EXPECT_EQ(falla->campo, FallaProveedor::Ruc);
            EXPECT_TRUE(falla->mensaje.contains(QLatin1String("RUC"))) << falla->mensaje.toStdString();
        } else {
            EXPECT_EQ(falla ? falla->mensaje : QString(), esperado) << c.accion << c.nombre;
        }
    }
}

// Action 1 builds 17 parameters: the action first, then the id as given.
TEST(EdicionProveedor, ParametrosYCodigoParaElEditor) {
    RegistroProveedor r;
    r.id = QStringLiteral("000000000000123");
    r.nombre = QString(60, QLatin1Char('N'));  // longer than 40: the procedure takes 80
    r.ruc = QStringLiteral("20100047218");
    // The rubro's blanks are trimmed, so " 01 " is sent as "01".
    r.rubro = QStringLiteral(" 01 ");
    r.comentario = QString(300, QLatin1Char('c'));
    r.importador = true;
    // Sizes are checked with at-least comparisons: a 60-character name and a 300-character comment
    // are sent whole.
    const QList<Parametro> p = EdicionProveedor(1).parametros(r);
    ASSERT_EQ(p.size(), 17);
    EXPECT_EQ(p[0].valor.toInt(), 1);
    EXPECT_EQ(p[1].valor.toString(), r.id);
    EXPECT_EQ(p[2].valor.toString().size(), 60);
    EXPECT_GE(p[2].tam, 60);
    EXPECT_GE(p[11].tam, 300);
    EXPECT_EQ(p[12].valor.toString(), QStringLiteral("01"));
    EXPECT_TRUE(p[16].valor.toBool());
    EXPECT_FALSE(p[13].valor.toBool());
    // codigoParaEditor pads "123" to 15 digits with zeros.
    ListaCatalogo lista(ListaProveedores());
    EXPECT_EQ(lista.codigoParaEditor(QStringLiteral("123")), QStringLiteral("000000000000123"));
    // buscar doubles the quote inside the like pattern.
    lista.buscar(QStringLiteral("D'ONOFRIO"));
    EXPECT_TRUE(lista.textoConsulta().contains(QStringLiteral(" Where cproveedor_nombre like '%D''ONOFRIO%' Order by")));
}

}  // namespace
