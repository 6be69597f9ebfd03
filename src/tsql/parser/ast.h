#pragma once
// Syntax tree of the T-SQL subset. The parser builds it; the emitter walks it
// with the binder's help (names and types) and writes SQLite SQL.
#include "values/value.h"
#include "tsql/lexer/lexer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::tsql {

struct Select;
struct Expr;
using ExprP = std::unique_ptr<Expr>;
using SelectP = std::unique_ptr<Select>;

// A possibly qualified name: server.db.schema.object or alias.column.
using NameParts = std::vector<std::string>;

enum class ExprKind {
    Literal,    // token kind in lit: String, NString, Integer, Decimal, Float; Null below
    Null,
    Param,      // name = "@x"
    Column,     // name = column, qualifier = alias/table parts
    Star,       // count(*) argument
    Unary,      // op "-", "+", "~"; args[0]
    Binary,     // a left-to-right chain: args[0] ops[0] args[1] ops[1] args[2] ...;
                // ops "+", "-", "*", "/", "%", "&", "|", "^"; text is ops[0]
    Compare,    // op "=", "<>", "<", ">", "<=", ">="; args[0], args[1]
    And,        // args[0] AND args[1] AND ... (two or more)
    Or,         // args[0] OR args[1] OR ...
    Not,
    Func,       // name (lower case), qualifier (e.g. "dbo"), args, distinct
    Case,       // hasBase: args[0] is the base; then WHEN/THEN pairs; hasElse: last arg
    Cast,       // CAST(args[0] AS target) / CONVERT(target, args[0] [, args[1] style])
    Subquery,   // scalar (SELECT ...)
    Exists,     // [NOT] EXISTS (SELECT ...)
    InList,     // args[0] [NOT] IN (args[1..])
    InSelect,   // args[0] [NOT] IN (SELECT ...)
    Between,    // args[0] [NOT] BETWEEN args[1] AND args[2]
    Like,       // args[0] [NOT] LIKE args[1]
    IsNull,     // args[0] IS [NOT] NULL
};

struct Expr {
    ExprKind kind;
    size_t offset = 0;
    Tok lit = Tok::End;
    std::string text;          // literal value, operator, function or column name
    NameParts qualifier;
    std::vector<ExprP> args;
    std::vector<std::string> ops;   // Binary: the operator before each later argument
    SelectP sub;
    bool negated = false;
    bool distinct = false;
    bool hasBase = false, hasElse = false;
    SqlType target;            // Cast
    bool targetSized = false;  // Cast: length given in the type
    bool isConvert = false;
};

struct SelectItem {
    ExprP expr;                // null for * and t.*
    bool star = false;
    NameParts starQualifier;   // t.*
    std::string alias;         // "" when none
    std::string assign;        // "@v" of "SELECT @v = expr", else ""
    size_t offset = 0;
};

struct TableRef {
    enum class Kind { Table, Derived, Join } kind = Kind::Table;
    NameParts name;            // Table
    std::string alias;
    SelectP derived;           // Derived
    enum class JoinType { Inner, Left, Right, Full, Cross } joinType = JoinType::Inner;
    std::unique_ptr<TableRef> left, right;   // Join
    ExprP on;
    size_t offset = 0;
};

struct QuerySpec {
    bool distinct = false;
    ExprP top;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;     // comma-separated items
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
};

struct OrderItem {
    ExprP expr;
    bool desc = false;
};

struct Select {
    std::vector<QuerySpec> specs;   // specs[0] op[0] specs[1] ...
    enum class SetOp { Union, UnionAll, Except, Intersect };
    std::vector<SetOp> ops;
    std::vector<OrderItem> orderBy;
    ExprP offset;   // ORDER BY ... OFFSET n ROWS
    ExprP fetch;    // ... FETCH NEXT m ROWS ONLY
};

enum class StmtType {
    Select, Insert, Update, Delete, Exec, CreateTable, AlterTable, CreateIndex, CreateView, Drop,
    BeginTran, Commit, Rollback, Declare, SetVariable, Nothing
};

struct Stmt {
    explicit Stmt(StmtType t) : type(t) {}
    virtual ~Stmt() = default;
    StmtType type;
    std::string source;
};
using StmtP = std::unique_ptr<Stmt>;

// DECLARE @a int = 1, @b varchar(10)
struct DeclareStmt : Stmt {
    DeclareStmt() : Stmt(StmtType::Declare) {}
    struct Variable { std::string name; SqlType type; ExprP init; };
    std::vector<Variable> variables;
};

// SET @a = expr
struct SetVariableStmt : Stmt {
    SetVariableStmt() : Stmt(StmtType::SetVariable) {}
    std::string name;
    ExprP value;
};

struct SelectStmt : Stmt {
    SelectStmt() : Stmt(StmtType::Select) {}
    SelectP select;
};

struct InsertStmt : Stmt {
    InsertStmt() : Stmt(StmtType::Insert) {}
    NameParts table;
    std::vector<std::string> columns;
    std::vector<std::vector<ExprP>> rows;   // VALUES
    SelectP select;                         // INSERT ... SELECT
    bool defaultValues = false;
};

struct UpdateStmt : Stmt {
    UpdateStmt() : Stmt(StmtType::Update) {}
    NameParts target;
    struct Set { NameParts column; ExprP value; size_t offset = 0; };
    std::vector<Set> sets;
    std::vector<TableRef> from;
    ExprP where;
};

struct DeleteStmt : Stmt {
    DeleteStmt() : Stmt(StmtType::Delete) {}
    NameParts target;
    std::vector<TableRef> from;
    ExprP where;
};

struct ExecArgAst {
    enum class Kind { Literal, Null, Word, Param, Default } kind = Kind::Literal;
    Tok lit = Tok::End;
    std::string text;     // literal value, word or "@param"
    bool negative = false;
    bool output = false;
};

struct ExecStmt : Stmt {
    ExecStmt() : Stmt(StmtType::Exec) {}
    NameParts proc;
    std::vector<ExecArgAst> args;
    size_t offset = 0;
};

struct ColumnDef {
    std::string name;
    SqlType type;
    ExprP computed;              // "name AS (expr)": no type, no constraints
    bool persisted = false;
    int nullable = -1;           // -1 unspecified, 0 NOT NULL, 1 NULL
    ExprP defaultValue;
    bool withValues = false;     // ALTER TABLE ADD ... DEFAULT x WITH VALUES
    bool identity = false;
    long long identitySeed = 1, identityStep = 1;
    bool primaryKey = false;
    bool unique = false;
    std::string constraintName;  // for an inline PRIMARY KEY / UNIQUE
    NameParts references;
    std::string referencesColumn;
};

struct TableConstraint {
    enum class Kind { PrimaryKey, Unique, ForeignKey } kind = Kind::PrimaryKey;
    std::string name;
    std::vector<std::string> columns;
    NameParts refTable;
    std::vector<std::string> refColumns;
};

struct CreateTableStmt : Stmt {
    CreateTableStmt() : Stmt(StmtType::CreateTable) {}
    NameParts name;
    std::vector<ColumnDef> columns;
    std::vector<TableConstraint> constraints;
};

// ALTER TABLE t ADD col type [...], ...
struct AlterTableStmt : Stmt {
    AlterTableStmt() : Stmt(StmtType::AlterTable) {}
    NameParts table;
    std::vector<ColumnDef> columns;
};

struct CreateIndexStmt : Stmt {
    CreateIndexStmt() : Stmt(StmtType::CreateIndex) {}
    bool unique = false;
    std::string name;
    NameParts table;
    std::vector<std::pair<std::string, bool>> columns;   // name, descending
};

struct CreateViewStmt : Stmt {
    CreateViewStmt() : Stmt(StmtType::CreateView) {}
    NameParts name;
    std::vector<std::string> columns;
    SelectP select;
};

struct DropStmt : Stmt {
    DropStmt() : Stmt(StmtType::Drop) {}
    bool view = false;
    bool ifExists = false;
    std::vector<NameParts> names;
};

}  // namespace engine::tsql
