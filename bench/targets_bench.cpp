// The two targets side by side, in one run: the demo folder (small scale) with
// its main database in the embedded file and, when KDM_PG_CONNINFO names a
// PostgreSQL server, in a fresh database there. On each, the same calls:
//  - a cached statement: one article by key through Session::execute;
//  - one page of 50 of the article list (ZTKListadoArticulo form 0), the first
//    page (counted) and the last page (sent with the count the list holds);
//  - a new 100-line goods receipt saved through the receipt window's client
//    path (its rules, the db layer, the server keeping stock and kardex);
//  - a kardex rebuild of warehouse 01 (usp_Procesa_Kardex 1);
//  - a large SELECT: every kardex row read into values.
// Prints the median and 95th percentile of each, in milliseconds, one column
// pair per target, with the machine's load (/proc/loadavg) before and after.
#include "receipt_document.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "core/seams.h"
#include "procedures/procedures.h"
#include "schema/datasource.h"
#include "support/demo_folder.h"
#include "support/pg_database.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

namespace {

using almacen::CabeceraMovimiento;
using almacen::FilaIngreso;
using engine::Decimal;
using engine::Value;
using Reloj = std::chrono::steady_clock;

constexpr int kLineas = 100;

// One target: its application folder, server, session and client connection text.
struct Destino {
    std::string nombre;
    QTemporaryDir home;
    std::unique_ptr<kdmtest::FreshPgDatabase> base;   // PostgreSQL only
    std::shared_ptr<engine::Server> server;
    std::unique_ptr<engine::Session> s;
    QString conexion;
    std::vector<std::string> articulos;               // every article code, for the keyed reads
    std::vector<FilaIngreso> filas;                   // the receipt's 100 lines
    int64_t registros = 0;                            // the list's count
    std::map<std::string, std::vector<double>> ms;    // measure -> samples
};

const char* const kMedidas[] = {"cached statement", "list page 1", "list last page", "receipt 100 lines",
                                "kardex rebuild 01", "large SELECT"};

std::string cargaMaquina() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

double percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = size_t(p * double(v.size()) + 0.999999);
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

std::string texto(const Value& v) { return v.asText(); }

// The demo folder on the target; the server the measures use and the client's text.
void preparar(Destino& d, bool postgres) {
    const std::string home = d.home.path().toStdString();
    if (!postgres) {
        CrearCarpetaDemo(home);
        d.server = engine::openApplicationDatabase(engine::embeddedDatabasePath(home, engine::kMainCatalogue),
                                                   engine::Database::Main);
        d.conexion = QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=Kordalmen;"
                                    "Data Source=(embedded)");
    } else {
        d.base = std::make_unique<kdmtest::FreshPgDatabase>("kdm_targets");
        engine::PostgresMain pg{engine::DataSource::parse(kdmtest::pgDataSource()), d.base->name(), kdmtest::pgUser()};
        const auto login = engine::demo::demoAdministrator();
        engine::initApplicationFolder(home, login.login, login.password, {}, &pg);
        d.server = engine::openPostgresApplicationDatabase(pg.conninfo(), engine::Database::Main);
        auto cards = engine::openApplicationDatabase(engine::embeddedDatabasePath(home, engine::kCardsCatalogue),
                                                     engine::Database::ClientCard);
        engine::demo::fillDemo(*d.server->connect(), *cards->connect(), engine::demo::Scale::Small);
        d.conexion = QString::fromStdString("Provider=SQLOLEDB.1;User ID=" + pg.user +
                                            ";Password=;Initial Catalog=" + pg.database +
                                            ";Data Source=" + pg.source.display());
    }
    d.s = d.server->connect();
    const engine::BatchResult codigos = d.s->execute("SELECT cCodArtic FROM Articulo ORDER BY cCodArtic");
    for (const auto& r : codigos.resultSets.at(0).rows) d.articulos.push_back(texto(r[0]));
    // 100 articles (stock-kept first), received in their stock unit at a price with IGV
    const auto filas = d.s->execute("SELECT TOP 100 cCodArtic, cUndSalida FROM Articulo WHERE cUndSalida IS NOT NULL "
                                    "ORDER BY bSwCtrlStck DESC, cCodArtic").resultSets.at(0).rows;
    for (size_t i = 0; i < filas.size(); ++i) {
        FilaIngreso f;
        f.l.item = int(i) + 1;
        f.l.articulo = QString::fromStdString(texto(filas[i][0])).trimmed();
        f.l.unidad = f.l.unidadEquiv = QString::fromStdString(texto(filas[i][1])).trimmed();
        f.l.cantidad = Decimal::fromInt(3 + int(i) % 7);
        f.l.precio = *Decimal::parse(std::to_string(2 + i % 13) + ".36");
        f.equivalencia = Decimal::fromInt(1);
        d.filas.push_back(f);
    }
    if (d.filas.size() != size_t(kLineas))
        throw std::runtime_error(d.nombre + ": the demo has " + std::to_string(d.filas.size()) + " articles to receive");
}

constexpr const char* kLista = "Exec ZTKListadoArticulo 0, '', '', NULL, NULL, NULL, '', '', '', '0', '', '', '', "
                               "'cCodCatal', ";

// The measured calls; each returns what it read, so a target that answers
// differently is seen.
std::map<std::string, std::function<size_t(Destino&, int)>> llamadas() {
    return {
        {"cached statement",
         [](Destino& d, int i) {
             const auto r = d.s->execute("SELECT cCodArtic, vDscartic, cUndSalida FROM Articulo WHERE cCodArtic = @a",
                                         {{"@a", Value(d.articulos[size_t(i) % d.articulos.size()])}});
             return r.resultSets.at(0).rows.size();
         }},
        {"list page 1",
         [](Destino& d, int) {
             const auto r = d.s->execute(std::string(kLista) + "1, 50");
             const auto& filas = r.resultSets.at(0).rows;
             d.registros = filas.empty() ? 0 : filas[0].back().asInt();
             return filas.size();
         }},
        {"list last page",
         [](Destino& d, int) {
             const int64_t ultima = std::max<int64_t>(1, (d.registros + 49) / 50);
             return d.s->execute(std::string(kLista) + std::to_string(ultima) + ", 50, " + std::to_string(d.registros))
                 .resultSets.at(0).rows.size();
         }},
        {"receipt 100 lines",
         [](Destino& d, int) {
             std::vector<almacen::LineaMovimiento> ls;
             const CabeceraMovimiento c = cabeceraIngreso(d.filas, ls);
             const QString codigo = almacen::guardarIngreso(gcnBD, 0, c, ls, {}, [] { return SiguienteCodigo(3); });
             return size_t(codigo.isEmpty() ? 0 : ls.size());
         }},
        {"kardex rebuild 01",
         [](Destino& d, int) {
             d.s->call("usp_Procesa_Kardex", {1, "01", "", "", "", Value()});
             return size_t(1);
         }},
        {"large SELECT",
         [](Destino& d, int) {
             return d.s->execute("SELECT cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, nQtdIngreso, "
                                 "nQtdSalida, nCostoUnit, nCostoPromedio, nStockSaldo, nValorSaldo FROM Kardex")
                 .resultSets.at(0).rows.size();
         }},
    };
}

const std::map<std::string, int> kVeces = {{"cached statement", 2000}, {"list page 1", 40},
                                           {"list last page", 40},      {"receipt 100 lines", 20},
                                           {"kardex rebuild 01", 10},   {"large SELECT", 20}};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    engine::registerAllProcedures();
    int cajas = 0;
    seams::setMessageHandler([&cajas](const MsgRequest& m) {
        ++cajas;
        std::fprintf(stderr, "message box: %s\n", qPrintable(m.text));
        return MsgAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    const std::string cargaAntes = cargaMaquina();

    std::vector<std::unique_ptr<Destino>> destinos;
    destinos.push_back(std::make_unique<Destino>());
    destinos.back()->nombre = "embedded";
    if (kdmtest::pgConninfo()) {
        destinos.push_back(std::make_unique<Destino>());
        destinos.back()->nombre = "postgresql";
    } else {
        std::printf("KDM_PG_CONNINFO is not set: no PostgreSQL server, only the embedded column is measured.\n");
    }
    const auto fns = llamadas();
    std::map<std::string, std::map<std::string, size_t>> leidas;   // measure -> target -> rows of its last call
    for (auto& dp : destinos) {
        Destino& d = *dp;
        const auto t0 = Reloj::now();
        try {
            preparar(d, d.nombre == "postgresql");
        } catch (const std::exception& e) {
            std::printf("%s: the demo data could not be made: %s\n", d.nombre.c_str(), e.what());
            d.s.reset();
            continue;
        }
        std::printf("%s: demo data ready in %.1f s\n", d.nombre.c_str(),
                    std::chrono::duration<double>(Reloj::now() - t0).count());
        for (const char* medida : kMedidas) {
            const auto& fn = fns.at(medida);
            auto* b = benchmark::RegisterBenchmark((d.nombre + "/" + medida).c_str(), [&d, medida, &fn, &leidas](
                                                                                          benchmark::State& st) {
                // the client's connection (the receipt's path) goes to this target
                if (gcnBD.ConnectionString() != d.conexion || !gcnBD.isOpen()) {
                    clsDBAdmin::CerrarBD(gcnBD);
                    db::setApplicationFolder(d.home.path());
                    if (!clsDBAdmin::AbrirBD(gcnBD, d.conexion)) st.SkipWithError("the client could not connect");
                }
                int i = 0;
                for (auto _ : st) {
                    const auto a = Reloj::now();
                    const size_t n = fn(d, i++);
                    const double t = std::chrono::duration<double, std::milli>(Reloj::now() - a).count();
                    d.ms[medida].push_back(t);
                    st.SetIterationTime(t / 1000);
                    leidas[medida][d.nombre] = n;
                }
            });
            b->Iterations(kVeces.at(medida))->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    clsDBAdmin::CerrarBD(gcnBD);
    const std::string cargaDespues = cargaMaquina();

    std::printf("\nthe two targets, same calls, same demo data (milliseconds: median / 95th percentile)\n");
    std::printf("%-20s %8s", "measure", "rows");
    for (const auto& d : destinos) std::printf(" %12s p50 %8s", d->nombre.c_str(), "p95");
    std::printf("\n");
    for (const char* medida : kMedidas) {
        std::string filas;
        for (const auto& d : destinos)
            if (leidas[medida].count(d->nombre)) filas += (filas.empty() ? "" : "/") + std::to_string(leidas[medida][d->nombre]);
        std::printf("%-20s %8s", medida, filas.c_str());
        for (const auto& d : destinos) {
            const auto it = d->ms.find(medida);
            if (it == d->ms.end()) std::printf(" %16s %8s", "-", "-");
            else std::printf(" %16.3f %8.3f", percentil(it->second, 0.5), percentil(it->second, 0.95));
        }
        std::printf("\n");
    }
    std::printf("load average (1, 5, 15 min): %s before, %s after; message boxes: %d\n", cargaAntes.c_str(),
                cargaDespues.c_str(), cajas);
    benchmark::Shutdown();
    return 0;
}
