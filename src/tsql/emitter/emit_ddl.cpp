// CREATE TABLE / INDEX / VIEW, ALTER TABLE ADD and DROP, with the catalogue
// entries the runtime records. Text columns use the TSQL collation; an
// IDENTITY column becomes SQLite's rowid, so the declared primary key turns
// into a unique key; a computed column becomes a generated column.
#include "emitter.h"

#include <cstdlib>

namespace engine::tsql {

namespace {

// Maps the column type's family to the dialect's storage type. Text, Int, Bit, Numeric, Float and
// Date each get a dialect string; any other family gives an empty string, and the column is then
// declared with no type after its name.
std::string storageType(const Dialect& d, const SqlType& t) {
    switch (familyOf(t)) {
    case Family::Text: return std::string(d.textColumn);
    // decimals are integers scaled by 10^scale
    case Family::Int: case Family::Bit: case Family::Numeric: return std::string(d.integerColumn);
    case Family::Float: return std::string(d.realColumn);
    case Family::Date: return std::string(d.dateColumn);
    default: return "";
    }
}

// Throws error 2714 with the object's name. Being noreturn, it can end a branch with no return
// after it.
[[noreturn]] void alreadyExists(const std::string& name) {
    throw SqlError(2714, "There is already an object named '" + name + "' in the database.");
}

// Wraps SQL text as a statement of kind Ddl. Callers then fill in createdTable, droppedTable or
// uniqueIndex as the statement needs.
CompiledStatement ddl(std::string sql) {
    CompiledStatement c;
    c.kind = StmtKind::Ddl;
    c.sql = std::move(sql);
    return c;
}

// Quotes each name and joins them with ", " inside parentheses. For example, {a, b} gives "(" +
// quoteId(a) + ", " + quoteId(b) + ")", and an empty list gives "()".
std::string columnList(const std::vector<std::string>& cols) {
    std::string out = "(";
    for (size_t i = 0; i < cols.size(); ++i) out += (i ? ", " : "") + quoteId(cols[i]);
    return out + ")";
}

// The definition of a column other than an IDENTITY one.
std::string columnSql(const Dialect& d, const CatalogColumn& c) {
    // A computed column's defaultSql holds its generated-column clause, filled in by
    // computeColumn, rather than a default. That clause follows GENERATED ALWAYS, and no NOT NULL
    // or DEFAULT is added to it.
    std::string def = quoteId(c.name) + " " + storageType(d, c.type);
    if (c.computed()) return def + " GENERATED ALWAYS " + c.defaultSql;
    if (!c.nullable) def += " NOT NULL";
    if (!c.defaultSql.empty()) def += " DEFAULT (" + c.defaultSql + ")";
    return def;
}

// A key column of an index: where the collation keeps trailing blanks, a
// text column is indexed without them, as comparisons read it.
std::string keyColumn(const Dialect& d, const CatalogColumn& c) {
    // The dialect's keyText is a template that receives the quoted column name. When it is empty,
    // every key column is just the quoted name.
    if (familyOf(c.type) == Family::Text && !d.keyText.empty()) return fill(d.keyText, {quoteId(c.name)});
    return quoteId(c.name);
}

// SQLite adds a column to a table with rows only when its default is a
// constant: a number, a quoted text or NULL.
bool isConstant(const std::string& sql) {
    // An empty default counts as constant, since it means no default at all. Only the exact
    // uppercase spelling "NULL" is accepted as NULL.
    if (sql.empty() || sql == "NULL") return true;
    // Inside the quotes, every quote must be doubled. For example, 'it''s' passes because the
    // quote after "it" is followed by another, but 'a'b' fails at the lone quote before b.
    if (sql.size() >= 2 && sql.front() == '\'' && sql.back() == '\'') {
        for (size_t i = 1; i + 1 < sql.size(); ++i)
            if (sql[i] == '\'' && sql[++i] != '\'') return false;
        return true;
    }
    // strtod must consume the whole text for it to count as a number. "42" and "-1.5" pass. "1+1"
    // stops at '+', and "abc" leaves end at its first character, so both fail.
    char* end = nullptr;
    std::strtod(sql.c_str(), &end);
    return end && *end == '\0';
}

// Walks the expression tree depth first and skips null arguments. It is true as soon as any node
// carries a subquery.
bool hasSubquery(const Expr& e) {
    if (e.sub) return true;
    for (const ExprP& a : e.args)
        if (a && hasSubquery(*a)) return true;
    return false;
}

// A column of the expression that is itself computed, or nullptr.
const Expr* computedReference(const Expr& e, const std::vector<CatalogColumn>& columns) {
    if (e.kind == ExprKind::Column)
        for (const CatalogColumn& c : columns)
            if (c.computed() && sameName(c.name, e.text)) return &e;
    for (const ExprP& a : e.args)
        if (const Expr* r = a ? computedReference(*a, columns) : nullptr) return r;
    return nullptr;
}

}  // namespace

// Throws error 40517 naming the unsupported construct. The emitter's other methods use it for
// every construct they reject.
void refused(const std::string& construct) {
    throw SqlError(40517, "Keyword or statement option '" + construct +
                              "' is not supported in this version of SQL Server.");
}

std::vector<CompiledStatement> Emitter::createTable(const CreateTableStmt& s) {
    std::string name = objectName(s.name);
    // A name starting with '#' is a temporary table and is refused. The size check keeps an empty
    // name from being indexed.
    if (name.size() && name[0] == '#')
        throw SqlError(40517, "Keyword or statement option 'temporary table' is not supported in this version of SQL Server.");
    if (catalog_.findTable(name)) alreadyExists(name);
    CatalogTable table;
    table.name = name;
    std::vector<std::string> defs, constraints;
    const ColumnDef* identity = nullptr;
    // Looks up a column of the table being built, using sameName, and throws 1911 if none matches.
    // It returns a mutable reference so that callers can change the column, for example its
    // nullability.
    auto findColumn = [&](const std::string& col) -> CatalogColumn& {
        for (CatalogColumn& c : table.columns)
            if (sameName(c.name, col)) return c;
        throw SqlError(1911, "Column name '" + col + "' does not exist in the target table or view.");
    };
    // Each new column is compared only with the columns already pushed, so the second of two equal
    // names is the one that throws 2705.
    for (const ColumnDef& d : s.columns) {
        for (const CatalogColumn& o : table.columns)
            if (sameName(o.name, d.name))
                throw SqlError(2705, "Column names in each table must be unique. Column name '" + d.name +
                                         "' in table '" + name + "' is specified more than once.");
        CatalogColumn c = column(d);
        if (d.identity) {
            // At most one IDENTITY column is allowed. Besides the Int family, numeric with scale 0
            // is accepted, and only seed 1 with step 1 is accepted.
            if (identity)
                throw SqlError(2744, "Multiple identity columns specified for table '" + name +
                                         "'. Only one identity column per table is allowed.");
            if (familyOf(d.type) != Family::Int && !(d.type.base == "numeric" && d.type.scale == 0))
                throw SqlError(2749, "Identity column '" + d.name +
                                         "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric "
                                         "with a scale of 0, and constrained to be nonnullable.");
            if (d.identitySeed != 1 || d.identityStep != 1)
                throw SqlError(40517, "Keyword or statement option 'IDENTITY other than (1,1)' is not supported in "
                                      "this version of SQL Server.");
            // Points into s.columns, so it stays valid while s lives. It is used later to tell
            // whether the primary key is the identity column.
            identity = &d;
        }
        table.columns.push_back(std::move(c));
    }
    // stored keeps the non-computed columns, which become the self scope of computed expressions.
    // marked is every column, with each computed one given the placeholder. Index i lines up
    // across s.columns, table.columns and marked because the loop above pushed exactly one column
    // per definition, in order.
    std::vector<CatalogColumn> stored, marked = table.columns;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        if (!s.columns[i].computed) stored.push_back(table.columns[i]);
        else marked[i].defaultSql = "AS ()";
    }
    // Computed columns are compiled only after the whole column list is known, so an expression
    // can read a stored column declared after it.
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].computed) computeColumn(table.columns[i], s.columns[i], name, stored, marked);
    // Keys: inline and table constraints.
    for (const ColumnDef& d : s.columns) {
        // An inline PRIMARY KEY claims the table's single primary key, and a table-level one
        // checks against it below. The column's NOT NULL already comes from column(), which clears
        // nullable for primaryKey.
        if (d.primaryKey) {
            if (!table.primaryKey.empty())
                throw SqlError(8110, "Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.");
            table.primaryKey = {d.name};
            table.pkName = d.constraintName;
        }
        // An unnamed inline UNIQUE is named UQ_<table>_<column>; for table T and column a this
        // gives UQ_T_a.
        if (d.unique) table.uniqueKeys.emplace_back(d.constraintName.empty() ? "UQ_" + name + "_" + d.name : d.constraintName,
                                                    std::vector<std::string>{d.name});
    }
    std::vector<std::string> foreign;
    for (const ColumnDef& d : s.columns) {
        if (d.references.empty()) continue;
        std::string ref = objectName(d.references);
        const CatalogTable* rt = catalog_.findTable(ref);
        // The referenced table must be in the catalogue or be the table being created, which
        // allows a self-reference.
        if (!rt && !sameName(ref, name))
            throw SqlError(1767, "Foreign key references invalid table '" + joinName(d.references) + "'.");
        std::string refCol = d.referencesColumn;
        // With no column given, the key points at the referenced table's primary key when that key
        // has exactly one column. For a self-reference refCol stays empty, and REFERENCES is
        // emitted without a column list.
        if (refCol.empty() && rt && rt->primaryKey.size() == 1) refCol = rt->primaryKey[0];
        foreign.push_back("FOREIGN KEY (" + quoteId(d.name) + ") REFERENCES " + quoteId(rt ? rt->name : name) +
                          (refCol.empty() ? "" : " (" + quoteId(refCol) + ")"));
    }
    for (const TableConstraint& k : s.constraints) {
        std::vector<std::string> cols;
        for (const std::string& c : k.columns) {
            // Computed columns may not be part of a PRIMARY KEY or UNIQUE constraint, but they may
            // appear in a foreign key's column list. findColumn throws for unknown names, and cols
            // keeps the catalogue's spelling of each name.
            if (k.kind != TableConstraint::Kind::ForeignKey && findColumn(c).computed()) refused("key on a computed column");
            cols.push_back(findColumn(c).name);
        }
        if (k.kind == TableConstraint::Kind::PrimaryKey) {
            if (!table.primaryKey.empty())
                throw SqlError(8110, "Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.");
            table.primaryKey = cols;
            table.pkName = k.name;
            // The definitions are built only further down, so making these columns NOT NULL here
            // does reach the emitted CREATE TABLE text.
            for (const std::string& c : cols) findColumn(c).nullable = false;
        } else if (k.kind == TableConstraint::Kind::Unique) {
            // An unnamed table-level UNIQUE constraint is named UQ_<table>.
            table.uniqueKeys.emplace_back(k.name.empty() ? "UQ_" + name : k.name, cols);
        } else {
            std::string ref = objectName(k.refTable);
            const CatalogTable* rt = catalog_.findTable(ref);
            if (!rt && !sameName(ref, name))
                throw SqlError(1767, "Foreign key '" + k.name + "' references invalid table '" + joinName(k.refTable) + "'.");
            std::vector<std::string> refCols = k.refColumns;
            // With no referenced columns given, the key takes the referenced table's whole primary
            // key. For a self-reference the list stays empty.
            if (refCols.empty() && rt) refCols = rt->primaryKey;
            foreign.push_back("FOREIGN KEY " + columnList(cols) + " REFERENCES " + quoteId(rt ? rt->name : name) +
                              (refCols.empty() ? "" : " " + columnList(refCols)));
        }
    }
    // An unnamed primary key is named PK_<table>, so table T gives PK_T.
    if (!table.primaryKey.empty() && table.pkName.empty()) table.pkName = "PK_" + name;

    for (const CatalogColumn& c : table.columns)
        defs.push_back(c.identity ? fill(dialect_.identityColumn, {quoteId(c.name)}) : columnSql(dialect_, c));
    // A key that is exactly the identity column emits no constraint, since the identity definition
    // stands for it. For example, PRIMARY KEY (id) with id IDENTITY emits nothing, while PRIMARY
    // KEY (code) in that table emits CONSTRAINT PK_T UNIQUE (code).
    bool pkIsIdentity = identity && table.primaryKey.size() == 1 && sameName(table.primaryKey[0], identity->name);
    if (!table.primaryKey.empty() && !pkIsIdentity)
        constraints.push_back("CONSTRAINT " + quoteId(table.pkName) + (identity ? " UNIQUE " : " PRIMARY KEY ") +
                              columnList(table.primaryKey));
    // The dialect's uniqueNulls text goes between UNIQUE and the column list.
    for (const auto& [kname, cols] : table.uniqueKeys)
        constraints.push_back("CONSTRAINT " + quoteId(kname) + " UNIQUE" + std::string(dialect_.uniqueNulls) + " " +
                              columnList(cols));
    // Constraints follow the column definitions in this order: primary key, then unique keys, then
    // foreign keys.
    for (std::string& f : foreign) constraints.push_back(std::move(f));

    std::string sql = "CREATE TABLE " + quoteId(name) + " (";
    for (size_t i = 0; i < defs.size(); ++i) sql += (i ? ", " : "") + defs[i];
    for (const std::string& k : constraints) sql += ", " + k;
    sql += ")";
    // createdTable carries the catalogue entry for the runtime to record, and catalog_.created
    // records it for the statements still to be compiled.
    CompiledStatement c = ddl(std::move(sql));
    c.createdTable = table;
    catalog_.created(table);
    std::vector<CompiledStatement> out{std::move(c)};
    // keys with text columns get an index of the compared form too
    std::vector<std::pair<std::string, std::vector<std::string>>> keys = table.uniqueKeys;
    if (!table.primaryKey.empty()) keys.emplace(keys.begin(), table.pkName, table.primaryKey);
    for (const auto& [kname, cols] : dialect_.keyText.empty() ? decltype(keys){} : keys) {
        std::string list;
        bool text = false;
        for (const std::string& k : cols) {
            const CatalogColumn& col = findColumn(k);
            text = text || familyOf(col.type) == Family::Text;
            list += (list.empty() ? "" : ", ") + keyColumn(dialect_, col);
        }
        // An index is added only when at least one key column is text, and non-text columns appear
        // in it unchanged. It is named <table>.<key>.text, for example T.PK_T.text.
        if (text) out.push_back(ddl("CREATE INDEX " + quoteId(name + "." + kname + ".text") + " ON " + quoteId(name) + " (" + list + ")"));
    }
    return out;
}

// ALTER TABLE ADD: one SQLite ADD COLUMN per column, in one statement so that
// the runtime runs them in one transaction; the table's new catalogue entry
// goes back as createdTable, which the runtime records in place of the old.
std::vector<CompiledStatement> Emitter::alterTable(const AlterTableStmt& s) {
    std::string name = objectName(s.table);
    const CatalogTable* t = catalog_.findTable(name);
    if (!t)
        throw SqlError(4902, "Cannot find the object \"" + joinName(s.table) +
                                 "\" because it does not exist or you do not have permissions.");
    // Views are refused. Only a table's column list is changed here.
    if (t->isView) refused("ALTER TABLE of a view");
    // The edits go to a copy of the entry. t stays unchanged until catalog_.created, and its
    // column count below gives the index of the first added column.
    CatalogTable table = *t;
    std::vector<CatalogColumn> stored;
    for (const CatalogColumn& c : table.columns)
        if (!c.computed()) stored.push_back(c);
    std::vector<CatalogColumn> marked = table.columns;
    // table.columns grows as the loop runs, so a new column is checked both against the existing
    // columns and against those added earlier in the same statement.
    for (const ColumnDef& d : s.columns) {
        for (const CatalogColumn& o : table.columns)
            if (sameName(o.name, d.name))
                throw SqlError(2705, "Column names in each table must be unique. Column name '" + d.name +
                                         "' in table '" + table.name + "' is specified more than once.");
        if (d.identity) refused("ALTER TABLE ADD of an IDENTITY column");
        if (d.primaryKey || d.unique || !d.references.empty()) refused("ALTER TABLE ADD of a column with a key");
        if (d.persisted) refused("ALTER TABLE ADD of a PERSISTED column");
        table.columns.push_back(column(d));
        // marked mirrors table.columns, with the placeholder on each new computed column. stored
        // gains only the new stored columns.
        marked.push_back(table.columns.back());
        if (!d.computed) stored.push_back(table.columns.back());
        else marked.back().defaultSql = "AS ()";
    }
    std::string sql;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const ColumnDef& d = s.columns[i];
        CatalogColumn& c = table.columns[t->columns.size() + i];
        // A computed column is compiled after every new column is present, so it can read a stored
        // column added later in the same statement. Any other column's default must pass
        // isConstant.
        if (d.computed) computeColumn(c, d, table.name, stored, marked);
        else if (!isConstant(c.defaultSql)) refused("ALTER TABLE ADD with a DEFAULT that is not a constant");
        // SQLite cannot add a NOT NULL column without a default even to an
        // empty table: refused as SQL Server refuses it for a table with rows.
        if (!c.nullable && c.defaultSql.empty())
            throw SqlError(4901, "ALTER TABLE only allows columns to be added that can contain nulls, or have a "
                                 "DEFAULT definition specified, or the column being added is an identity or timestamp "
                                 "column, or alternatively if none of the previous conditions are satisfied the table "
                                 "must be empty to allow addition of this column. Column '" + c.name +
                                 "' cannot be added to non-empty table '" + table.name +
                                 "' because it does not satisfy these conditions.");
        // The ADD COLUMN statements and their UPDATEs are joined with "; " into one SQL text.
        sql += (i ? "; " : "") + std::string("ALTER TABLE ") + quoteId(table.name) + " ADD COLUMN " + columnSql(dialect_, c);
        // A nullable column's default is for rows inserted later: the rows
        // already there read NULL unless WITH VALUES asks for the default.
        if (c.nullable && !c.computed() && !c.defaultSql.empty() && !d.withValues)
            sql += "; UPDATE " + quoteId(table.name) + " SET " + quoteId(c.name) + " = NULL";
    }
    CompiledStatement c = ddl(std::move(sql));
    c.createdTable = table;
    catalog_.created(table);
    return {std::move(c)};
}

CatalogColumn Emitter::column(const ColumnDef& d) {
    CatalogColumn c;
    c.name = d.name;
    c.type = d.type;
    // A column is nullable only when the definition's nullable field is nonzero and the column is
    // neither a primary key nor IDENTITY.
    c.nullable = d.nullable != 0 && !d.primaryKey && !d.identity;
    c.identity = d.identity;
    // The default is compiled in an empty scope, so there are no columns for it to read. forWrite
    // then coerces it to the column's type.
    if (d.defaultValue) {
        Scope empty;
        c.defaultSql = forWrite(expr(*d.defaultValue, empty), d.type);
    }
    return c;
}

// A computed column reads the stored columns of its own row, by bare names as
// SQLite's generated columns require; its type is its expression's.
void Emitter::computeColumn(CatalogColumn& c, const ColumnDef& d, const std::string& table,
                            std::vector<CatalogColumn> stored, const std::vector<CatalogColumn>& all) {
    // Subqueries are refused, and so is any reference to another computed column. Error 1759 names
    // the referenced column, not the one being defined.
    if (hasSubquery(*d.computed))
        throw SqlError(1046, "Subqueries are not allowed in this context. Only scalar expressions are allowed.");
    if (const Expr* r = computedReference(*d.computed, all))
        throw SqlError(1759, "Computed column '" + r->text + "' in table '" + table +
                                 "' is not allowed to be used in another computed-column definition.");
    // The expression's only source is the table itself, holding just its stored columns. stored is
    // taken by value so it can be moved into that source.
    Source self;
    self.tableName = table;
    self.exposed = table;
    self.columns = std::move(stored);
    Scope scope;
    scope.add(std::move(self));
    Typed v = expr(*d.computed, scope);
    // A non-empty params_ means the expression used a variable, and the first one is reported.
    if (!params_.empty()) throw SqlError(137, "Must declare the scalar variable \"" + params_[0] + "\".");
    // An expression typed NULL is given the int type. A computed column is always nullable, and
    // PERSISTED chooses the dialect's stored template instead of its virtual one.
    c.type = familyOf(v.type) == Family::Null ? intType() : v.type;
    c.nullable = true;
    c.defaultSql = fill(d.persisted ? dialect_.computedStored : dialect_.computedVirtual, {v.sql});
}

std::vector<CompiledStatement> Emitter::createIndex(const CreateIndexStmt& s) {
    std::string tname = objectName(s.table);
    const CatalogTable* t = catalog_.findTable(tname);
    if (!t) throw SqlError(208, "Invalid object name '" + joinName(s.table) + "'.");
    // SQLite index names are global; SQL Server's belong to their table.
    std::string sql = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " +
                      quoteId(t->name + "." + s.name) + " ON " + quoteId(t->name) + " (";
    UniqueIndex unique{t->name + "." + s.name, s.name, t->name, {}};
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const CatalogColumn* col = nullptr;
        for (const CatalogColumn& c : t->columns)
            if (sameName(c.name, s.columns[i].first)) col = &c;
        if (!col)
            throw SqlError(1911, "Column name '" + s.columns[i].first + "' does not exist in the target table or view.");
        // Text columns are indexed through keyColumn. Each column gets the dialect's descending or
        // ascending suffix, according to its flag.
        sql += (i ? ", " : "") + keyColumn(dialect_, *col) +
               std::string(s.columns[i].second ? dialect_.orderDesc : dialect_.orderAsc);
        unique.columns.push_back(col->name);
    }
    // For a unique index, the dialect's uniqueNulls text follows the closing parenthesis. The
    // catalogue is not changed here, and uniqueIndex is set only for UNIQUE indexes.
    CompiledStatement c = ddl(sql + ")" + std::string(s.unique ? dialect_.uniqueNulls : ""));
    if (s.unique) c.uniqueIndex = std::move(unique);
    return {c};
}

std::vector<CompiledStatement> Emitter::createView(const CreateViewStmt& s) {
    std::string name = objectName(s.name);
    if (catalog_.findTable(name)) alreadyExists(name);
    // A view's rows have no key order of their own: counted as nested, its
    // SELECT gets no ORDER BY from a key.
    ++selectDepth_;
    SelectOut out = select(*s.select, nullptr);
    --selectDepth_;
    // A view that reads a variable is refused with error 137, naming the first variable.
    if (!params_.empty())
        throw SqlError(137, "Must declare the scalar variable \"" + params_[0] + "\".");
    CatalogTable view;
    view.name = name;
    view.isView = true;
    // A column list, when given, must have exactly as many names as the SELECT has columns.
    if (!s.columns.empty() && s.columns.size() != out.columns.size())
        throw SqlError(8159, "'" + name + "' has fewer columns than were specified in the column list.");
    std::string sql = "CREATE VIEW " + quoteId(name);
    for (size_t i = 0; i < out.columns.size(); ++i) {
        CatalogColumn c;
        // Each name comes from the column list if there is one, otherwise from the SELECT. An
        // empty name throws 4511 with the column's position counted from 1.
        c.name = s.columns.empty() ? out.columns[i].name : s.columns[i];
        c.type = out.columns[i].type;
        if (c.name.empty())
            throw SqlError(4511, "Create View or Function failed because no column name was specified for column " +
                                     std::to_string(i + 1) + ".");
        for (const CatalogColumn& o : view.columns)
            if (sameName(o.name, c.name))
                throw SqlError(4506, "Column names in each view or function must be unique. Column name '" + c.name +
                                         "' in view or function '" + name + "' is specified more than once.");
        view.columns.push_back(std::move(c));
    }
    std::vector<std::string> names;
    for (const CatalogColumn& c : view.columns) names.push_back(c.name);
    // The view is always created with an explicit column list, so the names checked above are the
    // ones SQLite sees.
    sql += " " + columnList(names) + " AS " + out.sql;
    CompiledStatement c = ddl(std::move(sql));
    c.createdTable = view;
    catalog_.created(view);
    return {std::move(c)};
}

std::vector<CompiledStatement> Emitter::drop(const DropStmt& s) {
    std::vector<CompiledStatement> out;
    const char* what = s.view ? "view" : "table";
    // Names are handled in order, and each dropped table leaves the catalogue before the next name
    // is looked up. IF EXISTS skips only missing objects; a name of the wrong kind still throws
    // 3705.
    for (const NameParts& parts : s.names) {
        std::string name = objectName(parts);
        const CatalogTable* t = catalog_.findTable(name);
        if (!t || t->isView != s.view) {
            if (t && !s.view)
                throw SqlError(3705, "Cannot use DROP TABLE with '" + name + "' because '" + name +
                                         "' is a view. Use DROP VIEW.");
            if (t && s.view)
                throw SqlError(3705, "Cannot use DROP VIEW with '" + name + "' because '" + name +
                                         "' is a table. Use DROP TABLE.");
            if (s.ifExists) continue;
            throw SqlError(3701, "Cannot drop the " + std::string(what) + " '" + joinName(parts) +
                                     "', because it does not exist or you do not have permission.");
        }
        // droppedTable tells the runtime which catalogue entry to remove.
        CompiledStatement c = ddl(std::string(s.view ? "DROP VIEW " : "DROP TABLE ") + quoteId(t->name));
        c.droppedTable = t->name;
        catalog_.dropped(t->name);
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace engine::tsql
