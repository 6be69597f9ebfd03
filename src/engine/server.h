#pragma once
// The database server: one Server per database (the embedded file, or a
// database on a PostgreSQL server), one Session per connection. Sessions take
// T-SQL batches and stored-procedure calls.
#include "values/value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Session;
class ServerImpl;

// Named parameters for a batch: "@name" -> value (bound, never pasted).
using Params = std::map<std::string, Value, std::less<>>;

// Which database a server holds: its procedures and functions.
enum class Database { Main, ClientCard };

struct OpenOptions {
    bool create = false;          // create the file when missing (empty: createSchema fills it)
    // How long a statement waits for another connection's lock (the file's
    // write lock, a server's row lock) before it ends with error 1222.
    int busyTimeoutMs = 60000;
    Database database = Database::Main;
    // A commit returns once it is on disk (SQLite synchronous=FULL), so a power
    // loss keeps every acknowledged transaction; false (NORMAL) only to measure the cost.
    bool syncFull = true;
};

class Server {
public:
    // Opens (or creates) the database file. Throws SqlError on failure.
    static std::shared_ptr<Server> open(const std::string& path, const OpenOptions& = {});
    // Opens a database on a PostgreSQL server (conninfo: libpq's connection
    // text). With create, the database must exist and be empty: it gets the
    // collation, the server-side functions and the catalogue, ready for the
    // schema; without, it must hold a catalogue. Throws SqlError 4060 when the
    // server cannot be reached, 50000 when the database is not as expected.
    static std::shared_ptr<Server> openPostgres(const std::string& conninfo, const OpenOptions& = {});
    ~Server();
    std::unique_ptr<Session> connect();
    // The database file, or the database's name on a server.
    const std::string& path() const;
    bool onPostgres() const;
    // SQLite's integrity check of the file, on a connection that knows the
    // TSQL collation (indexes on text columns need it): "ok" or the problems
    // found, one a line. A server keeps its own files: "ok".
    std::string checkIntegrity();

private:
    Server() = default;
    std::unique_ptr<ServerImpl> impl_;
};

class Session {
public:
    virtual ~Session() = default;
    // Runs a batch of T-SQL statements. Throws SqlError on the first error.
    virtual BatchResult execute(std::string_view batch, const Params& params = {}) = 0;
    // Calls a stored procedure by name ("dbo." optional, any case) with
    // positional arguments; missing trailing ones take their defaults.
    // outputs of the result hold one value per declared parameter.
    virtual BatchResult call(std::string_view procedure, const std::vector<Value>& args) = 0;
    // Parameter list of a procedure (name, type, output flag), for clients
    // that convert values as a driver would.
    struct ProcParam { std::string name; SqlType type; bool output = false; bool hasDefault = false; };
    virtual std::optional<std::vector<ProcParam>> procedureParams(std::string_view procedure) = 0;
    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Progress of a long procedure (done of total; total 0 when unknown),
    // reported on the calling thread while the procedure runs, so a window
    // can show it and repaint. An empty handler stops the reports.
    using ProgressHandler = std::function<void(int64_t done, int64_t total)>;
    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    void reportProgress(int64_t done, int64_t total) const {
        if (progress_) progress_(done, total);
    }

private:
    ProgressHandler progress_;
};

}  // namespace engine
