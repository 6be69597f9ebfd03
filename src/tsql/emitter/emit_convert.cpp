// Conversions between T-SQL types in emitted SQL: implicit ones chosen by
// data type precedence, CAST/CONVERT, and the coercion of a value written to
// a column. Literals are folded at compile time where the result is certain.
#include "emitter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace engine::tsql {

namespace {

// Reports whether `count` characters starting at `pos` are all ASCII digits. The bounds test comes
// first, so the loop never reads past the end. A run that does not fit gives false.
bool digitsAt(std::string_view s, size_t pos, size_t count) {
    if (pos + count > s.size()) return false;
    for (size_t i = 0; i < count; ++i)
        if (s[pos + i] < '0' || s[pos + i] > '9') return false;
    return true;
}

// Reads `count` digits at `pos` as a decimal number without checking them, so callers test the
// same span with digitsAt first; "20240307" at pos 4, count 2 gives 3.
int num(std::string_view s, size_t pos, size_t count) {
    int v = 0;
    for (size_t i = 0; i < count; ++i) v = v * 10 + (s[pos + i] - '0');
    return v;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Only years 1753 to 9999 pass, so a date outside that range is never folded and is left to the
// runtime conversion; 2024-02-29 passes while 2023-02-29 and 2024-04-31 fail.
bool validYmd(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1753 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    int dm = days[m - 1] + (m == 2 && leapYear(y) ? 1 : 0);
    return d <= dm;
}

// Up to two digits at pos; advances pos.
bool oneOrTwo(std::string_view s, size_t& pos, int& out) {
    if (!digitsAt(s, pos, 1)) return false;
    // Greedy: takes a second digit whenever there is one, so "7/" reads 7 and advances one, "12:"
    // reads 12 and advances two.
    size_t n = digitsAt(s, pos, 2) ? 2 : 1;
    out = num(s, pos, n);
    pos += n;
    return true;
}

// Strips only the space character, not tabs or other whitespace, so "\t5" is not a plain number
// afterwards.
std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Left-pads to two digits for the ISO text: 5 becomes "05". Values of 100 or more come back
// unchanged.
std::string two(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// A number literal in text that SQLite reads the same way: [-]digits[.digits].
bool plainNumber(std::string_view s, bool allowPoint) {
    size_t i = 0;
    // A leading '+' is accepted as well as '-'.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digit = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') digit = true;
        else if (s[i] == '.' && allowPoint && !point) point = true;
        else return false;
    }
    // At least one digit is required, so "", "-" and "." fail while "1." and ".5" pass; with
    // allowPoint false any point fails.
    return digit;
}

// Drops the sign if it is '+' and removes leading zeros, but keeps the last digit and a zero
// before a point: "+007" gives "7", "-00.5" gives "-0.5", "000" gives "0".
std::string stripZeros(std::string s) {
    bool neg = !s.empty() && (s[0] == '-' || s[0] == '+');
    std::string sign = neg && s[0] == '-' ? "-" : "";
    if (neg) s = s.substr(1);
    size_t i = 0;
    while (i + 1 < s.size() && s[i] == '0' && s[i + 1] != '.') ++i;
    return sign + s.substr(i);
}

// text and ntext are handled as varchar and nvarchar kinds in the emitted runtime calls.
std::string textKind(const SqlType& t) {
    if (t.base == "text") return "varchar";
    if (t.base == "ntext") return "nvarchar";
    return t.base;
}

// -1 marks text and ntext as unbounded; callers skip cutting and fitting when the length is
// negative.
int textLength(const SqlType& t) {
    return (t.base == "text" || t.base == "ntext") ? -1 : t.length;
}

// A number literal written to an integer or numeric(p,s) column, converted
// here when it is plain digits that fit: numeric rounds half away from zero
// at its scale. "" otherwise, and the runtime conversion checks the value
// (and reports an overflow) when the statement runs.
std::string foldNumber(const std::string& lit, const SqlType& to) {
    // Signs, exponents, empty text and more than one point are refused here, so a negative literal
    // always goes to the runtime conversion.
    if (lit.empty() || lit.find_first_not_of("0123456789.") != std::string::npos ||
        lit.find('.') != lit.rfind('.'))
        return "";
    Family f = familyOf(to);
    size_t dot = lit.find('.');
    std::string whole = lit.substr(0, dot), frac = dot == std::string::npos ? "" : lit.substr(dot + 1);
    // A negative scale is treated as 0, and integer targets use scale 0, so they never keep
    // fraction digits.
    size_t scale = f == Family::Numeric ? size_t(std::max(to.scale, 0)) : 0;
    if (f == Family::Int && !frac.empty()) return "";
    // Rounds half away from zero using the first dropped digit: "12.345" to numeric(5,2) has frac
    // "345" and frac[2] is '5', so up is true and frac is cut to "34", giving digits "1234".
    bool up = frac.size() > scale && frac[scale] >= '5';
    frac.resize(scale, '0');
    std::string digits = whole + frac;
    // Adds one with carry from the last digit: "1234" becomes "1235". A run of nines carries into
    // a new leading digit: "9.99" at scale 1 gives "99", then "00", then "100".
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(0, "1");
        else ++digits[i - 1];
    }
    // Splits the integer part back off: "1235" at scale 2 gives "12", and "100" at scale 1 gives
    // "10".
    whole = digits.substr(0, digits.size() - scale);
    // An all-zero part becomes empty, because find_first_not_of returns npos and the min clamps it
    // to the size; empty later prints as "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (f == Family::Numeric) {
        // The integer digits must fit in precision minus scale: "10.0" fits numeric(3,1), while
        // "999.5" to numeric(3,0) rounds to "1000" and is refused.
        if (int(whole.size()) > to.precision - to.scale) return "";
        return (whole.empty() ? "0" : whole) + (scale ? "." + digits.substr(digits.size() - scale) : "");
    }
    static const std::pair<const char*, const char*> limits[] = {
        {"tinyint", "255"}, {"smallint", "32767"}, {"int", "2147483647"}, {"bigint", "9223372036854775807"}};
    // Only the four integer bases listed have a fold; any other base falls through to "".
    for (const auto& [base, max] : limits) {
        std::string m = max;
        if (to.base == base) {
            // Equal-length digit strings compare numerically as text, so a longer string or a
            // larger one of the same length overflows: "256" to tinyint is refused, "255" is kept.
            if (whole.size() > m.size() || (whole.size() == m.size() && whole > m)) return "";
            return whole.empty() ? "0" : whole;
        }
    }
    return "";
}

// The runtime function gets the target base name so it can check that type's range.
std::string intRangeCheck(const std::string& sql, const SqlType& to) {
    return "tsql_to_int(" + sql + ", '" + to.base + "')";
}

// A power of ten as literal text: pow10(3) is "1000".
std::string pow10(int n) { return "1" + std::string(size_t(n), '0'); }

// The scaled integer of a plain decimal text at `scale`, or "" when it does
// not fit (the runtime then reports the overflow).
std::string scaledLiteral(const std::string& text, int scale) {
    // A parse that returns no value and one that throws SqlError both give "", so the caller falls
    // back to runtime conversion instead of failing at compile time.
    try {
        std::optional<Decimal> d = Decimal::parse(text, scale);
        return d ? std::to_string(d->raw()) : "";
    } catch (const SqlError&) {
        return "";
    }
}

// numeric(p,s) as SQL Server prints it: s decimals (money: 2).
std::string decimalText(const Typed& v) {
    // A number literal is rounded here to the printed digits and quoted. Anything else goes to
    // tsql_decimal_text, which gets both the stored scale and the digits to print, because money
    // prints 2 decimals whatever its scale.
    int digits = v.type.base == "money" || v.type.base == "smallmoney" ? 2 : v.type.scale;
    if (v.lit == Typed::Lit::Number) {
        std::optional<Decimal> d = Decimal::parse(v.value);
        if (d) return quoteText(d->rescaled(digits).toString());
    }
    return "tsql_decimal_text(" + v.sql + ", " + std::to_string(v.type.scale) + ", " + std::to_string(digits) + ")";
}

// The source scale is passed so the runtime can unscale the stored value before checking the
// target's range.
std::string decimalToInt(const Typed& v, const SqlType& to) {
    return "tsql_decimal_int(" + v.sql + ", " + std::to_string(v.type.scale) + ", '" + to.base + "')";
}

// A value of another family as a scaled decimal of numeric(p,s).
std::string plainToDecimal(const Typed& v, const SqlType& to) {
    Family fv = familyOf(v.type);
    // Integers and bits become scaled decimals by multiplying with a power of ten.
    if (fv == Family::Int || fv == Family::Bit) return intToDecimal(v.sql, v.type, to.scale);
    // Only a text literal that is a plain signed number, after trimming, is folded; a failed fold
    // falls through to the runtime call.
    if (v.lit == Typed::Lit::Text && plainNumber(trimmed(v.value), true)) {
        std::string folded = scaledLiteral(trimmed(v.value), to.scale);
        if (!folded.empty()) return folded;
    }
    return "tsql_to_numeric(" + v.sql + ", " + std::to_string(to.precision) + ", " + std::to_string(to.scale) + ")";
}

// Both helpers are [[noreturn]], so a switch case that calls them needs no return after the call.
[[noreturn]] void implicitNotAllowed(const SqlType& from, const SqlType& to) {
    throw SqlError(257, "Implicit conversion from data type " + from.base + " to " + to.base +
                            " is not allowed. Use the CONVERT function to run this query.");
}

[[noreturn]] void explicitNotAllowed(const SqlType& from, const SqlType& to) {
    throw SqlError(529, "Explicit conversion from data type " + from.base + " to " + to.base +
                            " is not allowed.");
}

// The style a date becomes text in when none is given: a datetime as
// "Nov  5 2026  2:30PM" (0), a date as yyyy-mm-dd (23).
int defaultDateStyle(const SqlType& t) { return t.base == "date" ? 23 : 0; }

}  // namespace

// The digit count of each integer type's largest value: bigint's 9223372036854775807 has 19. Any
// other base, bit for one, counts as 1.
int integerDigits(const SqlType& t) {
    if (t.base == "bigint") return 19;
    if (t.base == "int") return 10;
    if (t.base == "smallint") return 5;
    if (t.base == "tinyint") return 3;
    return 1;
}

// Returns the same SQL when the scale is unchanged.
std::string rescaled(const std::string& sql, const SqlType& from, int scale) {
    if (scale == from.scale) return sql;
    // A scale that grows within Decimal::kMaxScale digits is a plain multiply, so scale 2 to 4
    // gives "(x * 100)". A shrinking scale, or one that would exceed that limit, goes to
    // tsql_to_numeric at precision 38 with both scales.
    if (scale > from.scale && from.precision + scale - from.scale <= Decimal::kMaxScale)
        return "(" + sql + " * " + pow10(scale - from.scale) + ")";
    return "tsql_to_numeric(" + sql + ", 38, " + std::to_string(scale) + ", " + std::to_string(from.scale) + ")";
}

std::string intToDecimal(const std::string& sql, const SqlType& from, int scale) {
    // Scale 0 needs no multiply.
    if (scale == 0) return sql;
    // int to scale 3 is "(x * 1000)" when 10 + 3 digits stay within Decimal::kMaxScale; bigint's
    // 19 digits reach that limit sooner and then use the runtime.
    if (integerDigits(from) + scale <= Decimal::kMaxScale) return "(" + sql + " * " + pow10(scale) + ")";
    return "tsql_to_numeric(" + sql + ", 38, " + std::to_string(scale) + ")";
}

std::string decimalToFloat(const Dialect& d, const std::string& sql, int scale) {
    // The decimal is cast to the dialect's real type and then divided by ten to the scale: scale 2
    // gives "(CAST(x AS ...) / 1e2)".
    std::string real = "CAST(" + sql + " AS " + std::string(d.castReal) + ")";
    if (scale == 0) return real;
    return "(" + real + " / 1e" + std::to_string(scale) + ")";
}

// Folds a date text to "yyyy-mm-dd hh:mi:ss[.fff]" when it is yyyymmdd or y-m-d, with an optional
// time. It returns false and leaves iso untouched otherwise, and callers then emit a runtime
// tsql_to_datetime.
bool foldDateLiteral(std::string_view raw, std::string& iso) {
    std::string s = trimmed(raw);
    size_t pos = 0;
    int y, m, d;
    // Eight digits must be the whole text or be followed by a space: "20240307" gives 2024-03-07.
    if (digitsAt(s, 0, 8) && (s.size() == 8 || s[8] == ' ')) {
        y = num(s, 0, 4); m = num(s, 4, 2); d = num(s, 6, 2);
        pos = 8;
    } else if (digitsAt(s, 0, 4) && s.size() > 5 && (s[4] == '-' || s[4] == '/' || s[4] == '.')) {
        char sep = s[4];
        y = num(s, 0, 4);
        pos = 5;
        if (!oneOrTwo(s, pos, m) || pos >= s.size() || s[pos] != sep) return false;
        ++pos;
        if (!oneOrTwo(s, pos, d)) return false;
    } else {
        return false;
    }
    if (!validYmd(y, m, d)) return false;
    int hh = 0, mi = 0, ss = 0, ms = 0;
    if (pos < s.size()) {
        // A date followed by anything other than a space or 'T' is rejected. Spaces and then an
        // optional 'T' may come before the time.
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (pos < s.size() && s[pos] == 'T') ++pos;
        // The hour may have one digit, but minutes and seconds need two: "9:05" is accepted and
        // "9:5" is not.
        if (!oneOrTwo(s, pos, hh) || pos >= s.size() || s[pos] != ':') return false;
        ++pos;
        if (!digitsAt(s, pos, 2)) return false;
        mi = num(s, pos, 2);
        pos += 2;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            if (!digitsAt(s, pos, 2)) return false;
            ss = num(s, pos, 2);
            pos += 2;
            if (pos < s.size() && s[pos] == '.') {
                ++pos;
                int digits = 0;
                // At most three fraction digits are read; a fourth digit is left over and fails
                // the end check.
                while (pos < s.size() && digitsAt(s, pos, 1) && digits < 3) {
                    ms = ms * 10 + (s[pos] - '0');
                    ++pos;
                    ++digits;
                }
                if (digits == 0) return false;
                while (digits++ < 3) ms *= 10;
            }
        }
        // The whole text must be used up, and the time must be in range; a bad time rejects the
        // whole literal.
        if (pos != s.size() || hh > 23 || mi > 59 || ss > 59) return false;
    }
    // Zero milliseconds are omitted. Otherwise they are padded back to three digits, so 50 prints
    // ".050": "2024/3/7 9:05" becomes "2024-03-07 09:05:00".
    iso = std::to_string(y) + "-" + two(m) + "-" + two(d) + " " + two(hh) + ":" + two(mi) + ":" + two(ss);
    if (ms) {
        std::string f = std::to_string(ms);
        iso += "." + std::string(3 - f.size(), '0') + f;
    }
    return true;
}

// Values already of text, unknown or null family pass through. Integer number literals fold to
// quoted text without leading zeros; other families go through a cast or a runtime text function.
std::string Emitter::asText(const Typed& v) {
    switch (familyOf(v.type)) {
    case Family::Text: case Family::Unknown: case Family::Null:
        return v.sql;
    case Family::Int: case Family::Bit:
        if (v.lit == Typed::Lit::Number) return quoteText(stripZeros(v.value));
        return "CAST(" + v.sql + " AS " + std::string(dialect_.castText) + ")";
    case Family::Numeric:
        return decimalText(v);
    case Family::Float:
        return "tsql_to_text(" + v.sql + ", 'varchar', 8000)";
    case Family::Date:
        // Dates use the default style for their type, 23 for date and 0 otherwise.
        return "tsql_to_text(" + v.sql + ", 'varchar', 30, " + std::to_string(defaultDateStyle(v.type)) + ")";
    }
    return v.sql;
}

// A value made smalldatetime: converted as datetime, then cut to its minutes
// and range (242 for text, 8115 for the rest). Empty when `to` is another type.
std::string Emitter::toSmallDateTime(const Typed& v, const SqlType& to, int style) {
    // An empty result tells the caller to go on with its own conversion: for other targets, for a
    // value that is already smalldatetime, and for a NULL literal.
    if (to.base != "smalldatetime" || v.type.base == "smalldatetime" || v.lit == Typed::Lit::Null) return {};
    SqlType asDatetime = to;
    asDatetime.base = "datetime";
    const Family fv = familyOf(v.type);
    // Bound parameters count as text here, so they get the text-source error.
    const bool fromText = v.bound || fv == Family::Text || fv == Family::Unknown;
    // The nested conversion targets datetime, so its own toSmallDateTime check returns empty and
    // does not come back here.
    const std::string sql = style == kImplicit ? implicit(v, asDatetime) : explicitCast(v, asDatetime, style, true).sql;
    return "tsql_to_smalldatetime(" + sql + ", " + (fromText ? "1" : "0") + ")";
}

std::string Emitter::implicit(const Typed& v, const SqlType& to) {
    // smalldatetime is handled before the NULL check; a NULL literal returns empty from
    // toSmallDateTime and then becomes "NULL".
    if (std::string small = toSmallDateTime(v, to, kImplicit); !small.empty()) return small;
    if (v.lit == Typed::Lit::Null) return "NULL";
    Family fv = familyOf(v.type), ft = familyOf(to);
    // a date parameter may arrive as any text SQL Server reads as a date
    if (v.bound && ft == Family::Date) return "tsql_to_datetime(" + v.sql + ")";
    // where untyped parameters arrive typed as text, they convert as text does
    if (v.bound && fv == Family::Unknown && !dialect_.typedParam.empty()) fv = Family::Text;
    if (ft == Family::Null || ft == Family::Unknown || fv == Family::Null) return v.sql;
    // A value of the target's own family needs no conversion, except numeric, whose scale may
    // differ. Int continues too, and its case returns the value unchanged.
    if (fv == ft && ft != Family::Int && ft != Family::Numeric) return v.sql;
    switch (ft) {
    case Family::Date:
        if (fv == Family::Text && v.lit == Typed::Lit::Text) {
            std::string iso;
            // A date target keeps only the date and sets the time to midnight: "2024-03-07
            // 09:05:00" becomes "2024-03-07 00:00:00".
            if (foldDateLiteral(v.value, iso)) return quoteText(to.base == "date" ? iso.substr(0, 10) + " 00:00:00" : iso);
        }
        return "tsql_to_datetime(" + v.sql + ")";
    case Family::Int:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (fv == Family::Text) {
            // Plain integer text under 10 characters is folded, so it stays below int's range: "
            // 0042 " becomes 42. Longer text is checked at runtime.
            if (v.lit == Typed::Lit::Text && plainNumber(trimmed(v.value), false) && trimmed(v.value).size() < 10)
                return stripZeros(trimmed(v.value));
            return "tsql_to_int(" + v.sql + ", '" + to.base + "')";
        }
        if (fv == Family::Numeric) return decimalToInt(v, to);
        return v.sql;
    case Family::Bit:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (fv == Family::Text) {
            if (v.lit == Typed::Lit::Text) {
                // Only a literal that foldName turns into true, false, 1 or 0 is folded; any other
                // text is converted by tsql_bit at runtime.
                std::string t = foldName(trimmed(v.value));
                if (t == "true" || t == "1") return "1";
                if (t == "false" || t == "0") return "0";
            }
            return "tsql_bit(" + v.sql + ")";
        }
        return v.sql;
    case Family::Numeric:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (fv == Family::Numeric) return rescaled(v.sql, v.type, to.scale);
        // An unknown source has no known precision, so the runtime conversion uses 38.
        if (fv == Family::Unknown) return "tsql_to_numeric(" + v.sql + ", 38, " + std::to_string(to.scale) + ")";
        return plainToDecimal(v, to);
    case Family::Float:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (fv == Family::Text) return "tsql_to_float(" + v.sql + ")";
        if (fv == Family::Numeric) return decimalToFloat(dialect_, v.sql, v.type.scale);
        return v.sql;
    case Family::Text:
        return asText(v);
    default:
        return v.sql;
    }
}

// Builds a CAST/CONVERT result. `style` reaches date and text conversions, and for other targets
// only decides whether styleArg is built. The result carries the target type, and only folded text
// literals and NULL keep a literal value.
Typed Emitter::explicitCast(const Typed& v, const SqlType& to, int style, bool sized) {
    (void)sized;
    Typed out;
    out.type = to;
    if (v.lit == Typed::Lit::Null) { out.sql = "NULL"; out.lit = Typed::Lit::Null; return out; }
    if (std::string small = toSmallDateTime(v, to, style); !small.empty()) { out.sql = small; return out; }
    Family fv = familyOf(v.type), ft = familyOf(to);
    // A negative style means none was given, so no style argument is emitted.
    std::string styleArg = style >= 0 ? ", " + std::to_string(style) : "";
    switch (ft) {
    case Family::Text: {
        std::string kind = textKind(to);
        int n = textLength(to);
        if (fv == Family::Text && v.lit == Typed::Lit::Text) {
            std::string s = v.value;
            // cut to n characters (UTF-8 aware), pad char(n)
            if (n >= 0) {
                // Counts characters by the UTF-8 lead byte width: "héllo" to varchar(3) keeps
                // "hél", four bytes.
                size_t chars = 0, i = 0;
                while (i < s.size() && chars < size_t(n)) {
                    unsigned char c = static_cast<unsigned char>(s[i]);
                    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                    ++chars;
                }
                // The min keeps substr in range when the last lead byte claims more bytes than
                // remain.
                s = s.substr(0, std::min(i, s.size()));
                // Only fixed-length kinds are padded: "ab" to char(5) becomes "ab   ".
                if (kind == "char" || kind == "nchar") s += std::string(size_t(n) - chars, ' ');
            }
            out.sql = quoteText(s);
            out.lit = Typed::Lit::Text;
            out.value = s;
            return out;
        }
        std::string src = v.sql;
        // Numbers are printed with decimalText first, so the runtime text conversion gets their
        // text form.
        if (fv == Family::Numeric) src = decimalText(v);
        std::string dateStyle = std::to_string(style >= 0 ? style : defaultDateStyle(v.type));
        out.sql = "tsql_to_text(" + src + ", '" + kind + "', " + std::to_string(n) +
                  (fv == Family::Date ? ", " + dateStyle : "") + ")";
        return out;
    }
    case Family::Int:
        if (fv == Family::Date) throw SqlError(40517, "Keyword or statement option 'CONVERT from datetime to " + to.base + "' is not supported in this version of SQL Server.");
        // Float sources are cast and then range-checked, except for bigint. Other integers are
        // checked only when the source ranks above the target in precedence, so narrowing to a
        // smaller type is caught at runtime.
        if (fv == Family::Text || fv == Family::Unknown) out.sql = "tsql_to_int(" + v.sql + ", '" + to.base + "')";
        else if (fv == Family::Numeric) out.sql = decimalToInt(v, to);
        else if (fv == Family::Float)
            out.sql = to.base == "bigint" ? "CAST(" + v.sql + " AS " + std::string(dialect_.castInteger) + ")" : intRangeCheck("CAST(" + v.sql + " AS " + std::string(dialect_.castInteger) + ")", to);
        else if (precedence(v.type) > precedence(to)) out.sql = intRangeCheck(v.sql, to);
        else out.sql = v.sql;
        return out;
    case Family::Numeric:
        if (fv == Family::Date) explicitNotAllowed(v.type, to);
        // Every numeric target goes to the runtime, which also gets the source scale when the
        // source is itself numeric.
        out.sql = "tsql_to_numeric(" + v.sql + ", " + std::to_string(to.precision) + ", " + std::to_string(to.scale) +
                  (fv == Family::Numeric ? ", " + std::to_string(v.type.scale) : "") + ")";
        return out;
    case Family::Float:
        if (fv == Family::Date) explicitNotAllowed(v.type, to);
        out.sql = (fv == Family::Text || fv == Family::Unknown) ? "tsql_to_float(" + v.sql + ")"
                  : fv == Family::Numeric ? decimalToFloat(dialect_, v.sql, v.type.scale)
                                          : "CAST(" + v.sql + " AS " + std::string(dialect_.castReal) + ")";
        return out;
    case Family::Date: {
        std::string iso;
        // A literal folds only when no style is given; with a style, tsql_to_datetime receives the
        // style argument.
        if (fv == Family::Date) out.sql = v.sql;
        else if (fv == Family::Text && v.lit == Typed::Lit::Text && style < 0 && foldDateLiteral(v.value, iso))
            out.sql = quoteText(iso);
        else if (fv == Family::Text || fv == Family::Unknown) out.sql = "tsql_to_datetime(" + v.sql + styleArg + ")";
        else if (fv == Family::Numeric) out.sql = "tsql_to_datetime(" + decimalToFloat(dialect_, v.sql, v.type.scale) + ")";
        else out.sql = "tsql_to_datetime(" + v.sql + ")";
        // date keeps the first ten characters and a midnight time; a folded literal is cut at
        // compile time, anything else in SQL.
        if (to.base == "date") {
            if (!iso.empty()) out.sql = quoteText(iso.substr(0, 10) + " 00:00:00");
            else out.sql = "(substr(" + out.sql + ", 1, 10) || ' 00:00:00')";
        }
        return out;
    }
    case Family::Bit:
        if (fv == Family::Date) explicitNotAllowed(v.type, to);
        // strtod reads the literal, so any non-zero value, "-2" as well as "0.5", becomes 1.
        if (v.lit == Typed::Lit::Number) out.sql = std::strtod(v.value.c_str(), nullptr) != 0 ? "1" : "0";
        else if (fv == Family::Bit) out.sql = v.sql;
        else out.sql = implicit(v, to);
        // When implicit returned the source unchanged, for example from an int or float, it is
        // wrapped so the stored value is only 0 or 1.
        if (out.sql == v.sql && fv != Family::Bit) out.sql = "tsql_bit(" + v.sql + ")";
        return out;
    default:
        out.sql = v.sql;
        return out;
    }
}

// Coerces a value written to a column of type `to`, folding literals where the result is certain
// and leaving range and length failures to runtime functions.
std::string Emitter::forWrite(const Typed& v, const SqlType& to) {
    if (v.lit == Typed::Lit::Null || familyOf(v.type) == Family::Null) return "NULL";
    Family fv = familyOf(v.type), ft = familyOf(to);
    switch (ft) {
    case Family::Text: {
        int n = textLength(to);
        // a stored value of the column's own type already fits it
        if (v.stored && v.type.base == to.base && v.type.length == to.length) return v.sql;
        std::string text = asText(v);
        // text and ntext have no length to fit.
        if (n < 0) return text;
        if (v.lit == Typed::Lit::Text) {
            // a literal that fits is written as it is (char padded); one too long
            // is left to tsql_fit, which fails when the statement runs
            size_t chars = 0;
            // Counts characters by skipping UTF-8 continuation bytes: "é" is two bytes but one
            // character.
            for (unsigned char c : v.value) chars += (c & 0xC0) != 0x80;
            if (chars <= size_t(n)) {
                std::string kind = textKind(to);
                return quoteText(kind == "char" || kind == "nchar" ? v.value + std::string(size_t(n) - chars, ' ') : v.value);
            }
        }
        return "tsql_fit(" + text + ", '" + textKind(to) + "', " + std::to_string(n) + ")";
    }
    case Family::Int:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (fv == Family::Text || fv == Family::Unknown) return "tsql_to_int(" + v.sql + ", '" + to.base + "')";
        if (fv == Family::Numeric) return decimalToInt(v, to);
        if (fv == Family::Float)
            return to.base == "bigint" ? "CAST(" + v.sql + " AS " + std::string(dialect_.castInteger) + ")" : intRangeCheck("CAST(" + v.sql + " AS " + std::string(dialect_.castInteger) + ")", to);
        // "0042" to int folds to 42. A literal foldNumber refuses, such as "-5" or "1.5", falls to
        // the range check below.
        if (v.lit == Typed::Lit::Number) {
            std::string folded = foldNumber(v.value, to);
            if (!folded.empty()) return folded;
        }
        // A number literal is always range-checked, even when its precedence does not rank above
        // the target's.
        if (precedence(v.type) > precedence(to) || v.lit == Typed::Lit::Number) return intRangeCheck(v.sql, to);
        return v.sql;
    case Family::Numeric:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (v.lit == Typed::Lit::Number) {
            // "12.345" to numeric(5,2) folds to "12.35" and is then written as the scaled integer
            // at scale 2.
            std::string folded = scaledLiteral(foldNumber(v.value, to), to.scale);
            if (!folded.empty()) return folded;
        }
        if (fv == Family::Numeric) {
            // Same scale and no larger precision always fit, so the value is written as it is.
            if (v.type.scale == to.scale && v.type.precision <= to.precision) return v.sql;
            return "tsql_to_numeric(" + v.sql + ", " + std::to_string(to.precision) + ", " +
                   std::to_string(to.scale) + ", " + std::to_string(v.type.scale) + ")";
        }
        return "tsql_to_numeric(" + v.sql + ", " + std::to_string(to.precision) + ", " + std::to_string(to.scale) + ")";
    case Family::Float:
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (fv == Family::Text || fv == Family::Unknown) return "tsql_to_float(" + v.sql + ")";
        if (fv == Family::Numeric) return decimalToFloat(dialect_, v.sql, v.type.scale);
        return v.sql;
    case Family::Date:
        // Only datetime-to-datetime passes unchanged. Other dates go through explicitCast without
        // a style, which folds literals and cuts a date target to midnight.
        if (fv == Family::Date && to.base == "datetime") return v.sql;
        return explicitCast(v, to, -1, false).sql;
    case Family::Bit:
        // Number literals are checked first, so they fold to 0 or 1 before any family test.
        if (v.lit == Typed::Lit::Number) return std::strtod(v.value.c_str(), nullptr) != 0 ? "1" : "0";
        if (fv == Family::Bit) return v.sql;
        if (fv == Family::Date) implicitNotAllowed(v.type, to);
        if (v.lit == Typed::Lit::Text) {
            // Only a folded "1" or "0" is used; any other result of implicit is replaced by the
            // runtime tsql_bit call.
            std::string folded = implicit(v, to);
            if (folded == "1" || folded == "0") return folded;
        }
        return "tsql_bit(" + v.sql + ")";
    default:
        return v.sql;
    }
}

}  // namespace engine::tsql
