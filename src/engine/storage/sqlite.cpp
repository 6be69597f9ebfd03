// Helpers over the SQLite C interface.
#include "sqlite.h"

#include "values/convert.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine::storage {


namespace {

// "UNIQUE constraint failed: T.a, T.b" -> table T, columns a, b.
void splitFailed(std::string_view what, std::string& table, std::vector<std::string>& cols) {
    size_t pos = 0;
    while (pos < what.size()) {
        size_t comma = what.find(", ", pos);
        std::string_view item = what.substr(pos, comma == std::string_view::npos ? what.npos : comma - pos);
        size_t dot = item.find('.');
        if (dot != std::string_view::npos) {
            table = std::string(item.substr(0, dot));
            cols.emplace_back(item.substr(dot + 1));
        } else {
            cols.emplace_back(item);
        }
        if (comma == std::string_view::npos) break;
        pos = comma + 2;
    }
}

// The unique index of table over exactly these columns, or "".
std::string uniqueIndexName(sqlite3* db, const std::string& table, const std::vector<std::string>& cols) {
    // Names are bound, not pasted: the table-valued pragmas take them as arguments.
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_index_list(?1) WHERE \"unique\" = 1", -1, &list, nullptr) !=
        SQLITE_OK)
        return {};
    sqlite3_bind_text(list, 1, table.data(), int(table.size()), SQLITE_TRANSIENT);
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno", -1, &info, nullptr) != SQLITE_OK) {
        sqlite3_finalize(list);
        return {};
    }
    std::string found;
    while (found.empty() && sqlite3_step(list) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        sqlite3_reset(info);
        sqlite3_bind_text(info, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        std::vector<std::string> have;
        while (sqlite3_step(info) == SQLITE_ROW)
            have.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
        if (have == cols && name.rfind("sqlite_autoindex", 0) != 0) found = name;
    }
    sqlite3_finalize(info);
    sqlite3_finalize(list);
    return found;
}

}  // namespace

SqlError lastError(sqlite3* db, int rc) {
    std::string msg = sqlite3_errmsg(db);
    int ext = sqlite3_extended_errcode(db);
    if (msg.size() > 1 && msg[0] == '#') {
        size_t end = msg.find('#', 1);
        if (end != std::string::npos)
            return SqlError(std::atoi(msg.substr(1, end - 1).c_str()), msg.substr(end + 1));
    }
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
        std::string table;
        std::vector<std::string> cols;
        auto after = [&](const char* prefix) {
            size_t p = msg.find(prefix);
            return p == std::string::npos ? std::string_view() : std::string_view(msg).substr(p + std::strlen(prefix));
        };
        if (ext == SQLITE_CONSTRAINT_NOTNULL) {
            splitFailed(after("failed: "), table, cols);
            return SqlError(515, "Cannot insert the value NULL into column '" + (cols.empty() ? "" : cols[0]) +
                                     "', table '" + table + "'; column does not allow nulls. INSERT fails.");
        }
        if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE) {
            splitFailed(after("failed: "), table, cols);
            std::string index = ext == SQLITE_CONSTRAINT_UNIQUE ? uniqueIndexName(db, table, cols) : "";
            if (index.rfind(table + ".", 0) == 0) index.erase(0, table.size() + 1);  // "T.IX_name"
            if (!index.empty())
                return SqlError(2601, "Cannot insert duplicate key row in object 'dbo." + table +
                                          "' with unique index '" + index + "'.");
            return SqlError(2627, std::string("Violation of ") +
                                      (ext == SQLITE_CONSTRAINT_PRIMARYKEY ? "PRIMARY KEY" : "UNIQUE KEY") +
                                      " constraint. Cannot insert duplicate key in object 'dbo." + table + "'.");
        }
        if (ext == SQLITE_CONSTRAINT_FOREIGNKEY)
            return SqlError(547, "The statement conflicted with a FOREIGN KEY or REFERENCE constraint.");
        if (ext == SQLITE_CONSTRAINT_CHECK)
            return SqlError(547, "The statement conflicted with the CHECK constraint \"" +
                                     std::string(after("failed: ")) + "\".");
    }
    struct Missing {
        const char* prefix;
        int number;
        const char* before;
        const char* after;
    };
    // sum() of scaled decimals or integers past 64 bits
    if (msg == "integer overflow")
        return SqlError(8115, "Arithmetic overflow error converting expression to data type numeric.");
    static const Missing missing[] = {
        {"no such table: ", 208, "Invalid object name '", "'."},
        {"no such column: ", 207, "Invalid column name '", "'."},
        {"no such function: ", 195, "'", "' is not a recognized built-in function name."},
    };
    for (const Missing& m : missing)
        if (msg.rfind(m.prefix, 0) == 0) {
            std::string name = msg.substr(std::strlen(m.prefix));
            if (name.rfind("main.", 0) == 0) name.erase(0, 5);
            return SqlError(m.number, m.before + name + m.after);
        }
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        return SqlError(1222, "Lock request time out period exceeded.");
    return SqlError(50000, msg);
}

void throwLastError(sqlite3* db, int rc) { throw lastError(db, rc); }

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

}  // namespace engine::storage
