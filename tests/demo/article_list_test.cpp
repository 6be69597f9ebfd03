// The article list read page by page (ZTKListadoArticulo form 0) gives, page
// after page, the rows of the whole list read in one call, in its order, for
// every sort the list window offers in both directions and filters of every
// kind; on the demo data with articles added that have no line or brand, a
// unit and a brand no table describes, a line that shares its description
// with another (in other letters' case), catalogue codes shared by two
// articles and discontinued articles among those of most stock.
#include "support/demo_folder.h"

#include "engine/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Value;

// The window's ORDER BY per column, ascending; each is also sent descending.
const char* const kOrdenes[][2] = {
    {"cCodArtic", "cCodArtic Desc "},
    {"cCodCatal , vDscartic", "cCodCatal  Desc , vDscartic"},
    {"vDscartic , cCodCatal", "vDscartic  Desc , cCodCatal"},
    {"Linea,cCodCatal", "Linea Desc ,cCodCatal"},
    {"SubLinea  ,linea, cCodCatal", "SubLinea  Desc  ,linea, cCodCatal"},
    {"Stock , linea, cCodCatal", "Stock Desc  , linea, cCodCatal"},
    {"bSwActivo , cCodCatal", "bSwActivo Desc  , cCodCatal"},
    {"bSwInvent , cCodCatal", "bSwInvent  Desc , cCodCatal"},
    {"bSwEnsamb,cCodCatal", "bSwEnsamb Desc ,cCodCatal"},
    {"cUndSalida , cCodCatal", "cUndSalida  Desc , cCodCatal"},
    {"cUndCompr , cCodCatal", "cUndCompr Desc  , cCodCatal"},
    {"vDscmarca, cCodCatal", "vDscmarca Desc , cCodCatal"},
    {"cCodCatal", "cCodCatal"},
};

class ListaArticulos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char dir[] = "/tmp/kdm_lista_XXXXXX";
        base_ = new std::string(mkdtemp(dir));
        CrearCarpetaDemo(*base_ + "/demo");
        server_ = new std::shared_ptr<engine::Server>(engine::openApplicationDatabase(
            engine::embeddedDatabasePath(*base_ + "/demo", engine::kMainCatalogue), engine::Database::Main));
        s_ = (*server_)->connect().release();
        // a line named as another one, in small letters, and articles on it,
        // with nothing, or with codes no table describes
        s_->execute("INSERT INTO Linea (cCodLinea, vDscLinea) SELECT 'ZZ0001', lower(vDscLinea) FROM Linea "
                    "WHERE cCodLinea = (SELECT min(cCodLinea) FROM Linea)");
        s_->execute(
            "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, cCodLinea, vCodSubLn, cIdtmarca, cUndCompr, "
            "cUndSalida, bSwInvent, bSwEnsamb, bSwActivo, bFlagDesc) VALUES "
            "('990001', 'SIN NADA', NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0), "
            "('990002', 'CODIGOS SUELTOS', '01', 'QQQQQQ', 'NINGUNA', 'QQQQ', '998', '999', 1, 0, 1, 0), "
            "('990003', 'LINEA GEMELA', '01', 'ZZ0001', NULL, NULL, '001', '001', 1, 1, 0, 0), "
            "('990004', 'LINEA GEMELA DESCONTINUADO', '0', 'ZZ0001', NULL, NULL, '001', '001', 1, 0, 0, 1)");
        // every article with its stock total (the list reads the totals), and a few discontinued
        s_->execute("INSERT INTO ArticuloStockTotal (cCodArtic, nStockTotal) SELECT cCodArtic, 0 FROM Articulo "
                    "WHERE cCodArtic >= '990001'");
        s_->execute("UPDATE Articulo SET bFlagDesc = 1 WHERE cCodArtic IN (SELECT TOP 6 x.cCodArtic FROM "
                    "ArticuloStockTotal x ORDER BY x.nStockTotal DESC, x.cCodArtic)");
        s_->execute("UPDATE Articulo SET cCodCatal = (SELECT min(cCodCatal) FROM Articulo WHERE cCodArtic < '990000') "
                    "WHERE cCodArtic = (SELECT max(cCodArtic) FROM Articulo WHERE cCodArtic < '990000')");
    }
    static void TearDownTestSuite() {
        delete s_;
        delete server_;
        std::error_code ec;
        fs::remove_all(*base_, ec);
        delete base_;
    }

    // The internal codes of one call, and the count it gives.
    static std::vector<std::string> codigos(const std::string& llamada, int64_t* registros = nullptr) {
        const engine::BatchResult r = s_->execute(llamada);
        std::vector<std::string> out;
        for (const auto& fila : r.resultSets.at(0).rows) {
            out.push_back(fila.at(0).asText());
            if (registros) *registros = fila.back().asInt();
        }
        return out;
    }
    static std::string valor(const std::string& sql) {
        const engine::BatchResult r = s_->execute(sql);
        return r.resultSets.at(0).rows.at(0).at(0).asText();
    }

    static inline std::string* base_ = nullptr;
    static inline std::shared_ptr<engine::Server>* server_ = nullptr;
    static inline engine::Session* s_ = nullptr;
};

TEST_F(ListaArticulos, PaginasIgualALaListaEntera) {
    const std::string linea = valor("SELECT min(cCodLinea) FROM Linea");
    const std::string unidad = valor("SELECT min(cUndSalida) FROM Articulo");
    const std::string marca = valor("SELECT TOP 1 m.vDscmarca FROM Marca m INNER JOIN Articulo a "
                                    "ON a.cIdtmarca = m.cIdtmarca ORDER BY m.cIdtmarca");
    // the filter arguments, from the internal code to the sub-line
    const std::vector<std::string> filtros = {
        "'', '', NULL, NULL, NULL, '', '', '','0', '', '', ''",
        "'', '', NULL, 1, NULL, '', '', '','1', '', '', ''",
        "'', '', NULL, NULL, 0, '', '" + unidad + "', '','0', '', '', ''",
        "'', '', NULL, NULL, NULL, '', '', '','1', '', '" + linea + "', ''",
        "'', '', NULL, NULL, NULL, '', '', '','0', '0', 'A', ''",
        "'', '', NULL, 1, 0, '', '', '" + marca + "','0', '', '', ''",
        "'', '', NULL, NULL, NULL, '', '', '','1', '', '', 'A'",
    };
    constexpr int kFilas = 9;
    for (const std::string& filtro : filtros) {
        for (const auto& par : kOrdenes) {
            for (const char* orden : par) {
                const std::string llamada = "Exec ZTKListadoArticulo 0, " + filtro + ", '" + orden + "'";
                SCOPED_TRACE(llamada);
                const std::vector<std::string> entera = codigos(llamada);
                std::vector<std::string> paginadas;
                int64_t registros = -1;
                const int64_t paginas = (int64_t(entera.size()) + kFilas - 1) / kFilas;
                for (int64_t p = 1; p <= paginas + 1; ++p) {
                    // the first page counts; the others are sent the count
                    const std::vector<std::string> pagina =
                        codigos(llamada + ", " + std::to_string(p) + ", " + std::to_string(kFilas) +
                                    (p > 1 ? ", " + std::to_string(entera.size()) : std::string()),
                                &registros);
                    if (p == 1 && !entera.empty()) {
                        EXPECT_EQ(registros, int64_t(entera.size()));
                    }
                    EXPECT_EQ(pagina.size(), size_t(p <= paginas ? std::min<int64_t>(kFilas, int64_t(entera.size()) -
                                                                                            (p - 1) * kFilas)
                                                                 : 0));
                    paginadas.insert(paginadas.end(), pagina.begin(), pagina.end());
                }
                EXPECT_EQ(paginadas, entera);
            }
        }
    }
}

// The odd articles sort where their keys put them: no line first, the line
// described like another right beside it; the undescribed brand with no brand.
TEST_F(ListaArticulos, GruposSinDescripcionYGemelos) {
    const std::string todos = "Exec ZTKListadoArticulo 0, '', '', NULL, NULL, NULL, '', '', '','1', '', '', '', ";
    const std::vector<std::string> porLinea = codigos(todos + "'Linea,cCodCatal', 1, 5");
    // 990001 (no line) and 990002 (a line no table has) before every described line
    ASSERT_GE(porLinea.size(), 2u);
    EXPECT_EQ(porLinea[0], "990001");
    EXPECT_EQ(porLinea[1], "990002");
    const std::vector<std::string> porLineaDesc = codigos(todos + "'Linea Desc ,cCodCatal', 1, 1000");
    ASSERT_GE(porLineaDesc.size(), 2u);
    EXPECT_EQ(porLineaDesc[porLineaDesc.size() - 2], "990001");
    EXPECT_EQ(porLineaDesc.back(), "990002");
    const std::string primera = valor("SELECT min(cCodLinea) FROM Linea");
    // the twin line's articles sit among the first line's, in catalogue order
    const engine::BatchResult r = s_->execute(
        "SELECT a.cCodArtic FROM Articulo a WHERE a.cCodLinea IN ('ZZ0001', @l) ORDER BY a.cCodCatal, a.cCodArtic",
        {{"@l", Value(primera)}});
    std::vector<std::string> gemelas;
    for (const auto& fila : r.resultSets.at(0).rows) gemelas.push_back(fila[0].asText());
    const std::vector<std::string> lista = codigos(todos + "'Linea,cCodCatal', 1, 1000");
    auto desde = std::find(lista.begin(), lista.end(), gemelas.front());
    ASSERT_NE(desde, lista.end());
    EXPECT_EQ(std::vector<std::string>(desde, desde + std::min<ptrdiff_t>(lista.end() - desde, gemelas.size())),
              gemelas);
}

}  // namespace
