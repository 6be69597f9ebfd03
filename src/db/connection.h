#pragma once
// A connection opened from a connection text
// ("Provider=...;User ID=$;Password=$;Initial Catalog=$;Data Source=$").
// Data Source "(embedded)" runs the database engine in this process on the
// file <application folder>/<Initial Catalog>.db; Data Source "pg:HOST[:PORT]"
// is the PostgreSQL database named by Initial Catalog, with User ID and
// Password (an empty one left to libpq: ~/.pgpass, peer). Any other server
// needs a network driver, which this build does not have, so opening fails
// with the driver's "does not exist" message. Copies of a Connection share one
// connection, like references to the same connection object.
#include "error.h"
#include "recordset.h"

#include <QString>
#include <functional>
#include <memory>

namespace engine {
class Session;
}

namespace db {

// The application folder, where embedded database files live.
void setApplicationFolder(const QString& folder);
QString applicationFolder();

// The parts of a connection text (keys case-insensitive, values trimmed).
struct ConnectionSettings {
    QString provider, userId, password, catalog, dataSource;
    static ConnectionSettings parse(const QString& connectionString);
};
bool isEmbeddedDataSource(const QString& dataSource);
// <folder>/<catalogue>.db; empty when the catalogue is not a plain file name.
QString embeddedDatabasePath(const QString& folder, const QString& catalog);

class Connection {
public:
    enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };

    Connection();  // a new, closed connection

    QString ConnectionString() const;
    void SetConnectionString(const QString& text);
    int ConnectionTimeout() const;
    void SetConnectionTimeout(int seconds);
    int CommandTimeout() const;
    void SetCommandTimeout(int seconds);
    int CursorLocation() const;
    void SetCursorLocation(int location);

    // Opens with the given text (or the one set before). Throws db::Error.
    void Open(const QString& connectionString = {});
    // Closes; an open transaction is rolled back. Closing a closed
    // connection throws, as the driver does (CerrarBD ignores it).
    void Close();
    int State() const;  // 0 closed, 1 open
    bool isOpen() const { return State() == 1; }

    // Runs a batch with its @names bound to params; its first result set
    // comes back as an open recordset, or a closed one when the batch
    // returns no rows.
    Recordset Execute(const QString& sql, const NamedValues& params = {});

    int BeginTrans();  // returns the nesting level (1)
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // Description of the first driver error of the last failed operation.
    QString lastErrorDescription() const;

    // The engine session (throws when closed). For Command.
    engine::Session& session() const;
    // Progress reports of the long procedures this connection runs (done of
    // total, total 0 when unknown), forwarded from the embedded server on the
    // calling thread; an empty handler stops them.
    void SetProgressHandler(std::function<void(qint64 done, qint64 total)> handler);
    // Runs f, turning engine errors into db::Error and remembering them.
    template <typename F>
    auto guarded(F&& f) const -> decltype(f());

    friend bool operator==(const Connection& a, const Connection& b) { return a.d_ == b.d_; }

private:
    struct Impl;
    [[noreturn]] void fail(const std::exception& e) const;
    std::shared_ptr<Impl> d_;
};

template <typename F>
auto Connection::guarded(F&& f) const -> decltype(f()) {
    try {
        return f();
    } catch (const std::exception& e) {
        fail(e);
    }
}

}  // namespace db
