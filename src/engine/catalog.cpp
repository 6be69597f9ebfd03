// Tables and columns from the metadata tables; procedures and functions from
// the registry.
#include "catalog.h"

#include "storage/postgres.h"
#include "storage/sqlite.h"
#include "values/text.h"
#include "values/quote.h"

#include <algorithm>
#include <optional>

namespace engine {


// Every map lookup below goes through nameKey, so table and constraint names match as nameKey
// normalises them.
std::string SchemaCatalog::key(std::string_view name) { return nameKey(name); }

namespace {

// The metadata tables on each target. Names compare in any case (SQLite's
// NOCASE; on PostgreSQL every lookup compares lower()). PostgreSQL has no
// schema cookie: __kdm_catalog_version grows with each change of the tables.
struct MetadataDdl {
    // createMetadata runs an entry only when this matches db.target().
    tsql::Target target;
    // Several semicolon-separated statements, passed whole to one exec call.
    const char* sql;
};

// Both targets get the same three tables. PostgreSQL also gets the version table, seeded once
// through INSERT ... WHERE NOT EXISTS.
constexpr MetadataDdl kMetadataDdl[] = {
    {tsql::Target::SQLite,
     "CREATE TABLE IF NOT EXISTS __kdm_tables(name TEXT PRIMARY KEY COLLATE NOCASE, pk_name TEXT, "
     "primary_key TEXT, unique_keys TEXT, is_view INTEGER);"
     "CREATE TABLE IF NOT EXISTS __kdm_columns(table_name TEXT COLLATE NOCASE, ordinal INTEGER, "
     "name TEXT, base TEXT, length INTEGER, precision INTEGER, scale INTEGER, nullable INTEGER, "
     "is_identity INTEGER, default_sql TEXT, PRIMARY KEY(table_name, ordinal));"
     "CREATE TABLE IF NOT EXISTS __kdm_format(version INTEGER NOT NULL);"},
    {tsql::Target::PostgreSQL,
     "CREATE TABLE IF NOT EXISTS __kdm_tables(name text PRIMARY KEY, pk_name text, "
     "primary_key text, unique_keys text, is_view integer);"
     "CREATE TABLE IF NOT EXISTS __kdm_columns(table_name text, ordinal integer, "
     "name text, base text, length integer, \"precision\" integer, scale integer, nullable integer, "
     "is_identity integer, default_sql text, PRIMARY KEY(table_name, ordinal));"
     "CREATE TABLE IF NOT EXISTS __kdm_format(version integer NOT NULL);"
     "CREATE TABLE IF NOT EXISTS __kdm_catalog_version(v bigint NOT NULL);"
     "INSERT INTO __kdm_catalog_version SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM __kdm_catalog_version);"},
};

// The embedded file's handle, where SQLite's own means are used (triggers,
// pragmas); nullptr on a server.
sqlite3* sqliteOf(storage::Connection& c) {
    // dynamic_cast picks out a SQLite connection. Any other connection gives nullptr, which
    // callers take as "not SQLite".
    auto* lite = dynamic_cast<storage::SqliteConnection*>(&c);
    return lite ? lite->handle() : nullptr;
}

// Splits at every separator and keeps empty fields: "a,,b" gives {"a","","b"} and "a," gives
// {"a",""}. Only the empty string gives no fields, which is how an empty key list is stored.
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

// For a non-empty list this undoes split: join({"a","b"}, ",") is "a,b".
std::string join(const std::vector<std::string>& v, const char* sep) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
    return out;
}

// A NULL column reads as the empty string.
std::string text(sqlite3_stmt* s, int i) {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? p : "";
}

const SqlType kText{"varchar"};
const SqlType kInt{"int"};

// Columns are read through the storage layer as varchar or int. integer() maps NULL to 0, so
// missing lengths and flags come back as zero or false.
std::string text(const storage::Statement& s, int i) { return s.column(i, kText).asText(); }
int integer(const storage::Statement& s, int i) {
    Value v = s.column(i, kInt);
    return v.isNull() ? 0 : int(v.asInt());
}

// Triggers that raise SQL Server's duplicate-key error (number, and the
// message up to the value), with the duplicate value, before SQLite's own
// unique index would refuse the row. NULLs count as equal, as on SQL Server.
void duplicateTriggers(sqlite3* db, const std::string& tableName, const std::vector<std::string>& cols,
                       const std::string& base, int number, const std::string& messageHead) {
    // No key columns means no triggers.
    if (cols.empty()) return;
    std::string match, changed, shown;
    for (size_t i = 0; i < cols.size(); ++i) {
        std::string c = quoteId(cols[i]);
        // IS instead of = lets NULL match NULL. For columns (a, b), match tests each quoted column
        // IS NEW.column joined by AND, and changed tests NEW.column IS NOT OLD.column joined by
        // OR.
        match += (i ? " AND " : "") + c + " IS NEW." + c;
        changed += (i ? " OR " : "") + std::string("NEW.") + c + " IS NOT OLD." + c;
        // a decimal is shown with its decimals, not as its scaled integer
        std::string value = "NEW." + c;
        // The column's type comes from __kdm_columns, so the table's metadata must already be
        // stored, as record does before it builds triggers.
        storage::Stmt type(db, "SELECT base, scale FROM __kdm_columns WHERE table_name = ?1 AND name = ?2");
        type.bind(1, Value(tableName));
        type.bind(2, Value(cols[i]));
        if (type.step() && familyOf(SqlType{text(type.get(), 0)}) == Family::Numeric) {
            // A numeric column holds its scaled integer, so the value is passed with its scale to
            // tsql_decimal_text instead of being shown raw.
            std::string scale = std::to_string(sqlite3_column_int(type.get(), 1));
            value = "tsql_decimal_text(NEW." + c + ", " + scale + ", " + scale + ")";
        }
        shown += (i ? " || ', ' || " : "") + std::string("ifnull(") + value + ", 'NULL')";
    }
    // The message is assembled in SQL: the quoted head, the values joined by ', ' (with NULL shown
    // as 'NULL'), then ")."
    std::string message = quoteText(messageHead + "The duplicate key value is (") + " || " + shown + " || ').'";
    std::string table = quoteId(tableName);
    std::string raise = " BEGIN SELECT tsql_raise(" + std::to_string(number) + ", " + message + "); END;";
    // Dropping first lets record rebuild a table's triggers each time it is called.
    storage::exec(db, "DROP TRIGGER IF EXISTS " + quoteId(base + "_i") + "; DROP TRIGGER IF EXISTS " +
                          quoteId(base + "_u"));
    storage::exec(db, "CREATE TRIGGER " + quoteId(base + "_i") + " BEFORE INSERT ON " + table +
                          " FOR EACH ROW WHEN EXISTS (SELECT 1 FROM " + table + " WHERE " + match + ")" + raise);
    std::string cl;
    for (size_t i = 0; i < cols.size(); ++i) cl += (i ? ", " : "") + quoteId(cols[i]);
    // The update trigger fires only when a key column named in the UPDATE actually changes and
    // another row (a different rowid) already holds the new key. A row rewritten with its own key
    // therefore passes.
    storage::exec(db, "CREATE TRIGGER " + quoteId(base + "_u") + " BEFORE UPDATE OF " + cl + " ON " + table +
                          " FOR EACH ROW WHEN (" + changed + ") AND EXISTS (SELECT 1 FROM " + table + " WHERE " +
                          match + " AND rowid <> OLD.rowid)" + raise);
}

void keyTriggers(sqlite3* db, const tsql::CatalogTable& t, const std::string& constraint,
                 const std::vector<std::string>& cols, bool primary, int n) {
    // Primary and unique keys both raise error 2627, and n keeps trigger names distinct among one
    // table's keys.
    duplicateTriggers(db, t.name, cols, "__kdm_key_" + t.name + "_" + std::to_string(n), 2627,
                      std::string("Violation of ") + (primary ? "PRIMARY KEY" : "UNIQUE KEY") + " constraint '" +
                          constraint + "'. Cannot insert duplicate key in object 'dbo." + t.name + "'. ");
}

bool hasRowid(sqlite3* db, const std::string& table) {
    storage::Stmt s(db, "SELECT wr FROM pragma_table_list WHERE name = " + quoteText(table));
    return !s.step() || sqlite3_column_int(s.get(), 0) == 0;
}

}  // namespace

// Creates the metadata tables for the connection's target. kFormat is stored only if no format row
// exists, so an existing database keeps its recorded version.
void SchemaCatalog::createMetadata(storage::Connection& db) {
    for (const MetadataDdl& m : kMetadataDdl)
        if (m.target == db.target()) db.exec(m.sql);
    db.exec("INSERT INTO __kdm_format SELECT " + std::to_string(kFormat) +
            " WHERE NOT EXISTS (SELECT 1 FROM __kdm_format)");
}

// A database without __kdm_format, or with no row or a version below 1, counts as format 1.
int SchemaCatalog::formatVersion(sqlite3* db) {
    storage::Stmt has(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '__kdm_format'");
    if (!has.step() || sqlite3_column_int(has.get(), 0) == 0) return 1;
    storage::Stmt v(db, "SELECT max(version) FROM __kdm_format");
    return v.step() ? std::max(1, sqlite3_column_int(v.get(), 0)) : 1;
}

// Turns decimal-family columns still declared REAL into INTEGER columns holding scaled values, in
// three passes, and then records kFormat.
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
            // Skipped: columns outside the numeric family, and those whose default_sql starts with
            // "AS (".
            if (familyOf(type) != Family::Numeric || def.rfind("AS (", 0) == 0) continue;
            // money and smallmoney always use scale 4, as in convertArg.
            int scale = type.base == "money" || type.base == "smallmoney" ? 4 : sqlite3_column_int(c.get(), 3);
            cols.push_back({text(c.get(), 0), text(c.get(), 1), def, scale});
        }
    }
    // Rereads the CREATE text on every call, so edits made for one column are seen when the next
    // column of the same table is handled.
    auto tableSql = [&](const std::string& table) {
        storage::Stmt read(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = " + quoteText(table));
        return read.step() ? text(read.get(), 0) : std::string();
    };
    // only columns still declared REAL: a converted one is left alone
    std::erase_if(cols, [&](const Col& c) { return tableSql(c.table).find(quoteId(c.name) + " REAL") == std::string::npos; });
    // Check constraints are off while columns hold the marker text instead of numbers.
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
        // The schema cookie is read before the edits and later set one higher, so SQLite rereads
        // the changed definitions.
        storage::Stmt v(db, "PRAGMA schema_version");
        if (v.step()) cookie = sqlite3_column_int(v.get(), 0);
    }
    storage::exec(db, "PRAGMA writable_schema = ON");
    for (const Col& c : cols) {
        std::string sql = tableSql(c.table);
        std::string head = quoteId(c.name) + " REAL";
        size_t at = sql.find(head);
        // The filter above kept only columns whose text contains head, so at is a real position.
        sql.replace(at, head.size(), quoteId(c.name) + " INTEGER");
        if (!c.defaultSql.empty()) {
            // A default is rewritten as its scaled integer: 1.5 at scale 2 becomes 150. Text that
            // doesn't parse is kept as it is.
            std::optional<Decimal> d = Decimal::parse(c.defaultSql, c.scale);
            std::string scaled = d ? std::to_string(d->raw()) : c.defaultSql;
            std::string from = " DEFAULT (" + c.defaultSql + ")";
            size_t end = sql.find(", \"", at);   // the next column's definition
            size_t dp = sql.find(from, at);
            // The default is replaced only if its clause comes before the next column's
            // definition, so another column's identical default is untouched. __kdm_columns is
            // updated to match.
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
    // The cookie is bumped only if some table text was changed.
    if (!cols.empty()) storage::exec(db, "PRAGMA schema_version = " + std::to_string(cookie + 1));
    storage::exec(db, "PRAGMA writable_schema = RESET");
    // 3. The marked texts become the integers.
    for (const Col& c : cols)
        storage::exec(db, "UPDATE " + quoteId(c.table) + " SET " + quoteId(c.name) + " = CAST(substr(" +
                              quoteId(c.name) + ", 5) AS INTEGER) WHERE typeof(" + quoteId(c.name) + ") = 'text'");
    storage::exec(db, "PRAGMA ignore_check_constraints = OFF");
    // Afterwards the format table exists and holds exactly one row.
    storage::exec(db, "CREATE TABLE IF NOT EXISTS __kdm_format(version INTEGER NOT NULL); DELETE FROM __kdm_format; "
                      "INSERT INTO __kdm_format VALUES (" + std::to_string(kFormat) + ")");
}

// Rebuilds the in-memory cache from the metadata tables under tablesMu_, discarding whatever was
// cached.
void SchemaCatalog::load(storage::Connection& db) {
    std::lock_guard lock(*tablesMu_);
    tables_.clear();
    auto t = db.prepare("SELECT name, pk_name, primary_key, unique_keys, is_view FROM __kdm_tables", nullptr, false);
    while (t->step()) {
        auto table = std::make_shared<tsql::CatalogTable>();
        table->name = text(*t, 0);
        table->pkName = text(*t, 1);
        table->primaryKey = split(text(*t, 2), ',');
        // unique_keys has the form record writes, "name:c1,c2;name2:c3", and an empty field gives
        // no keys.
        for (const std::string& uk : split(text(*t, 3), ';')) {
            size_t colon = uk.find(':');
            table->uniqueKeys.emplace_back(uk.substr(0, colon), split(uk.substr(colon + 1), ','));
        }
        table->isView = integer(*t, 4) != 0;
        tables_[key(table->name)] = table;
    }
    auto c = db.prepare("SELECT table_name, name, base, length, \"precision\", scale, nullable, is_identity, "
                        "default_sql FROM __kdm_columns ORDER BY table_name, ordinal",
                        nullptr, false);
    // Columns come ordered by ordinal, so each table's list is in declaration order. Rows for
    // tables missing from __kdm_tables are skipped.
    while (c->step()) {
        auto it = tables_.find(key(text(*c, 0)));
        if (it == tables_.end()) continue;
        tsql::CatalogColumn col;
        col.name = text(*c, 1);
        col.type.base = text(*c, 2);
        col.type.length = integer(*c, 3);
        col.type.precision = integer(*c, 4);
        col.type.scale = integer(*c, 5);
        col.nullable = integer(*c, 6) != 0;
        col.identity = integer(*c, 7) != 0;
        col.defaultSql = text(*c, 8);
        it->second->columns.push_back(col);
    }
}

void SchemaCatalog::load(sqlite3* db) {
    // Wraps the raw handle so the loader above serves a bare sqlite3 pointer too.
    storage::SqliteConnection borrowed(db, false);
    load(borrowed);
}

// $N placeholders: PostgreSQL's own, and SQLite numbers "$1".."$N" in the
// order they first appear, which here is their order.
void SchemaCatalog::record(storage::Connection& db, const tsql::CatalogTable& table) {
    // Existing rows for the name are removed first, so recording a table twice replaces it.
    drop(db, table.name);
    std::string uks;
    for (const auto& [name, cols] : table.uniqueKeys) uks += (uks.empty() ? "" : ";") + name + ":" + join(cols, ",");
    auto t = db.prepare("INSERT INTO __kdm_tables VALUES ($1, $2, $3, $4, $5)", "INSERT", false);
    t->bind(1, Value(table.name));
    t->bind(2, Value(table.pkName));
    t->bind(3, Value(join(table.primaryKey, ",")));
    t->bind(4, Value(uks));
    t->bind(5, Value(table.isView));
    t->step();
    auto c = db.prepare("INSERT INTO __kdm_columns VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)", "INSERT", false);
    int ordinal = 0;
    for (const tsql::CatalogColumn& col : table.columns) {
        c->reset();
        c->bind(1, Value(table.name));
        // Ordinals start at 1, in the order of table.columns.
        c->bind(2, Value(++ordinal));
        c->bind(3, Value(col.name));
        c->bind(4, Value(col.type.base));
        c->bind(5, Value(col.type.length));
        c->bind(6, Value(col.type.precision));
        c->bind(7, Value(col.type.scale));
        c->bind(8, Value(col.nullable));
        c->bind(9, Value(col.identity));
        c->bind(10, Value(col.defaultSql));
        c->step();
    }
    sqlite3* lite = sqliteOf(db);
    // Triggers are made only on SQLite, only for tables rather than views, and only for rowid
    // tables, since the update trigger compares rowids.
    if (lite && !table.isView && hasRowid(lite, table.name)) {
        int n = 0;
        // The primary key is number 1 and unique keys follow from 2. An unnamed primary key is
        // reported as PK_<table>, and an empty primaryKey yields no triggers.
        keyTriggers(lite, table, table.pkName.empty() ? "PK_" + table.name : table.pkName, table.primaryKey, true, ++n);
        for (const auto& [name, cols] : table.uniqueKeys) keyTriggers(lite, table, name, cols, false, ++n);
    }
    std::lock_guard lock(*tablesMu_);
    // The cache keeps its own copy of the table.
    tables_[key(table.name)] = std::make_shared<tsql::CatalogTable>(table);
}

void SchemaCatalog::uniqueIndex(storage::Connection& db, const tsql::UniqueIndex& index) {
    // Only SQLite gets triggers here; they raise error 2601 and name the index.
    if (sqlite3* lite = sqliteOf(db))
        duplicateTriggers(lite, index.table, index.columns, "__kdm_ux_" + index.sqlName, 2601,
                          "Cannot insert duplicate key row in object 'dbo." + index.table + "' with unique index '" +
                              index.name + "'. ");
}

void SchemaCatalog::drop(storage::Connection& db, const std::string& name) {
    // lower() on both sides matches the name in any case, on both targets.
    auto t = db.prepare("DELETE FROM __kdm_tables WHERE lower(name) = lower($1)", "DELETE", false);
    t->bind(1, Value(name));
    t->step();
    auto c = db.prepare("DELETE FROM __kdm_columns WHERE lower(table_name) = lower($1)", "DELETE", false);
    c->bind(1, Value(name));
    c->step();
    std::lock_guard lock(*tablesMu_);
    tables_.erase(key(name));
}

// Maps a constraint name from the storage layer to the key's kind, its display name and its column
// scales. It also lists the table's numeric and char columns for formatting shown values, and
// returns nullopt for an unknown table.
std::optional<storage::KeyName> SchemaCatalog::keyName(const std::string& table, const std::string& constraint) const {
    std::shared_ptr<tsql::CatalogTable> found;
    {
        std::lock_guard lock(*tablesMu_);
        auto it = tables_.find(key(table));
        if (it == tables_.end()) return std::nullopt;
        found = it->second;
    }
    const tsql::CatalogTable& t = *found;
    // Gives one scale per key column: 4 for the money types, the declared scale for other
    // numerics, and -1 otherwise.
    auto scales = [&](const std::vector<std::string>& cols) {
        std::vector<int> out;
        for (const std::string& c : cols) {
            int s = -1;
            for (const tsql::CatalogColumn& col : t.columns)
                if (key(col.name) == key(c) && familyOf(col.type) == Family::Numeric)
                    s = col.type.base == "money" || col.type.base == "smallmoney" ? 4 : col.type.scale;
            out.push_back(s);
        }
        return out;
    };
    const std::string k = key(constraint);
    storage::KeyName out;
    // a key declared without a name: PostgreSQL calls it <table>_pkey
    if ((!t.pkName.empty() && key(t.pkName) == k) || k == key(t.name + "_pkey")) {
        out = {storage::KeyName::Kind::Primary, t.pkName.empty() ? "PK_" + t.name : t.pkName, scales(t.primaryKey), {}};
    } else {
        // a unique index: named "<table>.<index>" or "<table>_<index>" on the server
        out = {storage::KeyName::Kind::Index, constraint, {}, {}};
        // A leading table name plus "." or "_" is stripped, so for table Orders "Orders.IX_Date"
        // gives "IX_Date". A match with a declared unique key then takes precedence.
        for (const char* sep : {".", "_"})
            if (k.rfind(key(t.name + sep), 0) == 0) out.name = constraint.substr(t.name.size() + 1);
        for (const auto& [name, cols] : t.uniqueKeys)
            if (key(name) == k) out = {storage::KeyName::Kind::Unique, name, scales(cols), {}};
    }
    for (const tsql::CatalogColumn& col : t.columns) {
        const bool money = col.type.base == "money" || col.type.base == "smallmoney";
        // Numeric columns carry their scale with length 0, while char and nchar carry scale -1 and
        // their declared length.
        if (familyOf(col.type) == Family::Numeric) out.shown.push_back({col.name, money ? 4 : col.type.scale, 0});
        else if (col.type.base == "char" || col.type.base == "nchar") out.shown.push_back({col.name, -1, col.type.length});
    }
    return out;
}

// Returns a pointer into the cached table, or nullptr for an unknown name.
const tsql::CatalogTable* SchemaCatalog::findTable(std::string_view name) const {
    auto it = tables_.find(key(name));
    return it == tables_.end() ? nullptr : it->second.get();
}

const tsql::ProcSignature* SchemaCatalog::findProcedure(std::string_view name) const {
    // Procedures and functions come from the registry for which_, not from the metadata tables.
    const ProcEntry* e = engine::findProcedure(which_, name);
    return e ? &e->signature : nullptr;
}

std::optional<SqlType> SchemaCatalog::findFunction(std::string_view name) const {
    const ServerFunctionEntry* f = findServerFunction(which_, name);
    if (!f) return std::nullopt;
    return f->result;
}

}  // namespace engine
