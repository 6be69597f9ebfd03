#pragma once
// Small helpers over the SQLite C interface: errors as SqlError, binding and
// reading Values. (Quoting: tsql/binder/scope.h.)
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

}  // namespace engine::storage
