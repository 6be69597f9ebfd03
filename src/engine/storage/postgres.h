#pragma once
// A PostgreSQL server as a storage connection (libpq): statements prepared
// on the server, values sent as text, results read by the T-SQL type of each
// result column, SQLSTATEs turned into SQL Server's error numbers and texts.
#include "storage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace engine::storage {

// What a unique constraint or index is, for SQL Server's duplicate-key errors:
// a table's primary key (2627), a unique key (2627) or a unique index (2601).
struct KeyName {
    enum class Kind { Primary, Unique, Index } kind = Kind::Index;
    std::string name;           // as SQL Server names it in the message
    std::vector<int> scales;    // per key column: a decimal's scale, or -1
    // The table's columns whose values show otherwise than the server's key
    // text: decimals (scaled integers) and char(n) (padded to n). A column the
    // server's message names is found here, before `scales` by position.
    struct Shown {
        std::string column;     // as the catalogue names it
        int scale = -1;         // a decimal's scale, or -1
        int width = 0;          // char(n): n
    };
    std::vector<Shown> shown;
};
// Finds a constraint or index by the name PostgreSQL reports; nullopt when unknown.
using KeyLookup = std::function<std::optional<KeyName>(const std::string& table, const std::string& constraint)>;

// The fields of a server error that SQL Server's messages are built from.
struct PgErrorFields {
    std::string sqlstate, message, detail, table, column, constraint;
};
// The error as SQL Server reports it (verb: "INSERT", "UPDATE", "DELETE" or nullptr).
SqlError pgError(const PgErrorFields& e, const char* verb, const KeyLookup& keys);

class PgConnection final : public Connection {
public:
    // Connects; throws SqlError 4060 when the server cannot be reached. A
    // statement waiting for a row lock longer than lockTimeoutMs ends with 1222.
    explicit PgConnection(const std::string& conninfo, KeyLookup keys = {}, int lockTimeoutMs = 60000);
    ~PgConnection() override;

    tsql::Target target() const override { return tsql::Target::PostgreSQL; }
    void exec(const std::string& sql) override;
    std::unique_ptr<Statement> prepare(std::string_view sql, const char* verb, bool persistent) override;
    int64_t changes() const override { return changes_; }
    int64_t lastIdentity() override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(const std::string& name) override { execRaw("SAVEPOINT " + name); }
    void release(const std::string& name) override { execRaw("RELEASE SAVEPOINT " + name); }
    void rollbackTo(const std::string& name) override {
        execRaw("ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name);
    }
    bool inTransaction() const override;
    void setStatementRollback(bool on) override { statementRollback_ = on; }
    int schemaVersion() override;
    void schemaChanged() override;
    bool readOnly() override { return false; }

    void setKeyLookup(KeyLookup keys) { keys_ = std::move(keys); }
    pg_conn* handle() const { return conn_; }
    std::string database() const;   // the database's name on the server

    // A finished command's result: its error raised as SqlError.
    void check(pg_result* r, const char* verb);
    // Runs a prepared statement (text values; nullptr is NULL) and returns its result.
    pg_result* run(const std::string& name, const std::vector<std::optional<std::string>>& values,
                   const char* verb);
    void forget(std::string name) { unused_.push_back(std::move(name)); }

private:
    void execRaw(const std::string& sql);   // without the statement's own savepoint
    void dropUnused();

    pg_conn* conn_ = nullptr;
    KeyLookup keys_;
    int64_t changes_ = 0;
    unsigned counter_ = 0;
    bool statementRollback_ = false;
    std::vector<std::string> unused_;   // prepared statements to deallocate when idle
};

}  // namespace engine::storage
