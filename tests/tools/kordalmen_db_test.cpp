// kordalmen-db and the application folder: init, its refusals, the demo data
// set and its logins.
#include "support/corpus_reader.h"
#include "tool_run.h"
#include "support/pg_database.h"
#include "demo/demo.h"
#include "schema/appfolder.h"
#include "schema/schema.h"
#include "schema/password.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using engine::Database;
using engine::Value;

// Each instance owns a fresh, uniquely named directory under /tmp made by mkdtemp, and the
// destructor deletes it with everything inside, so every test works in its own sandbox and leaves
// nothing behind.
class TempDir {
public:
    TempDir() {
        // The template must be a writable char array because mkdtemp overwrites the six X
        // characters in place with the unique suffix.
        char dir[] = "/tmp/kdm_tools_XXXXXX";
        path_ = mkdtemp(dir);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails, for
        // example when a killed child left files in use.
        fs::remove_all(path_, ec);
    }
    // Joins a name onto the directory without creating anything or normalising it, so t /
    // "otra/../app" stays spelled that way for the code under test to resolve.
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Reads the whole file as raw bytes so a refused call can be checked to have left a file
// byte-for-byte as it was.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Opens one of the folder's two embedded catalogues; the server comes back through keep, and every
// caller holds it in a variable beside the session for as long as the session is used.
std::unique_ptr<engine::Session> openDb(const std::string& home, Database which,
                                      std::shared_ptr<engine::Server>& keep) {
    // Main maps to the main catalogue's file; any other Database value maps to the cards
    // catalogue's file.
    keep = engine::openApplicationDatabase(
        engine::embeddedDatabasePath(home, which == Database::Main ? engine::kMainCatalogue : engine::kCardsCatalogue),
        which);
    return keep->connect();
}

// Returns the first result set of the batch, or an empty one when the statement produced none, as
// an UPDATE does.
engine::ResultSet rows(engine::Session& s, const std::string& sql) {
    auto r = s.execute(sql);
    return r.resultSets.empty() ? engine::ResultSet{} : r.resultSets[0];
}

// Uses at() so a query that returns no rows throws std::out_of_range and fails the test, instead
// of reading past the end.
int64_t count(engine::Session& s, const std::string& sql) { return rows(s, sql).rows.at(0).at(0).asInt(); }

// A fresh init must produce the Temp folder, a private QAV.cfg that points both sources at the
// embedded files, both catalogues at their latest schema, the named administrator as Personal_Id
// 000001 and exactly one active local in the cards catalogue.
TEST(Init, CreatesAReadyFolder) {
    TempDir t;
    const std::string home = t / "app";
    engine::initApplicationFolder(home, "JEFE", "clave-segura");
    EXPECT_TRUE(fs::is_directory(home + "/Temp"));
    const std::string cfg = home + "/QAV.cfg";
    struct stat st{};
    ASSERT_EQ(stat(cfg.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits, dropping the file-type bits that st_mode
    // also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(engine::isEmbeddedDataSource(engine::readIniValue(cfg, "INICIO", "DataServer")));
    EXPECT_TRUE(engine::isEmbeddedDataSource(engine::readIniValue(cfg, "cliente", "ServidorSQL")));
    EXPECT_EQ(engine::readIniValue(cfg, "INICIO", "DataBase"), "Kordalmen");
    EXPECT_EQ(engine::readIniValue(cfg, "CLIENTE", "BaseDatosSQL"), "KordalmenClientes");
    EXPECT_EQ(engine::readIniValue(cfg, "INICIO", "UserName"), "kordalmen");
    // The configuration stores no password; the administrator's password is checked in the
    // database below instead.
    EXPECT_EQ(engine::readIniValue(cfg, "INICIO", "PassWord"), "");
    // The client database path is written as the absolute, lexically normalised form of home, not
    // as the caller spelled it.
    EXPECT_EQ(engine::readIniValue(cfg, "INICIO", "RutaBDCliente"), fs::absolute(home).lexically_normal().string());
    EXPECT_EQ(engine::readIniValue(cfg, "CLIENTE", "IdionaSQLServer"), "Español");

    std::shared_ptr<engine::Server> m, c;
    auto main = openDb(home, Database::Main, m);
    auto cards = openDb(home, Database::ClientCard, c);
    EXPECT_EQ(engine::schemaVersion(*main), engine::latestSchemaVersion(Database::Main));
    EXPECT_EQ(engine::schemaVersion(*cards), engine::latestSchemaVersion(Database::ClientCard));
    auto u = rows(*main, "SELECT usuario, Pase FROM usuario WHERE Personal_Id = '000001'");
    ASSERT_EQ(u.rows.size(), 1u);
    EXPECT_EQ(u.rows[0][0].asText(), "JEFE");
    // The stored Pase is checked through verifyPassword rather than compared for equality, so the
    // test accepts whatever stored form verifyPassword understands.
    EXPECT_TRUE(engine::verifyPassword(u.rows[0][1].asText(), "clave-segura"));
    EXPECT_EQ(count(*cards, "SELECT count(*) FROM [local] WHERE activo = 1"), 1);
}

// However the folder is written, init makes that folder and nothing beside it.
TEST(Init, FolderNameMayEndInASlashOrGoRoundAbout) {
    // Three spellings that all resolve to t/app: a trailing slash, a detour through a folder
    // "otra" that does not exist, and leading and trailing dot components.
    for (const char* written : {"app/", "otra/../app", "./app/."}) {
        TempDir t;
        engine::initApplicationFolder(t / written, "ADMIN", "clave-admin");
        EXPECT_TRUE(fs::exists(t / "app/QAV.cfg")) << written;
        EXPECT_EQ(engine::readIniValue(t / "app/QAV.cfg", "INICIO", "RutaBDCliente"), t / "app") << written;
        size_t beside = 0;
        // Each entry other than app adds one, because the bool converts to 1, so a stray "otra"
        // made while resolving the detour would make beside 1.
        for (const auto& e : fs::directory_iterator(t.path())) beside += e.path().filename() != "app";
        EXPECT_EQ(beside, 0u) << written;
    }
}

// A second init over a finished folder must throw AppFolderError and leave both the configuration
// and the main database exactly as the first init wrote them.
TEST(Init, RefusesAnExistingFolderAndChangesNothing) {
    TempDir t;
    const std::string home = t / "app";
    engine::initApplicationFolder(home, "ADMIN", "primera-clave");
    const std::string cfgBefore = slurp(home + "/QAV.cfg");
    const std::string dbBefore = slurp(home + "/Kordalmen.db");
    EXPECT_THROW(engine::initApplicationFolder(home, "ADMIN", "segunda-clave"), engine::AppFolderError);
    EXPECT_EQ(slurp(home + "/QAV.cfg"), cfgBefore);
    EXPECT_EQ(slurp(home + "/Kordalmen.db"), dbBefore);

    // A folder holding only one database file is refused too.
    const std::string other = t / "otra";
    fs::create_directories(other);
    // An empty file that carries only the cards database's name is enough for the folder to be
    // refused.
    std::ofstream(other + "/KordalmenClientes.db") << "";
    EXPECT_THROW(engine::initApplicationFolder(other, "ADMIN", "clave-otra"), engine::AppFolderError);
    EXPECT_FALSE(fs::exists(other + "/QAV.cfg"));
    EXPECT_FALSE(fs::exists(other + "/Kordalmen.db"));
}

// In a folder that already held the user's notes, removal deletes only init's entries, the WAL
// sidecar included, and keeps the folder; a folder that init created itself disappears completely.
TEST(Init, RemovingAFolderTakesOnlyWhatInitMade) {
    TempDir t;
    const std::string shared = t / "compartida";
    fs::create_directories(shared);
    std::ofstream(shared + "/notas.txt") << "del usuario";
    engine::initApplicationFolder(shared, "ADMIN", "clave-admin");
    engine::removeApplicationFolder(shared);
    EXPECT_EQ(slurp(shared + "/notas.txt"), "del usuario");
    for (const char* f : {"QAV.cfg", "Kordalmen.db", "Kordalmen.db-wal", "KordalmenClientes.db", "Temp"})
        EXPECT_FALSE(fs::exists(shared + "/" + f)) << f;

    const std::string own = t / "propia";
    engine::initApplicationFolder(own, "ADMIN", "clave-admin");
    engine::removeApplicationFolder(own);
    EXPECT_FALSE(fs::exists(own));
}

// In these runs, refused arguments and refused folders end with exit code 2, while failures met at
// run time, such as a bad database, end with 1.
TEST(Tool, InitNeedsAPasswordAndRefusesExistingFolders) {
    TempDir t;
    const std::string home = t / "app";
    // Without --admin-password nothing may be written, so QAV.cfg must not exist.
    ToolRun noPassword = tool("--home '" + home + "' init");
    EXPECT_EQ(noPassword.code, 2) << noPassword.out;
    EXPECT_FALSE(fs::exists(home + "/QAV.cfg"));

    // A space inside the password is accepted; only a leading or trailing space is refused, as the
    // weak-password cases show.
    ToolRun first = tool("--home '" + home + "' init --admin-password 'una clave'");
    ASSERT_EQ(first.code, 0) << first.out;
    ToolRun again = tool("--home '" + home + "' init --admin-password otra-clave");
    EXPECT_EQ(again.code, 2) << again.out;
    EXPECT_NE(again.out.find("no se sobrescribe"), std::string::npos) << again.out;
    // The demo command refuses to write over an initialised folder just as init does.
    ToolRun demoOver = tool("--home '" + home + "' demo");
    EXPECT_EQ(demoOver.code, 2) << demoOver.out;

    // The new folder can be queried at once, and its warehouse table already holds a seeded row
    // named ALMACEN CENTRAL.
    ToolRun shell = tool("--home '" + home + "' sql -Q \"SELECT cCodAlmac, vDscAlmac FROM Almacen\"");
    EXPECT_EQ(shell.code, 0) << shell.out;
    EXPECT_NE(shell.out.find("ALMACEN CENTRAL"), std::string::npos) << shell.out;
    // --client sends the query to the cards catalogue; the bracketed table name and the (nolock)
    // hint must be accepted by that shell.
    ToolRun cards = tool("--home '" + home + "' sql --client -Q \"select idLocal from [local] (nolock) where activo = 1\"");
    EXPECT_EQ(cards.code, 0) << cards.out;
}

// Forcing the stored schema version to 999, above anything the program knows, must make the shell
// stop with code 1 and the exact message newerSchemaMessage builds for 999 against the latest
// version.
TEST(Tool, DatabaseNewerThanTheProgramIsRefused) {
    TempDir t;
    const std::string home = t / "app";
    engine::initApplicationFolder(home, "ADMIN", "clave-admin");
    {
        std::shared_ptr<engine::Server> m;
        auto s = openDb(home, Database::Main, m);
        s->execute("UPDATE __kdm_schema SET version = 999");
    }
    ToolRun shell = tool("--home '" + home + "' sql -Q \"SELECT 1\"");
    EXPECT_EQ(shell.code, 1) << shell.out;
    EXPECT_NE(shell.out.find(engine::newerSchemaMessage(999, engine::latestSchemaVersion(Database::Main))),
              std::string::npos)
        << shell.out;
}

// An error met while opening is printed like any other: number, level, and
// the file it concerns.
TEST(Tool, DatabaseFileThatIsNotOneIsNamedWithNumberAndLevel) {
    TempDir t;
    const std::string home = t / "app";
    engine::initApplicationFolder(home, "ADMIN", "clave-admin");
    // Truncating and writing plain text keeps the file name but destroys its header.
    std::ofstream(home + "/Kordalmen.db", std::ios::trunc) << "esto no es una base de datos, aunque lo parezca";
    ToolRun shell = tool("--home '" + home + "' sql -Q \"SELECT 1\"");
    EXPECT_EQ(shell.code, 1) << shell.out;
    // The message must carry error number 5172, level 16 and the full path of the damaged file.
    EXPECT_NE(shell.out.find("Msg 5172, Level 16: The header for file '" + home + "/Kordalmen.db'"), std::string::npos)
        << shell.out;
}

// A complete folder or none at all: what a reader of home may find.
void expectWholeOrAbsent(const std::string& home, const std::string& when) {
    // The presence of QAV.cfg is the reference; the two databases and Temp must match it, so
    // either all four exist or none does.
    const bool cfg = fs::exists(home + "/QAV.cfg");
    EXPECT_EQ(fs::exists(home + "/Kordalmen.db"), cfg) << when;
    EXPECT_EQ(fs::exists(home + "/KordalmenClientes.db"), cfg) << when;
    EXPECT_EQ(fs::exists(home + "/Temp"), cfg) << when;
}

// Names in dir other than the user's own files.
std::vector<std::string> entries(const std::string& dir) {
    // Collects every entry name, the user's files included, and sorts them so the result can be
    // compared with a literal vector whatever order the directory yields.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// init killed (SIGKILL, no clean-up) while it fills the folder, in a new
// folder and in one that already holds the user's files: nothing of it shows in
// home, and the next init neither is blocked nor leaves its leftovers behind.
TEST(Init, KilledMidWayLeavesNoFolderAndDoesNotBlockTheNext) {
    // The first pass kills init in a home that does not exist yet; the second kills it in a home
    // that already holds the user's notas.txt.
    for (const bool userFiles : {false, true}) {
        TempDir t;
        const std::string home = t / "app";
        if (userFiles) {
            fs::create_directories(home);
            std::ofstream(home + "/notas.txt") << "del usuario";
        }
        // init runs in a forked child so that SIGKILL ends only the child and the test process
        // lives on to inspect the folder.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The fourth argument is a callback that init invokes with a folder path partway
            // through; raising SIGKILL there kills the child at that moment with no destructors,
            // handlers or clean-up.
            engine::initApplicationFolder(home, "ADMIN", "clave-admin", [](const std::string&) { raise(SIGKILL); });
            // _exit is reached only if the callback returns, and it skips the atexit handlers and
            // stream flushing that the child inherited from the test process.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Requires that the child really died of SIGKILL, not that it finished normally.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_FALSE(fs::exists(home + "/QAV.cfg")) << userFiles;
        EXPECT_FALSE(fs::exists(home + "/Kordalmen.db")) << userFiles;
        // the half-made folder is left beside a new home, inside one with the user's files
        if (userFiles)
            EXPECT_EQ(entries(home).size(), 2u);
        else
            EXPECT_EQ(entries(t.path()).size(), 1u);
        EXPECT_EQ(fs::exists(home), userFiles);

        // The retry runs over the first attempt's leftovers and must neither be refused because of
        // them nor keep them.
        engine::initApplicationFolder(home, "ADMIN", "clave-admin");
        expectWholeOrAbsent(home, "after the second init");
        EXPECT_TRUE(fs::exists(home + "/QAV.cfg"));
        // Afterwards t holds only app, so the leftover that sat beside a new home has been
        // removed.
        EXPECT_EQ(entries(t.path()), std::vector<std::string>{"app"}) << userFiles;
        // Listed in sorted order: '.' sorts before 'C', and uppercase letters sort before
        // lowercase, so notas.txt is appended last and the vector stays sorted.
        std::vector<std::string> expected = {"Kordalmen.db", "KordalmenClientes.db", "QAV.cfg", "Temp"};
        if (userFiles) expected.push_back("notas.txt");
        EXPECT_EQ(entries(home), expected) << userFiles;
    }
}

// A kill while the pieces move into a folder holding the user's files (here
// after the first database moved): the next init takes that database back out,
// since QAV.cfg never arrived, and makes the folder whole.
TEST(Init, KilledWhileMovingIntoAUsedFolderIsUndoneByTheNext) {
    // The callback stages a partial move: the main database reaches home, an empty QAV.cfg is
    // written in the folder init passed, and the child is killed before the configuration arrives.
    TempDir t;
    const std::string home = t / "app";
    fs::create_directories(home);
    std::ofstream(home + "/notas.txt") << "del usuario";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Capturing home by reference is valid here because fork gave the child its own copy of
        // the stack.
        engine::initApplicationFolder(home, "ADMIN", "clave-admin", [&](const std::string& folder) {
            fs::rename(fs::path(folder) / "Kordalmen.db", fs::path(home) / "Kordalmen.db");
            std::ofstream(fs::path(folder) / "QAV.cfg") << "";
            raise(SIGKILL);
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // These preconditions confirm the staged half-move actually happened before the retry is
    // judged.
    ASSERT_TRUE(fs::exists(home + "/Kordalmen.db"));
    ASSERT_FALSE(fs::exists(home + "/QAV.cfg"));

    // A different administrator name lets the check below tell the retry's database from the one
    // the killed run moved in.
    engine::initApplicationFolder(home, "JEFE", "clave-jefe");
    EXPECT_EQ(entries(home),
              (std::vector<std::string>{"Kordalmen.db", "KordalmenClientes.db", "QAV.cfg", "Temp", "notas.txt"}));
    std::shared_ptr<engine::Server> m;
    auto s = openDb(home, Database::Main, m);
    // Finding JEFE rather than ADMIN shows that the database left by the killed run was taken out
    // and replaced.
    EXPECT_EQ(rows(*s, "SELECT usuario FROM usuario WHERE Personal_Id = '000001'").rows.at(0).at(0).asText(), "JEFE");
}

// The real program killed at moments spread over its run: home is whole or
// absent each time, and init then succeeds on it.
TEST(Tool, InitKilledAtAnyMomentLeavesAWholeFolderOrNone) {
    TempDir t;
    // KDM_BINARY_DIR is supplied by the build and locates the real executable, which is started
    // directly rather than through tool().
    const std::string cmd = std::string(KDM_BINARY_DIR) + "/bin/kordalmen-db";
    const auto started = std::chrono::steady_clock::now();
    // One complete init is timed in a separate folder to find how long a whole run lasts.
    ASSERT_EQ(tool("--home '" + t / "medida" + "' init --admin-password clave-admin").code, 0);
    const auto span = std::chrono::steady_clock::now() - started;
    constexpr int kTrials = 8;
    for (int i = 0; i < kTrials; ++i) {
        const std::string home = t / ("app" + std::to_string(i));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's standard output goes to /dev/null so its messages do not mix into the
            // test's output.
            const int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            execl(cmd.c_str(), cmd.c_str(), "--home", home.c_str(), "init", "--admin-password", "clave-admin",
                  static_cast<char*>(nullptr));
            // Exit code 127 is reached only if execl fails to start the program.
            _exit(127);
        }
        // Trial i sleeps span × (i+1)/9, so the eight kills fall at one ninth, two ninths and so
        // on up to eight ninths of the measured run.
        std::this_thread::sleep_for(span * (i + 1) / (kTrials + 1));
        // A kill that lands after the program finished finds the folder whole, and the retry below
        // is then skipped.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        expectWholeOrAbsent(home, "trial " + std::to_string(i));
        // A missing QAV.cfg means the folder must be entirely absent, and a fresh init has to
        // succeed on it.
        if (!fs::exists(home + "/QAV.cfg")) {
            ToolRun again = tool("--home '" + home + "' init --admin-password clave-admin");
            EXPECT_EQ(again.code, 0) << "trial " << i << ": " << again.out;
            expectWholeOrAbsent(home, "trial " + std::to_string(i) + " again");
        }
        // Whichever way the trial went, the folder must end up usable by the shell.
        ToolRun shell = tool("--home '" + home + "' sql -Q \"SELECT count(*) FROM usuario\"");
        EXPECT_EQ(shell.code, 0) << "trial " << i << ": " << shell.out;
    }
}

// The folder holds the databases and the configuration: its owner only, even
// when the umask would let everyone in.
TEST(Init, FolderIsPrivateWhateverTheUmask) {
    TempDir t;
    const std::string own = t / "propia";
    const std::string shared = t / "compartida";
    fs::create_directories(shared);
    std::ofstream(shared + "/notas.txt") << "del usuario";
    // umask(0) would otherwise leave new files open to everyone; the old mask is restored on both
    // the normal and the exception path.
    const mode_t before = umask(0);
    try {
        engine::initApplicationFolder(own, "ADMIN", "clave-admin");
        engine::initApplicationFolder(shared, "ADMIN", "clave-admin");
    } catch (...) {
        umask(before);
        throw;
    }
    umask(before);
    struct Caso {
        std::string path;
        mode_t mode;
    };
    // The user's pre-existing folder keeps its own mode and is not checked; only the entries init
    // put inside it, Temp and the main database, must be private.
    for (const Caso& c : {Caso{own, 0700}, Caso{own + "/Temp", 0700}, Caso{shared + "/Temp", 0700},
                          Caso{own + "/Kordalmen.db", 0600}, Caso{own + "/KordalmenClientes.db", 0600},
                          Caso{own + "/QAV.cfg", 0600}, Caso{shared + "/Kordalmen.db", 0600}}) {
        struct stat st{};
        ASSERT_EQ(stat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.path;
    }
}

// One password rule, said in words and never trimmed: nothing is created.
TEST(Tool, InitRefusesAWeakAdministratorPassword) {
    // Each case must exit 2 with its message and create nothing, so the same home can be reused
    // across iterations.
    TempDir t;
    struct Caso {
        const char* args;
        const char* message;
    };
    // Eight spaces and any leading or trailing space get the spaces message; "1" and "ADMIN" (5
    // characters) get the length message; the password jefe2026 for user JEFE2026 is refused as
    // the user name, which this case expects to be compared without regard to letter case.
    for (const Caso& c : {Caso{"--admin-password 1", "al menos 8 caracteres"},
                          Caso{"--admin-password '        '", "espacios"},
                          Caso{"--admin-password ' clave-admin'", "espacios"},
                          Caso{"--admin-password 'clave-admin '", "espacios"},
                          Caso{"--admin-password ADMIN", "al menos 8 caracteres"},
                          Caso{"--admin-user JEFE2026 --admin-password jefe2026", "nombre de usuario"}}) {
        const std::string home = t / "app";
        ToolRun r = tool("--home '" + home + "' init " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
        EXPECT_FALSE(fs::exists(home)) << c.args;
    }
}

// Runs `demo --scale small` once for the whole suite in a shared temporary folder and keeps the
// run's output; every test first asserts that run succeeded, and those that execute statements
// roll them back so the shared data stays as the demo left it.
class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        run_ = new ToolRun(tool("--home '" + home() + "' demo --scale small"));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    // The demo folder sits inside the suite's directory, so TearDownTestSuite deleting dir_
    // removes it too.
    static std::string home() { return *dir_ / "demo"; }
    static TempDir* dir_;
    static ToolRun* run_;
};
// Static members start null and are filled only by SetUpTestSuite.
TempDir* Demo::dir_ = nullptr;
ToolRun* Demo::run_ = nullptr;

// Every demo login and its password must appear in the demo's output, the stored Pase must verify
// that exact password but not one with an x appended, and each user must hold as many rights as
// its profile defines.
TEST_F(Demo, PrintsEveryLoginAndEachPasswordVerifies) {
    ASSERT_EQ(run_->code, 0) << run_->out;
    std::shared_ptr<engine::Server> m;
    auto s = openDb(home(), Database::Main, m);
    const auto logins = engine::demo::demoLogins();
    ASSERT_GE(logins.size(), 4u);
    for (const auto& l : logins) {
        EXPECT_NE(run_->out.find(l.login), std::string::npos) << l.login;
        EXPECT_NE(run_->out.find(l.password), std::string::npos) << l.login;
        // The login is bound as the @u parameter rather than spliced into the text.
        auto u = s->execute("SELECT Pase, cCodPerfil FROM usuario WHERE usuario = @u", {{"@u", Value(l.login)}});
        ASSERT_EQ(u.resultSets.at(0).rows.size(), 1u) << l.login;
        const std::string stored = u.resultSets[0].rows[0][0].asText();
        EXPECT_TRUE(engine::verifyPassword(stored, l.password)) << l.login;
        EXPECT_FALSE(engine::verifyPassword(stored, l.password + "x")) << l.login;
        // every user has the rights of its profile
        EXPECT_EQ(count(*s, "SELECT count(*) FROM FuncionalidadUsuario f, usuario u WHERE f.Personal_Id = u.Personal_Id "
                            "AND u.usuario = '" + l.login + "'"),
                  count(*s, "SELECT count(*) FROM FuncionalidadPerfil WHERE cCodPerfil = '" +
                                u.resultSets[0].rows[0][1].asText() + "'"))
            << l.login;
    }
}

TEST_F(Demo, BusinessDataHangsTogether) {
    ASSERT_EQ(run_->code, 0) << run_->out;
    std::shared_ptr<engine::Server> m, c;
    auto s = openDb(home(), Database::Main, m);
    auto cards = openDb(home(), Database::ClientCard, c);
    // The lower bounds keep the checks below from passing on near-empty tables.
    EXPECT_GT(count(*s, "SELECT count(*) FROM Articulo"), 100);
    EXPECT_GE(count(*s, "SELECT count(*) FROM Almacen"), 5);
    // some stock below its minimum, for the minimum-stock alert
    EXPECT_GT(count(*s, "SELECT count(*) FROM ArticuloAlmacen WHERE nStockAl < nStockmin"), 0);
    // every recipe component and every article's units exist
    EXPECT_GT(count(*s, "SELECT count(*) FROM ArticuloEnsamblado"), 50);
    // The LEFT JOIN ... IS NULL pattern counts orphans, here recipe components whose article code
    // matches no article.
    EXPECT_EQ(count(*s, "SELECT count(*) FROM ArticuloEnsamblado e LEFT JOIN Articulo a ON a.cCodArtic = e.cCodArtEn "
                        "WHERE a.cCodArtic IS NULL"), 0);
    EXPECT_EQ(count(*s, "SELECT count(*) FROM Articulo a LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida "
                        "WHERE u.cUndmedid IS NULL"), 0);
    // a purchase unit's base unit is the article's stock unit (the receipt's equivalence check)
    EXPECT_EQ(count(*s, "SELECT count(*) FROM Articulo a, UnidadMedida u WHERE u.cUndmedid = a.cUndCompr "
                        "AND u.cCodUndEq <> '000' AND u.cCodUndEq <> a.cUndSalida"), 0);
    // every sub-line code starts with its line and the owning line exists
    EXPECT_EQ(count(*s, "SELECT count(*) FROM SubLinea s LEFT JOIN Linea l ON l.cCodLinea = s.cCodLinea "
                        "WHERE l.cCodLinea IS NULL OR left(s.vCodSubLn, 3) <> rtrim(s.cCodLinea) + '.'"), 0);
    // the alias columns say the same as the columns they stand for
    EXPECT_EQ(count(*s, "SELECT count(*) FROM _proveedor WHERE vRazSocPrv <> cproveedor_nombre OR cRucProve <> cproveedor_ruc"), 0);
    // Alias columns of the cost centre and article tables must carry the same values as the
    // columns they mirror.
    EXPECT_EQ(count(*s, "SELECT count(*) FROM PCCosto WHERE cccosto <> cid_ccosto"), 0);
    EXPECT_EQ(count(*s, "SELECT count(*) FROM Articulo WHERE nPtosCnj <> nPtosxItem"), 0);
    // the stock comes from documents: every balance is its card's last row
    EXPECT_GT(count(*s, "SELECT count(*) FROM Kardex"), 100);
    // Each stock balance must equal the sum of its kardex ins minus outs; for example, kardex rows
    // of +10 and −3 give 7, and a balance with no kardex rows must be 0 because of isnull.
    EXPECT_EQ(count(*s, "SELECT count(*) FROM ArticuloAlmacen aa WHERE aa.nStockAl <> isnull((SELECT sum(k.nQtdIngreso - "
                        "k.nQtdSalida) FROM Kardex k WHERE k.cCodArtic = aa.cCodArtic AND k.cCodAlmac = aa.cCodAlmac), 0)"),
              0);
    // requests and orders in every state set by hand; an order's amounts are its lines' with 18% IGV
    EXPECT_EQ(count(*s, "SELECT count(DISTINCT cCodestad) FROM SolicitudInterna"), 3);
    EXPECT_EQ(count(*s, "SELECT count(DISTINCT cCodestad) FROM OrdenCompra"), 5);
    // For an order with a net of 100.00, IGV must be round(100.00 × 0.18, 2) = 18.00 and the total
    // 118.00; the gross must equal the sum of its lines' sale values, and no charge date may fall
    // after 20261214.
    EXPECT_EQ(count(*s, "SELECT count(*) FROM OrdenCompra o WHERE o.nimpBruto <> (SELECT sum(d.nValVenta) FROM "
                        "OrdenCompraD d WHERE d.cCodOComp = o.cCodOComp) OR o.nImporIGV <> round(o.nImpNeto * 0.18, 2) "
                        "OR o.nImpTotal <> o.nImpNeto + o.nImporIGV OR o.dtfecharg > '20261214'"), 0);
    // Each order line must carry the same state as its order header.
    EXPECT_EQ(count(*s, "SELECT count(*) FROM OrdenCompraD d JOIN OrdenCompra o ON o.cCodOComp = d.cCodOComp "
                        "WHERE d.cCodestad <> o.cCodestad"), 0);
    EXPECT_EQ(count(*s, "SELECT count(*) FROM _proveedor WHERE len(cproveedor_ruc) <> 11"), 0);
    // client code = card number, and the balance is the sum of the accumulations
    EXPECT_EQ(count(*cards, "SELECT count(*) FROM Tarjeta WHERE convert(int, nTarjNumb) <> cClieCode"), 0);
    EXPECT_EQ(count(*cards, "SELECT count(*) FROM Cliente c WHERE nPuntCant <> (SELECT sum(nPuntCant) "
                            "FROM Acumulacion_Punto a WHERE a.cClieCode = c.cClieCode AND a.IdLocal = c.IdLocal)"), 0);
    // The count compares across both catalogues: one prize per article marked exchangeable in the
    // main catalogue.
    EXPECT_EQ(count(*cards, "SELECT count(*) FROM Premio_Punto"),
              count(*s, "SELECT count(*) FROM Articulo WHERE bSwCnjb = 1"));
}

// Every query and statement text of the program runs on the demo data (inside
// a transaction that is rolled back): all-digit codes compared without quotes,
// the alias columns and the view included. A removal runs after the removals
// its window sends just before it (lines before their headers), as the window
// sends them. Procedure calls are left to the issues that bring the procedures.
TEST_F(Demo, CorpusTextsRunOnTheDemoData) {
    ASSERT_EQ(run_->code, 0) << run_->out;
    std::shared_ptr<engine::Server> m, c;
    auto mainSession = openDb(home(), Database::Main, m);
    auto cardsSession = openDb(home(), Database::ClientCard, c);
    int ran = 0;
    std::string failures;
    std::vector<std::string> removals;   // the removals just before, of the same window
    std::string window;
    // Each corpus entry supplies an id, its SQL text, a header naming the window it came from, and
    // whether it runs against the cards catalogue.
    for (const auto& e : kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql")) {
        std::string head;
        // The first six characters after any leading spaces are uppercased to classify the
        // statement; the cast to unsigned char keeps toupper defined for bytes above 127.
        for (char ch : e.sql.substr(e.sql.find_first_not_of(' '), 6)) head += char(std::toupper((unsigned char)ch));
        // The window name starts 4 + id-length characters into the header, 8 for an id such as
        // q017, and ends before the first " |".
        const size_t from = 4 + e.id.size();
        // The @cards suffix keeps a main window and a cards window with the same name from being
        // treated as one.
        const std::string w = e.header.substr(from, e.header.find(" |") - from) + (e.clientCard ? "@cards" : "");
        // Remembered removals carry over only through an unbroken run of DELETEs from the same
        // window; any other statement or a change of window clears them.
        if (head != "DELETE" || w != window) removals.clear();
        window = w;
        // Other statement kinds are skipped, but only after they have cleared the removals and
        // updated the window.
        if (head != "SELECT" && head != "UPDATE" && head != "DELETE" && head != "INSERT") continue;
        engine::Session& s = e.clientCard ? *cardsSession : *mainSession;
        s.beginTransaction();
        try {
            // Earlier DELETEs of the run are replayed first, so a header's deletion meets its
            // lines already gone, in the order the window sends them.
            for (const std::string& r : removals) s.execute(r);
            s.execute(e.sql);
            ++ran;
        } catch (const engine::SqlError& err) {
            failures += "  " + e.id + ": " + err.what() + "\n";
        }
        // Every statement, failed or not, is rolled back, so no statement sees another's changes
        // and the shared demo data stays unchanged.
        if (s.inTransaction()) s.rollback();
        // A DELETE is remembered whether or not it succeeded, and only after it has itself run.
        if (head == "DELETE") removals.push_back(e.sql);
    }
    EXPECT_GT(ran, 250);
    EXPECT_TRUE(failures.empty()) << failures;
}

// The program's calls of the article and supplier procedures run on the demo
// data, each in a transaction rolled back; deleting article 000123, which has
// stock, is refused with the reason.
TEST_F(Demo, ArticleProcedureTextsRunOnTheDemoData) {
    ASSERT_EQ(run_->code, 0) << run_->out;
    std::shared_ptr<engine::Server> m;
    auto s = openDb(home(), Database::Main, m);
    // These calls must succeed; q019, the deletion of an article that has stock, is handled
    // separately below.
    const std::vector<std::string> ids = {"q017", "q018", "q024", "q025", "q031", "q032", "q033",
                                          "q034", "q035", "q036", "q040", "q042", "q043"};
    std::string failures;
    int ran = 0;
    for (const auto& e : kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql")) {
        const bool refused = e.id == "q019";
        if (!refused && std::find(ids.begin(), ids.end(), e.id) == ids.end()) continue;
        s->beginTransaction();
        try {
            engine::BatchResult r = s->execute(e.sql);
            // If q019 runs without error, its refusal is missing and that is recorded as a
            // failure.
            if (refused) failures += "  " + e.id + ": the deletion was not refused\n";
            // q017 must return a first result set of at least 50 rows, not merely run.
            if (e.id == "q017" && (r.resultSets.empty() || r.resultSets[0].rows.size() < 50))
                failures += "  q017: the list came back without its rows\n";
            ++ran;
        } catch (const engine::SqlError& err) {
            // An error counts as expected only for q019, and only when its text contains "tiene
            // stock".
            if (!refused || std::string(err.what()).find("tiene stock") == std::string::npos)
                failures += "  " + e.id + ": " + err.what() + "\n";
        }
        if (s->inTransaction()) s->rollback();
    }
    // ran grows only on successful runs, so it equals the list's 13 ids only if each listed call
    // succeeded.
    EXPECT_EQ(ran, int(ids.size()));
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST_F(Demo, SameSeedGivesTheSameData) {
    ASSERT_EQ(run_->code, 0) << run_->out;
    // The second demo goes into its own folder inside the suite's directory; neither run is given
    // a seed option.
    const std::string second = *dir_ / "demo2";
    ToolRun again = tool("--home '" + second + "' demo");
    ASSERT_EQ(again.code, 0) << again.out;
    std::shared_ptr<engine::Server> m1, m2;
    auto a = openDb(home(), Database::Main, m1);
    auto b = openDb(second, Database::Main, m2);
    for (const char* sql : {"SELECT cCodArtic, vDscartic, cCodCatal, cCodProve FROM Articulo ORDER BY cCodArtic",
                            "SELECT cCodArtic, cCodAlmac, nStockAl, nCostoArt FROM ArticuloAlmacen ORDER BY cCodArtic, cCodAlmac",
                            "SELECT cproveedor_id, cproveedor_ruc FROM _proveedor ORDER BY cproveedor_id",
                            "SELECT nTipMov, cCodMovAl, nNmtItmMv, cCodidart, nQtdEquiv, nCostoArt FROM MovAlmacenD "
                            "ORDER BY nTipMov, cCodMovAl, nNmtItmMv"}) {
        // Each query orders by its key columns, so the two result sets can be compared row by row.
        auto x = rows(*a, sql), y = rows(*b, sql);
        EXPECT_EQ(x.rows, y.rows) << sql;
    }
}

// The consumption command on the demo's kitchen: one printed line per article
// the procedure lists; a missing option or an unknown warehouse is refused.
TEST_F(Demo, ConsumptionListsTheKitchensArticlesAndRefusesBadInput) {
    ASSERT_EQ(run_->code, 0) << run_->out;
    std::shared_ptr<engine::Server> m;
    auto s = openDb(home(), Database::Main, m);
    // The procedure is called directly for November with warehouse 02 to learn how many article
    // lines the command must report.
    const size_t filas = s->call("usp_Log_ConsumoTeoricoReal", {"20261101", "20261130", "02"}).resultSets.at(0).rows.size();
    ASSERT_GT(filas, 0u);
    struct Caso {
        const char* args;
        int code;
        std::string message;
    };
    // A missing --almacen is a usage error with code 2, while an unknown warehouse or a
    // seven-digit date is refused at run time with code 1.
    const Caso casos[] = {
        {"consumption --from 20261101 --to 20261130 --almacen 02", 0,
         std::to_string(filas) + " artículos; diferencia valorizada total: "},
        {"consumption --from 20261101 --to 20261130", 2, "indique --from AAAAMMDD --to AAAAMMDD --almacen X"},
        {"consumption --from 20261101 --to 20261130 --almacen 99", 1, "El almacén '99' no existe."},
        {"consumption --from 2026111 --to 20261130 --almacen 02", 1, "La fecha inicial '2026111' debe escribirse AAAAMMDD."},
    };
    for (const Caso& c : casos) {
        ToolRun r = tool("--home '" + home() + "' " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
}

// The same demo on a PostgreSQL server: the shell opens the folder through its
// QAV.cfg and the figures agree with the embedded demo's (articles, one stock
// card's balance and its kardex, the sales and their kept monthly sums).
TEST_F(Demo, OnAServerGivesTheSameFigures) {
    // Without a configured PostgreSQL server the test is skipped rather than failed.
    if (!kdmtest::pgConninfo()) GTEST_SKIP() << kdmtest::kNoPgServer;
    ASSERT_EQ(run_->code, 0) << run_->out;
    kdmtest::FreshPgDatabase base("kdm_demo");
    const std::string usuario = kdmtest::pgUser();
    const std::string servidor = *dir_ / "servidor";
    // --user is passed only when a PostgreSQL user is configured.
    ToolRun demo = tool("--home '" + servidor + "' demo --scale small --server '" + kdmtest::pgDataSource() +
                        "' --catalog " + base.name() + (usuario.empty() ? "" : " --user " + usuario));
    ASSERT_EQ(demo.code, 0) << demo.out;
    EXPECT_NE(demo.out.find("ADMIN"), std::string::npos) << demo.out;
    const char* figures[] = {
        "SELECT count(*) FROM Articulo",
        "SELECT cCodArtic, cCodAlmac, nStockAl FROM ArticuloAlmacen WHERE cCodArtic = '000007' AND cCodAlmac = '01'",
        "SELECT TOP 2 cCodArtic, cCodAlmac, count(*), sum(nQtdIngreso - nQtdSalida), sum(nValorMov) FROM Kardex "
        "GROUP BY cCodArtic, cCodAlmac ORDER BY count(*) DESC, cCodArtic, cCodAlmac",
        "SELECT sum(nImpTotal), count(*) FROM cuentacte WHERE bSwAnulado = 0",
        "SELECT sum(nImporte), sum(nLineas) FROM VentaMensual",
    };
    for (const char* q : figures) {
        ToolRun embebida = tool("--home '" + home() + "' sql -Q \"" + q + "\"");
        ToolRun enServidor = tool("--home '" + servidor + "' sql -Q \"" + q + "\"");
        ASSERT_EQ(embebida.code, 0) << q << ": " << embebida.out;
        EXPECT_EQ(enServidor.code, 0) << q << ": " << enServidor.out;
        // A nonzero digit must appear in the embedded output, so two outputs that are both empty
        // or all zeros cannot make the comparison pass trivially.
        EXPECT_NE(embebida.out.find_first_of("123456789"), std::string::npos) << q << ": " << embebida.out;
        // The shell's printed text must be identical for the embedded folder and the server
        // folder.
        EXPECT_EQ(enServidor.out, embebida.out) << q;
    }
}

}  // namespace

namespace {

// Every bad server option must exit with code 2 before the home folder is made: a port above
// 65535, a missing --catalog, a server not written as pg:, and an empty host.
TEST(ToolOnServer, ServerOptionsAreCheckedBeforeAnythingIsMade) {
    TempDir t;
    const std::string home = t / "app";
    struct Caso { const char* opciones; const char* mensaje; };
    const Caso casos[] = {
        {"--server pg:db01:99999 --catalog k", "el puerto '99999'"},
        {"--server pg:db01", "falta --catalog"},
        {"--server SERVIDOR01 --catalog k", "--server admite pg:"},
        {"--server pg: --catalog k", "falta el servidor"},
    };
    for (const Caso& c : casos) {
        ToolRun r = tool("--home '" + home + "' init --admin-password 'Clave-Segura-2026' " + c.opciones);
        EXPECT_EQ(r.code, 2) << c.opciones << ": " << r.out;
        EXPECT_NE(r.out.find(c.mensaje), std::string::npos) << c.opciones << ": " << r.out;
        EXPECT_FALSE(fs::exists(home)) << c.opciones;
    }
    // nothing listens on port 1: the login fails, named by the database, and no folder is made
    ToolRun lejos = tool("--home '" + home + "' init --admin-password 'Clave-Segura-2026' --server pg:127.0.0.1:1 "
                         "--catalog kdm_lejos");
    // A connection refused on port 1 is a run-time failure with code 1, reported as Msg 4060 with
    // the catalogue name in double quotes.
    EXPECT_EQ(lejos.code, 1) << lejos.out;
    EXPECT_NE(lejos.out.find("Msg 4060"), std::string::npos) << lejos.out;
    EXPECT_NE(lejos.out.find("\"kdm_lejos\""), std::string::npos) << lejos.out;
    EXPECT_FALSE(fs::exists(home));
}

// Init against an empty PostgreSQL database must fill it, record the server and catalogue in
// QAV.cfg with an empty password, and create no embedded main database file.
TEST(ToolOnServer, InitFillsAnEmptyDatabaseNamesItInQavAndRefusesItOnceFilled) {
    if (!kdmtest::pgConninfo()) GTEST_SKIP() << kdmtest::kNoPgServer;
    kdmtest::FreshPgDatabase base("kdm_tools");
    const std::string servidor = kdmtest::pgDataSource(), usuario = kdmtest::pgUser();
    TempDir t;
    const std::string home = t / "app";
    const std::string destino = " --server '" + servidor + "' --catalog " + base.name() +
                                (usuario.empty() ? "" : " --user " + usuario);
    ToolRun init = tool("--home '" + home + "' init --admin-password 'Clave-Segura-2026'" + destino);
    ASSERT_EQ(init.code, 0) << init.out;
    const std::string qav = slurp(home + "/QAV.cfg");
    EXPECT_NE(qav.find("DataServer=" + servidor + "\n"), std::string::npos) << qav;
    EXPECT_NE(qav.find("DataBase=" + base.name() + "\n"), std::string::npos) << qav;
    // The configuration keeps an empty PassWord line even when a server is used.
    EXPECT_NE(qav.find("PassWord=\n"), std::string::npos) << qav;
    EXPECT_FALSE(fs::exists(home + "/" + engine::kMainCatalogue + ".db"));

    // the shell finds the server through QAV.cfg, and directly through the options
    ToolRun viaQav = tool("--home '" + home + "' sql -Q \"SELECT usuario FROM Usuario\"");
    EXPECT_EQ(viaQav.code, 0) << viaQav.out;
    EXPECT_NE(viaQav.out.find("ADMIN"), std::string::npos) << viaQav.out;
    // The shell can also reach the server straight from the options, with a home that holds no
    // configuration; that run does not create the home, as the check at the end shows.
    ToolRun directo = tool("--home '" + (t / "otra") + "' sql" + destino +
                           " -Q \"SELECT cCodAlmac, vDscAlmac FROM Almacen\"");
    EXPECT_EQ(directo.code, 0) << directo.out;
    EXPECT_NE(directo.out.find("ALMACEN CENTRAL"), std::string::npos) << directo.out;

    // a database that is not empty is refused, and no folder is made for it
    ToolRun otra = tool("--home '" + (t / "otra") + "' init --admin-password 'Clave-Segura-2026'" + destino);
    // A second init against the now-filled database fails with code 1 and the "no está vacía"
    // message, and makes no folder.
    EXPECT_EQ(otra.code, 1) << otra.out;
    EXPECT_NE(otra.out.find("no está vacía"), std::string::npos) << otra.out;
    EXPECT_FALSE(fs::exists(t / "otra"));
}

}  // namespace
