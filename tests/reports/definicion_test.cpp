// Report definitions: reading, the errors that name what is wrong, field
// validation against the rows, the built-in definitions, and the selection
// formula.
#include "fixture.h"
#include "reports/Formula.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace reports;

namespace {

struct CasoDefinicion {
    const char* nombre;
    const char* texto;
    int error;            // 0: reads
    const char* mensaje;  // part of the error text
};

class Definiciones : public ::testing::TestWithParam<CasoDefinicion> {};

TEST_P(Definiciones, ReadOrNameTheFault) {
    const CasoDefinicion& c = GetParam();
    try {
        const Definicion d = leerDefinicion(QString::fromUtf8(c.texto), QStringLiteral("rptX"));
        EXPECT_EQ(c.error, 0) << "read without error";
    } catch (const ErrorReporte& e) {
        EXPECT_EQ(e.numero(), c.error) << e.descripcion().toStdString();
        EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.mensaje))) << e.descripcion().toStdString();
    }
}

const CasoDefinicion kCasos[] = {
    {"minimal", "columna \"A\" {ado.a} ancho 20", 0, ""},
    {"fixture", kDefinicionPrueba, 0, ""},
    {"no_columns", "titulo \"T\"", kErrDefinicion, "no tiene columnas"},
    {"unknown_directive", "columna \"A\" {ado.a}\nencabezado \"x\"", kErrDefinicion, "línea 2: directiva desconocida 'encabezado'"},
    {"column_without_field", "columna \"A\" ancho 20", kErrDefinicion, "se esperaba un campo"},
    {"bad_number_format", "columna \"A\" {ado.a} numero \"9.99\"", kErrDefinicion, "formato de número inválido"},
    {"unknown_total", "columna \"A\" {ado.a} total media", kErrDefinicion, "total desconocido 'media'"},
    {"too_wide_for_portrait", "columna \"A\" {ado.a} ancho 150\ncolumna \"B\" {ado.b} ancho 50", kErrDefinicion,
     "las columnas miden 200.0 mm y la página deja 186.0 mm"},
    {"wide_fits_landscape", "orientacion horizontal\ncolumna \"A\" {ado.a} ancho 150\ncolumna \"B\" {ado.b} ancho 50", 0, ""},
    {"undeclared_parameter", "linea \"{?Almacen}\"\ncolumna \"A\" {ado.a}", kErrDefinicion, "parámetros no declarados: Almacen"},
    {"bad_selection", "seleccion {ado.a} = \ncolumna \"A\" {ado.a}", kErrDefinicion, "línea 1"},
    {"unclosed_text", "titulo \"T\ncolumna \"A\" {ado.a}", kErrDefinicion, "texto sin cerrar"},
    {"unknown_paper", "papel B9\ncolumna \"A\" {ado.a}", kErrDefinicion, "papel desconocido 'B9'"},
    {"sum_needs_operator", "columna \"S\" {ado.a} {ado.b}", kErrDefinicion, "se esperaba '+', '-'"},
};

INSTANTIATE_TEST_SUITE_P(Casos, Definiciones, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(Definicion, ReadsEveryPart) {
    const Definicion d = leerDefinicion(QString::fromUtf8(kDefinicionPrueba));
    EXPECT_EQ(d.nombre, "rptPrueba");
    EXPECT_EQ(d.parametros, QStringList({"Periodo", "Almacen"}));
    ASSERT_EQ(d.grupos.size(), 1u);
    EXPECT_EQ(d.grupos[0].campo, "Linea");
    ASSERT_EQ(d.columnas.size(), 6u);
    EXPECT_EQ(d.columnas[3].total, Total::Suma);
    EXPECT_TRUE(d.columnas[5].acumulado);
    EXPECT_EQ(d.camposUsados(), QStringList({"Linea", "Codigo", "Nombre", "Fecha", "Cantidad", "Importe", "Descont"}));
}

TEST(Definicion, UnknownFieldsAreNamed) {
    const Definicion d = leerDefinicion(QString::fromUtf8(kDefinicionPrueba), QStringLiteral("rptPrueba"));
    EXPECT_NO_THROW(d.validarCampos({"LINEA", "codigo", "Nombre", "Fecha", "Cantidad", "Importe", "Descont"}));
    try {
        d.validarCampos({"Linea", "Codigo", "Fecha", "Cantidad", "Importe"});
        FAIL() << "missing fields accepted";
    } catch (const ErrorReporte& e) {
        EXPECT_EQ(e.numero(), kErrCampos);
        EXPECT_EQ(e.descripcion(), "El reporte rptPrueba usa campos que las filas no tienen: Nombre, Descont");
    }
}

// Every built-in definition against the columns its procedure returns.
TEST(Definicion, BuiltInDefinitionsMatchTheirRows) {
    struct Fila { const char* reporte; QStringList columnas; };
    const Fila filas[] = {
        {"rptArticulosEnsamblados", {"cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal", "vDscartic", "UM", "nItmEnsanb",
                                     "cCodCatalComp", "vDscComponente", "nQtdReque", "UMComponente", "bDescontinuado"}},
        {"rptArticulosInventario", {"cCodLinea", "vDscLinea", "cCodCatal", "vDscartic", "UM", "vUbicaFis", "nStockAl",
                                    "bFlagDesc"}},
        {"rptKardexNew2", {"cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal", "vDscartic", "UM", "dtFechaMov", "TipMov",
                           "cDscTrans", "cCodMovAl", "nIngreso", "nSalida", "nSaldo", "Descont"}},
        {"rptKardexTotal", {"cCodArtic", "cCodCatal", "vDscartic", "UM", "vDscAlmac", "vMes", "nSaldoInicial", "nIngresos",
                            "nSalidas", "nSaldoFinal", "nValorInicial", "nValorIngresos", "nValorSalidas", "nValorSaldo"}},
        {"rptKardexValorizado", {"cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal", "vDscartic", "UM", "vDscAlmac",
                                 "dtFechaMov", "TipMov", "cDscTrans", "cCodMovAl", "nCantIngreso", "nCantSalida",
                                 "nCostoUnit", "nValorIngreso", "nValorSalida", "nStockSaldo", "nCostoPromedio",
                                 "nValorSaldo", "bFlagDesc"}},
        {"rptListaPrecios", {"cCodLinea", "vDscLinea", "vCodSubLn", "vDscSubLn", "cCodCatal", "vDscartic", "UM", "cMoneda",
                             "nPrecioVta", "nStockAl", "bFlagDesc"}},
        {"rptSaldos", {"cCodLinea", "vDscLinea", "cCodidart", "descarticulo", "unidmed", "saldoanterior", "entradas", "salidas"}},
        {"rptINF_VTS_CAJA", {"codcaja", "cTipoDoc", "vDscDocmt", "nroDoc", "fecha", "cClieCode", "cUsuario", "Neto", "IGV",
                             "Descuento", "Total", "Usuario"}},
        {"rptDescuentos", {"codcaja", "cTipoDoc", "vDscDocmt", "nroDoc", "fecha", "cUsuario", "Bruto", "Descuento", "Total"}},
        {"rptINF_VTS_CAJAXCAJARES", {"codcaja", "fecha", "cTipoDoc", "vDscDocmt", "nDocs", "NroInicial", "NroFinal", "Neto",
                                     "IGV", "Descuento", "Total", "Usuario"}},
        {"rptINF_VTS_CAJAXCAJADET", {"codcaja", "cTipoDoc", "vDscDocmt", "nroDoc", "fecha", "nItem", "cCodArtic", "cCodCatal",
                                     "vDscartic", "cUndMed", "nCantidad", "nPrecioUnit", "nImpBruto", "nImpDscto", "nImporte",
                                     "cEtiquetaCaja", "cEtiquetaArticulo", "cEtiquetaDocumento", "Usuario"}},
        {"rptinf_vts_cajares_z1", {"codcaja", "nNumCierre", "dtFechaCierre", "dFechaVta", "cUsuario", "nCantDocs", "Descuento",
                                   "Total"}},
        {"rptinf_vts_cajadet_z1", {"codcaja", "nNumCierre", "dtFechaCierre", "dFechaVta", "cUsuario", "cTipoDoc", "vDscDocmt",
                                   "nroDoc", "fecha", "Neto", "IGV", "Descuento", "Total"}},
        {"rpt_VTS_TOT_PROD", {"cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal", "vDscartic", "UM", "nCantidad", "nImpBruto",
                              "nImpDscto", "nImporte"}},
        {"rptSEMAN_PRODUCTOS", {"cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal", "vDscartic", "UM", "nLunes", "nMartes",
                                "nMiercoles", "nJueves", "nViernes", "nSabado", "nDomingo", "nCantidad", "nImporte", "Usuario"}},
        {"rptINF_FACTURACION", {"fecha", "cTipoDoc", "vDscDocmt", "cSerieDoc", "nDocs", "NroInicial", "NroFinal", "Neto", "IGV",
                                "Descuento", "Total", "Usuario"}},
        {"rptINF_VTS_CLI_TIK_NOT", {"cClieCode", "sNombreCliente", "itipocliente", "vDscTipoCli", "codcaja", "cTipoDoc", "vDscDocmt", "nroDoc",
                                    "fecha", "Neto", "IGV", "Descuento", "Total", "Titulo", "Usuario"}},
        {"rptVentasCostos", {"nAnio", "nMes", "cCodLinea", "vDscLinea", "nVentaTotal", "nVentaNeta", "nCosto", "nUtilidad",
                             "Usuario"}},
        {"rptTot_Cli_Prod", {"cClieCode", "sNombreCliente", "itipocliente", "vDscTipoCli", "cCodLinea", "vDscLinea", "cCodArtic", "cCodCatal",
                             "vDscartic", "UM", "nCantidad", "nImporte", "Titulo", "Usuario"}},
        {"rptVTS_CLI_MENSUALES", {"cClieCode", "sNombreCliente", "itipocliente", "vDscTipoCli", "cCodLinea", "vDscLinea", "cCodArtic",
                                  "cCodCatal", "vDscartic", "UM", "nMes1", "nMes2", "nMes3", "nMes4", "nMes5", "nMes6",
                                  "nImporte", "Titulo", "Usuario"}},
    };
    QStringList probadas;
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.reporte);
        const Definicion d = cargarDefinicion(QString::fromUtf8(f.reporte));
        EXPECT_NO_THROW(d.validarCampos(f.columnas));
        // the column titles fit their columns on paper
        std::vector<db::ColumnInfo> cols;
        for (const QString& c : f.columnas) cols.push_back({c});
        db::Recordset vacia = db::Recordset::fromRows(cols, {std::vector<db::Value>(cols.size(), db::Value(""))});
        DatosReporte datos = enlazar(d, vacia);
        datos.parametros.assign(size_t(d.parametros.size()), db::Value(""));
        QImage papel(1, 1, QImage::Format_RGB32);
        papel.setDotsPerMeterX(int(600 / 0.0254));
        papel.setDotsPerMeterY(int(600 / 0.0254));
        const QStringList recortados = Reporte(datos).recortados(1, &papel);
        for (const Columna& c : d.columnas) EXPECT_FALSE(recortados.contains(c.titulo)) << c.titulo.toStdString();
        probadas << QString::fromUtf8(f.reporte);
    }
    QStringList incluidas = definicionesIncluidas();
    incluidas.sort();
    probadas.sort();
    EXPECT_EQ(incluidas, probadas) << "a built-in definition without a row here";
    EXPECT_THROW(cargarDefinicion(QStringLiteral("rptNoExiste")), ErrorReporte);
}

struct CasoFormula {
    const char* formula;
    const char* tipMov;
    db::Value descont;
    bool cumple;
};

class Formulas : public ::testing::TestWithParam<CasoFormula> {};

TEST_P(Formulas, KeepOrLeaveTheRow) {
    const CasoFormula& c = GetParam();
    Formula f = Formula::leer(QString::fromUtf8(c.formula));
    f.enlazar({"TipMov", "Descont", "Cantidad"}, {"Tipo"});
    const std::vector<db::Value> fila = {QString::fromUtf8(c.tipMov), c.descont, dec("10.50")};
    EXPECT_EQ(f.cumple(fila, {QStringLiteral("S")}), c.cumple) << c.formula;
}

const CasoFormula kFormulas[] = {
    {"", "I", false, true},
    {"({ado.TipMov} = 'I' or {ado.TipMov} = 'S' or {ado.TipMov} = 'X') and {ado.Descont} = False", "X", false, true},
    {"({ado.TipMov} = 'I' or {ado.TipMov} = 'S' or {ado.TipMov} = 'X') and {ado.Descont} = False", "X", true, false},
    {"({ado.TipMov} = 'I' or {ado.TipMov} = 'S') and ({ado.Descont} = True or {ado.Descont} = False)", "S", true, true},
    {"{ado.TipMov} = 'I' and ({ado.Descont} = True or {ado.Descont} = False)", "S", false, false},
    {"{ado.Descont} = False", "I", qint64(0), true},  // a bit column read as 0 / 1
    {"{ado.Descont} = True", "I", qint64(1), true},
    {"{ado.Descont} = False", "I", db::Null, false},  // Null compares false
    {"not {ado.Descont} = True", "I", false, true},
    {"{ado.Cantidad} > 10.5", "I", false, false},
    {"{ado.Cantidad} >= 10.5 and {ado.Cantidad} <= 10.50", "I", false, true},
    {"{ado.Cantidad} <> 10", "I", false, true},
    {"{ado.TipMov} < 'J'", "I", false, true},
    {"{ado.TipMov} = {?Tipo}", "S", false, true},
    {"{ado.TipMov} = \"I\" OR {ado.TipMov} = 'S' AND {ado.Descont} = True", "I", false, true},  // and binds first
    {"({ado.TipMov} = 'I' OR {ado.TipMov} = 'S') AND {ado.Descont} = True", "I", false, false},
};

INSTANTIATE_TEST_SUITE_P(Casos, Formulas, ::testing::ValuesIn(kFormulas));

TEST(Formula, FaultsAreNamed) {
    struct Caso { const char* formula; int error; const char* mensaje; };
    const Caso casos[] = {
        {"{ado.TipMov} = ", kErrFormula, "termina antes de tiempo"},
        {"({ado.TipMov} = 'I'", kErrFormula, "falta ')'"},
        {"{ado.TipMov} = 'I' xor 1", kErrFormula, "sobra texto"},
        {"{ado.TipMov} = 'I", kErrFormula, "texto sin cerrar"},
        {"{ado.TipMov} ! 'I'", kErrFormula, "carácter inesperado '!'"},
        {"{ado.bFlagDesc} = False", kErrCampos, "bFlagDesc"},
        {"{ado.TipMov} = {?Otro}", kErrFormula, "{?Otro}"},
    };
    for (const Caso& c : casos) {
        try {
            Formula f = Formula::leer(QString::fromUtf8(c.formula));
            f.enlazar({"TipMov", "Descont"}, {"Tipo"});
            ADD_FAILURE() << c.formula << " accepted";
        } catch (const ErrorReporte& e) {
            EXPECT_EQ(e.numero(), c.error) << c.formula;
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.mensaje))) << e.descripcion().toStdString();
        }
    }
}

}  // namespace
