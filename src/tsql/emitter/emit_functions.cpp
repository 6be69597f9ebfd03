// Built-in functions as SQLite writes them, one row each, and server
// functions (dbo.X). What a function takes and gives is the front end's
// table (binder/builtins.cpp); a row here only says how SQLite computes it.
#include "emitter.h"

#include "tsql/binder/builtins.h"

#include <algorithm>

namespace engine::tsql {

// One call being written: the arguments as written and as the function's
// row takes them, and its result type.
struct FunctionCall {
    Emitter& em;
    const Expr& e;
    std::vector<Typed> raw;
    std::vector<std::string> args;
    SqlType type;
};

namespace {

using EmitRule = std::string (*)(FunctionCall&);

// How SQLite writes one built-in: a pattern, where {0}, {1}... are the
// arguments, {*} all of them with commas and {D} the DISTINCT of an
// aggregate; or a rule when a pattern cannot say it.
struct SqliteFunction {
    std::string_view name;
    std::string_view pattern;
    EmitRule emit = nullptr;
};

std::string expand(std::string_view pattern, const FunctionCall& c) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        size_t end = pattern.find('}', i);
        if (pattern[i] != '{' || end == std::string_view::npos) {
            out += pattern[i];
            continue;
        }
        std::string_view field = pattern.substr(i + 1, end - i - 1);
        if (field == "*") {
            for (size_t k = 0; k < c.args.size(); ++k) out += (k ? ", " : "") + c.args[k];
        } else if (field == "D") {
            if (c.e.distinct) out += "DISTINCT ";
        } else {
            out += c.args.at(size_t(std::stoi(std::string(field))));
        }
        i = end;
    }
    return out;
}

// An aggregate's argument: text that is no column compares under TSQL.
// Its DISTINCT ignores trailing blanks as grouping does.
std::string aggregated(const FunctionCall& c) {
    const Typed& v = c.raw[0];
    std::string sql = v.sql;
    if (familyOf(v.type) == Family::Text && c.e.distinct && !c.em.dialect().groupedText.empty())
        sql = fill(c.em.dialect().groupedText, {sql});
    return familyOf(v.type) == Family::Text && !v.column ? c.em.collated(sql) : sql;
}

std::string emitCount(FunctionCall& c) {
    if (c.e.args[0]->kind == ExprKind::Star) return "count(*)";
    return expand("count({D}", c) + aggregated(c) + ")";
}

std::string emitMinMax(FunctionCall& c) { return c.e.text + expand("({D}", c) + aggregated(c) + ")"; }

// The target's name of an aggregate, when it writes one of its own.
std::string aggregateName(const FunctionCall& c, std::string_view name) {
    const FunctionOverride* o = c.em.dialect().function(name);
    return std::string(o ? o->pattern : name);
}

// sum of int is checked against int (8115); decimals are scaled integers,
// whose sum() is exact and fails past 64 bits.
std::string emitSum(FunctionCall& c) {
    std::string sum = aggregateName(c, "sum") + expand("({D}", c) + aggregated(c) + ")";
    return c.type.base == "int" ? "tsql_to_int(" + sum + ", 'int')" : sum;
}

// avg of integers stays an integer, as SQL Server's does; of decimals it is
// the exact sum divided by the count at the average's scale.
std::string emitAvg(FunctionCall& c) {
    if (familyOf(c.type) == Family::Numeric) {
        std::string x = expand("({D}", c) + aggregated(c) + ")";
        return "tsql_decimal('/', " + aggregateName(c, "sum") + x + ", " + std::to_string(c.raw[0].type.scale) + ", count" + x + ", 0, " +
               std::to_string(c.type.scale) + ")";
    }
    std::string avg = expand("avg({D}", c) + aggregated(c) + ")";
    if (familyOf(c.type) != Family::Int) return avg;
    const FunctionOverride* o = c.em.dialect().function("avg_int");
    return o ? fill(o->pattern, {avg}) : "CAST(" + avg + " AS INTEGER)";
}

// ABS keeps its argument's type, so the smallest int, smallint or bigint has
// no absolute value there: 8115, not a wider number.
std::string emitAbs(FunctionCall& c) {
    const std::string& base = c.type.base;
    if (base == "int" || base == "smallint") return "tsql_to_int(abs(" + c.args[0] + "), '" + base + "')";
    if (base == "bigint") return expand("tsql_bigint('*', {0}, sign({0}))", c);
    return expand("abs({0})", c);
}

// ROUND, FLOOR and CEILING of a decimal work on its scaled digits.
std::string emitRound(FunctionCall& c) {
    if (familyOf(c.type) == Family::Numeric)
        return "tsql_decimal_round(" + c.args[0] + ", " + std::to_string(c.type.precision) + ", " +
               std::to_string(c.type.scale) + ", " + c.args[1] + (c.args.size() > 2 ? ", " + c.args[2] : "") + ")";
    return expand("tsql_round({*})", c);
}

std::string emitFloor(FunctionCall& c) {
    const Typed& v = c.raw[0];
    if (familyOf(v.type) == Family::Numeric) return "tsql_decimal_floor(" + v.sql + ", " + std::to_string(v.type.scale) + ")";
    return expand("floor({0})", c);
}

std::string emitCeiling(FunctionCall& c) {
    const Typed& v = c.raw[0];
    if (familyOf(v.type) == Family::Numeric)
        return "tsql_decimal_ceiling(" + v.sql + ", " + std::to_string(v.type.scale) + ")";
    return expand("ceil({0})", c);
}

// ISNULL converts its second argument to the type of the first.
std::string emitIsnull(FunctionCall& c) {
    const Typed &a = c.raw[0], &b = c.raw[1];
    Family f = familyOf(a.type);
    std::string second = f == Family::Null || f == Family::Unknown ? b.sql : c.em.explicitCast(b, a.type, -1, true).sql;
    return "coalesce(" + a.sql + ", " + second + ")";
}

std::string emitNullif(FunctionCall& c) {
    return "(CASE WHEN " + c.em.compare(c.raw[0], c.raw[1], "=").sql + " THEN NULL ELSE " + c.raw[0].sql + " END)";
}

// CONCAT takes NULL as ''.
std::string emitConcat(FunctionCall& c) {
    std::string out = "(";
    for (size_t i = 0; i < c.args.size(); ++i) out += (i ? " || " : "") + ("coalesce(" + c.args[i] + ", '')");
    return out + ")";
}

// POWER is computed in floating point and given back in its result type.
std::string emitPower(FunctionCall& c) {
    Typed v;
    v.sql = expand("tsql_power({0}, {1})", c);
    v.type = floatType();
    return c.em.explicitCast(v, c.type, -1, true).sql;
}

// hex(zeroblob(n)) is n times "00": each becomes one copy of the text. Text
// that is not (n)varchar(max) stops at 8,000 bytes (4,000 national
// characters), so no more copies than that are made.
std::string emitReplicate(FunctionCall& c) {
    const SqlType& t = c.raw[0].type;
    if (const FunctionOverride* o = c.em.dialect().function("replicate")) {
        bool max = familyOf(t) == Family::Text && t.length < 0;
        return fill(o->pattern, {c.args[0], c.args[1], max ? "2147483647" : !t.base.empty() && t.base[0] == 'n' ? "4000" : "8000"});
    }
    if (familyOf(t) == Family::Text && t.length < 0)
        return expand("(CASE WHEN {1} IS NULL OR {1} < 0 THEN NULL ELSE replace(hex(zeroblob({1})), '00', {0}) END)", c);
    std::string cap = !t.base.empty() && t.base[0] == 'n' ? "4000" : "8000";
    return expand("(CASE WHEN {1} IS NULL OR {1} < 0 THEN NULL ELSE substr(replace(hex(zeroblob(min({1}, " + cap +
                      " / max(length({0}), 1) + 1))), '00', {0}), 1, " + cap + ") END)",
                  c);
}

constexpr SqliteFunction sqliteFunctions[] = {
    {"abs", "", emitAbs},
    {"ascii", "tsql_ascii({0}, 0)"},
    {"avg", "", emitAvg},
    {"ceiling", "", emitCeiling},
    {"char", "tsql_char({0}, 0)"},
    {"charindex", "tsql_charindex({*})"},
    {"coalesce", "coalesce({*})"},
    {"concat", "", emitConcat},
    {"count", "", emitCount},
    {"count_big", "", emitCount},
    {"current_timestamp", "tsql_getdate()"},
    {"dateadd", "tsql_dateadd({*})"},
    {"datediff", "tsql_datediff({*})"},
    {"datename", "tsql_datename({*})"},
    {"datepart", "tsql_datepart({*})"},
    {"day", "tsql_datepart('day', {0})"},
    {"exp", "tsql_exp({0})"},
    {"floor", "", emitFloor},
    {"getdate", "tsql_getdate()"},
    {"iif", "(CASE WHEN {0} THEN {1} ELSE {2} END)"},
    {"isdate", "tsql_isdate({0})"},
    {"isnull", "", emitIsnull},
    {"isnumeric", "tsql_isnumeric({0})"},
    {"left", "tsql_left({*})"},
    {"len", "tsql_len({0})"},
    {"log", "tsql_log({*})"},
    {"log10", "tsql_log10({0})"},
    {"lower", "tsql_lower({0})"},
    {"ltrim", "ltrim({0})"},
    {"max", "", emitMinMax},
    {"min", "", emitMinMax},
    {"month", "tsql_datepart('month', {0})"},
    {"nchar", "tsql_char({0}, 1)"},
    {"nullif", "", emitNullif},
    {"patindex", "tsql_patindex({0}, {1})"},
    {"pi", "3.141592653589793"},
    {"power", "", emitPower},
    {"replace", "tsql_replace({*})"},
    {"replicate", "", emitReplicate},
    {"reverse", "tsql_reverse({0})"},
    {"right", "tsql_right({*})"},
    {"round", "", emitRound},
    {"rtrim", "rtrim({0})"},
    // IDENTITY columns are SQLite rowids: the last one this connection inserted.
    {"scope_identity", "last_insert_rowid()"},
    {"sign", "sign({0})"},
    // varchar(8000): no more than 8,000 blanks
    {"space", "(CASE WHEN {0} IS NULL OR {0} < 0 THEN NULL ELSE replace(hex(zeroblob(min({0}, 8000))), '00', ' ') END)"},
    {"sqrt", "tsql_sqrt({0})"},
    {"square", "tsql_square({0})"},
    {"str", "tsql_str({*})"},
    {"stuff", "tsql_stuff({*})"},
    {"substring", "tsql_substring({*})"},
    {"sum", "", emitSum},
    {"sysdatetime", "tsql_getdate()"},
    {"trim", "trim({0}, ' ')"},
    {"unicode", "tsql_ascii({0}, 1)"},
    {"upper", "tsql_upper({0})"},
    {"year", "tsql_datepart('year', {0})"},
};
static_assert(std::ranges::is_sorted(sqliteFunctions, {}, &SqliteFunction::name), "rows are looked up by name");

const SqliteFunction* sqliteFunction(std::string_view name) {
    auto it = std::ranges::lower_bound(sqliteFunctions, name, {}, &SqliteFunction::name);
    return it != std::end(sqliteFunctions) && it->name == name ? it : nullptr;
}

[[noreturn]] void notOffered(std::string_view name) {
    throw SqlError(40517, "Keyword or statement option '" + std::string(name) +
                              "' is not supported in this version of SQL Server.");
}

// The word of a datepart argument: a bare word (day) or a quoted one.
std::string unitWord(const Expr& e) {
    if ((e.kind == ExprKind::Column && e.qualifier.empty()) || (e.kind == ExprKind::Literal && e.lit == Tok::String))
        return e.text;
    return std::string();
}

}  // namespace

bool isAggregateCall(const Expr& e) {
    if (e.kind != ExprKind::Func || !e.qualifier.empty()) return false;
    const Builtin* f = findBuiltin(e.text);
    return f && f->aggregate;
}

Typed Emitter::function(const Expr& e, const Scope& scope) {
    const std::string& name = e.text;
    Typed out;
    if (!e.qualifier.empty()) {
        std::string full = joinName(e.qualifier) + "." + name;
        if (e.qualifier.size() != 1 || !sameName(e.qualifier[0], "dbo"))
            throw SqlError(4121, "Cannot find either column \"" + joinName(e.qualifier) +
                                     "\" or the user-defined function or aggregate \"" + full +
                                     "\", or the name is ambiguous.");
        std::optional<SqlType> type = catalog_.findFunction(name);
        if (!type)
            throw SqlError(4121, "Cannot find either column \"dbo\" or the user-defined function or aggregate \"" +
                                     full + "\", or the name is ambiguous.");
        out.type = *type;
        out.sql = name + "(";
        for (size_t i = 0; i < e.args.size(); ++i) out.sql += (i ? ", " : "") + expr(*e.args[i], scope).sql;
        out.sql += ")";
        return out;
    }
    const Builtin* f = findBuiltin(name);
    if (!f) throw SqlError(195, "'" + name + "' is not a recognized built-in function name.");
    const SqliteFunction* target = sqliteFunction(name);
    if (!f->result || !target) notOffered(name);
    checkArity(*f, e.args.size());

    // arguments left to right, so parameters number in reading order
    FunctionCall c{*this, e, {}, {}, {}};
    std::vector<ArgInfo> info;
    for (size_t i = 0; i < e.args.size(); ++i) {
        const Expr& a = *e.args[i];
        Typed v;
        char kind = argKind(*f, i);
        if (kind == 'u') {
            v.sql = quoteText(datePartUnit(unitWord(a)));
            v.type = varcharType(int(v.sql.size()));
        } else if (kind == 'c' && a.kind == ExprKind::Star) {
            v.sql = "*";
            v.type = unknownType();
        } else {
            v = expr(a, scope);
        }
        ArgInfo ai{v.type, std::nullopt};
        if (v.lit == Typed::Lit::Number && a.lit == Tok::Integer) ai.literal = std::atoll(v.value.c_str());
        info.push_back(ai);
        c.raw.push_back(std::move(v));
    }
    c.type = f->result(f->name, info);
    for (size_t i = 0; i < c.raw.size(); ++i) {
        const Typed& v = c.raw[i];
        switch (argKind(*f, i)) {
        case 't': c.args.push_back(asText(v)); break;
        case 'i': c.args.push_back(implicit(v, intType())); break;
        case 'f': c.args.push_back(implicit(v, floatType())); break;
        case 'd': c.args.push_back(implicit(v, datetimeType())); break;
        case 'r': c.args.push_back(implicit(v, c.type)); break;
        default: c.args.push_back(v.sql); break;
        }
    }
    out.type = c.type;
    const FunctionOverride* own = target->emit ? nullptr : dialect_.function(name);
    out.sql = target->emit ? target->emit(c) : expand(own ? own->pattern : target->pattern, c);
    return out;
}

}  // namespace engine::tsql
