#pragma once
// The T-SQL built-in functions as the front end knows them, whatever the
// target: name, how many arguments, how each argument is taken and the type
// of the result. How a function is written in a target's SQL lives with that
// target's emitter (one row per function there too).
#include "types.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tsql {

// One argument as a result-type rule sees it: its type, and its value when
// it is an integer literal (LEFT(x, 3) is three characters long).
struct ArgInfo {
    SqlType type;
    std::optional<long long> literal;
};

// The result type from the arguments; may raise the error SQL Server gives
// for an argument type the function does not take.
using ResultRule = SqlType (*)(std::string_view name, const std::vector<ArgInfo>& args);

// How an argument reaches the target, one letter each in Builtin::args
// (the last letter repeats for further arguments):
//   x  as it is        t  as text        i  as int        f  as float
//   d  as datetime     b  a condition    r  converted to the result type
//   u  a datepart unit (day, mm, ...), passed as its full name in quotes
//   c  as it is, or * (COUNT)
struct Builtin {
    std::string_view name;
    int minArgs, maxArgs;        // maxArgs -1: no upper limit
    std::string_view args;
    ResultRule result;           // nullptr: a function this server does not offer (40517)
    bool aggregate = false;
    bool niladic = false;        // written without parentheses (CURRENT_TIMESTAMP)
};

// The row of a built-in, by its name in lower case; nullptr when SQL Server
// has no such function.
const Builtin* findBuiltin(std::string_view name);

// Every row, in name order.
std::span<const Builtin> builtinFunctions();

// Checks the argument count against the row: errors 174 and 189.
void checkArity(const Builtin& f, size_t count);

// The letter that says how argument i is taken.
char argKind(const Builtin& f, size_t i);

// A datepart unit or its abbreviation to its full name ("dd" -> "day");
// 155 when it is none.
std::string datePartUnit(std::string_view word);

}  // namespace engine::tsql
