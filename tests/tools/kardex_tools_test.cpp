// kordalmen-db kardex: the dry run shows the balances a rebuild would put
// right and writes nothing, the rebuild writes them, and the true-up rows are
// listed.
#include "schema/appfolder.h"
#include "schema/schema.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder whose sugar card went negative (10 KG in at 3.50, 15 out, 20 in at
// 4.00: a true-up of 5 x (3.50 - 4.00) = -2.50), and rice bought at 2.00.
class KardexTool : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/kdm_kardex_XXXXXX";
        base_ = mkdtemp(dir);
        home_ = base_ + "/app";
        engine::initApplicationFolder(home_, "JEFE", "clave-segura");
        ejecutar(R"(
INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, nEquivale, cCodUndEq) VALUES ('092', 'KILO', 'KG', 1, '000')
INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('91', 'CENTRAL')
INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida) VALUES ('000010', 'ARROZ', '092', '092')
INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida) VALUES ('000011', 'AZUCAR', '092', '092')
EXEC usp_Log_MovAlmacenMant 0, '0260000001', 1, '20260115', '20260115 10:00', '000001', '', '', '91', '', ' 235.00', '01', '01', '', '01', '000001', '', 'F001', '123', '20100000001', '', 'N', '2026', '', NULL, '', '', 0, 3.50, 0, 0, 1, NULL, NULL, '', 0, 0
EXEC usp_Log_MovAlmacenDetMant 0, '0260000001', 1, 1, '000010', '092', 2.0000, 2.0000, 100, '', 0, 0, 100, '092', ''
EXEC usp_Log_MovAlmacenDetMant 0, '0260000001', 1, 2, '000011', '092', 3.5000, 3.5000, 10, '', 0, 0, 10, '092', ''
EXEC usp_Log_MovAlmacenMant 0, '0260000002', 2, '20260117', '20260117 09:00', '', '', '', '91', '', ' 0', '06', '', '', '01', '000001', '', '', '', '', '', 'N', '2026', '', '', '', '', 0, 3.5, 0, '', 1, NULL, NULL, NULL, 0, 0, 1
EXEC usp_Log_MovAlmacenDetMant 0, '0260000002', 2, 1, '000011', '092', 0, 0, 15, '', 0, 0, 15, '092', '', 0, 0
EXEC usp_Log_MovAlmacenMant 0, '0260000003', 1, '20260118', '20260118 10:00', '000001', '', '', '91', '', ' 80.00', '01', '01', '', '01', '000001', '', 'F001', '124', '20100000001', '', 'N', '2026', '', NULL, '', '', 0, 3.50, 0, 0, 1, NULL, NULL, '', 0, 0
EXEC usp_Log_MovAlmacenDetMant 0, '0260000003', 1, 1, '000011', '092', 4.0000, 4.0000, 20, '', 0, 0, 20, '092', ''
)");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    engine::BatchResult ejecutar(const std::string& sql) {
        auto server = engine::openApplicationDatabase(engine::embeddedDatabasePath(home_, engine::kMainCatalogue),
                                                      engine::Database::Main);
        return server->connect()->execute(sql);
    }
    std::string saldo(const std::string& art) {
        auto r = ejecutar("SELECT nStockAl, nCostoArt FROM ArticuloAlmacen WHERE cCodAlmac = '91' AND cCodArtic = '" +
                          art + "'");
        return r.resultSets.at(0).rows.at(0).at(0).asText() + " " + r.resultSets.at(0).rows.at(0).at(1).asText();
    }
    std::string home_;

private:
    std::string base_;
};

TEST_F(KardexTool, DryRunShowsTheChangeAndWritesNothingThenTheRebuildWritesIt) {
    // a balance put wrong by hand: the card says 15 KG at 4.00
    ejecutar("UPDATE ArticuloAlmacen SET nStockAl = 12, nCostoArt = 3.9 WHERE cCodAlmac = '91' AND cCodArtic = '000011'");

    ToolRun seca = tool("--home " + home_ + " kardex --rebuild --dry-run --almacen 91");
    EXPECT_EQ(seca.code, 0) << seca.out;
    EXPECT_NE(seca.out.find("000011"), std::string::npos) << seca.out;
    EXPECT_NE(seca.out.find("12.0000 -> 15.0000"), std::string::npos) << seca.out;
    EXPECT_NE(seca.out.find("3.9000 -> 4.0000"), std::string::npos) << seca.out;
    EXPECT_EQ(seca.out.find("000010"), std::string::npos) << "rice did not change: " << seca.out;
    EXPECT_NE(seca.out.find("1 saldos cambiarían"), std::string::npos) << seca.out;
    EXPECT_EQ(saldo("000011"), "12.0000 3.9000");

    ToolRun real = tool("--home " + home_ + " kardex --rebuild --articulo 000011");
    EXPECT_EQ(real.code, 0) << real.out;
    EXPECT_NE(real.out.find("1 saldos cambiaron"), std::string::npos) << real.out;
    EXPECT_EQ(saldo("000011"), "15.0000 4.0000");
    EXPECT_EQ(saldo("000010"), "100.0000 2.0000");

    ToolRun otra = tool("--home " + home_ + " kardex --rebuild");
    EXPECT_EQ(otra.code, 0) << otra.out;
    EXPECT_NE(otra.out.find("Ningún saldo cambió"), std::string::npos) << otra.out;
}

TEST_F(KardexTool, ListsTheTrueUpRows) {
    ToolRun todas = tool("--home " + home_ + " kardex --trueups");
    EXPECT_EQ(todas.code, 0) << todas.out;
    EXPECT_NE(todas.out.find("AZUCAR"), std::string::npos) << todas.out;
    EXPECT_NE(todas.out.find("-2.50"), std::string::npos) << todas.out;
    EXPECT_NE(todas.out.find("0260000003"), std::string::npos) << todas.out;
    EXPECT_NE(todas.out.find("1 filas de ajuste"), std::string::npos) << todas.out;

    ToolRun ninguna = tool("--home " + home_ + " kardex --trueups --articulo 000010");
    EXPECT_EQ(ninguna.code, 0) << ninguna.out;
    EXPECT_NE(ninguna.out.find("No hay filas de ajuste"), std::string::npos) << ninguna.out;
}

TEST_F(KardexTool, ClosingPrintsItsChecklistAndRefusesAFailingOneUnlessForced) {
    auto cerradas = [&] {
        return ejecutar("SELECT count(*) FROM Kardex WHERE iFlagInventario = 2").resultSets.at(0).rows.at(0).at(0).asInt();
    };
    // on 17 Jan the sugar card stands at -5, and a sale of the 10th is not registered
    ejecutar("INSERT INTO cuentacte (cCodCaja, cTipoDoc, dFechaDoc, cCodAlmac, nImpTotal) "
             "VALUES ('0001', '10', '20260110 13:00', '91', 4)");
    ToolRun rechazado = tool("--home " + home_ + " close-period --until 20260117");
    EXPECT_EQ(rechazado.code, 2) << rechazado.out;
    EXPECT_NE(rechazado.out.find("[FALLA] Días de venta sin registrar: 1\n"
                                 "            Ventas del 10/01/2026 del almacén 91 sin registrar"),
              std::string::npos) << rechazado.out;
    EXPECT_NE(rechazado.out.find("[FALLA] Saldos negativos a la fecha: 1"), std::string::npos) << rechazado.out;
    EXPECT_NE(rechazado.out.find("Artículo 000011 en el almacén 91: saldo -5.0000"), std::string::npos) << rechazado.out;
    EXPECT_NE(rechazado.out.find("[ OK ]  Transferencias enviadas sin recepción: 0"), std::string::npos) << rechazado.out;
    EXPECT_EQ(cerradas(), 0);
    ejecutar("DELETE FROM cuentacte");

    ToolRun forzado = tool("--home " + home_ + " close-period --until 20260117 --force");
    EXPECT_EQ(forzado.code, 0) << forzado.out;
    EXPECT_NE(forzado.out.find("Período cerrado hasta 2026-01-17 23:59:59.997: 2 tarjetas"), std::string::npos)
        << forzado.out;
    EXPECT_EQ(cerradas(), 2);

    EXPECT_EQ(tool("--home " + home_ + " close-period --until 2026-01-31").code, 2);
    ToolRun otraVez = tool("--home " + home_ + " close-period --until 20260116");
    EXPECT_EQ(otraVez.code, 1) << otraVez.out;
    EXPECT_NE(otraVez.out.find("ya está cerrado"), std::string::npos) << otraVez.out;
}

TEST_F(KardexTool, RefusesWithoutAnOrderOrAFolder) {
    EXPECT_EQ(tool("--home " + home_ + " kardex").code, 2);
    EXPECT_EQ(tool("--home " + home_ + " kardex --rebuild --trueups").code, 2);
    ToolRun sinCarpeta = tool("--home " + home_ + "/nada kardex --trueups");
    EXPECT_EQ(sinCarpeta.code, 2);
    EXPECT_NE(sinCarpeta.out.find("QAV.cfg no existe"), std::string::npos) << sinCarpeta.out;
    for (const char* seleccion : {"--almacen 911", "--almacen 99", "--articulo 0000111"}) {
        ToolRun r = tool("--home " + home_ + " kardex --rebuild " + seleccion);
        EXPECT_EQ(r.code, 2) << seleccion << ": " << r.out;
        EXPECT_NE(r.out.find("no existe"), std::string::npos) << r.out;
    }
}

}  // namespace
