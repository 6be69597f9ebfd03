#pragma once
// The T-SQL front end: lexer -> parser (AST) -> binder -> emitter.
// compile() turns one batch into SQLite statements plus what the runtime
// needs to run them (parameter order, result column types, procedure calls,
// catalogue changes). Throws engine::SqlError with SQL Server's number and text.
#include "values/value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tsql {

struct CatalogColumn {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    // Emitted SQLite default expression, empty when none. A computed column
    // keeps its generated-column clause here instead ("AS (expr) VIRTUAL"),
    // so the catalogue records both in the one text it stores per column.
    std::string defaultSql;
    bool computed() const { return defaultSql.rfind("AS (", 0) == 0; }
};

struct CatalogTable {
    std::string name;                      // as declared (case kept)
    std::vector<CatalogColumn> columns;
    std::vector<std::string> primaryKey;   // column names
    std::string pkName;                    // constraint name, for error texts
    std::vector<std::pair<std::string, std::vector<std::string>>> uniqueKeys;  // name, columns
    bool isView = false;
};

struct ProcSignature {
    std::string name;
    struct Param {
        std::string name; SqlType type; bool output = false; bool hasDefault = false;
        Value defaultValue;   // the declared default (NULL when none)
    };
    std::vector<Param> params;
};

// The SQL the emitter writes: the embedded file's SQLite, or a shared
// PostgreSQL server.
enum class Target { SQLite, PostgreSQL };

// What the binder may ask about names. Lookups ignore case and a "dbo." prefix.
class Catalog {
public:
    virtual ~Catalog() = default;
    // The database the compiled statements run on.
    virtual Target target() const { return Target::SQLite; }
    virtual const CatalogTable* findTable(std::string_view name) const = 0;
    virtual const ProcSignature* findProcedure(std::string_view name) const = 0;
    // Scalar server functions such as dbo.GetCodigoNivel: result type, or nullopt.
    virtual std::optional<SqlType> findFunction(std::string_view name) const = 0;
};

// An argument of EXEC: a literal value, a bound @parameter, or a DEFAULT.
struct ExecArg {
    enum class Kind { Literal, Param, Default } kind = Kind::Literal;
    Value literal;
    std::string param;   // "@name" for Kind::Param
    bool output = false; // "@x OUTPUT"
};

// Declare: a batch variable (its initial value from `sql` when given);
// Assign: the values of `sql`'s row go to the variables of assignTo.
enum class StmtKind { Query, Dml, Ddl, Exec, BeginTran, Commit, Rollback, Declare, Assign, Nothing };

// What a data-changing statement does: SQL Server names it in its errors
// ("UPDATE fails.", "The DELETE statement conflicted with ...").
enum class DmlVerb { Insert, Update, Delete };
const char* verbName(DmlVerb verb);   // "INSERT", "UPDATE", "DELETE"

// A unique index made by CREATE UNIQUE INDEX: the runtime adds the checks
// that report SQL Server's 2601 with the duplicate value.
struct UniqueIndex {
    std::string sqlName;                 // name of the SQLite index ("Table.IX")
    std::string name;                    // name as declared ("IX")
    std::string table;
    std::vector<std::string> columns;
};

struct CompiledStatement {
    StmtKind kind = StmtKind::Nothing;
    std::string sql;                       // SQLite text, with ?1..?N placeholders
    DmlVerb verb = DmlVerb::Insert;        // Dml
    std::vector<std::string> paramNames;   // "@name" bound to ?1..?N, in order
    std::vector<Column> columns;           // Query: result columns with T-SQL types
    // Exec
    std::string procName;                  // without "dbo."
    std::vector<ExecArg> args;
    // Ddl: catalogue changes the runtime records after running sql
    std::optional<CatalogTable> createdTable;
    std::string droppedTable;
    std::optional<UniqueIndex> uniqueIndex;
    // Declare, Assign: the variables written, with their declared types
    std::vector<std::string> assignTo;
    std::vector<SqlType> assignTypes;
    // Text of the statement, for messages.
    std::string source;
};

struct CompiledBatch {
    std::vector<CompiledStatement> statements;
};

CompiledBatch compile(std::string_view text, const Catalog& catalog);

// Declared types of @parameters ("@name" -> type, names in any case), such as
// a procedure's own parameters. A parameter without a declared type takes the
// type of what it meets (compared with a text column it compares as text).
using ParamTypes = std::vector<std::pair<std::string, SqlType>>;
CompiledBatch compile(std::string_view text, const Catalog& catalog, const ParamTypes& params);
// The same, for statements run many times with values already in their
// declared types: each declared @parameter arrives in its storage form (a
// numeric(p,s) as its integer scaled by 10^s, a datetime as its ISO text),
// so the SQLite text converts nothing per row.
CompiledBatch compileStored(std::string_view text, const Catalog& catalog, const ParamTypes& params);

// Parses a procedure parameter list in T-SQL form
// ("@a int, @b char(3) = '', @c char(6) OUTPUT") into a signature.
ProcSignature parseProcParams(std::string_view name, std::string_view params);

// Parses a type name such as "numeric(18,2)", "varchar(max)", "char(6)".
SqlType parseType(std::string_view text);

}  // namespace engine::tsql
