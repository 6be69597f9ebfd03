// Helpers over the SQLite C interface.
#include "sqlite.h"

#include "values/convert.h"
#include "values/datetime.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine::storage {

void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) throwLastError(db, rc);
}

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &s_, nullptr);
    if (rc != SQLITE_OK) throwLastError(db, rc);
}

Stmt& Stmt::operator=(Stmt&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(s_);
        db_ = o.db_;
        s_ = o.s_;
        o.s_ = nullptr;
    }
    return *this;
}

Stmt::~Stmt() { sqlite3_finalize(s_); }

bool Stmt::step() {
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    SqlError e = lastError(db_, rc);
    sqlite3_reset(s_);
    throw e;
}

void Stmt::reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

void Stmt::bind(int index, const Value& v) { bindValue(s_, index, v); }

void bindValue(sqlite3_stmt* s, int i, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(s, i); break;
    case Value::Kind::Int: sqlite3_bind_int64(s, i, v.asInt()); break;
    case Value::Kind::Bool: sqlite3_bind_int(s, i, v.asBool() ? 1 : 0); break;
    case Value::Kind::Float: sqlite3_bind_double(s, i, v.asDouble()); break;
    case Value::Kind::Decimal:
        // exactly: whole numbers as integers, others as their text
        if (v.decimal()->scale() == 0) {
            sqlite3_bind_int64(s, i, v.decimal()->raw());
        } else {
            std::string t = v.asText();
            sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
        }
        break;
    case Value::Kind::Date:
    case Value::Kind::Text: {
        std::string t = v.asText();
        sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {

std::string_view columnText(sqlite3_stmt* s, int i) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(s, i))) : std::string_view();
}

}  // namespace

Value columnValue(sqlite3_stmt* s, int i, const SqlType& type) {
    int t = sqlite3_column_type(s, i);
    if (t == SQLITE_NULL) return {};
    const Family f = familyOf(type);
    if (f == Family::Bit) {
        if (t == SQLITE_TEXT) return Value(textToBit(columnText(s, i)));
        return Value(sqlite3_column_double(s, i) != 0);
    }
    if (f == Family::Int) {
        if (t == SQLITE_INTEGER) return Value(int64_t(sqlite3_column_int64(s, i)));
        if (t == SQLITE_FLOAT) return Value(int64_t(sqlite3_column_double(s, i)));
    } else if (f == Family::Numeric) {
        // scaled by 10^scale; a REAL is a value from before decimals were scaled
        if (t == SQLITE_INTEGER) return Value(Decimal::fromRaw(sqlite3_column_int64(s, i), type.scale));
        if (t == SQLITE_FLOAT) return Value(Decimal::fromDouble(sqlite3_column_double(s, i), type.scale));
    } else if (f == Family::Float) {
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Value(sqlite3_column_double(s, i));
    } else if (f == Family::Date) {
        DateTime d;
        if (t == SQLITE_TEXT && parseIsoDateTime(columnText(s, i), d)) return Value(d);
    } else if (f == Family::Text) {
        return Value(std::string(columnText(s, i)));
    }
    switch (t) {
    case SQLITE_INTEGER: return Value(int64_t(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s, i));
    default: return Value(std::string(columnText(s, i)));
    }
}

Value fromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return Value(int64_t(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Value(std::string(p ? p : "", size_t(sqlite3_value_bytes(v))));
    }
    }
}

void toSqlite(sqlite3_context* ctx, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_result_null(ctx); break;
    case Value::Kind::Int: sqlite3_result_int64(ctx, v.asInt()); break;
    case Value::Kind::Bool: sqlite3_result_int(ctx, v.asBool() ? 1 : 0); break;
    case Value::Kind::Float: sqlite3_result_double(ctx, v.asDouble()); break;
    case Value::Kind::Decimal:
        if (v.decimal()->scale() == 0) sqlite3_result_int64(ctx, v.decimal()->raw());
        else sqlite3_result_double(ctx, v.asDouble());
        break;
    default: {
        std::string t = v.asText();
        sqlite3_result_text(ctx, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

SqliteConnection::~SqliteConnection() {
    if (!owns_) return;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

std::unique_ptr<Statement> SqliteConnection::prepare(std::string_view sql, const char* verb, bool persistent) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0, &s,
                                nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        throwLastError(db_, rc);
    }
    return std::make_unique<SqliteStatement>(db_, s, verb);
}

int SqliteConnection::schemaVersion() {
    Stmt s(db_, "PRAGMA schema_version");
    return s.step() ? sqlite3_column_int(s.get(), 0) : 0;
}

}  // namespace engine::storage
