// kordalmen-db: creates application folders (empty or with demo data) and
// opens a T-SQL shell on their databases.
#include "kardex_admin.h"
#include "demo/demo.h"
#include "schema/appfolder.h"
#include "schema/datasource.h"
#include "schema/schema.h"
#include "engine/shell.h"
#include "procedures/procedures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kRefused = 2;

const char* const kUsage =
    "uso: kordalmen-db [--home CARPETA] ORDEN [opciones]\n"
    "  init --admin-password CLAVE [--admin-user USUARIO]\n"
    "        crea la carpeta de la aplicación: QAV.cfg, Temp/ y las dos bases de datos\n"
    "        (CLAVE \"-\" la lee de la entrada estándar)\n"
    "  demo [--scale small|large]\n"
    "        crea la carpeta con datos de demostración e imprime los usuarios de prueba\n"
    "  sql [--client] [-Q \"lote\"]\n"
    "        abre un intérprete T-SQL (lotes separados por GO) en la base principal,\n"
    "        o en la de tarjetas de clientes con --client\n"
    "  init, demo y sql admiten --server pg:SERVIDOR[:PUERTO] --catalog BASE [--user USUARIO]:\n"
    "        la base principal en PostgreSQL; init y demo la llenan (debe existir y estar vacía)\n"
    "        y la anotan en QAV.cfg; la contraseña la da libpq (~/.pgpass, peer)\n"
    "  kardex --rebuild [--dry-run] [--almacen X] [--articulo Y]\n"
    "        reconstruye kardex, costos promedio y stocks (todo, o un almacén y/o artículo);\n"
    "        con --dry-run muestra qué saldos cambiarían (antes -> después) sin escribir\n"
    "  kardex --trueups [--almacen X] [--articulo Y]\n"
    "        lista las filas de ajuste del costo provisional de stock negativo\n"
    "  consumption --from AAAAMMDD --to AAAAMMDD --almacen X\n"
    "        consumo teórico (ventas registradas, por receta) frente al real (saldo inicial\n"
    "        + ingresos - transferencias - inventario final) por artículo, mayor diferencia primero\n"
    "  close-period --until AAAAMMDD [--force]\n"
    "        cierra el kardex hasta ese día; antes imprime la lista de verificación y\n"
    "        rechaza el cierre si algo falla, salvo con --force\n"
    "  --version\n"
    "        imprime la versión del programa\n"
    "Sin --home se usa KORDALMEN_HOME o la carpeta del programa; instalado en /usr,\n"
    "~/.local/share/kordalmen.\n";

std::string programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

struct Args {
    std::string home;
    std::string command;
    std::vector<std::string> rest;
};

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (a.command.empty() && s == "--home") {
            if (++i >= argc) return false;
            a.home = argv[i];
        } else if (a.command.empty()) {
            a.command = s;
        } else {
            a.rest.push_back(s);
        }
    }
    if (a.home.empty()) {
        const char* env = std::getenv("KORDALMEN_HOME");
        a.home = env && *env ? env : engine::defaultApplicationFolder(programFolder());
    }
    return !a.command.empty();
}

// Value of "--name value" in rest; false when absent, error when the value is missing.
bool option(const std::vector<std::string>& rest, const std::string& name, std::string& value) {
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == name) {
            if (i + 1 >= rest.size()) throw std::invalid_argument("falta el valor de " + name);
            value = rest[i + 1];
            return true;
        }
    return false;
}

bool flag(const std::vector<std::string>& rest, const std::string& name) {
    for (const std::string& s : rest)
        if (s == name) return true;
    return false;
}

// The PostgreSQL main database of --server/--catalog/--user; false without --server.
bool postgresMain(const Args& a, engine::PostgresMain& pg) {
    std::string server;
    if (!option(a.rest, "--server", server)) return false;
    pg.source = engine::DataSource::parse(server);
    if (pg.source.kind != engine::DataSource::Kind::Postgres)
        throw std::invalid_argument("--server admite pg:SERVIDOR[:PUERTO], no '" + server + "'");
    if (!pg.source.problem.empty()) throw std::invalid_argument("--server " + server + ": " + pg.source.problem);
    if (!option(a.rest, "--catalog", pg.database) || pg.database.empty())
        throw std::invalid_argument("falta --catalog: el nombre de la base de datos en " + pg.source.display());
    option(a.rest, "--user", pg.user);
    return true;
}

int init(const Args& a) {
    std::string password, user = "ADMIN";
    if (!option(a.rest, "--admin-password", password)) {
        std::fprintf(stderr, "kordalmen-db init: falta --admin-password (no hay contraseña predeterminada)\n");
        return kRefused;
    }
    if (password == "-" && !std::getline(std::cin, password)) password.clear();
    option(a.rest, "--admin-user", user);
    engine::PostgresMain pg;
    const bool onServer = postgresMain(a, pg);
    engine::initApplicationFolder(a.home, user, password, {}, onServer ? &pg : nullptr);
    std::printf("Carpeta de la aplicación creada en %s\n", a.home.c_str());
    if (onServer)
        std::printf("Base principal: %s en %s\n", pg.database.c_str(), pg.source.display().c_str());
    std::printf("Administrador: %s\n", user.c_str());
    return 0;
}

int demo(const Args& a) {
    std::string scaleText = "small";
    option(a.rest, "--scale", scaleText);
    if (scaleText != "small" && scaleText != "large") {
        std::fprintf(stderr, "kordalmen-db demo: --scale admite small o large\n");
        return kRefused;
    }
    const auto scale = scaleText == "large" ? engine::demo::Scale::Large : engine::demo::Scale::Small;
    engine::PostgresMain pg;
    const bool onServer = postgresMain(a, pg);
    const auto started = std::chrono::steady_clock::now();
    const engine::demo::DemoLogin admin = engine::demo::demoAdministrator();
    engine::demo::DemoSummary summary;
    // the demo data goes in before the folder is put in place: no half-filled folder is ever seen
    engine::initApplicationFolder(a.home, admin.login, admin.password, [&](const std::string& folder) {
        auto mainDb = onServer ? engine::openPostgresApplicationDatabase(pg.conninfo(), engine::Database::Main)
                               : engine::openApplicationDatabase(
                                     engine::embeddedDatabasePath(folder, engine::kMainCatalogue), engine::Database::Main);
        auto cardsDb = engine::openApplicationDatabase(
            engine::embeddedDatabasePath(folder, engine::kCardsCatalogue), engine::Database::ClientCard);
        auto mainSession = mainDb->connect();
        auto cardsSession = cardsDb->connect();
        summary = engine::demo::fillDemo(*mainSession, *cardsSession, scale, [&](const std::string& paso) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "[%6.1f s] %s\n", t, paso.c_str());
        });
    }, onServer ? &pg : nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("Carpeta de demostración creada en %s (escala %s, %.1f s): %d artículos, %d proveedores, "
                "%d clientes con tarjeta.\n",
                a.home.c_str(), scaleText.c_str(), seconds, summary.articles, summary.suppliers, summary.clients);
    std::printf("Usuarios de demostración (usuario / contraseña / perfil):\n");
    for (const auto& l : summary.logins)
        std::printf("  %-10s %-14s %s\n", l.login.c_str(), l.password.c_str(), l.role.c_str());
    return 0;
}

// Opens the main database (or the client-card one) of the folder's QAV.cfg;
// null after printing why when the folder cannot be used.
std::unique_ptr<engine::Session> openFolder(const Args& a, bool client, std::shared_ptr<engine::Server>& server) {
    const std::string cfg = (std::filesystem::path(a.home) / "QAV.cfg").string();
    if (!std::filesystem::exists(cfg)) {
        std::fprintf(stderr, "kordalmen-db %s: %s no existe; cree la carpeta con init o demo\n", a.command.c_str(),
                     cfg.c_str());
        return nullptr;
    }
    const char* section = client ? "CLIENTE" : "INICIO";
    const std::string source = engine::readIniValue(cfg, section, client ? "ServidorSQL" : "DataServer");
    const std::string catalogue = engine::readIniValue(cfg, section, client ? "BaseDatosSQL" : "DataBase");
    const engine::Database which = client ? engine::Database::ClientCard : engine::Database::Main;
    const engine::DataSource target = engine::DataSource::parse(source);
    if (target.kind == engine::DataSource::Kind::Postgres && target.problem.empty()) {
        const std::string user = engine::readIniValue(cfg, section, client ? "UserSQL" : "UserName");
        const std::string password = engine::readIniValue(cfg, section, client ? "PwdUserSQL" : "PassWord");
        server = engine::openPostgresApplicationDatabase(engine::postgresConninfo(target, catalogue, user, password),
                                                         which);
        return server->connect();
    }
    if (target.kind != engine::DataSource::Kind::Embedded) {
        std::fprintf(stderr, "kordalmen-db %s: el origen de datos '%s' no es el motor embebido %s ni pg:SERVIDOR%s%s\n",
                     a.command.c_str(), source.c_str(), engine::kEmbeddedDataSource,
                     target.problem.empty() ? "" : ": ", target.problem.c_str());
        return nullptr;
    }
    server = engine::openApplicationDatabase(engine::embeddedDatabasePath(a.home, catalogue), which);
    return server->connect();
}

int sql(const Args& a) {
    const bool client = flag(a.rest, "--client");
    std::string batch;
    const bool oneBatch = option(a.rest, "-Q", batch);
    std::shared_ptr<engine::Server> server;
    std::unique_ptr<engine::Session> session;
    engine::PostgresMain pg;
    if (postgresMain(a, pg)) {
        server = engine::openPostgresApplicationDatabase(pg.conninfo(), engine::Database::Main);
        session = server->connect();
    } else {
        session = openFolder(a, client, server);
    }
    if (!session) return kRefused;
    if (oneBatch) return engine::runShell(*session, batch, std::cout, std::cerr);
    return engine::runShell(*session, std::cin, std::cout, std::cerr);
}

int kardex(const Args& a) {
    const bool rebuild = flag(a.rest, "--rebuild"), trueups = flag(a.rest, "--trueups");
    if (rebuild == trueups) {
        std::fprintf(stderr, "kordalmen-db kardex: indique --rebuild o --trueups\n");
        return kRefused;
    }
    kdmtools::SeleccionKardex sel;
    option(a.rest, "--almacen", sel.almacen);
    option(a.rest, "--articulo", sel.articulo);
    std::shared_ptr<engine::Server> server;
    auto session = openFolder(a, false, server);
    if (!session) return kRefused;
    if (const std::string problema = kdmtools::seleccionInvalida(*session, sel); !problema.empty()) {
        std::fprintf(stderr, "kordalmen-db kardex: %s\n", problema.c_str());
        return kRefused;
    }
    if (trueups) {
        kdmtools::listarAjustes(*session, sel, std::cout);
        return 0;
    }
    kdmtools::reconstruirKardex(*session, sel, flag(a.rest, "--dry-run"), std::cout);
    return 0;
}

int consumption(const Args& a) {
    std::string desde, hasta, almacen;
    if (!option(a.rest, "--from", desde) || !option(a.rest, "--to", hasta) || !option(a.rest, "--almacen", almacen)) {
        std::fprintf(stderr, "kordalmen-db consumption: indique --from AAAAMMDD --to AAAAMMDD --almacen X\n");
        return kRefused;
    }
    std::shared_ptr<engine::Server> server;
    auto session = openFolder(a, false, server);
    if (!session) return kRefused;
    kdmtools::listarConsumo(*session, desde, hasta, almacen, std::cout);
    return 0;
}

int closePeriod(const Args& a) {
    std::string hasta;
    if (!option(a.rest, "--until", hasta) || hasta.size() != 8 ||
        hasta.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "kordalmen-db close-period: indique --until AAAAMMDD\n");
        return kRefused;
    }
    std::shared_ptr<engine::Server> server;
    auto session = openFolder(a, false, server);
    if (!session) return kRefused;
    return kdmtools::cerrarPeriodo(*session, hasta, flag(a.rest, "--force"), std::cout) ? 0 : kRefused;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--version") {
        std::printf("kordalmen-db %s\n", KDM_VERSION);
        return 0;
    }
    engine::registerAllProcedures();
    Args a;
    if (!parse(argc, argv, a)) {
        std::fputs(kUsage, stderr);
        return kRefused;
    }
    try {
        if (a.command == "init") return init(a);
        if (a.command == "demo") return demo(a);
        if (a.command == "sql") return sql(a);
        if (a.command == "kardex") return kardex(a);
        if (a.command == "close-period") return closePeriod(a);
        if (a.command == "consumption") return consumption(a);
        std::fprintf(stderr, "kordalmen-db: orden desconocida '%s'\n%s", a.command.c_str(), kUsage);
        return kRefused;
    } catch (const engine::AppFolderError& e) {
        std::fprintf(stderr, "kordalmen-db %s: %s\n", a.command.c_str(), e.what());
        return kRefused;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "kordalmen-db %s: %s\n", a.command.c_str(), e.what());
        return kRefused;
    } catch (const engine::SqlError& e) {
        std::fprintf(stderr, "kordalmen-db %s: Msg %d, Level %d: %s\n", a.command.c_str(), e.number(), e.severity(), e.what());
        return kFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kordalmen-db %s: %s\n", a.command.c_str(), e.what());
        return kFailed;
    }
}
