#pragma once
// The storage a server runs its compiled statements on: a connection to the
// embedded SQLite file or to a PostgreSQL server. Sessions, the catalogue and
// procedures speak to it only through these two classes; errors leave them
// as SqlError with SQL Server's numbers and texts.
#include "tsql/compiler.h"
#include "values/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::storage {

// One prepared statement. Parameters are 1-based; a statement is run by
// step() after its values are bound, read while step() answers true, and
// made ready for the next run by reset() (which also clears the values).
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bindNull(int index) = 0;
    virtual void bindInt(int index, int64_t v) = 0;
    virtual void bindText(int index, std::string_view v) = 0;
    // A value as its own kind (decimals exactly, dates as ISO text).
    virtual void bind(int index, const Value& v) = 0;
    // true while a row is available; throws SqlError.
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    virtual std::string columnName(int i) const = 0;
    // Column i of the current row as the T-SQL type of the result column
    // (empty base: by the stored value).
    virtual Value column(int i, const SqlType& type) const = 0;
    // The whole current row, column c as columns[c]'s type (one call a row).
    virtual void readRow(std::vector<Value>& row, const std::vector<Column>& columns) const = 0;
    virtual void reset() = 0;
    // true between the first step() and reset(): the statement is in use.
    virtual bool busy() const = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual tsql::Target target() const = 0;
    // Runs SQL without results (several statements allowed); throws SqlError.
    virtual void exec(const std::string& sql) = 0;
    // verb: "INSERT", "UPDATE" or "DELETE" for a data-changing statement
    // (SQL Server names it in errors 515 and 547), nullptr otherwise.
    // persistent: kept for many runs (a hint).
    virtual std::unique_ptr<Statement> prepare(std::string_view sql, const char* verb = nullptr,
                                               bool persistent = true) = 0;
    // Rows changed by the last data-changing statement.
    virtual int64_t changes() const = 0;
    // The identity value the last insert on this connection took.
    virtual int64_t lastIdentity() = 0;

    // A write transaction; savepoints nest inside it.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;      // no error when none is open
    virtual void savepoint(const std::string& name) = 0;
    virtual void release(const std::string& name) = 0;
    virtual void rollbackTo(const std::string& name) = 0;  // and releases it
    virtual bool inTransaction() const = 0;
    // While on, a failing statement inside a transaction undoes only itself
    // and leaves the transaction open, as SQL Server does.
    virtual void setStatementRollback(bool on) = 0;

    // Grows whenever the database's tables change (another connection's too).
    virtual int schemaVersion() = 0;
    // Called after a change to the catalogue's tables, so the others see it.
    virtual void schemaChanged() = 0;
    virtual bool readOnly() = 0;
};

}  // namespace engine::storage
