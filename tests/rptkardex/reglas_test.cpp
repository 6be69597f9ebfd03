// The kardex and stock report dialogs' decisions: the first failing check of
// each, the calls they send (the client's texts), the period, the selection
// formula and the report's parameter values.
#include "rptkardex/ReglasInformesStock.h"
#include "support/corpus_reader.h"

#include <gtest/gtest.h>

using namespace rptkardex;

namespace {

QString corpus(const char* id) {
    // The corpus file is parsed once, on the first call, because the local is static. Later
    // lookups search the same entries linearly by id.
    static const auto entries = kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql");
    for (const auto& e : entries)
        if (e.id == id) return QString::fromStdString(e.sql);
    // A missing id is recorded as a non-fatal failure. The empty result then makes the caller's
    // comparison fail as well.
    ADD_FAILURE() << "no corpus entry " << id;
    return {};
}

// Filters that pass every check: 2026, warehouse 01, everything "all".
FiltrosKardex validos() {
    FiltrosKardex f;
    f.inicio = QDate(2026, 1, 1);
    // The end date is later than the start, so the date check passes. The report widens both dates
    // to whole months anyway.
    f.fin = QDate(2026, 11, 1);
    f.almacen = QStringLiteral("01");
    f.almacenTexto = QStringLiteral("ALMACEN CENTRAL");
    return f;
}

// Each row starts from the valid filters. cambiar breaks one or more checks, and the two texts
// give the message each dialog should show; an empty text means the filters pass.
struct CasoValidacion {
    const char* nombre;
    void (*cambiar)(FiltrosKardex&);
    const char* kardex;       // message of the kardex dialog ("" passes)
    const char* valorizado;   // message of the valued kardex dialog
};

// The rows with an empty valued message show that the valued kardex does not check the client,
// supplier, user or sub-line. It does check the article, line, dates and warehouse.
const CasoValidacion kCasos[] = {
    {"Valido", [](FiltrosKardex&) {}, "", ""},
    {"ClienteSinCodigo", [](FiltrosKardex& f) { f.clienteProveedor = kCpCliente; }, "Debe seleccionar un Cliente", ""},
    {"ProveedorSinCodigo", [](FiltrosKardex& f) { f.clienteProveedor = kCpProveedor; }, "Debe seleccionar un Proveedor", ""},
    {"UsuarioSinCodigo", [](FiltrosKardex& f) { f.usuario.elegido = true; }, "Debe seleccionar un Usuario", ""},
    {"ArticuloSinNombre",
     [](FiltrosKardex& f) {
         // Here the article is chosen and has a code but no name, and it still fails. So the check
         // goes by the name text, not the code.
         f.articulo = {true, "000123", ""};
     },
     "Debe seleccionar un Artículo", "Debe seleccionar un Artículo"},
    {"LineaSinElegir", [](FiltrosKardex& f) { f.linea.elegido = true; }, "Debe de seleccionar una Familia - Linea",
     "Debe de seleccionar una Familia - Linea"},
    {"FinAntesDeInicio", [](FiltrosKardex& f) { f.fin = f.inicio.addDays(-1); },
     "La fecha de fin debe ser mayor o igual a la fecha de inicio",
     "La fecha de fin debe ser mayor o igual a la fecha de inicio"},
    {"SinAlmacen", [](FiltrosKardex& f) { f.almacen.clear(); }, "Debe seleccionar un Almacen", "Debe seleccionar un Almacen"},
    {"SubLineaSinElegir", [](FiltrosKardex& f) { f.sublinea.elegido = true; },
     "Debe de seleccionar una SubFamilia - SubLinea", ""},
    // only the first failure is told, in the dialog's order
    {"PrimeroElCliente",
     [](FiltrosKardex& f) {
         // Client, warehouse and dates are all wrong here. The kardex stops at the client. The
         // valued kardex skips the client and names the dates, so its date check runs before its
         // warehouse check.
         f.clienteProveedor = kCpCliente;
         f.almacen.clear();
         f.fin = f.inicio.addDays(-1);
     },
     "Debe seleccionar un Cliente", "La fecha de fin debe ser mayor o igual a la fecha de inicio"},
    {"LineaAntesQueFechas",
     [](FiltrosKardex& f) {
         // Line, dates and sub-line are all wrong here, and both dialogs stop at the line. So the
         // line check comes before the dates and before the sub-line.
         f.linea.elegido = true;
         f.fin = f.inicio.addDays(-1);
         f.sublinea.elegido = true;
     },
     "Debe de seleccionar una Familia - Linea", "Debe de seleccionar una Familia - Linea"},
};

class Validacion : public ::testing::TestWithParam<CasoValidacion> {};

// Every case is applied to a fresh copy of the valid filters, so cases cannot leak into each
// other. The expected texts go through fromUtf8 because some messages have accented letters.
TEST_P(Validacion, FirstFailingCheck) {
    FiltrosKardex f = validos();
    GetParam().cambiar(f);
    EXPECT_EQ(ValidarKardex(f), QString::fromUtf8(GetParam().kardex));
    EXPECT_EQ(ValidarKardexValorizado(f), QString::fromUtf8(GetParam().valorizado));
}

// gtest names each instance after nombre, which must therefore stay a plain identifier with no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Kardex, Validacion, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nombre); });

// The start snaps to the first day of its month and the end to the last day of its month. In the
// first row, 2024-02-15 becomes 2024-02-01 and 2025-02-03 becomes 2025-02-28, because 2025 is not
// a leap year. In the second row, 2024-02-01 becomes 2024-02-29.
TEST(Periodo, WholeMonthsWithTheLeapRule) {
    struct {
        QDate inicio, fin, primero, ultimo;
    } casos[] = {
        {{2024, 2, 15}, {2025, 2, 3}, {2024, 2, 1}, {2025, 2, 28}},
        {{2024, 1, 31}, {2024, 2, 1}, {2024, 1, 1}, {2024, 2, 29}},
        {{2026, 4, 2}, {2026, 12, 25}, {2026, 4, 1}, {2026, 12, 31}},
        {{2026, 6, 30}, {2026, 9, 1}, {2026, 6, 1}, {2026, 9, 30}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PrimerDiaMes(c.inicio), c.primero);
        EXPECT_EQ(UltimoDiaMes(c.fin), c.ultimo);
    }
    FiltrosKardex f = validos();
    f.inicio = QDate(2024, 2, 10);
    f.fin = QDate(2025, 2, 10);
    // The call carries the widened period as yyyyMMdd from 00:00:00 on the first day to 23:59:59
    // on the last. So 2024-02-10 to 2025-02-10 is sent as 20240201 to 20250228.
    EXPECT_TRUE(SqlKardex(f).startsWith("usp_log_kardex_rep2 '20240201 00:00:00', '20250228 23:59:59', "));
}

// Every generated call must equal the corpus text character for character. Each step adds choices
// to the same filters, so q295 carries all of them at once.
TEST(Llamadas, AreTheClientsTexts) {
    FiltrosKardex f = validos();
    f.fin = QDate(2026, 11, 20);
    EXPECT_EQ(SqlKardex(f), corpus("q294"));
    f.articulo = {true, "000123", "ARROZ EXTRA"};
    f.movimiento = kMovIngresos;
    f.transaccion = QStringLiteral("01");
    f.clienteProveedor = kCpProveedor;
    f.proveedor = QStringLiteral("000000000000123");
    f.usuario = {true, "000001", "PEREZ"};
    f.linea = {true, "01", "ABARROTES"};
    f.sublinea = {true, "01.02", "ARROCES"};
    f.tipoItem = kItemEnsamblado;
    EXPECT_EQ(SqlKardex(f), corpus("q295"));

    FiltrosKardex v = validos();
    v.inicio = QDate(2026, 10, 1);
    EXPECT_EQ(SqlKardexValorizado(v), corpus("q302"));
    v.linea = {true, "01", "ABARROTES"};
    v.articulo = {true, "000123", "ARROZ EXTRA"};
    v.tipoItem = kItemEstandar;
    v.movimiento = kMovSalidas;
    v.transaccion = QStringLiteral("09");
    EXPECT_EQ(SqlKardexValorizado(v), corpus("q303"));

    // The dates are passed as 2025-12-01 to 2026-11-01, the same pair InicioTotales produces
    // below.
    EXPECT_EQ(SqlKardexTotales(QDate(2025, 12, 1), QDate(2026, 11, 1), "000001", "000123", "01"), corpus("q307"));

    // A default FiltrosSaldos with only the dates set gives q310. The second call adds the line,
    // the warehouse and the discontinued flag.
    FiltrosSaldos s;
    s.inicio = QDate(2026, 10, 1);
    s.fin = QDate(2026, 11, 1);
    EXPECT_EQ(SqlSaldos(s, "000001"), corpus("q310"));
    s.linea = {true, "01", "ABARROTES"};
    s.almacen = {true, "01", "ALMACEN CENTRAL"};
    s.incDescontinuados = true;
    EXPECT_EQ(SqlSaldos(s, "000001"), corpus("q311"));

    EXPECT_EQ(SqlAlmacenesDistintos(), corpus("q286"));
    EXPECT_EQ(SqlCodigoAlmacen("ALMACEN CENTRAL"), corpus("q287"));
    EXPECT_EQ(SqlTransacciones(kMovIngresos), corpus("q288"));
    EXPECT_EQ(SqlTransacciones(kMovSalidas), corpus("q289"));
    EXPECT_EQ(SqlSubLineasCombo(""), corpus("q292"));
    EXPECT_EQ(SqlSubLineasCombo("01"), corpus("q293"));
    EXPECT_EQ(SqlLineasLista(), corpus("q300"));
    EXPECT_EQ(SqlAlmacenesConCodigo(), corpus("q308"));
}

// A single quote in typed text is doubled. The warehouse 0' is therefore sent as '0''' and O'HARA
// as 'O''HARA', so the quote cannot close the literal early.
TEST(Llamadas, TypedTextStaysInsideItsQuotes) {
    FiltrosKardex f = validos();
    f.almacen = QStringLiteral("0'");
    EXPECT_TRUE(SqlKardex(f).contains("'0'''"));
    EXPECT_EQ(SqlCodigoAlmacen("O'HARA"), "SELECT Distinct cCodAlmac AS Alm FROM Almacen where vDscAlmac='O''HARA'");
}

// With movement "all", the kardex formula lists the three movement codes I, S and X; a single
// movement names only its own code. Without discontinued items the flag must be False; with them,
// True or False is accepted. The row with Salidas and one article drops the flag clause, and its
// valued formula is empty.
TEST(Seleccion, FollowsMovementAndDiscontinued) {
    struct {
        int movimiento;
        bool unArticulo, descontinuados;
        const char* kardex;
        const char* valorizado;
    } casos[] = {
        {kMovTodos, false, false, "({ado.TipMov} = 'I' or {ado.TipMov} = 'S' or {ado.TipMov} = 'X') and {ado.Descont} = False",
         "{ado.bFlagDesc} = False"},
        {kMovIngresos, false, true, "{ado.TipMov} = 'I' and ({ado.Descont} = True or {ado.Descont} = False)",
         "{ado.bFlagDesc} = True or {ado.bFlagDesc} = False"},
        {kMovSalidas, true, true, "{ado.TipMov} = 'S'", ""},
    };
    for (const auto& c : casos) {
        FiltrosKardex f = validos();
        f.movimiento = c.movimiento;
        f.articulo = {c.unArticulo, "000123", "ARROZ"};
        f.incDescontinuados = c.descontinuados;
        EXPECT_EQ(SeleccionKardex(f), QString::fromUtf8(c.kardex));
        EXPECT_EQ(SeleccionKardexValorizado(f), QString::fromUtf8(c.valorizado));
    }
}

TEST(Parametros, TenValuesInOrder) {
    FiltrosKardex f = validos();
    f.inicio = QDate(2024, 2, 9);
    f.fin = QDate(2025, 2, 9);
    f.movimiento = kMovIngresos;
    f.transaccion = QStringLiteral("00");
    f.transaccionTexto = QString(200, QLatin1Char(' '));
    const QList<db::Value> todos = ParametrosKardex(f);
    const QStringList esperado = {"Del 01/02/2024 al 28/02/2025", "Todo", "Todo", "ALMACEN CENTRAL", "Todo", "Todo",
                                  "Todo", "Todo", "Ingresos", "Todo"};
    // The size is asserted first so that the index loop below cannot run past the list.
    ASSERT_EQ(todos.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(todos[i].toString(), esperado[i]) << i;
    EXPECT_TRUE(SqlKardex(f).contains(", 1, '*', '*', "));

    f.transaccion = QStringLiteral("06");
    f.transaccionTexto = QStringLiteral("VENTA");
    f.movimiento = kMovSalidas;
    f.clienteProveedor = kCpCliente;
    f.cliente = QStringLiteral("123");
    f.clienteNombre = QStringLiteral("GARCIA LUIS");
    f.usuario = {true, "000001", "PEREZ JUAN"};
    f.linea = {true, "01", "ABARROTES"};
    f.sublinea = {true, "01.02", "ARROCES"};
    f.articulo = {true, "000123", "ARROZ EXTRA"};
    f.tipoItem = kItemEstandar;
    const QList<db::Value> elegidos = ParametrosKardex(f);
    // Once chosen, each value prints its display text, and the client value uses clienteNombre
    // rather than the code.
    const QStringList esperado2 = {"Del 01/02/2024 al 28/02/2025", "GARCIA LUIS", "PEREZ JUAN", "ALMACEN CENTRAL",
                                   "ABARROTES", "ARROCES", "ARROZ EXTRA", "Estandar", "Salidas", "VENTA"};
    for (int i = 0; i < esperado2.size(); ++i) EXPECT_EQ(elegidos[i].toString(), esperado2[i]) << i;
}

// Each of the three lists is checked against the corpus twice, once for all lines and once for one
// line. Recetas filters on bDescontinuado while the other lists use bFlagDesc. Passing true adds
// the =true alternative so that discontinued products are included.
TEST(Productos, CallsFormulasAndCheck) {
    const Eleccion todas, linea{true, "01", "ABARROTES"};
    EXPECT_EQ(SqlProductos(ListaProductos::Precios, todas, "JPEREZ"), corpus("q374"));
    EXPECT_EQ(SqlProductos(ListaProductos::Precios, linea, "JPEREZ"), corpus("q375"));
    EXPECT_EQ(SqlProductos(ListaProductos::Inventario, todas, "JPEREZ"), corpus("q376"));
    EXPECT_EQ(SqlProductos(ListaProductos::Inventario, linea, "JPEREZ"), corpus("q377"));
    EXPECT_EQ(SqlProductos(ListaProductos::Recetas, todas, "JPEREZ"), corpus("q379"));
    EXPECT_EQ(SqlProductos(ListaProductos::Recetas, linea, "JPEREZ"), corpus("q380"));
    EXPECT_EQ(SeleccionProductos(ListaProductos::Precios, false), "{ado.bFlagDesc}=false");
    EXPECT_EQ(SeleccionProductos(ListaProductos::Inventario, true), "{ado.bFlagDesc}=false or {ado.bFlagDesc}=true");
    EXPECT_EQ(SeleccionProductos(ListaProductos::Recetas, false), "{ado.bDescontinuado}=false");
    EXPECT_EQ(SeleccionProductos(ListaProductos::Recetas, true),
              "{ado.bDescontinuado}=false or {ado.bDescontinuado}=true");
    EXPECT_EQ(DefinicionProductos(ListaProductos::Precios), "rptListaPrecios");
    EXPECT_EQ(DefinicionProductos(ListaProductos::Inventario), "rptArticulosInventario");
    EXPECT_EQ(DefinicionProductos(ListaProductos::Recetas), "rptArticulosEnsamblados");
    // A line that is marked as chosen but has no code fails, while a real line or no choice at all
    // passes.
    EXPECT_EQ(ValidarLineaProductos({true, "", ""}), "Debe de seleccionar una Familia");
    EXPECT_EQ(ValidarLineaProductos(linea), "");
    EXPECT_EQ(ValidarLineaProductos(todas), "");
}

TEST(Totales, StartIsElevenMonthsBeforeTheEnd) {
    // The start is eleven months before the end and is clamped to the month's length. So
    // 2026-03-31 gives 2025-04-30, because April has 30 days.
    EXPECT_EQ(InicioTotales(QDate(2026, 3, 31)), QDate(2025, 4, 30));
    EXPECT_EQ(InicioTotales(QDate(2026, 11, 1)), QDate(2025, 12, 1));
    // The checks run in this order: dates, then article, then warehouse. An article of only a
    // space counts as empty.
    EXPECT_EQ(ValidarKardexTotales(QDate(2026, 2, 1), QDate(2026, 1, 1), "ARROZ", "01"),
              "La fecha de fin debe ser mayor o igual a la fecha de inicio");
    EXPECT_EQ(ValidarKardexTotales(QDate(2026, 1, 1), QDate(2026, 2, 1), " ", "01"), "Debe seleccionar un Articulo");
    EXPECT_EQ(ValidarKardexTotales(QDate(2026, 1, 1), QDate(2026, 2, 1), "ARROZ", ""), "Debe seleccionar un Almacen");
    EXPECT_EQ(ValidarKardexTotales(QDate(2026, 1, 1), QDate(2026, 2, 1), "ARROZ", "01"), "");
}

TEST(Saldos, ChecksAndWarehouseText) {
    FiltrosSaldos f;
    f.inicio = QDate(2026, 10, 1);
    f.fin = QDate(2026, 11, 1);
    EXPECT_EQ(ValidarSaldos(f), "");
    EXPECT_EQ(AlmacenSaldos(f), "Todos");
    f.almacen = {true, "", ""};
    // A warehouse that is marked as chosen but has no code is refused.
    EXPECT_EQ(ValidarSaldos(f), "Seleccione almacen");
    f.fin = QDate(2026, 9, 1);
    // Reversed dates are reported before the warehouse.
    EXPECT_EQ(ValidarSaldos(f), "La fecha de fin debe ser mayor o igual a la fecha de inicio");
    f.linea.elegido = true;
    // The line check runs before both the dates and the warehouse.
    EXPECT_EQ(ValidarSaldos(f), "Debe de seleccionar una Familia");
    f.almacen = {true, "02", "COCINA "};
    EXPECT_EQ(AlmacenSaldos(f), "COCINA");
}

}  // namespace
