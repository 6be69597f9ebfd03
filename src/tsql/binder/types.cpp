#include "types.h"

#include "tsql/lexer/lexer.h"

#include <algorithm>

namespace engine::tsql {

SqlType makeType(std::string_view rawName, std::optional<int> a, std::optional<int> b, bool castContext) {
    std::string name = foldName(rawName);
    SqlType t;
    if (name == "integer") name = "int";
    if (name == "dec") name = "decimal";
    if (name == "sysname") { t.base = "nvarchar"; t.length = 128; return t; }
    t.base = name;
    Family f = familyOf(t);
    if (f == Family::Unknown || f == Family::Null)
        throw SqlError(243, "Type " + std::string(rawName) + " is not a defined system type.");
    if (f == Family::Text) {
        if (name == "text" || name == "ntext") {
            t.length = -1;
        } else if (a) {
            if (*a == 0 || *a < -1 || *a > 8000)
                throw SqlError(131, "The size (" + std::to_string(*a) + ") given to the type '" + name +
                                        "' exceeds the maximum allowed for any data type (8000).");
            t.length = *a;
        } else {
            t.length = castContext ? 30 : 1;
        }
    } else if (name == "numeric" || name == "decimal") {
        t.base = "numeric";
        t.precision = a ? *a : 18;
        t.scale = b ? *b : 0;
        if (t.precision < 1 || t.precision > 38 || t.scale < 0 || t.scale > t.precision)
            throw SqlError(2750, "Column or parameter has an invalid precision or scale.");
    } else if (name == "money") {
        t.precision = 19; t.scale = 4;
    } else if (name == "smallmoney") {
        t.precision = 10; t.scale = 4;
    } else if (name == "float") {
        t.precision = a && *a <= 24 ? 24 : 53;
        if (a && *a <= 24) t.base = "real";
    } else if (name == "real") {
        t.precision = 24;
    }
    return t;
}

int precedence(const SqlType& t) {
    static const char* order[] = {"char", "varchar", "nchar", "nvarchar", "text", "ntext", "bit",
                                  "tinyint", "smallint", "int", "bigint", "smallmoney", "money",
                                  "numeric", "real", "float", "date", "smalldatetime", "datetime"};
    for (int i = 0; i < int(std::size(order)); ++i)
        if (t.base == order[i]) return i + 1;
    return 0;   // null, unknown
}

SqlType dominant(const SqlType& a, const SqlType& b) {
    Family fa = familyOf(a), fb = familyOf(b);
    if (fa == Family::Null || fa == Family::Unknown) return fb == Family::Null ? a : b;
    if (fb == Family::Null || fb == Family::Unknown) return a;
    if (fa == Family::Text && fb == Family::Text) {
        SqlType t = precedence(a) >= precedence(b) ? a : b;
        if (a.length == -1 || b.length == -1) t.length = -1;
        else t.length = std::max(a.length, b.length);
        return t;
    }
    if (a.base == "numeric" && b.base == "numeric") {
        int scale = std::max(a.scale, b.scale);
        int whole = std::max(a.precision - a.scale, b.precision - b.scale);
        return numericType(std::min(38, whole + scale), scale);
    }
    return precedence(a) >= precedence(b) ? a : b;
}

SqlType nullType() { return SqlType{"null"}; }
SqlType unknownType() { return SqlType{"sql_variant"}; }
SqlType intType() { return SqlType{"int"}; }
SqlType bitType() { return SqlType{"bit"}; }
SqlType floatType() { return SqlType{"float", 0, 53, 0}; }
SqlType datetimeType() { return SqlType{"datetime"}; }
SqlType varcharType(int length) { return SqlType{"varchar", length}; }
SqlType numericType(int precision, int scale) { return SqlType{"numeric", 0, precision, scale}; }

namespace {
// An integer or bit operand seen as numeric(p,0) for decimal arithmetic.
SqlType asNumeric(const SqlType& t) {
    if (t.base == "numeric" || t.base == "money" || t.base == "smallmoney") return t;
    if (t.base == "bigint") return numericType(19, 0);
    if (t.base == "int") return numericType(10, 0);
    if (t.base == "smallint") return numericType(5, 0);
    return numericType(3, 0);
}
}  // namespace

SqlType arithmeticType(const SqlType& a, const SqlType& b, char op) {
    Family fa = familyOf(a), fb = familyOf(b);
    if (fa == Family::Null || fa == Family::Unknown) return fb == Family::Null ? intType() : b;
    if (fb == Family::Null || fb == Family::Unknown) return a;
    if (fa == Family::Float || fb == Family::Float) return floatType();
    if ((fa == Family::Int || fa == Family::Bit) && (fb == Family::Int || fb == Family::Bit)) {
        SqlType t = dominant(a, b);
        if (t.base == "bit" || t.base == "tinyint" || t.base == "smallint") return intType();
        return t;
    }
    if ((a.base == "money" || b.base == "money") && op != '/' && op != '*' &&
        (a.base == "money" || fa == Family::Int) && (b.base == "money" || fb == Family::Int))
        return SqlType{"money", 0, 19, 4};
    SqlType x = asNumeric(a), y = asNumeric(b);
    int p1 = x.precision, s1 = x.scale, p2 = y.precision, s2 = y.scale;
    int p, s;
    switch (op) {
    case '*': p = p1 + p2 + 1; s = s1 + s2; break;
    case '/': s = std::max(6, s1 + p2 + 1); p = p1 - s1 + s2 + s; break;
    case '%': s = std::max(s1, s2); p = std::min(p1 - s1, p2 - s2) + s; break;
    default: s = std::max(s1, s2); p = std::max(p1 - s1, p2 - s2) + s + 1; break;
    }
    // SQL Server keeps 38 digits and, past them, gives up scale to keep the
    // whole digits, never below 6 decimals. Decimals here are held in 64 bits
    // (18 digits). A quotient's scale grows with the divisor's precision, so
    // for division the same rule applies from 18 digits: a cost divided by a
    // quantity is numeric(18,6), not numeric(38,18) that fails from 9.22 up.
    // Sums and products keep SQL Server's scale (their digits are exact).
    const int limit = op == '/' ? Decimal::kMaxScale : 38;
    if (p > limit) {
        const int whole = p - s;
        s = std::clamp(std::max(std::min(s, 6), limit - whole), 0, limit);
        p = limit;
    }
    // More than 18 decimals would leave no room for a whole digit.
    if (s > Decimal::kMaxScale) {
        p -= s - Decimal::kMaxScale;
        s = Decimal::kMaxScale;
    }
    return numericType(p, s);
}

std::string typeName(const SqlType& t) {
    Family f = familyOf(t);
    if (f == Family::Text && t.base != "text" && t.base != "ntext")
        return t.base + "(" + (t.length == -1 ? std::string("max") : std::to_string(t.length)) + ")";
    if (t.base == "numeric") return "numeric(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
    return t.base;
}

}  // namespace engine::tsql
