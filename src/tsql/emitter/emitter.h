#pragma once
// Writes SQLite SQL for a bound T-SQL statement. Each expression comes back
// with its T-SQL type, so operators can apply SQL Server's implicit
// conversions (data type precedence) and its case-insensitive text compare.
#include "tsql/binder/scope.h"
#include "tsql/binder/types.h"
#include "tsql/compiler.h"
#include "tsql/dialect/dialect.h"
#include "tsql/parser/ast.h"

#include <string>
#include <vector>

namespace engine::tsql {

// An emitted expression with its T-SQL type.
struct Typed {
    std::string sql;
    SqlType type;
    enum class Lit { None, Text, Number, Null } lit = Lit::None;
    std::string value;      // literal text (unescaped) or number as written
    bool column = false;    // a bare column: carries its declared collation
    bool bound = false;     // an @parameter: its value arrives at run time
    bool stored = false;    // a declared @parameter bound in its type's storage form (char padded)
    // Left-to-right chains written flat, so that long ones fit SQLite's parser
    // stack: flatSql is "(x || y || ...)" or "(x + y - ...)" for flat "||" /
    // "+-"; a checked chain (chainFn "int" or "decimal") keeps the arguments
    // and operators of its one tsql_*_chain call. Either is continued only
    // while sql is still that text.
    std::string flat, flatSql;
    int flatCap = 0;   // sql is flatSql cut to this many characters
    std::string chainFn, chainOps;
    std::vector<std::string> chainArgs;
};

// The emitted form of a SELECT: SQL text and its result columns.
struct SelectOut {
    std::string sql;
    std::vector<Column> columns;
};

class Emitter {
public:
    Emitter(BatchCatalog& catalog, const ParamTypes* paramTypes = nullptr)
        : catalog_(catalog), dialect_(dialectFor(catalog.target())), paramTypes_(paramTypes) {}

    // One statement; may yield more than one SQLite statement (identity
    // trigger, several dropped tables).
    std::vector<CompiledStatement> statement(const Stmt& s);

    // Expressions (emit_expr.cpp)
    Typed expr(const Expr& e, const Scope& scope);
    Typed condition(const Expr& e, const Scope& scope) { return expr(e, scope); }

    // Conversions (emit_convert.cpp)
    // To `to` as an implicit conversion for an operator (comparison, arithmetic).
    std::string implicit(const Typed& v, const SqlType& to);
    // An operand of a comparison in type `to`: as implicit(), but an untyped
    // parameter against decimals keeps every decimal it has.
    std::string compared(const Typed& v, const SqlType& to);
    // CAST/CONVERT with an optional style (-1 none).
    Typed explicitCast(const Typed& v, const SqlType& to, int style, bool sized);
    // smalldatetime's minutes and range over a datetime conversion; empty when
    // `to` is not smalldatetime. `style` as explicitCast's, or kImplicit.
    static constexpr int kImplicit = -2;
    std::string toSmallDateTime(const Typed& v, const SqlType& to, int style);
    // A value written to a column of type `to` (INSERT, UPDATE, DEFAULT).
    std::string forWrite(const Typed& v, const SqlType& to);
    // The value as text, for LIKE, LEN, string functions.
    std::string asText(const Typed& v);

    // SELECT (emit_select.cpp). columnAliases: name result columns _c1.._cN.
    SelectOut select(const Select& s, const Scope* outer, bool columnAliases = false,
                     const std::vector<SqlType>* castTo = nullptr);
    std::string offsetFetch(const Select& s, const Scope& scope);
    Typed rowCountValue(Typed n);

    // "SELECT expr": the value of one expression with its type, or converted
    // to `to` as an assignment converts it (SET @v = expr).
    SelectOut scalar(const Expr& e, const SqlType* to = nullptr);

    void resetParams() { params_.clear(); }
    // The first n declared parameter types are bound in storage form.
    void storedParams(size_t n) { storedParams_ = n; }
    const std::vector<std::string>& params() const { return params_; }
    std::string param(const std::string& name);   // "?N" for @name
    size_t paramNumber(const std::string& name);  // N of the placeholder for @name

    BatchCatalog& catalog() { return catalog_; }
    const Dialect& dialect() const { return dialect_; }
    // Text in the comparing collation ({0} COLLATE ...), and an operand of a
    // text comparison (trailing blanks ignored where the collation keeps them).
    std::string collated(const std::string& sql) const { return fill(dialect_.collatedText, {sql}); }
    std::string comparedText(const std::string& sql) const { return fill(dialect_.comparedText, {sql}); }
    std::string newAlias() { return "t" + std::to_string(++aliasCounter_); }

    // a op b with SQL Server's implicit conversions and text collation
    Typed compare(const Typed& a, const Typed& b, const std::string& op);

private:
    Typed function(const Expr& e, const Scope& scope);
    Typed arithmetic(const Typed& a, const Typed& b, const std::string& op);
    Typed caseExpr(const Expr& e, const Scope& scope);
    static bool returnsOneRow(const Select& s);
    std::string subquery(const Select& s, const Scope& scope, SqlType* type, const SqlType* castTo = nullptr);

    // FROM clause: adds sources to scope, returns SQL.
    std::string from(const std::vector<TableRef>& refs, Scope& scope);
    std::string tableRef(const TableRef& r, Scope& scope);
    Source tableSource(const NameParts& name, const std::string& alias);

    std::vector<CompiledStatement> selectStmt(const SelectStmt& s);
    std::vector<CompiledStatement> insert(const InsertStmt& s);
    std::vector<CompiledStatement> update(const UpdateStmt& s);
    std::vector<CompiledStatement> remove(const DeleteStmt& s);
    std::vector<CompiledStatement> exec(const ExecStmt& s);
    std::vector<CompiledStatement> createTable(const CreateTableStmt& s);
    std::vector<CompiledStatement> alterTable(const AlterTableStmt& s);
    CatalogColumn column(const ColumnDef& d);
    // stored: the columns it may read; all: every column, computed ones marked
    void computeColumn(CatalogColumn& c, const ColumnDef& d, const std::string& table,
                       std::vector<CatalogColumn> stored, const std::vector<CatalogColumn>& all);
    std::vector<CompiledStatement> createIndex(const CreateIndexStmt& s);
    std::vector<CompiledStatement> createView(const CreateViewStmt& s);
    std::vector<CompiledStatement> drop(const DropStmt& s);

    BatchCatalog& catalog_;
    const Dialect& dialect_;
    const ParamTypes* paramTypes_;
    size_t storedParams_ = 0;
    std::vector<std::string> params_;
    int aliasCounter_ = 0;
    int selectDepth_ = 0;   // SELECTs being emitted, nested; 1 is a statement's own
};

// Decimals in emitted SQL are integers scaled by 10^scale. Plain SQLite
// arithmetic is used only where 18 digits are certain to hold the result;
// elsewhere the checked tsql_* functions.
int integerDigits(const SqlType& intType);   // bigint 19, int 10, ... bit 1
// A scaled decimal of type `from` at another scale (up exactly, down rounded).
std::string rescaled(const std::string& sql, const SqlType& from, int scale);
// An integer-family value as a decimal of `scale`.
std::string intToDecimal(const std::string& sql, const SqlType& from, int scale);
std::string decimalToFloat(const Dialect& dialect, const std::string& sql, int scale);

// A call of a built-in aggregate (COUNT, SUM, ...).
bool isAggregateCall(const Expr& e);

// Error 40517 naming a construct this server refuses.
[[noreturn]] void refused(const std::string& construct);

// Text of a date literal as stored ("YYYY-MM-DD HH:MM:SS[.mmm]"), when it is
// one of the forms SQL Server reads without a style; false otherwise.
bool foldDateLiteral(std::string_view text, std::string& iso);

}  // namespace engine::tsql
