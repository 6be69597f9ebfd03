#pragma once
// T-SQL data types as the binder sees them: families, SQL Server's data type
// precedence, and the result types of operators and functions.
#include "values/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::tsql {

// Builds a declared type from its name and size arguments. castContext: a
// text type without length is 30 long (CAST/CONVERT), else 1. Throws 243 for
// an unknown type name. a/b are the size arguments, -1 for (max).
SqlType makeType(std::string_view name, std::optional<int> a, std::optional<int> b, bool castContext);

// SQL Server's data type precedence: higher wins an implicit conversion.
int precedence(const SqlType& t);
// The type both operands convert to; NULL and unknown give way to the other.
SqlType dominant(const SqlType& a, const SqlType& b);

SqlType nullType();
SqlType unknownType();   // a bound @parameter: its type comes with its value
SqlType intType();
SqlType bitType();
SqlType floatType();
SqlType datetimeType();
SqlType varcharType(int length);
SqlType numericType(int precision, int scale);

// Result type of a + b, a - b, a * b, a / b, a % b on numbers.
SqlType arithmeticType(const SqlType& a, const SqlType& b, char op);

std::string typeName(const SqlType& t);   // "char(10)", "numeric(18,2)", "int"

}  // namespace engine::tsql
