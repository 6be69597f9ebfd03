#include "appfolder.h"

#include "schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Creates an empty file readable by its owner only; fails if it exists.
void createPrivateFile(const std::string& path, const std::string& content) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) throw AppFolderError("No se puede crear " + path + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw AppFolderError("No se puede escribir " + path + ": " + std::strerror(errno));
        }
        done += size_t(n);
    }
    if (::close(fd) != 0) throw AppFolderError("No se puede escribir " + path + ": " + std::strerror(errno));
}

std::string qavContent(const std::string& home) {
    std::string s;
    auto line = [&](const std::string& l) { s += l + "\n"; };
    line("[INICIO]");
    line(std::string("UserName=") + kEmbeddedLogin);
    line("PassWord=");
    line(std::string("DataBase=") + kMainCatalogue);
    line(std::string("DataServer=") + kEmbeddedDataSource);
    line("RutaBDCliente=" + home);
    line("[CLIENTE]");
    line(std::string("UserSQL=") + kEmbeddedLogin);
    line("PwdUserSQL=");
    line(std::string("BaseDatosSQL=") + kCardsCatalogue);
    line(std::string("ServidorSQL=") + kEmbeddedDataSource);
    line("IdionaSQLServer=Español");
    return s;
}

void removeDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

void createDatabase(const std::string& path, Database which, const std::string& adminLogin,
                    const std::string& adminPassword) {
    createPrivateFile(path, "");  // SQLite takes an empty file as an empty database
    OpenOptions options;
    options.create = true;
    options.database = which;
    auto server = Server::open(path, options);
    auto session = server->connect();
    createSchema(*session, which);
    if (which == Database::Main) createAdministrator(*session, adminLogin, adminPassword);
}

}  // namespace

bool isEmbeddedDataSource(std::string_view dataSource) {
    return sameName(trim(dataSource), kEmbeddedDataSource);
}

std::string embeddedDatabasePath(const std::string& home, const std::string& catalogue) {
    return (fs::path(home) / (trim(catalogue) + ".db")).string();
}

void initApplicationFolder(const std::string& home, const std::string& adminLogin,
                           const std::string& adminPassword) {
    if (home.empty()) throw AppFolderError("Falta la carpeta de la aplicación (--home DIR).");
    if (trim(adminLogin).empty()) throw AppFolderError("Falta el usuario administrador.");
    if (adminPassword.empty())
        throw AppFolderError("Falta la contraseña del administrador (--admin-password).");
    if (adminLogin.size() > 15) throw AppFolderError("El usuario administrador admite hasta 15 caracteres.");

    std::error_code ec;
    const std::string absHome = fs::absolute(home, ec).lexically_normal().string();
    const std::string cfg = (fs::path(absHome) / "QAV.cfg").string();
    const std::string mainDb = embeddedDatabasePath(absHome, kMainCatalogue);
    const std::string cardsDb = embeddedDatabasePath(absHome, kCardsCatalogue);
    for (const std::string& p : {cfg, mainDb, cardsDb})
        if (fs::exists(p, ec))
            throw AppFolderError("La carpeta " + absHome + " ya es una carpeta de aplicación (" +
                                 fs::path(p).filename().string() + " existe); no se sobrescribe.");

    const bool homeExisted = fs::exists(absHome, ec);
    const bool tempExisted = fs::exists(fs::path(absHome) / "Temp", ec);
    std::vector<std::string> made;
    try {
        fs::create_directories(fs::path(absHome) / "Temp");
        made.push_back(mainDb);
        createDatabase(mainDb, Database::Main, trim(adminLogin), adminPassword);
        made.push_back(cardsDb);
        createDatabase(cardsDb, Database::ClientCard, "", "");
        made.push_back(cfg);
        createPrivateFile(cfg, qavContent(absHome));
    } catch (...) {
        for (const std::string& p : made) removeDatabaseFiles(p);
        if (!tempExisted) fs::remove(fs::path(absHome) / "Temp", ec);
        if (!homeExisted) fs::remove(absHome, ec);
        throw;
    }
}

void removeApplicationFolder(const std::string& home) {
    std::error_code ec;
    const fs::path dir = fs::absolute(home, ec).lexically_normal();
    removeDatabaseFiles(embeddedDatabasePath(dir.string(), kMainCatalogue));
    removeDatabaseFiles(embeddedDatabasePath(dir.string(), kCardsCatalogue));
    fs::remove(dir / "QAV.cfg", ec);
    if (fs::is_empty(dir / "Temp", ec)) fs::remove(dir / "Temp", ec);
    if (fs::is_empty(dir, ec)) fs::remove(dir, ec);
}

std::shared_ptr<Server> openApplicationDatabase(const std::string& path, Database which) {
    std::error_code ec;
    if (!fs::exists(path, ec)) throw SqlError(50000, "No existe la base de datos " + path + ".");
    OpenOptions options;
    options.database = which;
    auto server = Server::open(path, options);
    auto session = server->connect();
    ensureSchema(*session, which);
    return server;
}

std::string readIniValue(const std::string& file, std::string_view section, std::string_view key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[') {
            size_t close = t.find(']');
            inSection = close != std::string::npos && sameName(trim(t.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        size_t eq = t.find('=');
        if (eq != std::string::npos && sameName(trim(t.substr(0, eq)), key)) return trim(t.substr(eq + 1));
    }
    return "";
}

}  // namespace engine
