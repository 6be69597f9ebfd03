// The sales report dialogs' decisions without widgets: each member's checks
// in order, the call each sends with its own "all" forms, the range mode, the
// titles, and the plain-text listing of the cash-box sales.
#include "rptventas/ReglasVentas.h"

#include <gtest/gtest.h>

using namespace rptventas;

namespace {

const QDate kIni(2026, 10, 1), kFin(2026, 11, 1);

Filtros base() {
    Filtros f;
    f.inicio = kIni;
    f.fin = kFin;
    f.anio = 2026;
    return f;
}

}  // namespace

struct CasoSql {
    const char* nombre;
    Miembro miembro;
    void (*preparar)(Filtros&);
    const char* esperado;
};

class Llamadas : public ::testing::TestWithParam<CasoSql> {};

TEST_P(Llamadas, EachMemberSendsItsCall) {
    Filtros f = base();
    if (GetParam().preparar) GetParam().preparar(f);
    EXPECT_EQ(SqlInforme(GetParam().miembro, f, QStringLiteral("JPEREZ")), QString::fromUtf8(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Ventas, Llamadas,
    ::testing::Values(
        CasoSql{"CajaTodos", Miembro::VentasCaja, nullptr,
                "usp_INF_VTS_CAJAXCAJA_Rep '20261001', '20261101', 'JPEREZ', '*', '*'"},
        CasoSql{"CajaUnoComoCeroUno", Miembro::VentasCaja,
                [](Filtros& f) {
                    f.caja = {true, " 1", {}};
                    f.tipoDoc = {true, "01", "FACTURA"};
                },
                "usp_INF_VTS_CAJAXCAJA_Rep '20261001', '20261101', 'JPEREZ', '01', '01'"},
        CasoSql{"DescuentosPorciento", Miembro::Descuentos, nullptr,
                "usp_Log_DescuentosRep '20261001', '20261101', '%', '%'"},
        CasoSql{"ResumenSinRango", Miembro::Resumen, nullptr,
                "usp_INF_VTS_CAJAXCAJARES_Rep '20261001', '20261101', 'JPEREZ', '*', '*', '0', '0'"},
        CasoSql{"ResumenRango", Miembro::Resumen,
                [](Filtros& f) {
                    f.caja = {true, "01", {}};
                    f.tipoDoc = {true, "01", "FACTURA"};
                    f.rangoActivo = true;
                    f.desde = "100";
                    f.hasta = "250";
                },
                "usp_INF_VTS_CAJAXCAJARES_Rep '1800/01/01', '1800/01/01', '', '01', '01', '100', '250'"},
        CasoSql{"DetalleTodo", Miembro::Detallado, nullptr,
                "usp_INF_VTS_CAJAXCAJADET_Rep '20261001', '20261101', 0, TODAS, 'TODOS', 'TODOS', 'JPEREZ', '*', '*', "
                "'0', '0'"},
        CasoSql{"DetalleArticuloConComilla", Miembro::Detallado,
                [](Filtros& f) {
                    f.articulo = {true, "000123", "D'ONOFRIO"};
                    f.caja = {true, "01", {}};
                },
                "usp_INF_VTS_CAJAXCAJADET_Rep '20261001', '20261101', 123, 01, 'D''ONOFRIO', 'TODOS', 'JPEREZ', '01', "
                "'*', '0', '0'"},
        CasoSql{"CierreCaja", Miembro::CierresDetalle, [](Filtros& f) { f.caja = {true, "2", {}}; },
                "usp_inf_vts_cajadet_z1 '20261001', '20261101', '02'"},
        CasoSql{"ProductosVacioEsTodo", Miembro::TotalesProducto, nullptr,
                "exec Lista_Todos_Articulos '20261001', '20261101', '', '', '', 3, ''"},
        CasoSql{"ProductosFiltrados", Miembro::TotalesProducto,
                [](Filtros& f) {
                    f.linea = {true, "01", {}};
                    f.caja = {true, "1", {}};
                    f.tipoDoc = {true, "01", {}};
                    f.tipoItem = 1;
                    f.articulo = {true, "000123", "ARROZ"};
                },
                "exec Lista_Todos_Articulos '20261001', '20261101', '01', '1', '01', 1, '000123'"},
        CasoSql{"ClientesTipo", Miembro::VentasCliente,
                [](Filtros& f) { f.tipoCliente = {true, "2", "CORPORATIVO"}; },
                "usp_INF_VTS_CLI_TIK_NOT '20261001', '20261101', 'JPEREZ', '*', 2, 'Reporte de Ventas por Cliente de "
                "tipo CORPORATIVO'"},
        CasoSql{"CostosLineaSubLinea", Miembro::VentasCostos,
                [](Filtros& f) {
                    f.inicio = QDate(2025, 12, 1);
                    f.linea = {true, "01", "ABARROTES"};
                    f.sublinea = {true, "01.02", "ARROCES"};
                },
                "usp_Log_VTS_VS_CSTS_MENSUALES_Rep 12, '2025', 11, '2026', 'JPEREZ', '01', '01.02'"},
        CasoSql{"MensualTodo", Miembro::ClienteMensual, nullptr,
                "usp_Log_VTS_CLI_MENSUALES_Rep '1', '2026', 'JPEREZ', '*', '9999', 'Reporte de Ventas Mensuales por "
                "Cliente', '*', '*', '*'"}),
    [](const auto& i) { return std::string(i.param.nombre); });

struct CasoCheck {
    const char* nombre;
    Miembro miembro;
    void (*preparar)(Filtros&);
    const char* mensaje;   // "" when it may run
    bool aviso;
};

class Chequeos : public ::testing::TestWithParam<CasoCheck> {};

TEST_P(Chequeos, FirstFailingCheckOnly) {
    Filtros f = base();
    GetParam().preparar(f);
    const Problema p = Validar(GetParam().miembro, f);
    EXPECT_EQ(p.mensaje, QString::fromUtf8(GetParam().mensaje));
    EXPECT_EQ(p.aviso, GetParam().aviso);
}

INSTANTIATE_TEST_SUITE_P(
    Ventas, Chequeos,
    ::testing::Values(
        CasoCheck{"FechasAntesQueCaja", Miembro::VentasCaja,
                  [](Filtros& f) {
                      f.inicio = kFin.addDays(1);
                      f.caja.elegido = true;
                  },
                  "La fecha de fin debe ser mayor o igual a la fecha de inicio", false},
        CasoCheck{"CajaConBlanco", Miembro::VentasCaja, [](Filtros& f) { f.caja.elegido = true; },
                  "Debe seleccionar una Caja ", false},
        CasoCheck{"CajaDetalleSinBlanco", Miembro::Detallado, [](Filtros& f) { f.caja.elegido = true; },
                  "Debe seleccionar una Caja", false},
        CasoCheck{"RangoVacio", Miembro::Resumen,
                  [](Filtros& f) {
                      f.tipoDoc = {true, "01", "FACTURA"};
                      f.rangoActivo = true;
                      f.desde = "5";
                  },
                  "Debera ingresar rangos validos para los documentos a procesar...", true},
        CasoCheck{"RangoInvertido", Miembro::Detallado,
                  [](Filtros& f) {
                      f.tipoDoc = {true, "01", "FACTURA"};
                      f.rangoActivo = true;
                      f.desde = "20";
                      f.hasta = "3";
                  },
                  "El primer valor del rango de busqueda no puede ser mayor al segundo valor", true},
        CasoCheck{"RangoSinTipoNoSeMira", Miembro::Resumen,
                  [](Filtros& f) {
                      f.rangoActivo = true;
                      f.desde = "20";
                  },
                  "", false},
        CasoCheck{"ProductosTipoDocPrimero", Miembro::TotalesProducto,
                  [](Filtros& f) {
                      f.inicio = kFin.addDays(1);
                      f.tipoDoc.elegido = true;
                      f.articulo.elegido = true;
                  },
                  "Debe selecionar un tipo de documento...", true},
        CasoCheck{"SemanalArticuloAntesQueLinea", Miembro::Semanal,
                  [](Filtros& f) {
                      f.articulo = {true, "000123", ""};
                      f.linea.elegido = true;
                  },
                  "Debe seleccionar un Articulo", false},
        CasoCheck{"CostosFamiliaConBlanco", Miembro::VentasCostos, [](Filtros& f) { f.linea.elegido = true; },
                  "Debe seleccionar una Familia ", false},
        CasoCheck{"ClienteSinCodigo", Miembro::VentasCliente, [](Filtros& f) { f.cliente = {true, "", "00000123"}; },
                  "Debe de seleccionar un Cliente", false},
        CasoCheck{"TarjetaNoRegistradaPasa", Miembro::VentasCliente,
                  [](Filtros& f) { f.cliente = {true, "0", ""}; }, "", false},
        CasoCheck{"MensualPideTarjeta", Miembro::ClienteMensual, [](Filtros& f) { f.cliente = {true, "123", ""}; },
                  "Debe seleccionar un cliente", false},
        CasoCheck{"MensualFamiliaPrimero", Miembro::ClienteMensual,
                  [](Filtros& f) {
                      f.linea.elegido = true;
                      f.caja.elegido = true;
                  },
                  "Debe seleccionar una familia", false}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The listing: header lines centred on 40 characters (the last entry is not
// printed), a box whose documents add up to 0 gets no total unless it is the
// last, numbers cut to 11 characters, totals to their last 9.
TEST(Listado, BoxesTotalsAndCuts) {
    const auto d = [](const char* s) { return *engine::Decimal::parse(s); };
    const QList<FilaListado> filas = {
        {"01", "001-0000101", d("20.00"), QDate(2026, 10, 5)},
        {"01", "001-0000102", d("-20.00"), QDate(2026, 10, 5)},
        {"02", "002-000020123", d("1234567.50"), QDate(2026, 10, 31)},
        {"02", "002-0000202", d("0.5"), QDate(2026, 11, 1)},
        {"03", "X", d("0"), QDate(2026, 11, 1)},
    };
    const QString s = ListadoVentasCaja({"KORDALMEN", "  ", "RUC 20100047218", ""}, "01/10/2026", "01/11/2026", "",
                                        filas);
    const QString r(39, '-');
    const QStringList esperado = {
        QString(15, ' ') + "KORDALMEN",
        QString(12, ' ') + "RUC 20100047218",
        r,
        QString(10, ' ') + "VENTAS POR CAJA",
        r,
        "Fecha Inicio: 01/10/2026",
        "Fecha Fin   : 01/11/2026",
        "Caja        : Todas",
        "",
        "Caja     Nro Doc     Total     Fecha",
        r,
        "Caja 01",
        "    001-0000101      20.00  05/10/2026",
        "    001-0000102     -20.00  05/10/2026",
        "Caja 02",
        "    002-0000201  234567.50  31/10/2026",
        "    002-0000202       0.50  01/11/2026",
        "Total Caja 02    234568.00",
        "",
        "Caja 03",
        "    X                 0.00  01/11/2026",
        "Total Caja 03         0.00",
        r,
    };
    EXPECT_EQ(s.split("\r\n"), esperado);
}

TEST(Listado, OneBoxNamedInTheHeading) {
    const QString s = ListadoVentasCaja({}, "a", "b", "01", {{"01", "1", *engine::Decimal::parse("3"), QDate(2026, 1, 2)}});
    EXPECT_TRUE(s.contains("Caja        : Caja 01\r\n"));
    EXPECT_TRUE(s.endsWith("Total Caja 01         3.00\r\n" + QString(39, '-')));
}

// The client's name joins the rows of the reports by client: the first
// client-card row of a code (its lowest local) names it; a code missing
// there, or none, gets an empty name; the other columns stay as they were.
TEST(NombresClientes, FromTheClientCardRows) {
    using V = db::Value;
    const db::Recordset filas = db::Recordset::fromRows(
        {{"codcaja"}, {"cClieCode", db::adInteger}, {"Total", db::adNumeric, 0, 18, 2}},
        {{V("01"), V(7), V(*engine::Decimal::parse("10.50"))},
         {V("01"), V(nullptr), V(*engine::Decimal::parse("1.00"))},
         {V("02"), V(8), V(*engine::Decimal::parse("2.00"))},
         {V("02"), V(7), V(*engine::Decimal::parse("3.00"))}});
    const db::Recordset clientes = db::Recordset::fromRows(
        {{"cClieCode", db::adInteger}, {"sName"}},
        {{V(5), V("ROJAS ANA ")}, {V(7), V("QUISPE LUIS")}, {V(7), V("QUISPE LUIS ALBERTO")}, {V(9), V("DIAZ EVA")}});
    const struct {
        const char* caso;
        const db::Recordset& clientes;
        QStringList nombres;
    } casos[] = {{"con la base de clientes", clientes, {"QUISPE LUIS", "", "", "QUISPE LUIS"}},
                 {"sin ella", db::Recordset(), {"", "", "", ""}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db::Recordset r = ConNombresClientes(filas, c.clientes);
        EXPECT_EQ(r.fieldNames(), QStringList({"codcaja", "cClieCode", "sNombreCliente", "Total"}));
        QStringList nombres;
        for (int i = 0; i < r.RecordCount(); ++i) {
            nombres << r.valueAt(i, 2).toString();
            EXPECT_EQ(r.valueAt(i, 3).toString(), filas.valueAt(i, 2).toString());
            EXPECT_EQ(r.valueAt(i, 1).toString(), filas.valueAt(i, 1).toString());
        }
        EXPECT_EQ(nombres, c.nombres);
    }
    EXPECT_TRUE(InformePorCliente(Miembro::ClienteMensual));
    EXPECT_FALSE(InformePorCliente(Miembro::TotalesProducto));
}
