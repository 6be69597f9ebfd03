// Built-in functions and server functions (dbo.X) in expressions.
#include "emitter.h"

namespace engine::tsql {

namespace {

[[noreturn]] void argCount(const std::string& name, size_t need) {
    throw SqlError(174, "The " + name + " function requires " + std::to_string(need) + " argument(s).");
}

// datepart units and their abbreviations
std::string datePart(const Expr& e) {
    std::string w;
    if (e.kind == ExprKind::Column && e.qualifier.empty()) w = foldName(e.text);
    else if (e.kind == ExprKind::Literal && (e.lit == Tok::String)) w = foldName(e.text);
    static const std::pair<const char*, const char*> units[] = {
        {"year", "year"}, {"yy", "year"}, {"yyyy", "year"}, {"month", "month"}, {"mm", "month"},
        {"m", "month"}, {"day", "day"}, {"dd", "day"}, {"d", "day"}, {"hour", "hour"}, {"hh", "hour"},
        {"minute", "minute"}, {"mi", "minute"}, {"n", "minute"}, {"second", "second"}, {"ss", "second"},
        {"s", "second"}, {"weekday", "weekday"}, {"dw", "weekday"}, {"dayofyear", "dayofyear"},
        {"dy", "dayofyear"}, {"y", "dayofyear"}, {"millisecond", "millisecond"}, {"ms", "millisecond"},
        {"quarter", "quarter"}, {"qq", "quarter"}, {"q", "quarter"}, {"week", "week"}, {"wk", "week"},
        {"ww", "week"}};
    for (auto& [k, v] : units)
        if (w == k) return v;
    throw SqlError(155, "'" + e.text + "' is not a recognized datepart option.");
}

int literalInt(const Typed& t, int fallback) {
    if (t.lit == Typed::Lit::Number) return std::atoi(t.value.c_str());
    return fallback;
}

}  // namespace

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
    auto need = [&](size_t lo, size_t hi) {
        if (e.args.size() < lo || e.args.size() > hi) argCount(name, lo);
    };
    auto arg = [&](size_t i) { return expr(*e.args[i], scope); };
    auto text = [&](size_t i) { return asText(arg(i)); };
    auto asDate = [&](size_t i) { return implicit(arg(i), datetimeType()); };
    auto asInt = [&](size_t i) { return implicit(arg(i), intType()); };

    if (name == "count" || name == "count_big") {
        need(1, 1);
        out.type = name == "count" ? intType() : SqlType{"bigint"};
        if (e.args[0]->kind == ExprKind::Star) out.sql = "count(*)";
        else {
            Typed v = arg(0);
            std::string a = familyOf(v.type) == Family::Text && !v.column ? v.sql + " COLLATE TSQL" : v.sql;
            out.sql = std::string("count(") + (e.distinct ? "DISTINCT " : "") + a + ")";
        }
        return out;
    }
    if (name == "sum" || name == "avg" || name == "min" || name == "max") {
        need(1, 1);
        Typed v = arg(0);
        Family f = familyOf(v.type);
        std::string a = v.sql;
        if (f == Family::Text && !v.column) a += " COLLATE TSQL";
        std::string d = e.distinct ? "DISTINCT " : "";
        if (name == "min" || name == "max") {
            out.type = v.type;
            out.sql = name + "(" + d + a + ")";
            return out;
        }
        if (f == Family::Text || f == Family::Date || f == Family::Bit)
            throw SqlError(8117, "Operand data type " + v.type.base + " is invalid for " + name + " operator.");
        if (f == Family::Int) {
            out.type = v.type.base == "bigint" ? v.type : intType();
            out.sql = name == "sum" ? "sum(" + d + a + ")" : "CAST(avg(" + d + a + ") AS INTEGER)";
            if (name == "sum" && out.type.base == "int") out.sql = "tsql_to_int(" + out.sql + ", 'int')";
        } else if (f == Family::Numeric) {
            // scaled integers: sum() stays exact (and fails past 64 bits); the
            // average is the sum divided by the count at the average's scale
            if (v.type.base == "money" || v.type.base == "smallmoney") out.type = SqlType{"money", 0, 19, 4};
            else out.type = numericType(38, name == "avg" ? std::max(6, v.type.scale) : v.type.scale);
            if (name == "sum") out.sql = "sum(" + d + a + ")";
            else
                out.sql = "tsql_decimal('/', sum(" + d + a + "), " + std::to_string(v.type.scale) + ", count(" + d + a +
                          "), 0, " + std::to_string(out.type.scale) + ")";
        } else {
            out.type = floatType();
            out.sql = name + "(" + d + a + ")";
        }
        return out;
    }
    if (name == "isnull") {
        need(2, 2);
        Typed a = arg(0), b = arg(1);
        out.type = familyOf(a.type) == Family::Null ? b.type : a.type;
        std::string second = familyOf(a.type) == Family::Null || familyOf(a.type) == Family::Unknown
                                 ? b.sql : explicitCast(b, a.type, -1, true).sql;
        out.sql = "ifnull(" + a.sql + ", " + second + ")";
        return out;
    }
    if (name == "coalesce") {
        if (e.args.size() < 2) argCount(name, 2);
        std::vector<Typed> vs;
        SqlType t = nullType();
        for (size_t i = 0; i < e.args.size(); ++i) { vs.push_back(arg(i)); t = dominant(t, vs.back().type); }
        out.type = t;
        out.sql = "coalesce(";
        for (size_t i = 0; i < vs.size(); ++i) out.sql += (i ? ", " : "") + implicit(vs[i], t);
        out.sql += ")";
        return out;
    }
    if (name == "nullif") {
        need(2, 2);
        Typed a = arg(0), b = arg(1);
        SqlType t = dominant(a.type, b.type);
        out.type = a.type;
        std::string left = implicit(a, t);
        out.sql = "(CASE WHEN " + compare(a, b, "=").sql + " THEN NULL ELSE " + a.sql + " END)";
        (void)left;
        return out;
    }
    if (name == "getdate" || name == "current_timestamp" || name == "sysdatetime") {
        need(0, 0);
        out.type = datetimeType();
        out.sql = "tsql_getdate()";
        return out;
    }
    if (name == "year" || name == "month" || name == "day") {
        need(1, 1);
        out.type = intType();
        out.sql = "tsql_datepart('" + name + "', " + asDate(0) + ")";
        return out;
    }
    if (name == "datepart") {
        need(2, 2);
        out.type = intType();
        out.sql = "tsql_datepart('" + datePart(*e.args[0]) + "', " + asDate(1) + ")";
        return out;
    }
    if (name == "dateadd") {
        need(3, 3);
        out.type = datetimeType();
        out.sql = "tsql_dateadd('" + datePart(*e.args[0]) + "', " + asInt(1) + ", " + asDate(2) + ")";
        return out;
    }
    if (name == "datediff") {
        need(3, 3);
        out.type = intType();
        out.sql = "tsql_datediff('" + datePart(*e.args[0]) + "', " + asDate(1) + ", " + asDate(2) + ")";
        return out;
    }
    if (name == "left" || name == "right") {
        need(2, 2);
        Typed s = arg(0), n = arg(1);
        int len = familyOf(s.type) == Family::Text ? s.type.length : 30;
        out.type = SqlType{s.type.base[0] == 'n' ? "nvarchar" : "varchar", len < 0 ? -1 : std::max(1, std::min(len, literalInt(n, len)))};
        out.sql = "tsql_" + name + "(" + asText(s) + ", " + implicit(n, intType()) + ")";
        return out;
    }
    if (name == "substring") {
        need(3, 3);
        Typed s = arg(0), len = arg(2);
        int l = familyOf(s.type) == Family::Text ? s.type.length : 30;
        out.type = SqlType{"varchar", l < 0 ? -1 : std::max(1, std::min(l, literalInt(len, l)))};
        out.sql = "tsql_substring(" + asText(s) + ", " + asInt(1) + ", " + implicit(len, intType()) + ")";
        return out;
    }
    if (name == "ltrim" || name == "rtrim" || name == "upper" || name == "lower") {
        need(1, 1);
        Typed s = arg(0);
        out.type = SqlType{s.type.base[0] == 'n' ? "nvarchar" : "varchar",
                           familyOf(s.type) == Family::Text ? s.type.length : 30};
        std::string fn = name == "ltrim" || name == "rtrim" ? name : "tsql_" + name;
        out.sql = fn + "(" + asText(s) + ")";
        return out;
    }
    if (name == "replace") {
        need(3, 3);
        out.type = varcharType(8000);
        out.sql = "tsql_replace(" + text(0) + ", " + text(1) + ", " + text(2) + ")";
        return out;
    }
    if (name == "charindex") {
        need(2, 3);
        out.type = intType();
        out.sql = "tsql_charindex(" + text(0) + ", " + text(1) + (e.args.size() == 3 ? ", " + asInt(2) : "") + ")";
        return out;
    }
    if (name == "len") {
        need(1, 1);
        out.type = intType();
        out.sql = "tsql_len(" + text(0) + ")";
        return out;
    }
    if (name == "round") {
        need(2, 3);
        Typed v = arg(0);
        out.type = familyOf(v.type) == Family::Text ? floatType() : v.type;
        std::string rest = asInt(1) + (e.args.size() == 3 ? ", " + asInt(2) : "") + ")";
        if (familyOf(v.type) == Family::Numeric)
            out.sql = "tsql_decimal_round(" + v.sql + ", " + std::to_string(v.type.scale) + ", " + rest;
        else
            out.sql = "tsql_round(" + implicit(v, out.type) + ", " + rest;
        return out;
    }
    if (name == "abs" || name == "floor" || name == "ceiling" || name == "sign") {
        need(1, 1);
        Typed v = arg(0);
        Family f = familyOf(v.type);
        if (f == Family::Text || f == Family::Date)
            throw SqlError(8117, "Operand data type " + v.type.base + " is invalid for " + name + " operator.");
        out.type = v.type;
        if (name != "abs" && f == Family::Numeric) out.type = numericType(v.type.precision, 0);
        if (f == Family::Numeric && (name == "floor" || name == "ceiling"))
            out.sql = "tsql_decimal_" + name + "(" + v.sql + ", " + std::to_string(v.type.scale) + ")";
        else
            out.sql = (name == "ceiling" ? std::string("ceil") : name) + "(" + v.sql + ")";
        return out;
    }
    if (name == "replicate" || name == "space") {
        // hex(zeroblob(n)) is n times "00": each becomes one copy of the text
        need(name == "space" ? 1 : 2, name == "space" ? 1 : 2);
        std::string piece = name == "space" ? "' '" : text(0);
        std::string n = asInt(name == "space" ? 0 : 1);
        out.type = varcharType(8000);
        out.sql = "(CASE WHEN " + n + " IS NULL OR " + n + " < 0 THEN NULL ELSE replace(hex(zeroblob(" + n + ")), '00', " + piece + ") END)";
        return out;
    }
    if (name == "scope_identity") {
        // IDENTITY columns are SQLite rowids: the last one this connection inserted.
        need(0, 0);
        out.type = numericType(38, 0);
        out.sql = "last_insert_rowid()";
        return out;
    }
    if (name == "isdate" || name == "isnumeric") {
        need(1, 1);
        out.type = intType();
        out.sql = "tsql_" + name + "(" + arg(0).sql + ")";
        return out;
    }
    static const char* known[] = {"str", "stuff", "patindex", "reverse", "datename",
                                  "eomonth", "format", "iif", "choose", "concat", "newid", "rand", "power",
                                  "sqrt", "ascii", "char", "nchar", "unicode", "quotename", "object_id",
                                  "db_name", "user_name", "suser_sname", "host_name", "app_name",
                                  "ident_current", "row_number", "rank", "dense_rank",
                                  "datalength", "soundex", "difference", "checksum", "exp", "log", "pi"};
    for (const char* k : known)
        if (name == k)
            throw SqlError(40517, "Keyword or statement option '" + name +
                                      "' is not supported in this version of SQL Server.");
    throw SqlError(195, "'" + name + "' is not a recognized built-in function name.");
}

}  // namespace engine::tsql
