// SELECT: FROM sources, select lists with * expanded, set operators, ORDER BY
// on names, aliases and ordinals, TOP as LIMIT. Without ORDER BY, rows come
// in the primary key order of the first table, as a clustered key gives them.
#include "emitter.h"

#include "values/quote.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine::tsql {

namespace {

struct SpecOut {
    std::unique_ptr<Scope> scope;
    std::vector<Typed> items;
    std::vector<std::string> names;
    std::string head;    // SELECT [DISTINCT]
    std::string tail;    // FROM ... WHERE ... GROUP BY ... HAVING ...
    std::string limit;
};

// A NULL column is an int, as SQL Server reports it; an untyped @parameter has
// no declared type: the runtime reads its value by its storage class.
SqlType reported(const SqlType& t) {
    if (familyOf(t) == Family::Null) return intType();
    if (familyOf(t) == Family::Unknown) return SqlType{};
    return t;
}

bool hasAggregate(const Expr& e) {
    if (isAggregateCall(e)) return true;
    for (const ExprP& a : e.args)
        if (a && hasAggregate(*a)) return true;
    return false;
}

// ORDER BY the primary key of the query's first table, for a statement's
// outermost SELECT or a TOP without ORDER BY: SQL Server scans a table in its
// clustered key order, and callers rely on it (lists of codes shown in order).
// Nothing for DISTINCT, GROUP BY, aggregates, set operators, views and
// derived tables, whose order SQL Server does not take from a key either.
std::string keyOrder(const Select& s, const Scope& scope, const Catalog& catalog, bool outermost) {
    if (!s.orderBy.empty() || s.specs.size() != 1) return "";
    const QuerySpec& q = s.specs[0];
    if (!(outermost || q.top) || q.distinct || !q.groupBy.empty() || q.having || scope.sources().empty())
        return "";
    for (const SelectItem& item : q.items)
        if (item.expr && hasAggregate(*item.expr)) return "";
    const Source& first = scope.sources().front();
    if (first.tableName.empty()) return "";
    const CatalogTable* t = catalog.findTable(first.tableName);
    if (!t || t->isView || t->primaryKey.empty()) return "";
    std::string order;
    for (const std::string& col : t->primaryKey)
        order += (order.empty() ? "" : ", ") + quoteId(first.sqlAlias) + "." + quoteId(col);
    return " ORDER BY " + order;
}

// A row count of OFFSET or FETCH: a whole number, checked where the value is
// known, or when the statement runs for a variable or parameter.
struct RowCountRule {
    int typeError;
    const char* typeMessage;
    int rangeError;
    const char* rangeMessage;
    long long least;   // the smallest count allowed
};
constexpr RowCountRule kOffsetRule{10743, "The number of rows provided for a OFFSET clause must be an integer.", 10742,
                                   "The offset specified in a OFFSET clause may not be negative.", 0};
constexpr RowCountRule kFetchRule{1060,
                                  "The number of rows provided for a TOP or FETCH clauses row count parameter must be "
                                  "an integer.",
                                  10744, "The number of rows provided for a FETCH clause must be greater then zero.", 1};

std::string rowCount(const Typed& n, const Expr& e, const RowCountRule& rule) {
    const Family f = familyOf(n.type);
    if (f != Family::Int && f != Family::Unknown && !(f == Family::Numeric && n.type.scale == 0))
        throw SqlError(rule.typeError, rule.typeMessage);
    if (e.kind == ExprKind::Literal && e.lit == Tok::Integer) {
        if (std::atoll(e.text.c_str()) < rule.least) throw SqlError(rule.rangeError, rule.rangeMessage);
        return n.sql;
    }
    return "(CASE WHEN (" + n.sql + ") < " + std::to_string(rule.least) + " THEN tsql_raise(" +
           std::to_string(rule.rangeError) + ", " + quoteText(rule.rangeMessage) + ") ELSE (" + n.sql + ") END)";
}

}  // namespace

// A row count of TOP, OFFSET or FETCH: an untyped parameter read as a bigint.
Typed Emitter::rowCountValue(Typed n) {
    if (familyOf(n.type) == Family::Unknown) n.sql = implicit(n, SqlType{"bigint"});
    return n;
}

// OFFSET n ROWS [FETCH NEXT m ROWS ONLY] in the target's paging form.
std::string Emitter::offsetFetch(const Select& s, const Scope& scope) {
    for (const QuerySpec& q : s.specs)
        if (q.top) throw SqlError(10741, "A TOP can not be used in the same query or sub-query as a OFFSET.");
    const std::string offset = rowCount(rowCountValue(expr(*s.offset, scope)), *s.offset, kOffsetRule);
    const std::string limit = s.fetch ? rowCount(rowCountValue(expr(*s.fetch, scope)), *s.fetch, kFetchRule) : "";
    return s.fetch ? fill(dialect_.offsetFetch, {offset, limit}) : fill(dialect_.offsetOnly, {offset});
}

Source Emitter::tableSource(const NameParts& name, const std::string& alias) {
    std::string object = objectName(name);
    const CatalogTable* t = catalog_.findTable(object);
    if (!t) throw SqlError(208, "Invalid object name '" + joinName(name) + "'.");
    Source s;
    s.tableName = t->name;
    s.exposed = alias.empty() ? object : alias;
    s.aliased = !alias.empty();
    s.sqlAlias = newAlias();
    s.columns = t->columns;
    return s;
}

std::string Emitter::tableRef(const TableRef& r, Scope& scope) {
    switch (r.kind) {
    case TableRef::Kind::Table: {
        Source& s = scope.add(tableSource(r.name, r.alias));
        return quoteId(s.tableName) + " AS " + quoteId(s.sqlAlias);
    }
    case TableRef::Kind::Derived: {
        SelectOut inner = select(*r.derived, scope.outer());
        Source s;
        s.exposed = r.alias;
        s.aliased = true;
        s.sqlAlias = newAlias();
        for (size_t i = 0; i < inner.columns.size(); ++i) {
            const Column& c = inner.columns[i];
            if (c.name.empty())
                throw SqlError(8155, "No column name was specified for column " + std::to_string(i + 1) + " of '" +
                                         r.alias + "'.");
            for (const CatalogColumn& o : s.columns)
                if (sameName(o.name, c.name))
                    throw SqlError(8156, "The column '" + c.name + "' was specified multiple times for '" + r.alias + "'.");
            CatalogColumn cc;
            cc.name = c.name;
            cc.type = c.type;
            s.columns.push_back(std::move(cc));
        }
        Source& added = scope.add(std::move(s));
        return "(" + inner.sql + ") AS " + quoteId(added.sqlAlias);
    }
    case TableRef::Kind::Join: {
        std::string left = tableRef(*r.left, scope);
        std::string right = tableRef(*r.right, scope);
        const char* kw = r.joinType == TableRef::JoinType::Inner  ? " JOIN "
                         : r.joinType == TableRef::JoinType::Left ? " LEFT JOIN "
                         : r.joinType == TableRef::JoinType::Right ? " RIGHT JOIN "
                         : r.joinType == TableRef::JoinType::Full ? " FULL JOIN " : " CROSS JOIN ";
        std::string sql = left + kw + right;
        if (r.on) sql += " ON " + expr(*r.on, scope).sql;
        return sql;
    }
    }
    return "";
}

std::string Emitter::from(const std::vector<TableRef>& refs, Scope& scope) {
    std::string sql;
    for (size_t i = 0; i < refs.size(); ++i) sql += (i ? ", " : "") + tableRef(refs[i], scope);
    return sql;
}

SelectOut Emitter::scalar(const Expr& e, const SqlType* to) {
    Scope scope;
    Typed t = expr(e, scope);
    if (to) {
        t.sql = implicit(t, *to);
        t.type = *to;
        t.column = false;
    }
    SelectOut out;
    out.sql = "SELECT " + (familyOf(t.type) == Family::Text && !t.column ? collated(t.sql) : t.sql);
    out.columns.push_back(Column{"", reported(t.type)});
    return out;
}

SelectOut Emitter::select(const Select& s, const Scope* outer, bool columnAliases, const std::vector<SqlType>* castTo) {
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(v) { ++d; }
        ~Depth() { --d; }
    } depth(selectDepth_);
    bool outermost = selectDepth_ == 1;
    std::vector<SpecOut> specs;
    for (const QuerySpec& q : s.specs) {
        SpecOut o;
        o.scope = std::make_unique<Scope>(outer);
        Scope& scope = *o.scope;
        std::string fromSql = q.from.empty() ? "" : " FROM " + from(q.from, scope);
        for (const SelectItem& item : q.items) {
            if (item.star) {
                const std::vector<Source>* all = &scope.sources();
                std::vector<Source> one;
                if (!item.starQualifier.empty()) {
                    const Source* src = nullptr;
                    for (const Source& x : scope.sources())
                        if (!src && scope.findSource(item.starQualifier) == &x) src = &x;
                    if (!src)
                        throw SqlError(4104, "The multi-part identifier \"" + joinName(item.starQualifier) +
                                                 "\" could not be bound.");
                    one.push_back(*src);
                    all = &one;
                } else if (scope.sources().empty()) {
                    throw SqlError(263, "Must specify table to select from.");
                }
                for (const Source& src : *all) {
                    for (const CatalogColumn& c : src.columns) {
                        Typed t;
                        t.sql = quoteId(src.sqlAlias) + "." + quoteId(c.name);
                        t.type = c.type;
                        t.column = true;
                        o.items.push_back(std::move(t));
                        o.names.push_back(c.name);
                    }
                }
                continue;
            }
            Typed t = expr(*item.expr, scope);
            std::string name = item.alias;
            if (name.empty() && item.expr->kind == ExprKind::Column) name = item.expr->text;
            if (name.empty() && t.column) name = item.expr->text;
            o.items.push_back(std::move(t));
            o.names.push_back(name);
        }
        o.head = std::string("SELECT ") + (q.distinct ? "DISTINCT " : "");
        o.tail = fromSql;
        if (q.where) o.tail += " WHERE " + expr(*q.where, scope).sql;
        std::vector<Typed> groups;
        for (const ExprP& g : q.groupBy) groups.push_back(expr(*g, scope));
        const std::string having = q.having ? expr(*q.having, scope).sql : "";
        if (!groups.empty()) {
            o.tail += " GROUP BY ";
            for (size_t i = 0; i < groups.size(); ++i) {
                const Typed& g = groups[i];
                std::string term = familyOf(g.type) != Family::Text ? g.sql
                                   : g.column ? fill(dialect_.columnCollated, {g.sql})
                                              : collated(g.sql);
                // where the collation keeps trailing blanks, a text column is
                // grouped without them and shown as one value of its group, when
                // the select list names it only as itself
                if (familyOf(g.type) == Family::Text && g.column && !dialect_.groupedText.empty() &&
                    having.find(g.sql) == std::string::npos &&
                    std::ranges::none_of(o.items, [&](const Typed& t) {
                        return t.sql != g.sql && t.sql.find(g.sql) != std::string::npos;
                    })) {
                    term = fill(dialect_.groupedText, {g.sql});
                    for (Typed& t : o.items)
                        if (t.sql == g.sql) t.sql = fill(dialect_.groupedValue, {g.sql});
                }
                o.tail += (i ? ", " : "") + term;
            }
        }
        if (q.having) o.tail += " HAVING " + having;
        // DISTINCT over columns where the collation keeps trailing blanks: the
        // same rows grouped, a text column without them
        if (q.distinct && groups.empty() && !q.having && !dialect_.groupedText.empty() &&
            std::ranges::all_of(o.items, [](const Typed& t) { return t.column; })) {
            o.head = "SELECT ";
            o.tail += " GROUP BY ";
            for (size_t i = 0; i < o.items.size(); ++i) {
                Typed& t = o.items[i];
                const bool text = familyOf(t.type) == Family::Text;
                o.tail += (i ? ", " : "") + (text ? fill(dialect_.groupedText, {t.sql}) : t.sql);
                if (text) t.sql = fill(dialect_.groupedValue, {t.sql});
            }
        }
        if (q.top) {
            Typed n = expr(*q.top, scope);
            Family f = familyOf(n.type);
            // a whole number of rows: an integer or a decimal without decimals
            if (f != Family::Int && f != Family::Unknown && !(f == Family::Numeric && n.type.scale == 0))
                throw SqlError(1060, "The number of rows provided for a TOP or FETCH clauses row count parameter must be an integer.");
            o.limit = fill(dialect_.top, {rowCountValue(n).sql});
        }
        specs.push_back(std::move(o));
    }

    // Result types: one list, or the dominant type of each column across members.
    std::vector<SqlType> types;
    for (const Typed& t : specs[0].items) types.push_back(t.type);
    for (size_t k = 1; k < specs.size(); ++k) {
        if (specs[k].items.size() != types.size())
            throw SqlError(205, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an "
                                "equal number of expressions in their target lists.");
        for (size_t i = 0; i < types.size(); ++i) types[i] = dominant(types[i], specs[k].items[i].type);
    }
    if (castTo) {
        for (size_t i = 0; i < types.size() && i < castTo->size(); ++i) types[i] = (*castTo)[i];
    }

    SelectOut out;
    for (size_t i = 0; i < types.size(); ++i) out.columns.push_back(Column{specs[0].names[i], reported(types[i])});

    // UNION, EXCEPT and INTERSECT keep one of the rows equal under the text
    // rule: where the collation keeps trailing blanks, the items drop them
    // (a function of a column keeps its collation)
    bool dedup = false;
    for (Select::SetOp op : s.ops) dedup = dedup || op != Select::SetOp::UnionAll;
    for (size_t k = 0; k < specs.size(); ++k) {
        SpecOut& o = specs[k];
        std::string sql = o.head;
        for (size_t i = 0; i < o.items.size(); ++i) {
            const Typed& t = o.items[i];
            bool convert = castTo || specs.size() > 1;
            bool differs = familyOf(t.type) != familyOf(types[i]) ||
                           (familyOf(t.type) == Family::Numeric && t.type.scale != types[i].scale);
            std::string item = convert && differs ? implicit(t, types[i]) : t.sql;
            if (familyOf(types[i]) == Family::Text && dedup) item = fill(dialect_.setText, {item});
            if (familyOf(types[i]) == Family::Text && !t.column) item = collated(item);
            std::string alias = columnAliases || o.names[i].empty() ? "_c" + std::to_string(i + 1) : o.names[i];
            sql += (i ? ", " : "") + item + " AS " + quoteId(alias);
        }
        sql += o.tail;
        // SQLite takes at most 500 members in one compound SELECT: the
        // members so far become one derived table, the order of evaluation
        // (left to right) stays
        constexpr size_t kCompoundGroup = 400;
        if (k > 0 && k % kCompoundGroup == 0) out.sql = "SELECT * FROM (" + out.sql + ") AS \"_u\"";
        if (k > 0) {
            switch (s.ops[k - 1]) {
            case Select::SetOp::Union: out.sql += " UNION "; break;
            case Select::SetOp::UnionAll: out.sql += " UNION ALL "; break;
            case Select::SetOp::Except: out.sql += " EXCEPT "; break;
            case Select::SetOp::Intersect: out.sql += " INTERSECT "; break;
            }
        }
        out.sql += sql;
    }

    if (!s.orderBy.empty()) {
        std::string order;
        for (size_t i = 0; i < s.orderBy.size(); ++i) {
            const OrderItem& item = s.orderBy[i];
            const Expr& e = *item.expr;
            std::string term;
            SqlType type;
            bool column = true;   // an ordinal, a select-list name or a column
            if (e.kind == ExprKind::Literal && e.lit == Tok::Integer) {
                long long k = std::atoll(e.text.c_str());
                if (k < 1 || k > (long long)types.size())
                    throw SqlError(108, "The ORDER BY position number " + e.text +
                                            " is out of range of the number of items in the select list.");
                term = std::to_string(k);
                type = types[size_t(k - 1)];
            } else if (e.kind == ExprKind::Literal || e.kind == ExprKind::Null) {
                throw SqlError(408, "A constant expression was encountered in the ORDER BY list, position " +
                                        std::to_string(i + 1) + ".");
            } else {
                if (e.kind == ExprKind::Column && e.qualifier.empty()) {
                    for (size_t c = 0; c < specs[0].names.size(); ++c) {
                        if (sameName(specs[0].names[c], e.text)) {
                            term = std::to_string(c + 1);
                            type = types[c];
                            break;
                        }
                    }
                }
                if (term.empty()) {
                    if (specs.size() > 1)
                        throw SqlError(104, "ORDER BY items must appear in the select list if the statement "
                                            "contains a UNION, INTERSECT or EXCEPT operator.");
                    Typed t = expr(e, *specs[0].scope);
                    term = t.sql;
                    type = t.type;
                    column = t.column;
                }
            }
            const bool ordinal = !term.empty() && std::isdigit(static_cast<unsigned char>(term[0]));
            // an ordinal is written as its item where the item may be repeated there:
            // no DISTINCT, UNION or GROUP BY
            const bool plain = specs.size() == 1 && specs[0].head == "SELECT " && s.specs[0].groupBy.empty();
            if (familyOf(type) == Family::Text && !dialect_.orderedText.empty() && (!ordinal || plain)) {
                if (ordinal) {
                    const Typed& t = specs[0].items[std::stoul(term) - 1];
                    term = t.sql;
                    column = t.column;
                }
                term = fill(dialect_.orderedText, {term});
                if (!column) term = collated(term);
            } else if (familyOf(type) == Family::Text)
                term = column ? fill(dialect_.columnCollated, {term}) : collated(term);
            term += item.desc ? dialect_.orderDesc : dialect_.orderAsc;
            order += (i ? ", " : "") + term;
        }
        out.sql += " ORDER BY " + order;
    } else {
        out.sql += keyOrder(s, *specs[0].scope, catalog_, outermost);
    }
    if (!specs[0].limit.empty()) out.sql += specs[0].limit;
    if (s.offset) out.sql += offsetFetch(s, *specs[0].scope);
    return out;
}

std::vector<CompiledStatement> Emitter::selectStmt(const SelectStmt& s) {
    CompiledStatement c;
    c.kind = StmtKind::Query;
    SelectOut out = select(*s.select, nullptr);
    c.sql = std::move(out.sql);
    c.columns = std::move(out.columns);
    return {std::move(c)};
}

}  // namespace engine::tsql
