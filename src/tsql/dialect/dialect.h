#pragma once
// What differs between the databases the emitter writes for, kept as data:
// one Dialect row per Target. The emitter writes the shared form and asks the
// row for each point where the targets part (placeholders, storage and cast
// type names, identity and generated columns, row paging, hidden row ids,
// text comparison, function shapes).
#include "tsql/compiler.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::tsql {

// A built-in written differently from the shared row of emit_functions.cpp:
// the same pattern language ({0}, {1}..., {*} all arguments, {D} DISTINCT).
struct FunctionOverride {
    std::string_view name;      // T-SQL name, lower case
    std::string_view pattern;
};

struct Dialect {
    Target target;
    std::string_view placeholder;     // "?" + N or "$" + N
    // Column storage by family: decimals are integers scaled by 10^scale and
    // dates ISO text on every target, so answers agree.
    std::string_view textColumn, integerColumn, realColumn, dateColumn;
    // Type names of CAST(x AS ...) for the storage families.
    std::string_view castInteger, castReal, castText;
    // Two values equal or both NULL ({0}, {1}), in a form the target's
    // indexes serve.
    std::string_view sameOrBothNull;
    // A placeholder as its parameter's type reads it ({0} the placeholder,
    // {1} castInteger, castReal or castText by the storage family; "" leaves
    // it bare). Untyped parameters arrive as text where this is set.
    std::string_view typedParam;
    // An integer literal that starts integer arithmetic ({0}): the sum of
    // two literals is checked against int only after it is made, in 64 bits.
    std::string_view wideInteger;
    // What follows UNIQUE (a constraint) or a unique index's column list so
    // that NULLs count as equal, as SQL Server counts them ("" where triggers do).
    std::string_view uniqueNulls;
    // An IDENTITY column ({0} its quoted name); it is the table's key.
    std::string_view identityColumn;
    // A computed column: {0} the expression.
    std::string_view computedVirtual, computedStored;
    // Text compared with SQL Server's rules: the left operand carries the
    // case-insensitive collation; both ignore trailing blanks.
    std::string_view collatedText;    // {0} COLLATE ...
    std::string_view comparedText;    // an operand of a text comparison
    // A grouped or ordered column, or a select-list ordinal: SQLite names the
    // collation again, PostgreSQL's columns carry it already.
    std::string_view columnCollated;
    // A text term of ORDER BY where the collation keeps trailing blanks ({0}
    // the term, collated again when not a column; "" where columnCollated
    // and collatedText serve).
    std::string_view orderedText;
    // A grouped text column where the collation keeps trailing blanks, and
    // its value in the select list ("" where columnCollated serves).
    std::string_view groupedText, groupedValue;
    // A text column in an index, as comparisons read it ("" where the
    // column itself serves: no index of its own for keys).
    std::string_view keyText;
    // A text item of UNION, EXCEPT or INTERSECT, which compare whole rows.
    std::string_view setText;
    // Row paging: TOP n, and OFFSET n [FETCH m] ({0} offset, {1} count).
    std::string_view top;             // " LIMIT {0}"
    // Sort directions, NULL first as SQL Server sorts (ORDER BY, index keys).
    std::string_view orderAsc, orderDesc;
    std::string_view offsetOnly, offsetFetch;
    // The hidden row id UPDATE ... FROM and DELETE ... FROM match rows by.
    std::string_view rowId;
    std::vector<FunctionOverride> functions;

    // "$3" / "?3"
    std::string placeholderFor(size_t n) const { return std::string(placeholder) + std::to_string(n); }
    // A placeholder of a parameter of `type` (Unknown: untyped), in its
    // storage form when `stored` (decimals scaled, dates ISO text).
    std::string typedPlaceholder(size_t n, const SqlType& type, bool stored) const;
    // The override of a built-in, or nullptr when the shared row applies.
    const FunctionOverride* function(std::string_view name) const;
};

const Dialect& dialectFor(Target target);

// Fills {0}, {1}... of a dialect pattern.
std::string fill(std::string_view pattern, const std::vector<std::string>& args);

// PostgreSQL: the collation, functions and aggregates the emitted SQL calls,
// each a CREATE statement, in the order to run them on a new database.
struct ServerDefinition {
    std::string_view name;
    std::string_view sql;
};
const std::vector<ServerDefinition>& postgresFunctions();

}  // namespace engine::tsql
