// The server: opening a database (a file, or one on a PostgreSQL server) and
// its connections.
#include "session.h"

#include "storage/functions.h"
#include "storage/postgres.h"
#include "storage/sqlite.h"
#include "tsql/dialect/dialect.h"

#include <cstdint>
#include <filesystem>

namespace engine {

using storage::Stmt;

namespace {

// Waiting for another station's write lock: short, even sleeps, so a station
// that just committed does not take the lock again and again while the others
// sleep through SQLite's growing back-off. Gives up after the timeout (ms).
int waitForLock(void* timeout, int count) {
    // The timeout arrives as an integer carried in the user-data pointer. waited estimates the
    // milliseconds slept so far: 1 ms for each of the first 100 calls and 5 ms after that, so
    // count 150 gives 100 + 50*5 = 350. With the default 60000 ms it gives up when count reaches
    // 12080, and returning 0 makes SQLite end the statement as busy.
    const int64_t limit = int64_t(reinterpret_cast<intptr_t>(timeout));
    const int64_t waited = count < 100 ? count : 100 + int64_t(count - 100) * 5;
    if (waited >= limit) return 0;
    sqlite3_sleep(count < 100 ? 1 : 5);
    return 1;
}

sqlite3* openSqlite(const ServerState& st, bool create) {
    sqlite3* db = nullptr;
    // SQLITE_OPEN_URI is needed because st.uri is a "file:" URI that carries query options. The
    // file is created only when create is set.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(st.uri.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, and it is closed here. A null handle means
        // SQLite could not allocate one.
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw SqlError(4060, "Cannot open database \"" + st.path + "\" requested by the login. The login failed. (" +
                                 msg + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, waitForLock, reinterpret_cast<void*>(intptr_t(st.options.busyTimeoutMs)));
    try {
        storage::exec(db, std::string("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = OFF; "
                                          // a large write (a stock rebuild) stays in memory until its commit
                                          "PRAGMA cache_size = -32768; PRAGMA synchronous = ") +
                              (st.options.syncFull ? "FULL" : "NORMAL"));
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    // Every handle made here, including the one checkIntegrity opens, gets registerTsqlFunctions'
    // additions before it is used.
    registerTsqlFunctions(db);
    return db;
}

// Numbers the shared-cache names of in-memory databases, so each ":memory:" server gets a database
// of its own while that server's connections share it.
std::atomic<int> memoryCounter{0};

}  // namespace

std::unique_ptr<storage::Connection> openConnection(const ServerState& st, bool create) {
    if (st.target == tsql::Target::PostgreSQL) {
        const ServerState* state = &st;
        // The key-name callback keeps a plain pointer to the state, so the ServerState must
        // outlive the connection. A session holds both, and holds the state by shared_ptr.
        return std::make_unique<storage::PgConnection>(
            st.conninfo, [state](const std::string& table, const std::string& constraint) {
                return state->catalog.keyName(table, constraint);
            },
            st.options.busyTimeoutMs);
    }
    return std::make_unique<storage::SqliteConnection>(openSqlite(st, create));
}

// ---- Server ----

std::shared_ptr<Server> Server::open(const std::string& path, const OpenOptions& options) {
    auto st = std::make_shared<ServerState>();
    st->path = path;
    st->options = options;
    st->catalog = SchemaCatalog(options.database);
    bool memory = path == ":memory:";
    if (memory) {
        // cache=shared lets each session's own connection reach the same in-memory database under
        // this name.
        st->uri = "file:kdm_memory_" + std::to_string(++memoryCounter) + "?mode=memory&cache=shared";
    } else {
        if (!options.create && !std::filesystem::exists(path))
            throw SqlError(4060, "Cannot open database \"" + path + "\" requested by the login. The login failed.");
        std::string uri = "file:";
        // '?', '#' and '%' have meaning inside a URI, so each is written as %XX; for example, '?'
        // becomes "%3F". buf has room for the three characters and the terminator.
        for (char c : path) {
            if (c == '?' || c == '#' || c == '%') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                uri += buf;
            } else {
                uri += c;
            }
        }
        st->uri = uri;
    }
    auto conn = std::make_unique<storage::SqliteConnection>(openSqlite(*st, options.create || memory));
    sqlite3* db = conn->handle();
    {
        // WAL is set only for a file. An in-memory database keeps its default journal.
        if (!memory) storage::exec(db, "PRAGMA journal_mode = WAL");
        // The catalogue tables, written only when missing: a read-only file opens.
        Stmt has(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('__kdm_tables', '__kdm_columns')");
        // Finding fewer than two of the catalogue tables means the catalogue is created, inside a
        // transaction. The statement is reset first so it is not left active during that write.
        if (has.step() && sqlite3_column_int(has.get(), 0) < 2) {
            has.reset();
            conn->begin();
            SchemaCatalog::createMetadata(*conn);
            conn->commit();
        }
        has.reset();
        // a file from before decimals were scaled integers: converted once
        // (a read-only one is left as it is: its REAL values still read right)
        if (SchemaCatalog::formatVersion(db) < SchemaCatalog::kFormat && sqlite3_db_readonly(db, "main") != 1) {
            // BEGIN IMMEDIATE takes the write lock before the upgrade reads anything. On failure,
            // ROLLBACK's own result is ignored and the first error goes on.
            storage::exec(db, "BEGIN IMMEDIATE");
            try {
                SchemaCatalog::upgrade(db);
                storage::exec(db, "COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
        st->catalog.load(*conn);
        // Sessions compare against the schema cookie recorded here to notice a schema change made
        // by another connection.
        st->schemaCookie = conn->schemaVersion();
    }
    // An in-memory database disappears when its last connection closes, so this connection is kept
    // for the server's life. For a file it is closed on return.
    if (memory) st->keepAlive = std::move(conn);
    std::shared_ptr<Server> server(new Server());
    server->impl_ = std::make_unique<ServerImpl>();
    server->impl_->state = std::move(st);
    return server;
}

Server::~Server() = default;

std::unique_ptr<Session> Server::connect() { return std::make_unique<SessionImpl>(impl_->state); }

std::shared_ptr<Server> Server::openPostgres(const std::string& conninfo, const OpenOptions& options) {
    auto st = std::make_shared<ServerState>();
    st->conninfo = conninfo;
    st->target = tsql::Target::PostgreSQL;
    st->options = options;
    st->catalog = SchemaCatalog(options.database, tsql::Target::PostgreSQL);
    auto conn = openConnection(*st, false);
    // named by the database, never by the connection text (it may hold a password)
    st->path = static_cast<storage::PgConnection&>(*conn).database();
    // Reads the first column of the first row as an int; when there is no row, the count is 0.
    auto count = [&](const char* sql) {
        auto s = conn->prepare(sql, nullptr, false);
        return s->step() ? s->column(0, SqlType{"int"}).asInt() : 0;
    };
    const bool hasCatalog = count("SELECT count(*) FROM pg_class WHERE relname = '__kdm_tables' AND "
                                  "relnamespace = to_regnamespace(current_schema())::oid") > 0;
    if (options.create) {
        // With create, any relation or function already in the current schema makes the database
        // count as not empty, and it is refused.
        const int64_t objects = count("SELECT (SELECT count(*) FROM pg_class c WHERE c.relnamespace = "
                                      "to_regnamespace(current_schema())::oid) + (SELECT count(*) FROM pg_proc p "
                                      "WHERE p.pronamespace = to_regnamespace(current_schema())::oid)");
        if (objects > 0)
            throw SqlError(50000, "La base de datos \"" + st->path + "\" no está vacía (" + std::to_string(objects) +
                                      " objetos): solo se prepara una base de datos nueva y vacía.");
        // The functions and the catalogue go in one transaction, so a failure rolls everything
        // back and leaves the database empty for another try.
        conn->begin();
        try {
            // the collation and the functions the emitted SQL calls, then the catalogue
            for (const tsql::ServerDefinition& f : tsql::postgresFunctions()) conn->exec(std::string(f.sql));
            SchemaCatalog::createMetadata(*conn);
            conn->commit();
        } catch (...) {
            conn->rollback();
            throw;
        }
    } else if (!hasCatalog) {
        throw SqlError(50000, "La base de datos \"" + st->path + "\" no tiene el esquema de Kordalmen.");
    }
    st->catalog.load(*conn);
    st->schemaCookie = conn->schemaVersion();
    std::shared_ptr<Server> server(new Server());
    server->impl_ = std::make_unique<ServerImpl>();
    server->impl_->state = std::move(st);
    return server;
}

const std::string& Server::path() const { return impl_->state->path; }

bool Server::onPostgres() const { return impl_->state->target == tsql::Target::PostgreSQL; }

std::string Server::checkIntegrity() {
    if (onPostgres()) return "ok";
    // The check opens a fresh handle and closes it on both the normal and the failing path. The
    // server's session connections are not used.
    sqlite3* db = openSqlite(*impl_->state, false);
    std::string out;
    try {
        Stmt s(db, "PRAGMA integrity_check");
        while (s.step()) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            if (!out.empty()) out += '\n';
            // A null text from SQLite is written as an empty line.
            out += text ? text : "";
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    return out;
}

}  // namespace engine
