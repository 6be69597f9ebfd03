#pragma once
// Small helpers over the SQLite C interface: errors as SqlError, binding and
// reading Values. (Quoting: tsql/binder/scope.h.)
#include "storage.h"
#include "values/value.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace engine::storage {

// The connection's last error as SQL Server would report it: "#n#text" from a
// tsql_* function becomes SqlError(n, text); constraint failures get SQL
// Server's numbers; anything else is error 50000 with SQLite's text.
// verb: "INSERT", "UPDATE" or "DELETE" when the failing statement is one of
// them (SQL Server names it in 515 and 547); nullptr otherwise.
SqlError lastError(sqlite3* db, int rc, const char* verb = nullptr);
[[noreturn]] void throwLastError(sqlite3* db, int rc);

// Runs SQL without results; throws SqlError.
void exec(sqlite3* db, const std::string& sql);

// A prepared statement owned by its holder.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, std::string_view sql);
    Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt();
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    // true while a row is available; throws SqlError.
    bool step();
    void reset();
    void bind(int index, const Value& v);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

void bindValue(sqlite3_stmt* s, int index, const Value& v);
// Column i converted to the T-SQL type of the result column (empty base:
// by the stored value).
Value columnValue(sqlite3_stmt* s, int i, const SqlType& type);
Value fromSqlite(sqlite3_value* v);
void toSqlite(sqlite3_context* ctx, const Value& v);

// The embedded file as a storage connection; it owns the handle.
class SqliteConnection final : public Connection {
public:
    // owns: closes the handle at the end (a borrowed one is left open).
    explicit SqliteConnection(sqlite3* db, bool owns = true) : db_(db), owns_(owns) {}
    ~SqliteConnection() override;
    sqlite3* handle() const { return db_; }

    tsql::Target target() const override { return tsql::Target::SQLite; }
    void exec(const std::string& sql) override { storage::exec(db_, sql); }
    std::unique_ptr<Statement> prepare(std::string_view sql, const char* verb, bool persistent) override;
    int64_t changes() const override { return sqlite3_changes64(db_); }
    int64_t lastIdentity() override { return sqlite3_last_insert_rowid(db_); }
    void begin() override { storage::exec(db_, "BEGIN IMMEDIATE"); }
    void commit() override { storage::exec(db_, "COMMIT"); }
    void rollback() override {
        if (!sqlite3_get_autocommit(db_)) storage::exec(db_, "ROLLBACK");
    }
    void savepoint(const std::string& name) override { storage::exec(db_, "SAVEPOINT " + name); }
    void release(const std::string& name) override { storage::exec(db_, "RELEASE " + name); }
    void rollbackTo(const std::string& name) override {
        storage::exec(db_, "ROLLBACK TO " + name + "; RELEASE " + name);
    }
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
    // SQLite undoes only the failing statement already.
    void setStatementRollback(bool) override {}
    int schemaVersion() override;
    void schemaChanged() override {}
    bool readOnly() override { return sqlite3_db_readonly(db_, "main") == 1; }

private:
    sqlite3* db_;
    bool owns_;
};

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* s, const char* verb) : db_(db), s_(s), verb_(verb) {}
    ~SqliteStatement() override { sqlite3_finalize(s_); }
    sqlite3_stmt* get() const { return s_; }

    void bindNull(int i) override { sqlite3_bind_null(s_, i); }
    void bindInt(int i, int64_t v) override { sqlite3_bind_int64(s_, i, v); }
    void bindText(int i, std::string_view v) override {
        sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, const Value& v) override { bindValue(s_, i, v); }
    bool step() override {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw lastError(db_, rc, verb_);
    }
    int columnCount() const override { return sqlite3_column_count(s_); }
    std::string columnName(int i) const override {
        const char* n = sqlite3_column_name(s_, i);
        return n ? n : "";
    }
    Value column(int i, const SqlType& type) const override { return columnValue(s_, i, type); }
    void readRow(std::vector<Value>& row, const std::vector<Column>& columns) const override {
        for (size_t c = 0; c < row.size(); ++c)
            row[c] = columnValue(s_, int(c), c < columns.size() ? columns[c].type : SqlType{});
    }
    void reset() override {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    bool busy() const override { return sqlite3_stmt_busy(s_) != 0; }

private:
    sqlite3* db_;
    sqlite3_stmt* s_;
    const char* verb_;
};

}  // namespace engine::storage
