// Four stations save receipts and issues on the same two articles at once, as
// four processes on one demo folder whose main database is the embedded file
// or (when KDM_PG_CONNINFO names a server) a PostgreSQL database. Afterwards: every document each station
// was told it saved is there, once, with its lines; no code was given twice;
// the stock moved by exactly what was saved; every card's balance is the sum
// of its movements; and a full kardex rebuild changes nothing.
#include "support/demo_folder.h"
#include "support/pg_database.h"

#include "engine/server.h"
#include "schema/appfolder.h"
#include "schema/datasource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Four station processes run at once; the stock check at the end hard-codes 600, which holds only
// for four stations and kDocumentos of 100, so changing either number means changing that figure.
constexpr int kEstaciones = 4;
constexpr int kDocumentos = 100;  // receipts, and as many issues, per station

// Holds what one station left behind: its exit code (-1 until pclose reports a normal exit), its
// stdout lines without line endings, and the whole text of its stderr file.
struct Salida {
    int codigo = -1;
    std::vector<std::string> lineas;
    std::string errores;
};

// Joins each row of the first result set into one tab-separated string; at(0) throws if the
// statement returned no result set. Both the count checks and the whole-table before/after
// comparison go through here.
std::vector<std::string> filas(engine::Session& s, const std::string& sql) {
    std::vector<std::string> out;
    const engine::BatchResult res = s.execute(sql);
    for (const auto& r : res.resultSets.at(0).rows) {
        std::string t;
        for (const auto& v : r) t += (t.empty() ? "" : "\t") + v.asText();
        out.push_back(t);
    }
    return out;
}

// Returns the first row only, and throws std::out_of_range when the query returns no rows.
std::string uno(engine::Session& s, const std::string& sql) { return filas(s, sql).at(0); }

enum class Destino { Archivo, Postgres };

class Estaciones : public ::testing::TestWithParam<Destino> {
protected:
    void SetUp() override {
        // The folder is named after this process's id so runs in separate processes do not share
        // it; removing it first clears leftovers from an earlier run with the same id.
        home_ = fs::temp_directory_path() / ("kdm-estaciones-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        if (GetParam() == Destino::Archivo) {
            CrearCarpetaDemo(home_.string());
            conexion_ = "Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=Kordalmen;"
                        "Data Source=(embedded)";
            server_ = engine::openApplicationDatabase(
                engine::embeddedDatabasePath(home_.string(), engine::kMainCatalogue), engine::Database::Main);
            return;
        }
        // GTEST_SKIP leaves SetUp here with base_ and server_ still null; TearDown still runs, and
        // resetting null pointers does nothing.
        if (!kdmtest::pgConninfo()) GTEST_SKIP() << kdmtest::kNoPgServer;
        base_ = std::make_unique<kdmtest::FreshPgDatabase>("kdm_estaciones");
        engine::PostgresMain pg{engine::DataSource::parse(kdmtest::pgDataSource()), base_->name(), kdmtest::pgUser()};
        const auto login = engine::demo::demoAdministrator();
        // Only the main database lives on the server; the cards catalogue stays an embedded file
        // in the folder, and fillDemo needs connections to both.
        engine::initApplicationFolder(home_.string(), login.login, login.password, {}, &pg);
        server_ = engine::openPostgresApplicationDatabase(pg.conninfo(), engine::Database::Main);
        auto cards = engine::openApplicationDatabase(
            engine::embeddedDatabasePath(home_.string(), engine::kCardsCatalogue), engine::Database::ClientCard);
        engine::demo::fillDemo(*server_->connect(), *cards->connect(), engine::demo::Scale::Small);
        // Each station gets the same server, database and user as this process, written in the
        // connection-text form that the station passes to gcnBD.Open.
        conexion_ = "Provider=SQLOLEDB.1;User ID=" + pg.user + ";Password=;Initial Catalog=" + pg.database +
                    ";Data Source=" + pg.source.display();
    }
    void TearDown() override {
        // The connection is released first, then the fresh database and the folder.
        server_.reset();
        base_.reset();
        fs::remove_all(home_);
    }

    // Starts every station, lets them go at once, and collects what each printed.
    std::vector<Salida> correr(const std::string& conexion) {
        // Every station is started before the go file exists, so each waits in its poll loop and
        // none can finish before the others start.
        std::vector<FILE*> tubos;
        for (int e = 0; e < kEstaciones; ++e) {
            const std::string err = (home_ / ("estacion" + std::to_string(e) + ".err")).string();
            // The folder and the connection text are single-quoted for the shell; each station's
            // stderr goes to its own estacionN.err so it can be shown if that station fails.
            const std::string cmd = std::string(KDM_BINARY_DIR) + "/bin/kdm_estacion '" + home_.string() + "' '" +
                                    conexion + "' " + std::to_string(kDocumentos) + " " + std::to_string(e) + " 2>'" +
                                    err + "'";
            tubos.push_back(popen(cmd.c_str(), "r"));
            EXPECT_NE(tubos.back(), nullptr);
        }
        // Creating this file releases all stations together; each checks for it every 5 ms.
        std::ofstream((home_ / "go").string()) << "go\n";
        std::vector<Salida> salidas(kEstaciones);
        // Pipes are read one after another: later stations keep writing into their pipes while an
        // earlier one is being read, and their output is collected afterwards.
        for (int e = 0; e < kEstaciones; ++e) {
            if (!tubos[size_t(e)]) continue;
            char buf[256];
            while (std::fgets(buf, sizeof buf, tubos[size_t(e)])) {
                std::string l(buf);
                while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
                salidas[size_t(e)].lineas.push_back(l);
            }
            const int status = pclose(tubos[size_t(e)]);
            // A station killed by a signal counts as -1; a station exits with 1 when saving fails
            // and 2 on wrong arguments.
            salidas[size_t(e)].codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Read only after pclose, when the station has ended and its stderr file is complete.
            std::ifstream f((home_ / ("estacion" + std::to_string(e) + ".err")).string());
            std::stringstream ss;
            ss << f.rdbuf();
            salidas[size_t(e)].errores = ss.str();
        }
        return salidas;
    }

    fs::path home_;
    std::string conexion_;
    std::shared_ptr<engine::Server> server_;
    std::unique_ptr<kdmtest::FreshPgDatabase> base_;
};

TEST_P(Estaciones, FourStationsSavingAtOnceLoseNothingAndAgreeWithTheRebuild) {
    auto s = server_->connect();
    // Stock is read as text cast by the database, and later compared with the database's own cast
    // of the old value plus 600, so both sides use the same number format.
    const std::string kStock = "SELECT cast(nStockAl AS varchar(30)) FROM ArticuloAlmacen WHERE cCodAlmac = '06' AND cCodArtic = ";
    const std::string antes116 = uno(*s, kStock + "'000116'"), antes117 = uno(*s, kStock + "'000117'");
    const std::string documentos = "SELECT count(*) FROM MovAlmacen WHERE nTipMov = ";
    // nTipMov 1 counts receipts and 2 counts issues, matching the types the stations save with.
    const int ingresosAntes = std::stoi(uno(*s, documentos + "1")), salidasAntes = std::stoi(uno(*s, documentos + "2"));

    const std::vector<Salida> salidas = correr(conexion_);

    // A multiset keeps duplicate codes, so the check at 148 can see them.
    std::map<char, std::multiset<std::string>> dichos;  // 'I' receipts, 'S' issues
    std::vector<std::pair<std::string, std::string>> rangos;  // first and last receipt of each station
    for (int e = 0; e < kEstaciones; ++e) {
        const Salida& o = salidas[size_t(e)];
        if (o.lineas.size() >= 2) rangos.emplace_back(o.lineas.front().substr(2), o.lineas[o.lineas.size() - 2].substr(2));
        EXPECT_EQ(o.codigo, 0) << "station " << e << ": " << o.errores;
        EXPECT_EQ(o.lineas.size(), size_t(2 * kDocumentos)) << "station " << e << ": " << o.errores;
        // A valid line is the type letter, a space and a ten-character code.
        for (const std::string& l : o.lineas)
            if (l.size() == 12 && (l[0] == 'I' || l[0] == 'S')) dichos[l[0]].insert(l.substr(2));
            else ADD_FAILURE() << "station " << e << " printed: " << l;
    }
    // the stations really saved at the same time: their code ranges overlap
    int solapados = 0;
    // Each ordered pair is tested, so one overlapping pair adds 2. Codes are compared as strings,
    // which follows their order here because every code has the same length.
    for (size_t a = 0; a < rangos.size(); ++a)
        for (size_t b = 0; b < rangos.size(); ++b)
            if (a != b && rangos[a].first < rangos[b].second && rangos[b].first < rangos[a].second) ++solapados;
    EXPECT_GT(solapados, 0) << "the stations ran one after another";
    for (const auto& [tipo, codigos] : dichos) {
        const std::set<std::string> distintos(codigos.begin(), codigos.end());
        EXPECT_EQ(distintos.size(), codigos.size()) << tipo << ": a code was given twice";
        // Each document was saved with two lines, one per article, so each code must have exactly
        // "2" detail rows.
        const int tipMov = tipo == 'I' ? 1 : 2;
        for (const std::string& c : distintos)
            EXPECT_EQ(uno(*s, "SELECT count(*) FROM MovAlmacenD WHERE nTipMov = " + std::to_string(tipMov) +
                                  " AND cCodMovAl = '" + c + "'"),
                      "2")
                << tipo << " " << c;
    }
    // 4 stations × 100 documents = 400 new receipts, and likewise 400 new issues.
    EXPECT_EQ(std::stoi(uno(*s, documentos + "1")) - ingresosAntes, kEstaciones * kDocumentos);
    EXPECT_EQ(std::stoi(uno(*s, documentos + "2")) - salidasAntes, kEstaciones * kDocumentos);

    // station e received e+1 units and issued 1, kDocumentos times: 100 x (1+2+3+4-4) = 600 more
    EXPECT_EQ(uno(*s, kStock + "'000116'"), uno(*s, "SELECT cast(" + antes116 + " + 600 AS varchar(30))"));
    EXPECT_EQ(uno(*s, kStock + "'000117'"), uno(*s, "SELECT cast(" + antes117 + " + 600 AS varchar(30))"));

    // Each card's stock must equal the sum of receipts minus issues in its kardex rows; isnull
    // makes a card with no rows count as 0.
    EXPECT_EQ(uno(*s, "SELECT count(*) FROM ArticuloAlmacen aa WHERE aa.nStockAl <> isnull((SELECT sum(k.nQtdIngreso "
                      "- k.nQtdSalida) FROM Kardex k WHERE k.cCodArtic = aa.cCodArtic AND k.cCodAlmac = aa.cCodAlmac), 0)"),
              "0");

    const std::string kTarjetas = "SELECT cCodArtic, cCodAlmac, cast(nStockAl AS varchar(30)), cast(nCostoArt AS "
                                  "varchar(30)) FROM ArticuloAlmacen ORDER BY cCodArtic, cCodAlmac";
    // The order includes nIdKardex last so rows that tie on every other column still come out in a
    // fixed order, and the before and after lists can be compared line by line.
    const std::string kKardex =
        "SELECT cCodAlmac, cCodArtic, convert(varchar(23), dtFechaMov, 121), nTipMov, cCodMovAl, nNmtItmMv, "
        "nQtdIngreso, nQtdSalida, nCostoUnit, nCostoPromedio, nStockSaldo, nValorSaldo FROM Kardex "
        "ORDER BY cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, nIdKardex";
    const auto tarjetas = filas(*s, kTarjetas), kardex = filas(*s, kKardex);
    // The rebuild runs inside a transaction and is rolled back, so the database is left as the
    // stations saved it; the after-rebuild rows are read before the rollback.
    s->beginTransaction();
    s->execute("EXEC usp_Procesa_Kardex 0, '', '', '', ''");
    const auto tarjetasDespues = filas(*s, kTarjetas), kardexDespues = filas(*s, kKardex);
    s->rollback();
    EXPECT_EQ(tarjetasDespues, tarjetas);
    EXPECT_EQ(kardexDespues, kardex);
}

// Instances are named Archivo and Postgres; Postgres is skipped when no server is configured.
INSTANTIATE_TEST_SUITE_P(Destinos, Estaciones, ::testing::Values(Destino::Archivo, Destino::Postgres),
                         [](const auto& info) { return info.param == Destino::Archivo ? "Archivo" : "Postgres"; });

}  // namespace
