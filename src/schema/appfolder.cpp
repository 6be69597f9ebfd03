#include "appfolder.h"
#include "datasource.h"

#include "password.h"
#include "schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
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

// Creates a file readable by its owner only, on disk before it returns; fails if it exists.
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
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw AppFolderError("No se puede escribir " + path + ": " + std::strerror(errno));
}

// Creates a directory for its owner only (0700), whatever the umask.
void createPrivateDir(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0)
        throw AppFolderError("No se puede crear " + path.string() + ": " + std::strerror(errno));
}

// Puts a directory's entries (new names, renames) on disk.
void syncDir(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void renameOrThrow(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw AppFolderError("No se puede mover " + from.string() + " a " + to.string() + ": " +
                             std::strerror(errno));
}

// A new folder is built in a private directory (mode 0700) and moved into place
// when complete. Beside the target when the target is missing or empty: one
// rename then makes it appear whole. Inside the target when it already holds
// other files: the pieces move in one by one, QAV.cfg last, and a building
// directory still holding QAV.cfg marks an interrupted move.
constexpr const char* kInsideMark = ".kordalmen-init-";

std::string besideMark(const fs::path& home) { return "." + home.filename().string() + ".kordalmen-init-"; }

fs::path makeBuildDir(const fs::path& where, const std::string& mark) {
    std::string pattern = (where / (mark + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw AppFolderError("No se puede crear una carpeta en " + where.string() + ": " + std::strerror(errno));
    return pattern;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string qavContent(const std::string& home, const PostgresMain* pg) {
    std::string s;
    auto line = [&](const std::string& l) { s += l + "\n"; };
    line("[INICIO]");
    line("UserName=" + (pg ? pg->user : std::string(kEmbeddedLogin)));
    line("PassWord=");  // a server's password is left to libpq (~/.pgpass, peer)
    line("DataBase=" + (pg ? pg->database : std::string(kMainCatalogue)));
    line("DataServer=" + (pg ? pg->source.display() : std::string(kEmbeddedDataSource)));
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
    fillNewDatabase(*Server::open(path, options), which, adminLogin, adminPassword);
}

constexpr const char* kConfigFile = "QAV.cfg";

// The database files of a folder, by name.
std::array<std::string, 2> databaseFiles() {
    return {fs::path(embeddedDatabasePath("", kMainCatalogue)).filename().string(),
            fs::path(embeddedDatabasePath("", kCardsCatalogue)).filename().string()};
}

// Undoes a build inside home that did not finish: when its QAV.cfg had not
// moved yet, the database files already moved out of it are taken back out of
// home; then the build directory goes.
void dropInterruptedBuild(const fs::path& home, const fs::path& build) {
    std::error_code ec;
    if (fs::exists(build / kConfigFile, ec) && !fs::exists(home / kConfigFile, ec)) {
        for (const std::string& name : databaseFiles())
            if (!fs::exists(build / name, ec)) removeDatabaseFiles((home / name).string());
        if (!fs::exists(build / "Temp", ec) && fs::is_empty(home / "Temp", ec)) fs::remove(home / "Temp", ec);
    }
    fs::remove_all(build, ec);
}

void dropInterruptedBuilds(const fs::path& home) {
    std::error_code ec;
    std::vector<fs::path> builds;
    for (const auto& entry : fs::directory_iterator(home, ec))
        if (startsWith(entry.path().filename().string(), kInsideMark)) builds.push_back(entry.path());
    for (const fs::path& b : builds) dropInterruptedBuild(home, b);
}

// A build beside home left by a killed init never became home: it only goes.
void dropBuildsBeside(const fs::path& home) {
    std::error_code ec;
    std::vector<fs::path> builds;
    for (const auto& entry : fs::directory_iterator(home.parent_path(), ec))
        if (startsWith(entry.path().filename().string(), besideMark(home))) builds.push_back(entry.path());
    for (const fs::path& b : builds) fs::remove_all(b, ec);
}

}  // namespace

bool isEmbeddedDataSource(std::string_view dataSource) {
    return sameName(trim(dataSource), kEmbeddedDataSource);
}

std::string embeddedDatabasePath(const std::string& home, const std::string& catalogue) {
    return (fs::path(home) / (trim(catalogue) + ".db")).string();
}

void initApplicationFolder(const std::string& home, const std::string& adminLogin,
                           const std::string& adminPassword, const FolderFiller& fill, const PostgresMain* pg) {
    if (home.empty()) throw AppFolderError("Falta la carpeta de la aplicación (--home DIR).");
    if (trim(adminLogin).empty()) throw AppFolderError("Falta el usuario administrador.");
    if (adminPassword.empty())
        throw AppFolderError("Falta la contraseña del administrador (--admin-password).");
    if (adminLogin.size() > 15) throw AppFolderError("El usuario administrador admite hasta 15 caracteres.");
    const std::string problem = passwordProblem(adminPassword, adminLogin);
    if (!problem.empty()) throw AppFolderError(problem);

    std::error_code ec;
    fs::path absHome = fs::absolute(home, ec).lexically_normal();
    if (absHome.filename().empty()) absHome = absHome.parent_path();  // "app/" names the folder app
    const fs::path parent = absHome.parent_path();
    if (fs::is_directory(absHome, ec)) dropInterruptedBuilds(absHome);
    const auto databases = databaseFiles();
    for (const std::string& name : {std::string(kConfigFile), databases[0], databases[1]})
        if (fs::exists(absHome / name, ec))
            throw AppFolderError("La carpeta " + absHome.string() + " ya es una carpeta de aplicación (" + name +
                                 " existe); no se sobrescribe.");
    fs::create_directories(parent);
    dropBuildsBeside(absHome);

    const bool whole = !fs::exists(absHome, ec) || fs::is_empty(absHome, ec);
    const fs::path build = whole ? makeBuildDir(parent, besideMark(absHome)) : makeBuildDir(absHome, kInsideMark);
    try {
        createPrivateDir(build / "Temp");
        if (pg)
            createPostgresApplicationDatabase(pg->conninfo(), Database::Main, trim(adminLogin), adminPassword);
        else
            createDatabase(embeddedDatabasePath(build.string(), kMainCatalogue), Database::Main, trim(adminLogin),
                           adminPassword);
        createDatabase(embeddedDatabasePath(build.string(), kCardsCatalogue), Database::ClientCard, "", "");
        if (fill) fill(build.string());
        createPrivateFile((build / kConfigFile).string(), qavContent(absHome.string(), pg));
        syncDir(build);
        if (whole) {
            renameOrThrow(build, absHome);  // replaces an empty directory
            syncDir(parent);
            return;
        }
        std::vector<std::string> names;  // read whole before moving: a directory changing under its reader
        for (const auto& entry : fs::directory_iterator(build)) names.push_back(entry.path().filename().string());
        for (const std::string& name : names) {
            if (name == kConfigFile) continue;
            if (name == "Temp" && fs::exists(absHome / "Temp", ec)) continue;  // the user's own Temp stays
            renameOrThrow(build / name, absHome / name);
        }
        renameOrThrow(build / kConfigFile, absHome / kConfigFile);
        syncDir(absHome);
        fs::remove_all(build, ec);
    } catch (...) {
        if (whole)
            fs::remove_all(build, ec);
        else
            dropInterruptedBuild(absHome, build);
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

std::string defaultApplicationFolder(const std::string& programFolder) {
    std::error_code ec;
    const bool installed = programFolder.rfind("/usr/", 0) == 0;
    if (!installed || fs::exists(fs::path(programFolder) / "QAV.cfg", ec)) return programFolder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "kordalmen").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "kordalmen").string();
    return programFolder;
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
