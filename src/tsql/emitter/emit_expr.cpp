// Expressions: literals, columns, parameters, operators with SQL Server's
// implicit conversions, predicates, CASE and subqueries.
#include "emitter.h"

#include "values/datetime.h"

#include <optional>

namespace engine::tsql {

namespace {

// Every predicate below (comparisons, AND/OR, NOT, IS NULL, LIKE, BETWEEN, IN, EXISTS) returns
// through here, so its result is typed bit. The Typed's other fields keep their defaults.
Typed boolean(std::string sql) {
    Typed t;
    t.sql = std::move(sql);
    t.type = bitType();
    return t;
}

// A number literal as a decimal at `scale`; 8115 when 64 bits cannot hold it.
Decimal literalDecimal(const std::string& text, int scale) {
    // A parse that returns no value and one that throws SqlError both fall through to
    // Decimal::overflow(). The caught error's own message is dropped, so the caller sees only the
    // overflow error.
    try {
        if (std::optional<Decimal> d = Decimal::parse(text, scale)) return *d;
    } catch (const SqlError&) {
    }
    Decimal::overflow();
}

// "(t1 OP t2 OP ...)" without a parenthesis per term, which would overflow
// SQLite's parser stack; past kGroup terms they go in groups of kGroup, so
// that SQLite's expression depth stays small too.
std::string joinedFlat(const std::vector<std::string>& terms, const char* op) {
    // With 450 terms, the terms split into groups of 200, 200 and 50. Each group becomes its own
    // "(…)", and the three are joined once more, e.g. "((a OR …) OR (…) OR (…))". Past 40,000
    // terms the groups are grouped again by the recursion.
    constexpr size_t kGroup = 200;
    if (terms.size() > kGroup) {
        std::vector<std::string> groups;
        for (size_t i = 0; i < terms.size(); i += kGroup)
            groups.push_back(joinedFlat({terms.begin() + long(i), terms.begin() + long(std::min(terms.size(), i + kGroup))}, op));
        return joinedFlat(groups, op);
    }
    std::string sql = "(";
    // The operator goes only between terms: {"a","b","c"} with " AND " gives "(a AND b AND c)".
    for (size_t i = 0; i < terms.size(); ++i) sql += (i ? op : "") + terms[i];
    return sql + ")";
}

// Text cut to `cap` characters, as a concatenation past 8,000 bytes is.
std::string cut(const std::string& sql, int cap) { return "substr(" + sql + ", 1, " + std::to_string(cap) + ")"; }

// "(left op right)", or the chain `a` is (when left is its text unchanged)
// continued without a new pair of parentheses: the chain's text may be cut,
// and cutting the longer text again gives the same prefix.
std::string flatStep(const Typed& a, const std::string& left, const std::string& group, const std::string& op,
                     const std::string& right) {
    // Three conditions make `a` a chain that can be continued. It was built by the same operator
    // group ("+-" or "||"), the caller did not convert it, and its SQL is still exactly its flat
    // text, cut if flatCap is set. If anything wrapped or converted it, a fresh pair of
    // parentheses is used instead.
    bool chain = a.flat == group && left == a.sql && a.sql == (a.flatCap ? cut(a.flatSql, a.flatCap) : a.flatSql);
    // The closing ")" of the uncut flat text is replaced, so "(x + y)" with " - " and "z" becomes
    // "(x + y - z)". The caller re-applies any cut to this longer text.
    if (chain) return a.flatSql.substr(0, a.flatSql.size() - 1) + op + right + ")";
    return "(" + left + op + right + ")";
}

// A checked chain's call: "int" steps are checked against int, "decimal"
// steps are rescaled to each step's result scale. One operator keeps the
// plain two-operand form.
std::string chainSql(const Typed& v) {
    const std::vector<std::string>& a = v.chainArgs;
    // chainOps holds one character per operator, so size 1 means a single step. A decimal step's
    // five arguments are x, its scale, y, its scale and the result scale.
    if (v.chainOps.size() == 1) {
        if (v.chainFn == "int") return "tsql_to_int(" + a[0] + " " + v.chainOps + " " + a[1] + ", 'int')";
        if (v.chainFn == "bigint") return "tsql_bigint('" + v.chainOps + "', " + a[0] + ", " + a[1] + ")";
        return "tsql_decimal('" + v.chainOps + "', " + a[0] + ", " + a[1] + ", " + a[2] + ", " + a[3] + ", " + a[4] + ")";
    }
    // Several steps go to one variadic call, e.g. tsql_int_chain('++', a, b, c) for a + b + c.
    std::string sql = "tsql_" + v.chainFn + "_chain('" + v.chainOps + "'";
    for (const std::string& t : a) sql += ", " + t;
    return sql + ")";
}

// out = left op (step): continues the chain `a` is, when `left` is its text
// unchanged, up to kChainArgs arguments per call (both targets limit a call's
// arguments; with the operators' text a call takes 100 at most, PostgreSQL's
// limit); else starts one with `first` (left and what it needs).
void chainStep(Typed& out, const Typed& a, const std::string& fn, const std::string& left,
               std::vector<std::string> first, const std::string& op, const std::vector<std::string>& step) {
    constexpr size_t kChainArgs = 99;
    // The chain continues only if `a` was built by the same kind of chain, is used unconverted,
    // still is exactly its chain call, and has room for the new arguments. A decimal chain opens
    // with 2 arguments and adds 3 per step, so one call holds 32 operators. An int chain adds 1
    // per step.
    if (a.chainFn == fn && left == a.sql && a.chainArgs.size() + step.size() <= kChainArgs && chainSql(a) == a.sql) {
        out.chainArgs = a.chainArgs;
        out.chainOps = a.chainOps;
    } else {
        // A new chain opens with `first`, which holds the whole previous expression as one
        // argument.
        out.chainArgs = std::move(first);
    }
    out.chainFn = fn;
    out.chainArgs.insert(out.chainArgs.end(), step.begin(), step.end());
    out.chainOps += op;
    // The SQL is rebuilt from the arguments each time, so a later step can recognise it through
    // chainSql(a) == a.sql.
    out.sql = chainSql(out);
}

// Returned rather than thrown; both subquery paths throw it when a select yields other than one
// column.
SqlError oneColumnOnly() {
    return SqlError(116, "Only one expression can be specified in the select list when the subquery is not "
                         "introduced with EXISTS.");
}

}  // namespace

// Numbers are 1-based and names compare by sameName, so @a, @b, @a get 1, 2, 1. Because expr
// evaluates operands left to right, the numbers follow reading order. An expression that is
// emitted twice reuses the numbers it already has.
size_t Emitter::paramNumber(const std::string& name) {
    for (size_t i = 0; i < params_.size(); ++i)
        if (sameName(params_[i], name)) return i + 1;
    params_.push_back(name);
    return params_.size();
}

std::string Emitter::param(const std::string& name) { return dialect_.placeholderFor(paramNumber(name)); }

Typed Emitter::compare(const Typed& a, const Typed& b, const std::string& op) {
    // Both sides are compared as the dominant type of the two.
    SqlType target = dominant(a.type, b.type);
    Family f = familyOf(target);
    // Only the left operand carries the collation; in SQLite an explicit COLLATE on either operand
    // decides the comparison.
    if (f == Family::Text)
        return boolean("(" + collated(comparedText(implicit(a, target))) + " " + op + " " +
                       comparedText(implicit(b, target)) + ")");
    // An untyped or NULL side gives no type to convert to, so both SQL texts are compared as
    // written.
    if (f == Family::Unknown || f == Family::Null) return boolean("(" + a.sql + " " + op + " " + b.sql + ")");
    return boolean("(" + compared(a, target) + " " + op + " " + compared(b, target) + ")");
}

std::string Emitter::compared(const Typed& v, const SqlType& target) {
    // an untyped parameter keeps all its decimals against the scaled values
    if (familyOf(target) == Family::Numeric && familyOf(v.type) == Family::Unknown)
        return "tsql_decimal_key(" + v.sql + ", " + std::to_string(target.scale) + ")";
    return implicit(v, target);
}

namespace {

// An operand of decimal arithmetic: its SQL as a scaled decimal and its type.
struct DecimalOperand {
    std::string sql;
    SqlType type;
};

}  // namespace

// a op b where the result is numeric(p,s): scaled integers, plain SQLite
// arithmetic when 18 digits surely hold the result, else tsql_decimal.
static Typed decimalArithmetic(Emitter& em, const Typed& a, const Typed& b, const std::string& op, const SqlType& type) {
    // A text operand takes this dominant type, as it does in arithmetic.
    SqlType target = dominant(a.type, b.type);
    auto operand = [&](const Typed& v) {
        Family f = familyOf(v.type);
        if (f == Family::Numeric) return DecimalOperand{v.sql, v.type};
        // An integer or bit is a decimal at scale 0 with as many digits as its type can hold.
        if (f == Family::Int || f == Family::Bit) return DecimalOperand{v.sql, numericType(integerDigits(v.type), 0)};
        if (f == Family::Null) return DecimalOperand{"NULL", numericType(1, 0)};
        // an untyped parameter as numeric(18,6) (see arithmetic); text as the other side's type
        SqlType t = f == Family::Unknown ? numericType(18, 6) : target;
        return DecimalOperand{em.implicit(v, t), t};
    };
    DecimalOperand x = operand(a), y = operand(b);
    Typed out;
    out.type = type;
    int sx = x.type.scale, sy = y.type.scale, s = type.scale;
    // Scaled integers stay plain SQLite integers only while the result precision is within
    // Decimal::kMaxScale digits.
    bool fits = type.precision <= Decimal::kMaxScale;
    char o = op[0];
    // For + and -, when the result scale is the larger operand scale, both operands are rescaled
    // and added directly. For example, 1.5 (sql 15, scale 1) plus 2.25 (sql 225, scale 2) at scale
    // 2 sums to 375, which is 3.75. The step joins a "+-" flat chain.
    if (fits && (o == '+' || o == '-') && s == std::max(sx, sy)) {
        out.sql = flatStep(a, rescaled(x.sql, x.type, s), "+-", " " + op + " ", rescaled(y.sql, y.type, s));
        out.flat = "+-";
        out.flatSql = out.sql;
        return out;
    }
    // A product of scaled integers already has scale sx + sy: 15 * 225 = 3375 at scale 3 is 3.375.
    // No flat marker is set, so a following + or - opens new parentheses.
    if (fits && o == '*' && s == sx + sy) {
        out.sql = "(" + x.sql + " * " + y.sql + ")";
        return out;
    }
    // Every other case becomes a tsql_decimal step. Using x.sql as left lets it continue a decimal
    // chain when `a` needed no conversion.
    chainStep(out, a, "decimal", x.sql, {x.sql, std::to_string(sx)}, op,
              {y.sql, std::to_string(sy), std::to_string(s)});
    return out;
}

Typed Emitter::arithmetic(const Typed& a, const Typed& b, const std::string& op) {
    Family fa = familyOf(a.type), fb = familyOf(b.type);
    // An untyped parameter or NULL beside text makes + a concatenation, not an addition.
    auto textish = [](Family f) { return f == Family::Text || f == Family::Null || f == Family::Unknown; };
    Typed out;
    if (op == "+" && textish(fa) && textish(fb) && (fa == Family::Text || fb == Family::Text)) {
        out.flatSql = flatStep(a, a.sql, "||", " || ", b.sql);
        out.flat = "||";
        out.sql = out.flatSql;
        // A non-text side adds no length, and a negative length stands for (n)varchar(max).
        int la = fa == Family::Text ? a.type.length : 0, lb = fb == Family::Text ? b.type.length : 0;
        bool national = a.type.base[0] == 'n' || b.type.base[0] == 'n';
        // past 8,000 bytes the result is cut, unless one side is (n)varchar(max)
        int cap = national ? 4000 : 8000;
        // varchar(5000) + varchar(4000) gives 9000, which is over 8000. The result is cut to 8000
        // and typed varchar(8000). For nvarchar the cap is 4000.
        int len = (la < 0 || lb < 0) ? -1 : la + lb;
        if (len > cap) {
            out.sql = cut(out.flatSql, cap);
            // flatCap lets the next concatenation recognise the cut text as this chain and
            // continue from the uncut flatSql.
            out.flatCap = cap;
            len = cap;
        }
        out.type = SqlType{national ? "nvarchar" : "varchar", len};
        return out;
    }
    if (fa == Family::Date || fb == Family::Date) {
        const Typed& d = fa == Family::Date ? a : b;
        const Typed& n = fa == Family::Date ? b : a;
        // Errors are raised for date with date, any operator but + or -, and number minus date.
        if (familyOf(n.type) == Family::Date || (op != "+" && op != "-") || (op == "-" && fb == Family::Date))
            throw SqlError(8117, "Operand data type datetime is invalid for " +
                                     std::string(op == "-" ? "subtract" : op == "+" ? "add" : "this") + " operator.");
        std::string days = implicit(n, floatType());
        // The number is days as float, negated for minus: d - 1.5 becomes tsql_dateadd('day',
        // -(…1.5…), d).
        out.sql = "tsql_dateadd('day', " + std::string(op == "-" ? "-" : "") + "(" + days + "), " + d.sql + ")";
        out.type = datetimeType();
        return out;
    }
    if (fa == Family::Text && fb == Family::Text) {
        throw SqlError(8117, "Operand data type " + a.type.base + " is invalid for " +
                                 std::string(op == "-" ? "subtract" : op == "*" ? "multiply" : op == "/" ? "divide" : "modulo") +
                                 " operator.");
    }
    SqlType target = dominant(a.type, b.type);
    // an untyped parameter against a decimal is read as numeric(18,6)
    auto operandType = [&](const Typed& v, const Typed& other) {
        Family f = familyOf(v.type);
        if (f == Family::Text) return target;
        if (f == Family::Unknown && familyOf(other.type) == Family::Numeric) return numericType(18, 6);
        return v.type;
    };
    out.type = arithmeticType(operandType(a, b), operandType(b, a), op[0]);
    // ^ is bitwise and never goes through the decimal path.
    if (familyOf(out.type) == Family::Numeric && op != "^") return decimalArithmetic(*this, a, b, op, out.type);
    std::string x = implicit(a, target), y = implicit(b, target);
    Family fx = familyOf(a.type), fy = familyOf(b.type);
    bool integers = (fx == Family::Int || fx == Family::Bit) && (fy == Family::Int || fy == Family::Bit);
    if (op == "/" || op == "%") {
        // Only a number literal whose value is not zero skips the guard. x / 2 stays plain, while
        // x / 0, x / @p and x / col get the CASE that raises 8134.
        bool safe = b.lit == Typed::Lit::Number && std::strtod(b.value.c_str(), nullptr) != 0;
        if (!safe)
            y = "(CASE WHEN " + y + " = 0 THEN tsql_raise(8134, 'Divide by zero error encountered.') ELSE " + y + " END)";
        out.sql = "(" + x + " " + op + " " + y + ")";
        return out;
    }
    // Exclusive or written with | and &: 6 ^ 3 is (7) - (2) = 5.
    if (op == "^") out.sql = "((" + x + " | " + y + ") - (" + x + " & " + y + "))";
    // bigint steps are checked for overflow one by one, in one flat call
    else if (integers && out.type.base == "bigint") chainStep(out, a, "bigint", x, {x}, op, {y});
    // 32-bit operands never leave 64 bits: the result is checked against int
    else if (integers) {
        // A number literal on the left goes through the dialect's wideInteger pattern before it
        // opens the int chain.
        if (a.lit == Typed::Lit::Number) x = fill(dialect_.wideInteger, {x});
        chainStep(out, a, "int", x, {x}, op, {y});
    }
    else if (op == "+" || op == "-") {
        // Float and other non-integer + and - join a flat "+-" chain without checks.
        out.sql = flatStep(a, x, "+-", " " + op + " ", y);
        out.flat = "+-";
        out.flatSql = out.sql;
    } else out.sql = "(" + x + " " + op + " " + y + ")";
    return out;
}

bool Emitter::returnsOneRow(const Select& s) {
    // a lone aggregate without GROUP BY, or TOP 1
    if (s.specs.size() != 1) return false;
    const QuerySpec& q = s.specs[0];
    // Only the literal text "1" counts as TOP 1.
    if (q.top && q.top->kind == ExprKind::Literal && q.top->text == "1") return true;
    // no FROM and no filter: exactly one row
    if (q.from.empty() && !q.where && !q.having && (!q.top || q.top->kind == ExprKind::Literal)) return q.items.size() == 1;
    // Otherwise one row is assumed only for a single aggregate call without GROUP BY.
    if (!q.groupBy.empty() || q.items.size() != 1 || !q.items[0].expr) return false;
    return isAggregateCall(*q.items[0].expr);
}

std::string Emitter::subquery(const Select& s, const Scope& scope, SqlType* type, const SqlType* castTo) {
    std::vector<SqlType> casts;
    // castTo asks select to cast its only column to that type.
    if (castTo) casts.push_back(*castTo);
    SelectOut out = select(s, &scope, false, castTo ? &casts : nullptr);
    // The column count is checked after select has emitted the query.
    if (out.columns.size() != 1) throw oneColumnOnly();
    if (type) *type = out.columns[0].type;
    return "(" + out.sql + ")";
}

Typed Emitter::caseExpr(const Expr& e, const Scope& scope) {
    size_t i = 0;
    Typed base;
    // args holds the optional base, then WHEN/THEN pairs, then the optional ELSE. CASE x WHEN 1
    // THEN 'a' ELSE 'b' END has args {x, 1, 'a', 'b'}, the pairs start at index 1, and whenEnd is
    // 3.
    if (e.hasBase) base = expr(*e.args[i++], scope);
    std::vector<std::pair<std::string, Typed>> branches;
    size_t whenEnd = e.args.size() - (e.hasElse ? 1 : 0);
    // The result type starts as null and is made dominant over every THEN and the ELSE. Every
    // branch is then converted to it.
    SqlType type = nullType();
    for (; i < whenEnd; i += 2) {
        Typed when = expr(*e.args[i], scope);
        // In the simple form each WHEN is a compare of the base with that value, so the base's SQL
        // is repeated in each condition.
        std::string cond = e.hasBase ? compare(base, when, "=").sql : when.sql;
        Typed then = expr(*e.args[i + 1], scope);
        type = dominant(type, then.type);
        branches.emplace_back(std::move(cond), std::move(then));
    }
    Typed elseValue;
    if (e.hasElse) {
        elseValue = expr(*e.args.back(), scope);
        type = dominant(type, elseValue.type);
    }
    Typed out;
    out.type = type;
    out.sql = "(CASE";
    for (auto& [cond, then] : branches) out.sql += " WHEN " + cond + " THEN " + implicit(then, type);
    if (e.hasElse) out.sql += " ELSE " + implicit(elseValue, type);
    out.sql += " END)";
    return out;
}

Typed Emitter::expr(const Expr& e, const Scope& scope) {
    Typed out;
    switch (e.kind) {
    case ExprKind::Literal:
        out.value = e.text;
        if (e.lit == Tok::String || e.lit == Tok::NString) {
            out.lit = Typed::Lit::Text;
            out.sql = quoteText(e.text);
            size_t chars = 0;
            // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): 'héllo' is 6
            // bytes but 5 characters.
            for (unsigned char c : e.text) chars += (c & 0xC0) != 0x80;
            // An empty string still gets length 1.
            out.type = SqlType{e.lit == Tok::NString ? "nvarchar" : "varchar", int(std::max<size_t>(chars, 1))};
            return out;
        }
        out.lit = Typed::Lit::Number;
        if (e.lit == Tok::Integer) {
            // The sign and leading zeros are dropped: "-007" becomes "-7" and "000" becomes "0".
            std::string digits = e.text[0] == '-' ? e.text.substr(1) : e.text;
            size_t nz = digits.find_first_not_of('0');
            digits = nz == std::string::npos ? "0" : digits.substr(nz);
            std::string sign = e.text[0] == '-' ? "-" : "";
            out.sql = sign + digits;
            // Only equal-length strings are compared here, so text order matches numeric order.
            // "-2147483648" has 10 digits above 2147483647 and is typed bigint.
            if (digits.size() < 10 || (digits.size() == 10 && digits <= "2147483647")) out.type = intType();
            else if (digits.size() <= 18) out.type = SqlType{"bigint"};
            else {
                // Up to 38 digits are typed; literalDecimal is called only to raise 8115 when the
                // value does not fit 64 bits.
                out.type = numericType(std::min<int>(38, int(digits.size())), 0);
                literalDecimal(out.sql, 0);   // 8115 past 64 bits
            }
            out.value = out.sql;
            return out;
        }
        if (e.lit == Tok::Decimal) {
            size_t dot = e.text.find('.');
            std::string whole = e.text.substr(0, dot);
            if (!whole.empty() && whole[0] == '-') whole = whole.substr(1);
            // The scale is the count of digits after the dot, and precision counts the whole
            // part's significant digits. "0012.340" becomes numeric(5,3) with sql 12340.
            int scale = int(e.text.size() - dot - 1);
            int wholeDigits = int(whole.find_first_not_of('0') == std::string::npos ? 0 : whole.size() - whole.find_first_not_of('0'));
            out.type = numericType(std::max(1, std::min(38, wholeDigits + scale)), scale);
            // the literal as its scaled integer: 12.34 is 1234 at scale 2
            out.sql = std::to_string(literalDecimal(e.text, scale).raw());
            return out;
        }
        out.type = floatType();
        out.sql = e.text;
        floatToken(e.text);
        return out;
    case ExprKind::Null:
        out.lit = Typed::Lit::Null;
        out.sql = "NULL";
        out.type = nullType();
        return out;
    case ExprKind::Param: {
        // The number is taken before the type lookup so that every use of the name shares it.
        const size_t n = paramNumber(e.text);
        out.type = unknownType();
        out.bound = true;
        if (paramTypes_)
            for (size_t k = 0; k < paramTypes_->size(); ++k)
                if (sameName((*paramTypes_)[k].first, e.text)) {
                    out.type = (*paramTypes_)[k].second;
                    // in storage form it reads as a column of its type does
                    if (k < storedParams_) {
                        out.bound = false;
                        out.stored = true;
                        out.sql = dialect_.typedPlaceholder(n, out.type, true);
                        return out;
                    }
                }
        out.sql = dialect_.typedPlaceholder(n, out.type, false);
        // a declared decimal arrives as its value and is scaled here
        if (familyOf(out.type) == Family::Numeric)
            out.sql = "tsql_to_numeric(" + out.sql + ", " + std::to_string(out.type.precision) + ", " +
                      std::to_string(out.type.scale) + ")";
        return out;
    }
    case ExprKind::Column: {
        ResolvedColumn c = scope.resolve(e.qualifier, e.text);
        out.sql = c.sql();
        out.type = c.column->type;
        // aggregated() in the functions file leaves column text uncollated because of this flag.
        out.column = true;
        return out;
    }
    case ExprKind::Star:
        // Only function arguments handle *, such as count(*), so a star reaching here is an error.
        throw SqlError(102, "Incorrect syntax near '*'.");
    case ExprKind::Unary: {
        Typed a = expr(*e.args[0], scope);
        Family f = familyOf(a.type);
        if (f == Family::Text || f == Family::Date)
            throw SqlError(8117, "Operand data type " + a.type.base + " is invalid for minus operator.");
        out.type = a.type;
        if (e.text == "-") out.sql = "(-" + a.sql + ")";
        else if (e.text == "~") out.sql = "(~" + a.sql + ")";
        else out.sql = a.sql;
        return out;
    }
    case ExprKind::Binary: {
        // left to right, so parameters number in reading order
        Typed acc = expr(*e.args[0], scope);
        // The fold is to the left, so a - b - c is arithmetic(arithmetic(a, b), c). This is what
        // lets each step continue the chain built by the one before.
        for (size_t i = 1; i < e.args.size(); ++i) acc = arithmetic(acc, expr(*e.args[i], scope), e.ops[i - 1]);
        return acc;
    }
    case ExprKind::Compare: {
        Typed a = expr(*e.args[0], scope);
        Typed b = expr(*e.args[1], scope);
        return compare(a, b, e.text);
    }
    case ExprKind::And:
    case ExprKind::Or: {
        std::vector<std::string> terms;
        // The terms are joined flat, so long AND/OR lists do not nest deeply.
        for (const ExprP& a : e.args) terms.push_back(expr(*a, scope).sql);
        return boolean(joinedFlat(terms, e.kind == ExprKind::And ? " AND " : " OR "));
    }
    case ExprKind::Not:
        return boolean("(NOT " + expr(*e.args[0], scope).sql + ")");
    case ExprKind::IsNull:
        return boolean("(" + expr(*e.args[0], scope).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"));
    case ExprKind::Like: {
        Typed a = expr(*e.args[0], scope), p = expr(*e.args[1], scope);
        // Both sides go to tsql_like as text; NOT wraps the call.
        return boolean(std::string(e.negated ? "(NOT " : "(") + "tsql_like(" + asText(a) + ", " + asText(p) + "))");
    }
    case ExprKind::Between: {
        Typed a = expr(*e.args[0], scope), lo = expr(*e.args[1], scope), hi = expr(*e.args[2], scope);
        // All three operands are converted to the type that dominates them. For text, only the
        // left operand is collated.
        SqlType t = dominant(dominant(a.type, lo.type), hi.type);
        bool text = familyOf(t) == Family::Text;
        auto operand = [&](const Typed& v) { return text ? comparedText(compared(v, t)) : compared(v, t); };
        std::string left = text ? collated(operand(a)) : operand(a);
        return boolean("(" + left + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + operand(lo) + " AND " +
                       operand(hi) + ")");
    }
    case ExprKind::InList: {
        Typed a = expr(*e.args[0], scope);
        std::vector<Typed> items;
        // The list's type dominates the tested value and every item; each item is converted the
        // same way.
        SqlType t = a.type;
        for (size_t i = 1; i < e.args.size(); ++i) {
            items.push_back(expr(*e.args[i], scope));
            t = dominant(t, items.back().type);
        }
        bool text = familyOf(t) == Family::Text;
        auto operand = [&](const Typed& v) { return text ? comparedText(compared(v, t)) : compared(v, t); };
        std::string left = text ? collated(operand(a)) : operand(a);
        std::string sql = "(" + left + (e.negated ? " NOT IN (" : " IN (");
        for (size_t i = 0; i < items.size(); ++i) sql += (i ? ", " : "") + operand(items[i]);
        return boolean(sql + "))");
    }
    case ExprKind::InSelect: {
        Typed a = expr(*e.args[0], scope);
        SqlType subType;
        // The subquery is emitted once to learn its column's type.
        std::string sub = subquery(*e.sub, scope, &subType);
        SqlType t = dominant(a.type, subType);
        bool rescale = familyOf(t) == Family::Numeric && familyOf(subType) == Family::Numeric && subType.scale != t.scale;
        // If the column's family differs from the dominant type (other than NULL), or its decimal
        // scale differs, the subquery is emitted again with its column cast.
        if ((familyOf(subType) != familyOf(t) && familyOf(subType) != Family::Null) || rescale)
            sub = subquery(*e.sub, scope, nullptr, &t);
        std::string left = implicit(a, t);
        if (familyOf(t) == Family::Text) left = collated(left);
        return boolean("(" + left + (e.negated ? " NOT IN " : " IN ") + sub + ")");
    }
    case ExprKind::Exists: {
        // EXISTS does not check the column count.
        SelectOut s = select(*e.sub, &scope);
        return boolean(std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + s.sql + "))");
    }
    case ExprKind::Subquery: {
        // When one row is certain, the subquery is used directly. Otherwise the outer select reads
        // the inner one's column "_c1" through tsql_single.
        if (returnsOneRow(*e.sub)) {
            out.sql = subquery(*e.sub, scope, &out.type);
        } else {
            // SQL Server refuses a scalar subquery that finds two rows (512):
            // tsql_single fails on a second row. Emitted once, and one level
            // deep only, as SQLite's parser allows few nested levels.
            SelectOut inner = select(*e.sub, &scope, true);
            if (inner.columns.size() != 1) throw oneColumnOnly();
            out.type = inner.columns[0].type;
            out.sql = "(SELECT tsql_single(\"_c1\") FROM (" + inner.sql + ") AS \"_s\")";
        }
        return out;
    }
    case ExprKind::Case:
        return caseExpr(e, scope);
    case ExprKind::Cast: {
        Typed v = expr(*e.args[0], scope);
        // -1 means no style.
        int style = -1;
        if (e.args.size() > 1) {
            // The style must be an integer literal; anything computed is refused with 40517.
            if (e.args[1]->kind != ExprKind::Literal || e.args[1]->lit != Tok::Integer)
                throw SqlError(40517, "Keyword or statement option 'CONVERT with a computed style' is not supported in this version of SQL Server.");
            style = smallIntegerToken(e.args[1]->text);
            // A non-date style between a date and a non-date type is refused with 281.
            if (!isDateStyle(style) && familyOf(e.target) != familyOf(v.type) &&
                (familyOf(e.target) == Family::Date || familyOf(v.type) == Family::Date))
                throw SqlError(281, std::to_string(style) + " is not a valid style number when converting " +
                                        (familyOf(v.type) == Family::Date ? "from datetime to a character string."
                                                                          : "to datetime."));
        }
        return explicitCast(v, e.target, style, e.targetSized);
    }
    case ExprKind::Func:
        return function(e, scope);
    }
    return out;
}

}  // namespace engine::tsql
