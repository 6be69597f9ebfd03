// INSERT, UPDATE, DELETE: every value written to a column goes through the
// column type's coercion (fit, rounding, date reading).
#include "emitter.h"

namespace engine::tsql {

namespace {

// Throws 208 for an unknown name and refuses views, so writes only ever reach tables.
const CatalogTable& writableTable(BatchCatalog& catalog, const NameParts& name) {
    const CatalogTable* t = catalog.findTable(objectName(name));
    if (!t) throw SqlError(208, "Invalid object name '" + joinName(name) + "'.");
    if (t->isView)
        throw SqlError(40517, "Keyword or statement option 'changing data through a view' is not supported in this "
                              "version of SQL Server.");
    return *t;
}

// Looks a column up by sameName and throws 207 if none matches.
const CatalogColumn& tableColumn(const CatalogTable& t, const std::string& name) {
    for (const CatalogColumn& c : t.columns)
        if (sameName(c.name, name)) return c;
    throw SqlError(207, "Invalid column name '" + name + "'.");
}

// Throws 264. The message covers both the INSERT column list and UPDATE's SET clause.
[[noreturn]] void specifiedTwice(const std::string& column) {
    throw SqlError(264, "The column name '" + column + "' is specified more than once in the SET clause or column "
                        "list of an INSERT. A column cannot be assigned more than one value in the same clause. Modify "
                        "the clause to make sure that a column is updated only once. If this statement updates or "
                        "inserts columns into a view, column aliasing can conceal the duplication in your code.");
}

// A computed column takes no value of its own.
void refuseComputed(const CatalogColumn& c) {
    // Throws 271 when the column is computed.
    if (c.computed())
        throw SqlError(271, "The column \"" + c.name + "\" cannot be modified because it is either a computed column "
                            "or is the result of a UNION operator.");
}

// Wraps SQL text as a Dml statement tagged with its verb.
CompiledStatement dml(std::string sql, DmlVerb verb) {
    CompiledStatement c;
    c.kind = StmtKind::Dml;
    c.verb = verb;
    c.sql = std::move(sql);
    return c;
}

}  // namespace

std::vector<CompiledStatement> Emitter::insert(const InsertStmt& s) {
    const CatalogTable& t = writableTable(catalog_, s.table);
    std::vector<const CatalogColumn*> cols;
    // With no column list, every column except IDENTITY and computed ones is filled, in table
    // order.
    if (s.columns.empty()) {
        for (const CatalogColumn& c : t.columns)
            if (!c.identity && !c.computed()) cols.push_back(&c);
    } else {
        for (const std::string& name : s.columns) {
            const CatalogColumn& c = tableColumn(t, name);
            // Duplicates are found by comparing pointers to catalogue columns, so two spellings
            // that sameName matches to the same column are caught.
            for (const CatalogColumn* o : cols)
                if (o == &c)
                    specifiedTwice(c.name);
            if (c.identity)
                throw SqlError(544, "Cannot insert explicit value for identity column in table '" + t.name +
                                        "' when IDENTITY_INSERT is set to OFF.");
            refuseComputed(c);
            cols.push_back(&c);
        }
    }
    std::string sql = "INSERT INTO " + quoteId(t.name);
    // DEFAULT VALUES returns before any column list is written.
    if (s.defaultValues) return {dml(sql + " DEFAULT VALUES", DmlVerb::Insert)};
    sql += " (";
    for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + quoteId(cols[i]->name);
    sql += ")";
    Scope empty;
    if (!s.rows.empty()) {
        sql += " VALUES ";
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const auto& row = s.rows[r];
            // Every row must have exactly as many values as there are columns. Fewer values throw
            // 109, and more throw 110.
            if (row.size() < cols.size())
                throw SqlError(109, "There are more columns in the INSERT statement than values specified in the VALUES "
                                    "clause. The number of values in the VALUES clause must match the number of columns "
                                    "specified in the INSERT statement.");
            if (row.size() > cols.size())
                throw SqlError(110, "There are fewer columns in the INSERT statement than values specified in the VALUES "
                                    "clause. The number of values in the VALUES clause must match the number of columns "
                                    "specified in the INSERT statement.");
            sql += (r ? ", (" : "(");
            // Each value is compiled in an empty scope and coerced to its target column's type.
            for (size_t i = 0; i < row.size(); ++i) sql += (i ? ", " : "") + forWrite(expr(*row[i], empty), cols[i]->type);
            sql += ")";
        }
        return {dml(sql, DmlVerb::Insert)};
    }
    SelectOut inner = select(*s.select, nullptr, true);
    if (inner.columns.size() < cols.size())
        throw SqlError(120, "The select list for the INSERT statement contains fewer items than the insert list. The "
                            "number of SELECT values must match the number of INSERT columns.");
    if (inner.columns.size() > cols.size())
        throw SqlError(121, "The select list for the INSERT statement contains more items than the insert list. The "
                            "number of SELECT values must match the number of INSERT columns.");
    // The outer SELECT refers to the inner result's columns as _c1, _c2 and so on, by position. It
    // coerces each one from the inner column's type to its target column's type.
    std::string outer = "SELECT ";
    for (size_t i = 0; i < cols.size(); ++i) {
        Typed v;
        v.sql = quoteId("_c" + std::to_string(i + 1));
        v.type = inner.columns[i].type;
        outer += (i ? ", " : "") + forWrite(v, cols[i]->type);
    }
    // "WHERE true" keeps SQLite from reading "ON" of an upsert after the subquery.
    return {dml(sql + " " + outer + " FROM (" + inner.sql + ") AS \"_s\" WHERE true", DmlVerb::Insert)};
}

std::vector<CompiledStatement> Emitter::update(const UpdateStmt& s) {
    Scope scope;
    std::string fromSql, targetAlias, rowMatch;
    const CatalogTable* table = nullptr;
    if (!s.from.empty()) {
        // UPDATE x SET ... FROM ...: x names a source of the FROM clause (by alias
        // or table name), or a table joined to it through the WHERE clause.
        fromSql = from(s.from, scope);
        // For a target name with several parts, only its last part is looked up among the FROM
        // sources.
        const Source* inFrom = scope.findSource(s.target.size() == 1 ? s.target : NameParts{s.target.back()});
        if (inFrom && !inFrom->tableName.empty()) {
            table = &writableTable(catalog_, NameParts{inFrom->tableName});
            // The table being updated gets its own fresh alias, while its appearance in FROM keeps
            // its existing alias.
            targetAlias = newAlias();
            // The row id of FROM tables is hidden in UPDATE ... FROM: expose it.
            const std::string rowId(dialect_.rowId);
            std::string plain = quoteId(inFrom->tableName) + " AS " + quoteId(inFrom->sqlAlias);
            // The first text occurrence of "<table> AS <alias>" in the compiled FROM is replaced
            // by a subquery that also selects the row id as _rid.
            size_t at = fromSql.find(plain);
            if (at != std::string::npos)
                fromSql.replace(at, plain.size(), "(SELECT " + rowId + " AS \"_rid\", * FROM " + quoteId(inFrom->tableName) +
                                                      ") AS " + quoteId(inFrom->sqlAlias));
            // This condition ties each updated row to the FROM row that has the same row id.
            rowMatch = quoteId(targetAlias) + "." + rowId + " = " + quoteId(inFrom->sqlAlias) + ".\"_rid\"";
        }
    }
    // Without FROM, or when FROM has no table source with the target's name, the target joins the
    // scope as a source of its own. With FROM present, the WHERE clause must then link it to the
    // other sources.
    if (!table) {
        table = &writableTable(catalog_, s.target);
        Source& src = scope.add(tableSource(s.target, ""));
        targetAlias = src.sqlAlias;
    }
    const CatalogTable& t = *table;
    std::string sql = "UPDATE " + quoteId(t.name) + " AS " + quoteId(targetAlias) + " SET ";
    std::vector<const CatalogColumn*> done;
    for (size_t i = 0; i < s.sets.size(); ++i) {
        const UpdateStmt::Set& set = s.sets[i];
        const CatalogColumn* col = nullptr;
        for (const CatalogColumn& c : t.columns)
            if (sameName(c.name, set.column.back())) col = &c;
        if (!col) throw SqlError(207, "Invalid column name '" + set.column.back() + "'.");
        for (const CatalogColumn* o : done)
            if (o == col)
                specifiedTwice(col->name);
        done.push_back(col);
        if (col->identity) throw SqlError(8102, "Cannot update identity column '" + col->name + "'.");
        refuseComputed(*col);
        sql += (i ? ", " : "") + quoteId(col->name) + " = " + forWrite(expr(*set.value, scope), col->type);
    }
    if (!fromSql.empty()) sql += " FROM " + fromSql;
    std::string where = s.where ? expr(*s.where, scope).sql : "";
    // The row match comes first and is joined to the user's condition with AND.
    if (!rowMatch.empty()) where = where.empty() ? rowMatch : rowMatch + " AND " + where;
    if (!where.empty()) sql += " WHERE " + where;
    return {dml(sql, DmlVerb::Update)};
}

std::vector<CompiledStatement> Emitter::remove(const DeleteStmt& s) {
    if (s.from.empty()) {
        const CatalogTable& t = writableTable(catalog_, s.target);
        Scope scope;
        Source& src = scope.add(tableSource(s.target, ""));
        // Without FROM, the target's alias is written into the DELETE so that the WHERE clause can
        // use it.
        std::string sql = "DELETE FROM " + quoteId(t.name) + " AS " + quoteId(src.sqlAlias);
        if (s.where) sql += " WHERE " + expr(*s.where, scope).sql;
        return {dml(sql, DmlVerb::Delete)};
    }
    // DELETE t FROM t JOIN ...: the rows of t that the FROM clause finds.
    Scope scope;
    std::string fromSql = from(s.from, scope);
    const Source* target = scope.findSource(s.target.size() == 1 ? s.target : NameParts{s.target.back()});
    // The target must name a table source of the FROM clause. A derived table or an unknown name
    // is refused.
    if (!target || target->tableName.empty())
        throw SqlError(40517, "Keyword or statement option 'DELETE of a table not named in its FROM clause' is not "
                              "supported in this version of SQL Server.");
    const CatalogTable& t = writableTable(catalog_, NameParts{target->tableName});
    const std::string rowId(dialect_.rowId);
    // This deletes every row whose row id the FROM clause, filtered by WHERE, yields for the
    // target source. The closing parenthesis is added after the WHERE clause.
    std::string sql = "DELETE FROM " + quoteId(t.name) + " WHERE " + rowId + " IN (SELECT " + quoteId(target->sqlAlias) +
                      "." + rowId + " FROM " + fromSql;
    if (s.where) sql += " WHERE " + expr(*s.where, scope).sql;
    return {dml(sql + ")", DmlVerb::Delete)};
}

}  // namespace engine::tsql
