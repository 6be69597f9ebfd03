// Tables and columns from the metadata tables; procedures and functions from
// the registry.
#include "catalog.h"

#include "storage/sqlite.h"
#include "values/text.h"
#include "values/quote.h"

#include <algorithm>
#include <optional>

namespace engine {


std::string SchemaCatalog::key(std::string_view name) { return nameKey(name); }

void SchemaCatalog::createMetadata(sqlite3* db) {
    storage::exec(db,
                  "CREATE TABLE IF NOT EXISTS __kdm_tables(name TEXT PRIMARY KEY COLLATE NOCASE, pk_name TEXT, "
                  "primary_key TEXT, unique_keys TEXT, is_view INTEGER);"
                  "CREATE TABLE IF NOT EXISTS __kdm_columns(table_name TEXT COLLATE NOCASE, ordinal INTEGER, "
                  "name TEXT, base TEXT, length INTEGER, precision INTEGER, scale INTEGER, nullable INTEGER, "
                  "is_identity INTEGER, default_sql TEXT, PRIMARY KEY(table_name, ordinal));"
                  "CREATE TABLE IF NOT EXISTS __kdm_format(version INTEGER NOT NULL);"
                  "INSERT INTO __kdm_format SELECT " + std::to_string(kFormat) +
                      " WHERE NOT EXISTS (SELECT 1 FROM __kdm_format);");
}

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    size_t pos = 0;
    for (;;) {
        size_t next = s.find(sep, pos);
        out.push_back(s.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return out;
}

std::string join(const std::vector<std::string>& v, const char* sep) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
    return out;
}

std::string text(sqlite3_stmt* s, int i) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? p : "";
}

// Triggers that raise SQL Server's duplicate-key error (number, and the
// message up to the value), with the duplicate value, before SQLite's own
// unique index would refuse the row. NULLs count as equal, as on SQL Server.
void duplicateTriggers(sqlite3* db, const std::string& tableName, const std::vector<std::string>& cols,
                       const std::string& base, int number, const std::string& messageHead) {
    if (cols.empty()) return;
    std::string match, changed, shown;
    for (size_t i = 0; i < cols.size(); ++i) {
        std::string c = quoteId(cols[i]);
        match += (i ? " AND " : "") + c + " IS NEW." + c;
        changed += (i ? " OR " : "") + std::string("NEW.") + c + " IS NOT OLD." + c;
        // a decimal is shown with its decimals, not as its scaled integer
        std::string value = "NEW." + c;
        storage::Stmt type(db, "SELECT base, scale FROM __kdm_columns WHERE table_name = ?1 AND name = ?2");
        type.bind(1, Value(tableName));
        type.bind(2, Value(cols[i]));
        if (type.step() && familyOf(SqlType{text(type.get(), 0)}) == Family::Numeric) {
            std::string scale = std::to_string(sqlite3_column_int(type.get(), 1));
            value = "tsql_decimal_text(NEW." + c + ", " + scale + ", " + scale + ")";
        }
        shown += (i ? " || ', ' || " : "") + std::string("ifnull(") + value + ", 'NULL')";
    }
    std::string message = quoteText(messageHead + "The duplicate key value is (") + " || " + shown + " || ').'";
    std::string table = quoteId(tableName);
    std::string raise = " BEGIN SELECT tsql_raise(" + std::to_string(number) + ", " + message + "); END;";
    storage::exec(db, "DROP TRIGGER IF EXISTS " + quoteId(base + "_i") + "; DROP TRIGGER IF EXISTS " +
                          quoteId(base + "_u"));
    storage::exec(db, "CREATE TRIGGER " + quoteId(base + "_i") + " BEFORE INSERT ON " + table +
                          " FOR EACH ROW WHEN EXISTS (SELECT 1 FROM " + table + " WHERE " + match + ")" + raise);
    std::string cl;
    for (size_t i = 0; i < cols.size(); ++i) cl += (i ? ", " : "") + quoteId(cols[i]);
    storage::exec(db, "CREATE TRIGGER " + quoteId(base + "_u") + " BEFORE UPDATE OF " + cl + " ON " + table +
                          " FOR EACH ROW WHEN (" + changed + ") AND EXISTS (SELECT 1 FROM " + table + " WHERE " +
                          match + " AND rowid <> OLD.rowid)" + raise);
}

void keyTriggers(sqlite3* db, const tsql::CatalogTable& t, const std::string& constraint,
                 const std::vector<std::string>& cols, bool primary, int n) {
    duplicateTriggers(db, t.name, cols, "__kdm_key_" + t.name + "_" + std::to_string(n), 2627,
                      std::string("Violation of ") + (primary ? "PRIMARY KEY" : "UNIQUE KEY") + " constraint '" +
                          constraint + "'. Cannot insert duplicate key in object 'dbo." + t.name + "'. ");
}

bool hasRowid(sqlite3* db, const std::string& table) {
    storage::Stmt s(db, "SELECT wr FROM pragma_table_list WHERE name = " + quoteText(table));
    return !s.step() || sqlite3_column_int(s.get(), 0) == 0;
}

}  // namespace

int SchemaCatalog::formatVersion(sqlite3* db) {
    storage::Stmt has(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '__kdm_format'");
    if (!has.step() || sqlite3_column_int(has.get(), 0) == 0) return 1;
    storage::Stmt v(db, "SELECT max(version) FROM __kdm_format");
    return v.step() ? std::max(1, sqlite3_column_int(v.get(), 0)) : 1;
}

void SchemaCatalog::upgrade(sqlite3* db) {
    struct Col {
        std::string table, name, defaultSql;
        int scale;
    };
    std::vector<Col> cols;
    {
        storage::Stmt c(db, "SELECT c.table_name, c.name, c.default_sql, c.scale, c.base FROM __kdm_columns c "
                            "JOIN __kdm_tables t ON t.name = c.table_name WHERE t.is_view = 0 ORDER BY c.table_name");
        while (c.step()) {
            SqlType type{text(c.get(), 4)};
            std::string def = text(c.get(), 2);
            if (familyOf(type) != Family::Numeric || def.rfind("AS (", 0) == 0) continue;
            int scale = type.base == "money" || type.base == "smallmoney" ? 4 : sqlite3_column_int(c.get(), 3);
            cols.push_back({text(c.get(), 0), text(c.get(), 1), def, scale});
        }
    }
    auto tableSql = [&](const std::string& table) {
        storage::Stmt read(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = " + quoteText(table));
        return read.step() ? text(read.get(), 0) : std::string();
    };
    // only columns still declared REAL: a converted one is left alone
    std::erase_if(cols, [&](const Col& c) { return tableSql(c.table).find(quoteId(c.name) + " REAL") == std::string::npos; });
    storage::exec(db, "PRAGMA ignore_check_constraints = ON");
    // 1. Each value becomes the text 'kdm:<scaled integer>', which REAL
    // affinity keeps as text (a whole REAL would otherwise stay stored as an
    // integer and be taken for an already scaled one).
    for (const Col& c : cols)
        storage::exec(db, "UPDATE " + quoteId(c.table) + " SET " + quoteId(c.name) + " = 'kdm:' || tsql_to_numeric(" +
                              quoteId(c.name) + ", 38, " + std::to_string(c.scale) + ") WHERE " + quoteId(c.name) +
                              " IS NOT NULL");
    // 2. The columns declared INTEGER, their defaults scaled.
    int cookie = 0;
    {
        storage::Stmt v(db, "PRAGMA schema_version");
        if (v.step()) cookie = sqlite3_column_int(v.get(), 0);
    }
    storage::exec(db, "PRAGMA writable_schema = ON");
    for (const Col& c : cols) {
        std::string sql = tableSql(c.table);
        std::string head = quoteId(c.name) + " REAL";
        size_t at = sql.find(head);
        sql.replace(at, head.size(), quoteId(c.name) + " INTEGER");
        if (!c.defaultSql.empty()) {
            std::optional<Decimal> d = Decimal::parse(c.defaultSql, c.scale);
            std::string scaled = d ? std::to_string(d->raw()) : c.defaultSql;
            std::string from = " DEFAULT (" + c.defaultSql + ")";
            size_t end = sql.find(", \"", at);   // the next column's definition
            size_t dp = sql.find(from, at);
            if (dp != std::string::npos && (end == std::string::npos || dp < end)) {
                sql.replace(dp, from.size(), " DEFAULT (" + scaled + ")");
                storage::Stmt u(db, "UPDATE __kdm_columns SET default_sql = ?1 WHERE table_name = ?2 AND name = ?3");
                u.bind(1, Value(scaled));
                u.bind(2, Value(c.table));
                u.bind(3, Value(c.name));
                u.step();
            }
        }
        storage::Stmt w(db, "UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2");
        w.bind(1, Value(sql));
        w.bind(2, Value(c.table));
        w.step();
    }
    if (!cols.empty()) storage::exec(db, "PRAGMA schema_version = " + std::to_string(cookie + 1));
    storage::exec(db, "PRAGMA writable_schema = RESET");
    // 3. The marked texts become the integers.
    for (const Col& c : cols)
        storage::exec(db, "UPDATE " + quoteId(c.table) + " SET " + quoteId(c.name) + " = CAST(substr(" +
                              quoteId(c.name) + ", 5) AS INTEGER) WHERE typeof(" + quoteId(c.name) + ") = 'text'");
    storage::exec(db, "PRAGMA ignore_check_constraints = OFF");
    storage::exec(db, "CREATE TABLE IF NOT EXISTS __kdm_format(version INTEGER NOT NULL); DELETE FROM __kdm_format; "
                      "INSERT INTO __kdm_format VALUES (" + std::to_string(kFormat) + ")");
}

void SchemaCatalog::load(sqlite3* db) {
    tables_.clear();
    storage::Stmt t(db, "SELECT name, pk_name, primary_key, unique_keys, is_view FROM __kdm_tables");
    while (t.step()) {
        auto table = std::make_shared<tsql::CatalogTable>();
        table->name = text(t.get(), 0);
        table->pkName = text(t.get(), 1);
        table->primaryKey = split(text(t.get(), 2), ',');
        for (const std::string& uk : split(text(t.get(), 3), ';')) {
            size_t colon = uk.find(':');
            table->uniqueKeys.emplace_back(uk.substr(0, colon), split(uk.substr(colon + 1), ','));
        }
        table->isView = sqlite3_column_int(t.get(), 4) != 0;
        tables_[key(table->name)] = table;
    }
    storage::Stmt c(db,
                    "SELECT table_name, name, base, length, precision, scale, nullable, is_identity, default_sql "
                    "FROM __kdm_columns ORDER BY table_name, ordinal");
    while (c.step()) {
        auto it = tables_.find(key(text(c.get(), 0)));
        if (it == tables_.end()) continue;
        tsql::CatalogColumn col;
        col.name = text(c.get(), 1);
        col.type.base = text(c.get(), 2);
        col.type.length = sqlite3_column_int(c.get(), 3);
        col.type.precision = sqlite3_column_int(c.get(), 4);
        col.type.scale = sqlite3_column_int(c.get(), 5);
        col.nullable = sqlite3_column_int(c.get(), 6) != 0;
        col.identity = sqlite3_column_int(c.get(), 7) != 0;
        col.defaultSql = text(c.get(), 8);
        it->second->columns.push_back(col);
    }
}

void SchemaCatalog::record(sqlite3* db, const tsql::CatalogTable& table) {
    drop(db, table.name);
    std::string uks;
    for (const auto& [name, cols] : table.uniqueKeys) uks += (uks.empty() ? "" : ";") + name + ":" + join(cols, ",");
    storage::Stmt t(db, "INSERT INTO __kdm_tables VALUES (?1, ?2, ?3, ?4, ?5)");
    t.bind(1, Value(table.name));
    t.bind(2, Value(table.pkName));
    t.bind(3, Value(join(table.primaryKey, ",")));
    t.bind(4, Value(uks));
    t.bind(5, Value(table.isView));
    t.step();
    storage::Stmt c(db, "INSERT INTO __kdm_columns VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    int ordinal = 0;
    for (const tsql::CatalogColumn& col : table.columns) {
        c.reset();
        c.bind(1, Value(table.name));
        c.bind(2, Value(++ordinal));
        c.bind(3, Value(col.name));
        c.bind(4, Value(col.type.base));
        c.bind(5, Value(col.type.length));
        c.bind(6, Value(col.type.precision));
        c.bind(7, Value(col.type.scale));
        c.bind(8, Value(col.nullable));
        c.bind(9, Value(col.identity));
        c.bind(10, Value(col.defaultSql));
        c.step();
    }
    if (!table.isView && hasRowid(db, table.name)) {
        int n = 0;
        keyTriggers(db, table, table.pkName.empty() ? "PK_" + table.name : table.pkName, table.primaryKey, true, ++n);
        for (const auto& [name, cols] : table.uniqueKeys) keyTriggers(db, table, name, cols, false, ++n);
    }
    tables_[key(table.name)] = std::make_shared<tsql::CatalogTable>(table);
}

void SchemaCatalog::uniqueIndex(sqlite3* db, const tsql::UniqueIndex& index) {
    duplicateTriggers(db, index.table, index.columns, "__kdm_ux_" + index.sqlName, 2601,
                      "Cannot insert duplicate key row in object 'dbo." + index.table + "' with unique index '" +
                          index.name + "'. ");
}

void SchemaCatalog::drop(sqlite3* db, const std::string& name) {
    storage::Stmt t(db, "DELETE FROM __kdm_tables WHERE name = ?1");
    t.bind(1, Value(name));
    t.step();
    storage::Stmt c(db, "DELETE FROM __kdm_columns WHERE table_name = ?1");
    c.bind(1, Value(name));
    c.step();
    tables_.erase(key(name));
}

const tsql::CatalogTable* SchemaCatalog::findTable(std::string_view name) const {
    auto it = tables_.find(key(name));
    return it == tables_.end() ? nullptr : it->second.get();
}

const tsql::ProcSignature* SchemaCatalog::findProcedure(std::string_view name) const {
    const ProcEntry* e = engine::findProcedure(which_, name);
    return e ? &e->signature : nullptr;
}

std::optional<SqlType> SchemaCatalog::findFunction(std::string_view name) const {
    const ServerFunctionEntry* f = findServerFunction(which_, name);
    if (!f) return std::nullopt;
    return f->result;
}

}  // namespace engine
