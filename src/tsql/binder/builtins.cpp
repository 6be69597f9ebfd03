// The built-in functions: one row each, kept in name order.
#include "builtins.h"

#include "values/datetime.h"

#include <algorithm>

namespace engine::tsql {

namespace {

using Args = std::vector<ArgInfo>;

[[noreturn]] void invalidOperand(std::string_view name, const SqlType& t) {
    throw SqlError(8117, "Operand data type " + t.base + " is invalid for " + std::string(name) + " operator.");
}

// A text type like the argument's (n kept), length n; not text: varchar(30).
SqlType textLike(const SqlType& t, int length) {
    return SqlType{!t.base.empty() && t.base[0] == 'n' ? "nvarchar" : "varchar", length};
}

int textLength(const SqlType& t) { return familyOf(t) == Family::Text ? t.length : 30; }

// ---- result-type rules ----

SqlType intResult(std::string_view, const Args&) { return intType(); }
SqlType bigintResult(std::string_view, const Args&) { return SqlType{"bigint"}; }
SqlType floatResult(std::string_view, const Args&) { return floatType(); }
SqlType datetimeResult(std::string_view, const Args&) { return datetimeType(); }
SqlType longText(std::string_view, const Args&) { return varcharType(8000); }
SqlType identityResult(std::string_view, const Args&) { return numericType(38, 0); }
SqlType firstArg(std::string_view, const Args& a) { return a[0].type; }
SqlType charResult(std::string_view, const Args&) { return SqlType{"char", 1}; }
SqlType ncharResult(std::string_view, const Args&) { return SqlType{"nchar", 1}; }
SqlType datenameResult(std::string_view, const Args&) { return SqlType{"nvarchar", 30}; }

// UPPER, LTRIM, REVERSE...: text as long as the argument.
SqlType sameText(std::string_view, const Args& a) { return textLike(a[0].type, textLength(a[0].type)); }

// LEFT, RIGHT, SUBSTRING: no longer than the argument nor than a literal length.
SqlType cutText(std::string_view, const Args& a) {
    int len = textLength(a[0].type);
    const auto& n = a.back().literal;
    return textLike(a[0].type, len < 0 ? -1 : std::max(1, int(std::min<long long>(len, n ? *n : len))));
}

SqlType concatResult(std::string_view, const Args& a) {
    int len = 0;
    bool national = false;
    for (const ArgInfo& x : a) {
        int l = textLength(x.type);
        len = len < 0 || l < 0 ? -1 : std::min(8000, len + l);
        national = national || (!x.type.base.empty() && x.type.base[0] == 'n');
    }
    return SqlType{national ? "nvarchar" : "varchar", len};
}

// STR: as long as the length given, 10 without one.
SqlType strResult(std::string_view, const Args& a) {
    long long n = a.size() > 1 ? a[1].literal.value_or(8000) : 10;
    return varcharType(int(std::clamp(n, 1LL, 8000LL)));
}

SqlType dominantAll(std::string_view, const Args& a) {
    SqlType t = nullType();
    for (const ArgInfo& x : a) t = dominant(t, x.type);
    return t;
}

// IIF(condition, a, b): the type of a and b together.
SqlType iifResult(std::string_view, const Args& a) { return dominant(a[1].type, a[2].type); }

// ISNULL(a, b): the type of a, unless a is NULL.
SqlType isnullResult(std::string_view, const Args& a) {
    return familyOf(a[0].type) == Family::Null ? a[1].type : a[0].type;
}

SqlType sumResult(std::string_view name, const Args& a) {
    const SqlType& t = a[0].type;
    Family f = familyOf(t);
    if (f == Family::Text || f == Family::Date || f == Family::Bit) invalidOperand(name, t);
    if (f == Family::Int) return t.base == "bigint" ? t : intType();
    if (t.base == "money" || t.base == "smallmoney") return SqlType{"money", 0, 19, 4};
    if (f == Family::Numeric) return numericType(38, t.scale);
    return floatType();
}

SqlType avgResult(std::string_view name, const Args& a) {
    const SqlType& t = a[0].type;
    if (familyOf(t) == Family::Numeric && t.base == "numeric") return numericType(38, std::max(6, t.scale));
    return sumResult(name, a);
}

// ROUND: the argument's type; text rounds as float.
SqlType roundResult(std::string_view, const Args& a) {
    return familyOf(a[0].type) == Family::Text ? floatType() : a[0].type;
}

SqlType absResult(std::string_view name, const Args& a) {
    Family f = familyOf(a[0].type);
    if (f == Family::Text || f == Family::Date) invalidOperand(name, a[0].type);
    return a[0].type;
}

// FLOOR, CEILING, SIGN: numeric(p,s) gives numeric(p,0).
SqlType wholeResult(std::string_view name, const Args& a) {
    SqlType t = absResult(name, a);
    return familyOf(t) == Family::Numeric ? numericType(t.precision, 0) : t;
}

// POWER: the first argument's type; integers give int (bigint stays), text float.
SqlType powerResult(std::string_view name, const Args& a) {
    const SqlType& t = a[0].type;
    switch (familyOf(t)) {
    case Family::Date: invalidOperand(name, t);
    case Family::Int: return t.base == "bigint" ? t : intType();
    case Family::Numeric: return t.base == "numeric" ? numericType(38, t.scale) : t;
    case Family::Float: return t;
    default: return floatType();
    }
}

constexpr Builtin builtins[] = {
    {"abs", 1, 1, "x", absResult},
    {"app_name", 0, 0, "", nullptr},
    {"ascii", 1, 1, "t", intResult},
    {"avg", 1, 1, "x", avgResult, true},
    {"ceiling", 1, 1, "x", wholeResult},
    {"char", 1, 1, "i", charResult},
    {"charindex", 2, 3, "tti", intResult},
    {"checksum", 1, -1, "x", nullptr},
    {"choose", 2, -1, "x", nullptr},
    {"coalesce", 2, -1, "r", dominantAll},
    {"concat", 2, 254, "t", concatResult},
    {"count", 1, 1, "c", intResult, true},
    {"count_big", 1, 1, "c", bigintResult, true},
    {"current_timestamp", 0, 0, "", datetimeResult, false, true},
    {"datalength", 1, 1, "x", nullptr},
    {"dateadd", 3, 3, "uid", datetimeResult},
    {"datediff", 3, 3, "udd", intResult},
    {"datename", 2, 2, "ud", datenameResult},
    {"datepart", 2, 2, "ud", intResult},
    {"day", 1, 1, "d", intResult},
    {"db_name", 0, 1, "x", nullptr},
    {"dense_rank", 0, 0, "", nullptr},
    {"difference", 2, 2, "x", nullptr},
    {"eomonth", 1, 2, "x", nullptr},
    {"exp", 1, 1, "f", floatResult},
    {"floor", 1, 1, "x", wholeResult},
    {"format", 2, 3, "x", nullptr},
    {"getdate", 0, 0, "", datetimeResult},
    {"host_name", 0, 0, "", nullptr},
    {"ident_current", 1, 1, "x", nullptr},
    {"iif", 3, 3, "brr", iifResult},
    {"isdate", 1, 1, "x", intResult},
    {"isnull", 2, 2, "xx", isnullResult},
    {"isnumeric", 1, 1, "x", intResult},
    {"left", 2, 2, "ti", cutText},
    {"len", 1, 1, "t", intResult},
    {"log", 1, 2, "f", floatResult},
    {"log10", 1, 1, "f", floatResult},
    {"lower", 1, 1, "t", sameText},
    {"ltrim", 1, 1, "t", sameText},
    {"max", 1, 1, "x", firstArg, true},
    {"min", 1, 1, "x", firstArg, true},
    {"month", 1, 1, "d", intResult},
    {"nchar", 1, 1, "i", ncharResult},
    {"newid", 0, 0, "", nullptr},
    {"nullif", 2, 2, "xx", firstArg},
    {"object_id", 1, 2, "x", nullptr},
    {"patindex", 2, 2, "tt", intResult},
    {"pi", 0, 0, "", floatResult},
    {"power", 2, 2, "ff", powerResult},
    {"quotename", 1, 2, "x", nullptr},
    {"rand", 0, 1, "x", nullptr},
    {"rank", 0, 0, "", nullptr},
    {"replace", 3, 3, "ttt", longText},
    {"replicate", 2, 2, "ti", longText},
    {"reverse", 1, 1, "t", sameText},
    {"right", 2, 2, "ti", cutText},
    {"round", 2, 3, "rii", roundResult},
    {"row_number", 0, 0, "", nullptr},
    {"rtrim", 1, 1, "t", sameText},
    {"scope_identity", 0, 0, "", identityResult},
    {"sign", 1, 1, "x", wholeResult},
    {"soundex", 1, 1, "x", nullptr},
    {"space", 1, 1, "i", longText},
    {"sqrt", 1, 1, "f", floatResult},
    {"square", 1, 1, "f", floatResult},
    {"str", 1, 3, "fii", strResult},
    {"stuff", 4, 4, "tiit", longText},
    {"substring", 3, 3, "tii", cutText},
    {"sum", 1, 1, "x", sumResult, true},
    {"suser_sname", 0, 1, "x", nullptr},
    {"sysdatetime", 0, 0, "", datetimeResult},
    {"trim", 1, 1, "t", sameText},
    {"unicode", 1, 1, "t", intResult},
    {"upper", 1, 1, "t", sameText},
    {"user_name", 0, 1, "x", nullptr},
    {"year", 1, 1, "d", intResult},
};
static_assert(std::ranges::is_sorted(builtins, {}, &Builtin::name), "findBuiltin searches the rows by name");

}  // namespace

std::span<const Builtin> builtinFunctions() { return builtins; }

const Builtin* findBuiltin(std::string_view name) {
    auto it = std::lower_bound(std::begin(builtins), std::end(builtins), name,
                               [](const Builtin& b, std::string_view n) { return b.name < n; });
    return it != std::end(builtins) && it->name == name ? it : nullptr;
}

void checkArity(const Builtin& f, size_t count) {
    int n = int(count);
    if (n >= f.minArgs && (f.maxArgs < 0 || n <= f.maxArgs)) return;
    std::string name(f.name);
    if (f.minArgs == f.maxArgs || f.maxArgs < 0)
        throw SqlError(174, "The " + name + " function requires " + std::to_string(f.minArgs) + " argument(s).");
    throw SqlError(189, "The " + name + " function requires " + std::to_string(f.minArgs) + " to " +
                            std::to_string(f.maxArgs) + " arguments.");
}

char argKind(const Builtin& f, size_t i) {
    if (f.args.empty()) return 'x';
    return f.args[std::min(i, f.args.size() - 1)];
}

std::string datePartUnit(std::string_view word) {
    if (auto p = datePartNamed(word)) return datePartName(*p);
    throw SqlError(155, "'" + std::string(word) + "' is not a recognized datepart option.");
}

}  // namespace engine::tsql
