// The demo's stock documents: the small scale's year and the large scale's
// bulk history (run here on a medium size) leave coherent cards: each card's
// balance is the sum of its document quantities, its warehouse row follows its
// last row, and a full rebuild changes nothing. The year holds every kind of
// document the stock tools list.
#include "support/demo_folder.h"

#include "engine/server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Value;

// Cards whose balance, last row or warehouse row disagrees with the documents.
constexpr const char* kSqlTarjetasIncoherentes =
    "SELECT count(*) FROM (SELECT d.cCodidart AS art, m.cCodAlmac AS alm, "
    "  SUM(CASE WHEN d.nTipMov = 1 THEN d.nQtdEquiv ELSE -d.nQtdEquiv END) AS q "
    "  FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
    "  GROUP BY d.cCodidart, m.cCodAlmac) t "
    "LEFT JOIN ArticuloAlmacen aa ON aa.cCodArtic = t.art AND aa.cCodAlmac = t.alm "
    "WHERE aa.cCodArtic IS NULL OR aa.nStockAl <> t.q OR t.q <> (SELECT TOP 1 k.nStockSaldo FROM Kardex k "
    "  WHERE k.cCodArtic = t.art AND k.cCodAlmac = t.alm ORDER BY k.dtFechaMov DESC, ISNULL(k.nTipMov, 0) DESC, "
    "  ISNULL(k.cCodMovAl, '') DESC, ISNULL(k.nNmtItmMv, 0) DESC, k.nIdKardex DESC) "
    "OR aa.nCostoArt <> (SELECT TOP 1 k.nCostoPromedio FROM Kardex k "
    "  WHERE k.cCodArtic = t.art AND k.cCodAlmac = t.alm ORDER BY k.dtFechaMov DESC, ISNULL(k.nTipMov, 0) DESC, "
    "  ISNULL(k.cCodMovAl, '') DESC, ISNULL(k.nNmtItmMv, 0) DESC, k.nIdKardex DESC)";
// Every card row and warehouse row, as text, in a fixed order.
constexpr const char* kSqlFotoKardex =
    "SELECT cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, cIdTipTra, nQtdIngreso, nQtdSalida, "
    "nCostoUnit, nValorMov, nCostoPromedio, nStockSaldo, nValorSaldo, iFlagAjuste FROM Kardex "
    "ORDER BY cCodAlmac, cCodArtic, dtFechaMov, ISNULL(nTipMov, 0), ISNULL(cCodMovAl, ''), ISNULL(nNmtItmMv, 0), "
    "iFlagAjuste";
constexpr const char* kSqlFotoAlmacen =
    "SELECT cCodArtic, cCodAlmac, nStockAl, nCostoArt, dtUltIngAlm, dtUltSalAlm FROM ArticuloAlmacen "
    "ORDER BY cCodArtic, cCodAlmac";

class Carpeta {
public:
    explicit Carpeta(const char* nombre) {
        char dir[] = "/tmp/kdm_demodocs_XXXXXX";
        base_ = mkdtemp(dir);
        home_ = base_ + "/" + nombre;
        CrearCarpetaDemo(home_);
        server_ = engine::openApplicationDatabase(engine::embeddedDatabasePath(home_, engine::kMainCatalogue),
                                                  engine::Database::Main);
        s = server_->connect();
    }
    ~Carpeta() {
        s.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    int64_t numero(const std::string& sql, const engine::Params& p = {}) {
        const engine::BatchResult r = s->execute(sql, p);
        const Value& v = r.resultSets.at(0).rows.at(0).at(0);
        return v.isNull() ? 0 : v.asInt();
    }
    std::string foto() {
        std::string out;
        for (const char* sql : {kSqlFotoKardex, kSqlFotoAlmacen}) {
            const engine::BatchResult r = s->execute(sql);
            for (const auto& fila : r.resultSets.at(0).rows) {
                for (const Value& v : fila) out += (v.isNull() ? "NULL" : v.asText()) + "|";
                out += "\n";
            }
        }
        return out;
    }
    // The cards agree with the documents, and a full rebuild changes nothing.
    void comprobarCoherencia() {
        EXPECT_EQ(numero(kSqlTarjetasIncoherentes), 0);
        const std::string antes = foto();
        s->beginTransaction();
        s->call("usp_Procesa_Kardex", {0, "", "", "", ""});
        s->commit();
        const std::string despues = foto();
        EXPECT_GT(antes.size(), 1000u);
        EXPECT_TRUE(antes == despues) << "a full rebuild changed the cards";
    }
    std::unique_ptr<engine::Session> s;

private:
    std::string base_, home_;
    std::shared_ptr<engine::Server> server_;
};

class AnioDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { carpeta = new Carpeta("pequena"); }
    static void TearDownTestSuite() {
        delete carpeta;
        carpeta = nullptr;
    }
    static Carpeta* carpeta;
};
Carpeta* AnioDemo::carpeta = nullptr;

struct Contenido {
    const char* que;
    const char* sql;
    int64_t minimo;
    int64_t maximo;
};

// What the year holds, each with the range its design gives.
const Contenido kContenido[] = {
    {"purchases, some in dollars with IGV included",
     "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 1 AND cIdTipTra = '01' AND cCodMoned = 'D' AND bSwIncIGV = 1", 1, 100},
    {"purchases in soles", "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 1 AND cIdTipTra = '01' AND cCodMoned = 'N'", 20, 1000},
    {"warehouses a transfer leaves or reaches",
     "SELECT count(*) FROM (SELECT cCodAlmac AS a FROM MovAlmacen WHERE cIdTipTra = '09' "
     "UNION SELECT cCodAlmac2 FROM MovAlmacen WHERE cIdTipTra = '09') t", 6, 6},
    {"transfers taken in by their receipt",
     "SELECT count(*) FROM MovAlmacen s INNER JOIN MovAlmacen r ON r.nTipMov = s.nTipMovRef AND r.cCodMovAl = s.cCodMovAlRef "
     "WHERE s.nTipMov = 2 AND s.cIdTipTra = '09' AND r.cIdTipTra = '02' AND r.cCodAlmac = s.cCodAlmac2", 50, 1000},
    {"transfers still pending", "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '09' AND nTipMovRef IS NULL", 1, 1},
    {"the transformation and its components",
     "SELECT count(*) FROM MovAlmacen s INNER JOIN MovAlmacen r ON r.nTipMov = 1 AND r.cCodMovAl = s.cDocRefer "
     "WHERE s.nTipMov = 2 AND s.cIdTipTra = '07' AND r.cIdTipTra = '03'", 1, 1},
    {"months with the kitchen's count",
     "SELECT count(DISTINCT month(dtFechMov)) FROM MovAlmacen WHERE cCodAlmac = '02' AND cIdTipTra IN ('08', '14') "
     "AND dtFechMov > '20260101'", 11, 11},
    {"kitchen issues", "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2 AND cCodAlmac = '02' AND cIdTipTra = '06' "
     "AND FlagDirecto = 1", 40, 60},
    {"sales registered as issues", "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2 AND FlagDirecto IS NULL", 300, 5000},
    {"card rows below zero", "SELECT count(*) FROM Kardex WHERE nStockSaldo < 0", 1, 20},
    {"true-up rows", "SELECT count(*) FROM Kardex WHERE iFlagAjuste = 1", 1, 50},
    {"warehouse rows that end below zero", "SELECT count(*) FROM ArticuloAlmacen WHERE nStockAl < 0", 0, 0},
};

TEST_F(AnioDemo, HoldsEveryKindOfDocument) {
    for (const Contenido& c : kContenido) {
        const int64_t n = carpeta->numero(c.sql);
        EXPECT_GE(n, c.minimo) << c.que;
        EXPECT_LE(n, c.maximo) << c.que;
    }
}

TEST_F(AnioDemo, CardsFollowTheDocumentsAndTheRebuildChangesNothing) { carpeta->comprobarCoherencia(); }

TEST_F(AnioDemo, TheKitchenCountsGiveTheConsumptionReportItsRows) {
    const engine::BatchResult r = carpeta->s->call("usp_Log_ConsumoTeoricoReal", {"20261101", "20261130", "02"});
    const auto& filas = r.resultSets.at(0).rows;
    ASSERT_GT(filas.size(), 5u);
    // the closing balance is the kitchen card's at the end of November; largest variance value first
    for (size_t i = 0; i < filas.size(); ++i) {
        const engine::BatchResult k = carpeta->s->execute(
            "SELECT TOP 1 nStockSaldo FROM Kardex WHERE cCodArtic = @art AND cCodAlmac = '02' AND dtFechaMov < '20261201' "
            "ORDER BY dtFechaMov DESC, ISNULL(nTipMov, 0) DESC, ISNULL(cCodMovAl, '') DESC, ISNULL(nNmtItmMv, 0) DESC, "
            "nIdKardex DESC",
            {{"@art", filas[i][0]}});
        EXPECT_EQ(*filas[i][6].decimal(), k.resultSets.at(0).rows.at(0).at(0).decimal()->rescaled(4)) << i;
        if (i > 0) {
            const engine::Decimal a = *filas[i - 1][11].decimal(), b = *filas[i][11].decimal();
            EXPECT_GE(a.sign() < 0 ? -a : a, b.sign() < 0 ? -b : b) << i;
        }
    }
}

// The large scale's generator on a medium size: its history is coherent and
// transfers take the share asked for.
TEST(MovimientosMasivos, AMediumHistoryIsCoherentAndTheRebuildChangesNothing) {
    Carpeta c("mediana");
    const int64_t antes = c.numero("SELECT count(*) FROM MovAlmacenD");
    // generated documents number on from the last "026" code (the sales
    // registration's own codes start with "1")
    const engine::BatchResult u = c.s->execute("SELECT max(cCodMovAl) FROM MovAlmacen WHERE cCodMovAl LIKE '026%'");
    const engine::Params nuevos = {{"@ultimo", u.resultSets.at(0).rows.at(0).at(0)}};
    engine::demo::BulkMovements plan;
    plan.articles = 120;
    plan.lines = 12000;
    long avisos = 0;
    const long escritas = engine::demo::writeBulkMovements(*c.s, plan, [&](const std::string&) { ++avisos; });
    EXPECT_GE(escritas, plan.lines);
    EXPECT_EQ(c.numero("SELECT count(*) FROM MovAlmacenD") - antes, escritas);
    EXPECT_GT(avisos, 2);
    const int64_t transferidas = c.numero(
        "SELECT count(*) FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
        "WHERE m.cIdTipTra IN ('02', '09') AND m.cCodMovAl > @ultimo AND m.cCodMovAl LIKE '026%'", nuevos);
    EXPECT_GE(transferidas * 100, escritas * 15);
    EXPECT_LE(transferidas * 100, escritas * 25);
    EXPECT_EQ(c.numero("SELECT count(DISTINCT cCodAlmac) FROM MovAlmacen WHERE cCodMovAl > @ultimo AND cCodMovAl LIKE '026%'", nuevos), 5);
    c.comprobarCoherencia();
}

}  // namespace
