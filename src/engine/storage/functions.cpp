// The TSQL collation and the tsql_* functions on a SQLite connection.
// A function that fails reports "#<number>#<message>"; the runtime turns it
// back into SqlError(number, message).
#include "functions.h"

#include "values/convert.h"
#include "values/datetime.h"
#include "values/text.h"

#include <sqlite3.h>

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

namespace engine {

namespace {

// Builds the "#<number>#<message>" text from the error. The byte length is passed explicitly, so
// the message may contain any bytes.
void raise(sqlite3_context* ctx, const SqlError& e) {
    std::string m = "#" + std::to_string(e.number()) + "#" + e.what();
    sqlite3_result_error(ctx, m.c_str(), int(m.size()));
}

// Calls sqlite3_value_text before sqlite3_value_bytes, so the byte count is the one for the UTF-8
// form just produced. A NULL value gives a null pointer, which becomes an empty view.
std::string_view text(sqlite3_value* v) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// Only the first upTo arguments are checked. Later arguments may be NULL and are handled by each
// function. For example, tsql_stuff checks 3 of its 4, so a NULL replacement reaches u32 as empty
// text.
bool anyNull(int argc, sqlite3_value** argv, int upTo) {
    for (int i = 0; i < argc && i < upTo; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, because s is a local string that dies when the
// function returns.
void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Dates leave every function as their ISO text form, so the next call reads them back through
// date() and parseIsoDateTime.
void resultDate(sqlite3_context* ctx, const DateTime& d) { resultText(ctx, d.iso()); }

// Reads INTEGER and FLOAT directly and parses anything else as text with textToFloat. Callers
// reject NULL first, because a NULL would reach textToFloat as an empty string.
double number(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return textToFloat(text(v));
    }
}

// Fractional and text inputs are converted with the "int" type, so out-of-range or non-numeric
// values fail with that type's conversion error rather than wrapping.
int64_t integer(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    case SQLITE_FLOAT: return doubleToInt(sqlite3_value_double(v), "int");
    default: return textToInt(text(v), "int");
    }
}

// Numbers are taken as a day count through numberToDateTime. Text is tried first as the ISO form
// this file writes, and only then with the general textToDateTime parser.
DateTime date(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT)
        return numberToDateTime(sqlite3_value_double(v));
    DateTime d;
    std::string_view s = text(v);
    if (parseIsoDateTime(s, d)) return d;
    return textToDateTime(s);
}

// Decodes to one char32_t per code point, so the indexes and sizes used below count characters,
// not bytes.
std::u32string u32(sqlite3_value* v) { return decodeUtf8(text(v)); }

// Wraps a function body so that SqlError reaches SQLite as "#n#message".
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Template parameter F gives each wrapped body its own plain function pointer, which the
    // functions table can pass to SQLite.
    try {
        F(ctx, argc, argv);
    } catch (const SqlError& e) {
        // SqlError keeps its number by going out through raise.
        raise(ctx, e);
    } catch (const std::exception& e) {
        // Any other standard exception becomes a plain SQLite error. Length -1 means up to the
        // terminating NUL.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- text ----

// ---- text searches on the bytes ----
// No character outside ASCII folds to an ASCII one under the collation, so an
// ASCII text looked for can only meet ASCII characters: the search runs on the
// UTF-8 bytes as they are, without decoding or allocating, and positions count
// the characters (lead bytes) passed.

bool isAscii(std::string_view s) {
    // A single byte of 0x80 or above makes the text non-ASCII, which sends callers to the decoding
    // path.
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Only A to Z are lowered. Bytes of 0x80 and above pass unchanged, so they can never equal a
// folded ASCII character.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// A UTF-8 continuation byte has the bit pattern 10xxxxxx. Every other byte begins a character.
bool leadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Byte just after the character that starts at i.
size_t nextChar(std::string_view s, size_t i) {
    // Steps over the lead byte, then over its continuation bytes. An index at or past the end
    // stays at size().
    ++i;
    while (i < s.size() && !leadByte(s[i])) ++i;
    return i;
}

// Byte where an ASCII text first occurs in s at or after byte `from`, ignoring case.
size_t findAscii(std::string_view s, std::string_view find, size_t from) {
    // An empty needle is reported as not found, not as a match at `from`.
    if (find.empty() || find.size() > s.size()) return std::string_view::npos;
    // Only the first folded byte is compared before the full inner check. Continuation bytes are
    // 0x80 or above, so a match can start only on a character boundary.
    const char first = foldAscii(find[0]);
    // i + find.size() <= s.size() keeps the inner loop's s[i + k] inside s.
    for (size_t i = from; i + find.size() <= s.size(); ++i) {
        if (foldAscii(s[i]) != first) continue;
        size_t k = 1;
        while (k < find.size() && foldAscii(s[i + k]) == foldAscii(find[k])) ++k;
        if (k == find.size()) return i;
    }
    return std::string_view::npos;
}

// LIKE for an ASCII pattern of literal characters, % and _ (no sets, no
// escape), on any UTF-8 value; the same walk as likeMatch, a character at a time.
bool likeAscii(std::string_view s, std::string_view pat) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);  // trailing blanks of the value
    // starP and starS remember the last % and the value position it was tried from. On a mismatch
    // the walk restarts one character further, which is the usual backtracking wildcard match.
    size_t si = 0, pi = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        // A % records a backtrack point and first matches zero characters.
        if (pi < pat.size() && pat[pi] == '%') {
            starP = pi++;
            starS = si;
        } else if (pi < pat.size() && (pat[pi] == '_' || foldAscii(pat[pi]) == foldAscii(s[si]))) {
            // _ consumes a whole UTF-8 character through nextChar, so a multibyte character counts
            // as one. Example: value "é" against pattern "_" gives si = 2 and pi = 1, a match.
            si = pat[pi] == '_' ? nextChar(s, si) : si + 1;
            ++pi;
        } else if (starP != std::string_view::npos) {
            // Retry from the last %, which now swallows one more character of the value.
            pi = starP + 1;
            si = starS = nextChar(s, starS);
        } else {
            return false;
        }
    }
    while (pi < pat.size() && pat[pi] == '%') ++pi;
    // Any % left over matches empty. For example, value "ab" with pattern "ab%%" ends with pi at
    // 4, the pattern size, so it matches.
    return pi == pat.size();
}

// A '[' would start a character set, which likeAscii does not handle. Such patterns, and non-ASCII
// ones, go through likeMatch.
bool plainAsciiPattern(std::string_view pat) { return isAscii(pat) && pat.find('[') == std::string_view::npos; }

// tsql_like(value, pattern [, escape]). NULL in the value or pattern gives NULL. A NULL escape
// counts as no escape.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    const bool conEscape = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL;
    // The byte walk is taken only when there is no escape and the pattern is plain ASCII.
    // Everything else is decoded and given to likeMatch.
    if (!conEscape && plainAsciiPattern(text(argv[1])))
        return sqlite3_result_int(ctx, likeAscii(text(argv[0]), text(argv[1])) ? 1 : 0);
    char32_t esc = 0;
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        std::u32string e = u32(argv[2]);
        // An escape must be exactly one character. An empty or longer escape fails with 506.
        if (e.size() != 1) throw SqlError(506, "Invalid escape character specified in a LIKE predicate.");
        esc = e[0];
    }
    sqlite3_result_int(ctx, likeMatch(u32(argv[0]), u32(argv[1]), esc) ? 1 : 0);
}

void fnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // Trailing blanks are removed before counting code points. For example, "ab  " gives 2 and "é"
    // gives 1.
    sqlite3_result_int64(ctx, int64_t(decodeUtf8(trimRightBlanks(text(argv[0]))).size()));
}

void fnUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    std::u32string s = u32(argv[0]);
    // upperCase and foldCase are applied per code point, so the character count never changes.
    for (auto& c : s) c = upperCase(c);
    resultText(ctx, encodeUtf8(s));
}

void fnLower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    std::u32string s = u32(argv[0]);
    for (auto& c : s) c = foldCase(c);
    resultText(ctx, encodeUtf8(s));
}

// Position of find in s at or after start (0-based), ignoring case.
size_t findFolded(const std::u32string& s, const std::u32string& find, size_t start) {
    // An empty needle, or one longer than s, is not found. This keeps REPLACE with an empty search
    // text from looping.
    if (find.empty() || find.size() > s.size()) return std::u32string::npos;
    for (size_t i = start; i + find.size() <= s.size(); ++i) {
        size_t k = 0;
        while (k < find.size() && foldCase(s[i + k]) == foldCase(find[k])) ++k;
        if (k == find.size()) return i;
    }
    return std::u32string::npos;
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    std::u32string s = u32(argv[0]), find = u32(argv[1]), with = u32(argv[2]), out;
    size_t pos = 0;
    // After each match the search continues past the replaced text, so matches never overlap and
    // text inserted from `with` is never searched again. Example: "aaa", "aa", "x" gives "xa".
    for (size_t at; (at = findFolded(s, find, pos)) != std::u32string::npos; pos = at + find.size())
        out.append(s, pos, at - pos).append(with);
    // Appends whatever follows the last match, or the whole value when nothing matched.
    out.append(s, pos);
    resultText(ctx, encodeUtf8(out));
}

// tsql_charindex(find, in [, start]) returns a 1-based character position, or 0 when find is
// absent. A start below 1 counts as 1.
void fnCharindex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // With two arguments only those two are checked for NULL. With three, a NULL start also gives
    // NULL.
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    int64_t start = argc > 2 ? integer(argv[2]) : 1;
    if (start < 1) start = 1;
    const std::string_view findText = text(argv[0]);
    // An ASCII needle searches the raw bytes. Example: finding "l" in "héllo" finds byte 3, and
    // the lead bytes at 0 and 1 make the position 3.
    if (isAscii(findText)) {
        const std::string_view in = text(argv[1]);
        size_t from = 0;
        // Skips start - 1 characters by lead bytes. A start past the end leaves `from` at
        // in.size(), and findAscii then finds nothing.
        for (int64_t n = 1; n < start && from < in.size(); ++n) from = nextChar(in, from);
        const size_t at = findAscii(in, findText, from);
        if (at == std::string_view::npos) return sqlite3_result_int64(ctx, 0);
        int64_t position = 1;
        // Counts the characters before the match by counting the lead bytes before it.
        for (size_t i = 0; i < at; ++i) position += leadByte(in[i]) ? 1 : 0;
        return sqlite3_result_int64(ctx, position);
    }
    std::u32string find = u32(argv[0]), s = u32(argv[1]);
    // A non-ASCII needle is decoded so it can be folded per code point. start - 1 is the 0-based
    // character index.
    size_t at = findFolded(s, find, size_t(start - 1));
    sqlite3_result_int64(ctx, at == std::u32string::npos ? 0 : int64_t(at) + 1);
}

// SQL Server's error for a negative length, by function.
struct LengthError {
    // Function name that checkLength matches against.
    std::string_view fn;
    int number;
    const char* message;
};
constexpr const char* kLeftOrSubstring = "Invalid length parameter passed to the LEFT or SUBSTRING function.";
// The message and number for each function. LEFT and SUBSTRING share 537.
constexpr LengthError kLengthErrors[] = {
    {"left", 537, kLeftOrSubstring},
    {"substring", 537, kLeftOrSubstring},
    {"right", 536, "Invalid length parameter passed to the RIGHT function."},
};

// Only negative lengths fail. A length of zero, or one longer than the text, is allowed and
// clamped by the caller.
void checkLength(int64_t n, std::string_view fn) {
    if (n >= 0) return;
    for (const LengthError& e : kLengthErrors)
        if (e.fn == fn) throw SqlError(e.number, e.message);
    // A name missing from the table falls back to the LEFT/SUBSTRING error.
    throw SqlError(537, kLeftOrSubstring);
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    int64_t n = integer(argv[1]);
    checkLength(n, "left");
    std::u32string s = u32(argv[0]);
    // The length is clamped to the character count, so LEFT('abc', 10) is 'abc'.
    resultText(ctx, encodeUtf8(s.substr(0, size_t(std::min<int64_t>(n, int64_t(s.size()))))));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    int64_t n = integer(argv[1]);
    checkLength(n, "right");
    std::u32string s = u32(argv[0]);
    // k is at most s.size(), so s.size() - k cannot go below zero.
    size_t k = size_t(std::min<int64_t>(n, int64_t(s.size())));
    resultText(ctx, encodeUtf8(s.substr(s.size() - k)));
}

void fnSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    int64_t start = integer(argv[1]), len = integer(argv[2]);
    checkLength(len, "substring");
    std::u32string s = u32(argv[0]);
    // Characters are kept from max(start, 1) up to before start + len, clipped at the end.
    // Example: "abcdef", start 0, length 3 gives from = 1 and to = 3, so the result is "ab". A
    // start before 1 uses up part of the length.
    int64_t from = std::max<int64_t>(start, 1), to = std::min<int64_t>(start + len, int64_t(s.size()) + 1);
    // An empty or backward range gives empty text, not NULL.
    resultText(ctx, to > from ? encodeUtf8(s.substr(size_t(from - 1), size_t(to - from))) : std::string());
}

// The Windows-1252 characters 0x80-0x9F: the single-byte code page of
// varchar text (CHAR, ASCII); the rest of 0-255 is Latin-1.
const char32_t cp1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// CHAR(n) (unicode 0) and NCHAR(n) (unicode 1): NULL out of range.
void fnChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // The second argument selects CHAR or NCHAR, as described above.
    int64_t n = integer(argv[0]);
    bool unicode = sqlite3_value_int(argv[1]) != 0;
    // Outside 0 to 255 (CHAR) or 0 to 0x10FFFF (NCHAR) the result is NULL, not an error.
    if (n < 0 || n > (unicode ? 0x10FFFF : 255)) return sqlite3_result_null(ctx);
    // In CHAR mode only 0x80 to 0x9F are looked up in cp1252High. Every other code below 256 is
    // used directly as the code point.
    char32_t c = !unicode && n >= 0x80 && n < 0xA0 ? cp1252High[n - 0x80] : char32_t(n);
    resultText(ctx, encodeUtf8(std::u32string(1, c)));
}

// ASCII(s) (unicode 0) and UNICODE(s) (unicode 1): the code of the first
// character, NULL for ''; a character varchar cannot hold is '?'.
void fnAscii(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    std::u32string s = u32(argv[0]);
    // Empty text gives NULL. Trailing blanks are not trimmed here, so ' ' gives 32.
    if (s.empty()) return sqlite3_result_null(ctx);
    int64_t code = s[0];
    // In ASCII mode a code of 0x80 or above is mapped back to its single byte. 0xA0 to 0xFF stay
    // as they are, and anything else starts as '?'.
    if (sqlite3_value_int(argv[1]) == 0 && code >= 0x80) {
        int64_t byte = code < 0x100 && (code >= 0xA0) ? code : '?';
        // A character found in cp1252High overrides the default with 0x80 plus its index in the
        // table.
        for (int i = 0; i < 32; ++i)
            if (cp1252High[i] == s[0]) byte = 0x80 + i;
        code = byte;
    }
    sqlite3_result_int64(ctx, code);
}

void fnReverse(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    std::u32string s = u32(argv[0]);
    // Reverses code points, not bytes, so multibyte characters stay valid UTF-8.
    resultText(ctx, encodeUtf8(std::u32string(s.rbegin(), s.rend())));
}

// STUFF(s, start, length, with): NULL when start is outside s or length is
// negative; a NULL with inserts nothing.
void fnStuff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    std::u32string s = u32(argv[0]);
    int64_t start = integer(argv[1]), len = integer(argv[2]);
    // Start is 1-based and must fall on an existing character. A start equal to size() + 1,
    // meaning appending at the end, also gives NULL.
    if (start < 1 || start > int64_t(s.size()) || len < 0) return sqlite3_result_null(ctx);
    size_t from = size_t(start - 1);
    // Deletes up to len characters, clamped at the end of s, and inserts the replacement there.
    // Example: STUFF('abcdef', 2, 3, 'X') gives 'aXef'.
    s.replace(from, size_t(std::min<int64_t>(len, int64_t(s.size() - from))), u32(argv[3]));
    resultText(ctx, encodeUtf8(s));
}

// PATINDEX(pattern, s): where the first match of a LIKE pattern starts, 0
// when none. A pattern starting with % may match from any position.
void fnPatindex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    std::u32string pat = u32(argv[0]), s = u32(argv[1]);
    // Only a leading % is stripped. The rest of the pattern must then match a whole suffix of s.
    bool anywhere = !pat.empty() && pat[0] == U'%';
    std::u32string_view rest = anywhere ? std::u32string_view(pat).substr(1) : std::u32string_view(pat);
    // Without a leading % only position 0 is tried. With one, every start including the empty
    // suffix is tried, and the first hit wins. Example: '%b%' in "abc" fails at 0, then "bc"
    // matches 'b%', giving 2.
    for (size_t i = 0; i <= s.size() && (anywhere || i == 0); ++i)
        if (likeMatch(std::u32string_view(s).substr(i), rest)) return sqlite3_result_int64(ctx, int64_t(i) + 1);
    sqlite3_result_int64(ctx, 0);
}

// ---- conversions ----

void fnToInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // The optional second argument names the target integer type, defaulting to "int". It drives
    // the range check and the conversion error's type name.
    std::string type = argc > 1 ? std::string(text(argv[1])) : "int";
    int64_t v;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        v = sqlite3_value_int64(argv[0]);
        // An INTEGER already fits 64 bits, but it can still be outside a narrower target type such
        // as int.
        checkIntRange(v, type, "expression");
        break;
    case SQLITE_FLOAT: v = doubleToInt(sqlite3_value_double(argv[0]), type); break;
    default: v = textToInt(text(argv[0]), type);
    }
    sqlite3_result_int64(ctx, v);
}

// ---- decimals: a numeric(p,s) value travels as an integer scaled by 10^s ----

// An argument that is already a scaled decimal of the given scale. A REAL
// here comes from a file written before decimals were scaled integers.
Decimal scaledArg(sqlite3_value* v, int scale) {
    switch (sqlite3_value_type(v)) {
    // An INTEGER is taken as the raw scaled value. Example: 12345 with scale 2 is 123.45.
    case SQLITE_INTEGER: return Decimal::fromRaw(sqlite3_value_int64(v), scale);
    case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(v), scale);
    // Text is parsed at precision 38 with the given scale.
    default: return textToNumeric(text(v), 38, scale);
    }
}

int intArg(sqlite3_value* v) { return int(sqlite3_value_int(v)); }

// Decimals leave as their raw scaled 64-bit integer, with no scale attached. The caller must know
// the scale to read the value back.
void resultDecimal(sqlite3_context* ctx, const Decimal& d) { sqlite3_result_int64(ctx, d.raw()); }

// tsql_to_numeric(v, p, s [, from_scale]): a plain value (integer, real or
// text), or a decimal scaled by 10^from_scale, as numeric(p,s).
void fnToNumeric(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    int p = intArg(argv[1]), s = intArg(argv[2]);
    // With from_scale the input is already a scaled decimal, and it is converted to numeric(p,s)
    // with "numeric" as the source type for errors.
    if (argc > 3) return resultDecimal(ctx, toNumeric(scaledArg(argv[0], intArg(argv[3])), p, s, "numeric"));
    switch (sqlite3_value_type(argv[0])) {
    // A plain integer is a scale-0 decimal, and "int" is the source type named in its errors.
    case SQLITE_INTEGER: return resultDecimal(ctx, toNumeric(Decimal::fromRaw(sqlite3_value_int64(argv[0]), 0), p, s, "int"));
    case SQLITE_FLOAT: return resultDecimal(ctx, doubleToNumeric(sqlite3_value_double(argv[0]), p, s, "numeric"));
    default: resultDecimal(ctx, textToNumeric(text(argv[0]), p, s));
    }
}

// tsql_decimal(op, a, sa, b, sb, s): a op b on decimals scaled by 10^sa and
// 10^sb, the result scaled by 10^s; 8115 when it leaves 64 bits.
Decimal decimalStep(char op, const Decimal& a, const Decimal& b, int s) {
    switch (op) {
    // Addition and subtraction go through Decimal's own operators, then are rescaled to the
    // requested result scale s.
    case '+': return (a + b).rescaled(s);
    case '-': return (a - b).rescaled(s);
    // Multiply and divide receive the result scale directly, not a rescaled product.
    case '*': return Decimal::multiply(a, b, s);
    case '/': return Decimal::divide(a, b, s);
    // The remainder is computed first and then rescaled to s.
    case '%': return Decimal::modulo(a, b).rescaled(s);
    default: throw SqlError(50000, "Unknown decimal operator " + std::string(1, op) + ".");
    }
}

void fnDecimal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Every argument, including the operator and the scales, is checked, so any NULL gives NULL.
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    std::string_view op = text(argv[0]);
    Decimal a = scaledArg(argv[1], intArg(argv[2])), b = scaledArg(argv[3], intArg(argv[4]));
    // An empty operator becomes ' ', which decimalStep rejects as unknown.
    resultDecimal(ctx, decimalStep(op.empty() ? ' ' : op[0], a, b, intArg(argv[5])));
}

// tsql_decimal_chain(ops, x, sx, y1, sy1, s1, y2, sy2, s2, ...): x ops[0] y1
// at scale s1, then ops[1] y2 at s2 ...: nested tsql_decimal calls as one.
void fnDecimalChain(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string_view ops = text(argv[0]);
    // After ops, x and sx come triples of (value, value scale, result scale), one per operator.
    // Example: ops "+*" needs 3 + 2*3 = 9 arguments.
    if (argc < 3 || (argc - 3) % 3 != 0 || ops.size() != size_t((argc - 3) / 3))
        throw SqlError(50000, "Malformed decimal chain.");
    // Only the operand values are checked for NULL. A NULL anywhere in the chain makes the whole
    // result NULL before later steps run.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    Decimal r = scaledArg(argv[1], intArg(argv[2]));
    for (int i = 3; i < argc; i += 3) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        // Each step feeds the previous result, at its result scale, in as the left operand.
        r = decimalStep(ops[size_t(i - 3) / 3], r, scaledArg(argv[i], intArg(argv[i + 1])), intArg(argv[i + 2]));
    }
    resultDecimal(ctx, r);
}

// tsql_decimal_text(x, s, decimals): the text of a scaled decimal with that
// many decimals (rounded).
void fnDecimalText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // Rescales to the requested number of decimals and renders the result. Example: raw 12345 at
    // scale 2 with 1 decimal gives the text of 123.5 if rescaled rounds half up.
    resultText(ctx, scaledArg(argv[0], intArg(argv[1])).rescaled(intArg(argv[2])).toString());
}

// tsql_decimal_int(x, s, type): the whole part of a scaled decimal, 8115
// outside the integer type.
void fnDecimalInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // The whole part is taken by truncated(), then range-checked against the integer type named by
    // the third argument.
    int64_t v = scaledArg(argv[0], intArg(argv[1])).truncated();
    checkIntRange(v, text(argv[2]), "expression");
    sqlite3_result_int64(ctx, v);
}

// tsql_decimal_round(x, p, s, n [, f]): ROUND of a scaled numeric(p,s), same
// type: 8115 when rounding up needs another whole digit.
void fnDecimalRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 4)) return sqlite3_result_null(ctx);
    // A fifth argument that is non-NULL and non-zero asks round() to truncate instead of rounding.
    bool truncate = argc > 4 && sqlite3_value_type(argv[4]) != SQLITE_NULL && integer(argv[4]) != 0;
    Decimal d = scaledArg(argv[0], intArg(argv[2])).round(int(integer(argv[3])), truncate);
    // checkPrecision enforces the original precision p. This is where a carry into a new whole
    // digit fails.
    resultDecimal(ctx, d.checkPrecision(intArg(argv[1])));
}

// tsql_decimal_floor(x, s), tsql_decimal_ceiling(x, s): scale 0.
void fnDecimalFloor(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // floor and ceiling return scale-0 decimals, so the raw result is the whole number itself.
    resultDecimal(ctx, scaledArg(argv[0], intArg(argv[1])).floor());
}

void fnDecimalCeiling(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultDecimal(ctx, scaledArg(argv[0], intArg(argv[1])).ceiling());
}

// tsql_decimal_key(v, s): a plain value compared with decimals of scale s:
// the scaled integer when the value has at most s decimals, else the scaled
// value as a REAL, which orders right and equals no integer.
void fnDecimalKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Produces a key that compares directly with stored raw decimals of scale s.
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    int s = intArg(argv[1]);
    std::optional<Decimal> d;
    try {
        switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER: d = Decimal::fromRaw(sqlite3_value_int64(argv[0]), 0); break;
        // A REAL is formatted to text first and parsed from there, so its scale is the number of
        // decimals in that text.
        case SQLITE_FLOAT: d = Decimal::parse(formatDouble(sqlite3_value_double(argv[0]))); break;
        default: d = Decimal::parse(text(argv[0]));
        }
    } catch (const SqlError&) {
        // more digits than 64 bits hold: compared as a REAL
        return sqlite3_result_double(ctx, number(argv[0]) * std::pow(10.0, s));
    }
    // Covers a parse that left no value without throwing.
    if (!d) throw SqlError(8114, "Error converting data type varchar to numeric.");
    // Example: 1.25 with s = 2 has scale 2, so the key is the integer 125. 1.255 has scale 3, so
    // it falls through and becomes the REAL 125.5, which lies between 125 and 126 and equals
    // neither.
    if (d->scale() <= s) {
        try {
            // A rescale that fails, for example by overflowing 64 bits, is swallowed and falls
            // through to the REAL key.
            return resultDecimal(ctx, d->rescaled(s));
        } catch (const SqlError&) {
        }
    }
    double scaled = d->toDouble();
    // Multiplies by 10 s times rather than calling pow. A negative s leaves the value unscaled.
    for (int i = 0; i < s; ++i) scaled *= 10;
    sqlite3_result_double(ctx, scaled);
}

// tsql_bigint(op, a, b): bigint arithmetic, 8115 instead of SQLite's silent
// change to REAL.
// One bigint step, 8115 on overflow as SQL Server gives it.
int64_t bigintStep(char op, int64_t a, int64_t b) {
    int64_t r = 0;
    bool bad = false;
    switch (op) {
    // The compiler builtins report overflow instead of wrapping.
    case '+': bad = __builtin_add_overflow(a, b, &r); break;
    case '-': bad = __builtin_sub_overflow(a, b, &r); break;
    case '*': bad = __builtin_mul_overflow(a, b, &r); break;
    // Bitwise AND and OR cannot overflow, so bad stays false.
    case '&': r = a & b; break;
    case '|': r = a | b; break;
    case '/':
    case '%':
        // Division by zero is checked before the overflow test. Both / and % by 0 fail with 8134.
        if (b == 0) throw SqlError(8134, "Divide by zero error encountered.");
        // INT64_MIN / -1 is the one quotient that does not fit. % with the same operands is
        // treated as overflow too, before the hardware operation can trap.
        bad = b == -1 && a == std::numeric_limits<int64_t>::min();
        if (!bad) r = op == '/' ? a / b : a % b;
        break;
    default: throw SqlError(50000, "Unknown integer operator " + std::string(1, op) + ".");
    }
    if (bad) throw SqlError(8115, "Arithmetic overflow error converting expression to data type bigint.");
    return r;
}

void fnBigint(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // All three arguments are checked, so a NULL operator also gives NULL rather than an error.
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    std::string_view op = text(argv[0]);
    sqlite3_result_int64(ctx, bigintStep(op.empty() ? ' ' : op[0], integer(argv[1]), integer(argv[2])));
}

// tsql_bigint_chain(ops, a1, a2, ...): the bigint steps from left to right in
// one flat call; a NULL operand makes the whole NULL.
void fnBigintChain(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string_view ops = text(argv[0]);
    // The shape check runs before the NULL check, so a malformed call fails even when an operand
    // is NULL.
    if (argc < 2 || ops.size() != size_t(argc - 2)) throw SqlError(50000, "Malformed integer chain.");
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    int64_t r = integer(argv[1]);
    // Each step is checked for 64-bit overflow, with no narrower range check in between.
    for (int i = 2; i < argc; ++i) r = bigintStep(ops[size_t(i - 2)], r, integer(argv[i]));
    sqlite3_result_int64(ctx, r);
}

// tsql_int_chain(ops, a1, a2, ...): a1 ops[0] a2 ops[1] a3 ... from left to
// right, each step checked against int as SQL Server checks it; one flat call
// instead of a nested one per operator.
void fnIntChain(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string_view ops = text(argv[0]);
    if (argc < 2 || ops.size() != size_t(argc - 2)) throw SqlError(50000, "Malformed integer chain.");
    // Operands are checked for NULL one by one, so steps before a NULL have already run and been
    // range-checked.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int64_t r = integer(argv[1]);
    for (int i = 2; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        int64_t b = integer(argv[i]);
        switch (ops[size_t(i - 2)]) {
        // The arithmetic is done in 64 bits and then checked against int.
        case '+': r += b; break;
        case '-': r -= b; break;
        case '*': r *= b; break;
        case '&': r &= b; break;
        case '|': r |= b; break;
        default: throw SqlError(50000, "Unknown integer operator " + std::string(1, ops[size_t(i - 2)]) + ".");
        }
        // Every intermediate result must fit int. A chain that would dip out of range and come
        // back still fails at the step that left it.
        checkIntRange(r, "int", "expression");
    }
    sqlite3_result_int64(ctx, r);
}

void fnToFloat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, number(argv[0]));
}

void fnToDatetime(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // A NULL or missing style is 0.
    int style = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? sqlite3_value_int(argv[1]) : 0;
    int t = sqlite3_value_type(argv[0]);
    // Numbers are taken as a day count, the same as in date(). Only text uses the style.
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return resultDate(ctx, numberToDateTime(sqlite3_value_double(argv[0])));
    resultDate(ctx, textToDateTime(text(argv[0]), style));
}

// tsql_to_smalldatetime(d, fromText): a datetime cut to smalldatetime's
// minutes and range.
void fnToSmalldatetime(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // The second argument is passed to toSmallDateTime as a flag meaning the value came from text.
    resultDate(ctx, toSmallDateTime(date(argv[0]), sqlite3_value_int(argv[1]) != 0));
}

bool isCharType(std::string_view type) { return type == "char" || type == "nchar"; }

void fnToText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // Arguments are (value, type, length [, style]). A NULL or 0 length means 30. A negative
    // length turns off both truncation and padding.
    std::string_view type = argc > 1 ? text(argv[1]) : "varchar";
    int64_t n = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int64(argv[2]) : 30;
    if (n == 0) n = 30;
    bool hasStyle = argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL;
    std::string out;
    bool number = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        out = std::to_string(sqlite3_value_int64(argv[0]));
        number = true;
        break;
    case SQLITE_FLOAT:
        out = formatDouble(sqlite3_value_double(argv[0]));
        number = true;
        break;
    default: {
        std::string_view s = text(argv[0]);
        DateTime d;
        // The style formats text only when that text parses as the ISO date this file writes. Any
        // other text is copied as it is.
        if (hasStyle && parseIsoDateTime(s, d)) out = formatDateTime(d, sqlite3_value_int(argv[3]));
        else out = std::string(s);
    }
    }
    std::u32string u = decodeUtf8(out);
    // Overflow depends on the kind of input. An integer too long becomes "*", another number fails
    // with 8115, and text is cut to n characters. Example: 123456 with length 5 gives "*".
    if (n > 0 && int64_t(u.size()) > n) {
        if (number && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return resultText(ctx, "*");
        if (number)
            throw SqlError(8115, "Arithmetic overflow error converting numeric to data type " + std::string(type) + ".");
        u.resize(size_t(n));
    }
    // char and nchar are padded with blanks to exactly n characters.
    if (n > 0 && isCharType(type)) u.resize(size_t(n), U' ');
    resultText(ctx, encodeUtf8(u));
}

void fnFit(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    std::string_view type = argc > 1 ? text(argv[1]) : "varchar";
    // Without a length, n is -1 and fitText returns the text unchanged.
    int64_t n = argc > 2 ? sqlite3_value_int64(argv[2]) : -1;
    std::string s;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: s = std::to_string(sqlite3_value_int64(argv[0])); break;
    case SQLITE_FLOAT: s = formatDouble(sqlite3_value_double(argv[0])); break;
    default: s = std::string(text(argv[0]));
    }
    // Numbers are rendered to text first, then fitted as text.
    resultText(ctx, fitText(std::move(s), isCharType(type), n));
}

void fnBit(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    switch (sqlite3_value_type(argv[0])) {
    // Any non-zero number is 1. Text goes through textToBit, which may throw for text it cannot
    // read.
    case SQLITE_INTEGER: return sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) != 0);
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0);
    default: sqlite3_result_int(ctx, textToBit(text(argv[0])) ? 1 : 0);
    }
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    int digits = int(integer(argv[1]));
    bool truncate = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL && integer(argv[2]) != 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        int64_t v = sqlite3_value_int64(argv[0]);
        // An integer rounded to zero or more decimals is already exact and is returned unchanged.
        if (digits >= 0) return sqlite3_result_int64(ctx, v);
        // Negative digits round the integer through a double, so integers of more than 53 bits can
        // lose precision.
        return sqlite3_result_int64(ctx, int64_t(roundDecimal(double(v), digits, truncate)));
    }
    sqlite3_result_double(ctx, roundDecimal(number(argv[0]), digits, truncate));
}

// STR(x [, length [, decimals]]): right-aligned in length characters (10),
// rounded to decimals (0, at most 16), fewer decimals when they do not fit;
// length asterisks when the whole part does not fit.
void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Every argument present is checked, so a NULL length or decimals gives NULL.
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    double v = number(argv[0]);
    int64_t len = argc > 1 ? integer(argv[1]) : 10, dec = argc > 2 ? integer(argv[2]) : 0;
    // A length outside 1 to 8000, or negative decimals, gives NULL.
    if (len < 1 || len > 8000 || dec < 0) return sqlite3_result_null(ctx);
    dec = std::min<int64_t>(dec, 16);
    // The value is rendered with no decimals first, to see whether the whole part fits at all.
    std::string out = formatFixed(v, 0);
    if (int64_t(out.size()) > len) return resultText(ctx, std::string(size_t(len), '*'));
    // Decimals are tried from min(dec, len - whole width - 1), leaving room for the point, down to
    // 1. The first rendering that fits wins. Example: len 6 with a 1-character whole part allows
    // at most 4.
    for (int64_t d = std::min<int64_t>(dec, len - int64_t(out.size()) - 1); d > 0; --d) {
        std::string withDecimals = formatFixed(v, int(d));
        if (int64_t(withDecimals.size()) <= len) {
            out = withDecimals;
            break;
        }
    }
    // The result is right-aligned with leading blanks to exactly len characters.
    resultText(ctx, std::string(size_t(len) - out.size(), ' ') + out);
}

// Floating-point functions: a result that is not a number (SQRT(-1),
// LOG(0)) is SQL Server's error 3623.
double checkedFloat(double v) {
    // Both infinity and NaN fail, so an overflow to infinity in EXP or SQUARE also raises 3623.
    if (!std::isfinite(v)) throw SqlError(3623, "An invalid floating point operation occurred.");
    return v;
}
// Plain functions with external linkage, so they can serve as fnMath's template arguments.
double sqrtOf(double x) { return std::sqrt(x); }
double squareOf(double x) { return x * x; }
double expOf(double x) { return std::exp(x); }
double log10Of(double x) { return std::log10(x); }

template <double (*F)(double)>
void fnMath(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, checkedFloat(F(number(argv[0]))));
}

// LOG(x [, base]): natural logarithm, or in the base given.
void fnLog(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    // A base is applied as log(x) / log(base). A base of 1 divides by zero, and the resulting
    // non-finite value fails in checkedFloat.
    double v = std::log(number(argv[0]));
    if (argc > 1) v /= std::log(number(argv[1]));
    sqlite3_result_double(ctx, checkedFloat(v));
}

void fnPower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, checkedFloat(std::pow(number(argv[0]), number(argv[1]))));
}

// ---- dates ----

// A datepart unit as the emitter writes it (its full name) or any abbreviation.
DatePart partArg(sqlite3_value* v) {
    std::string_view name = text(v);
    // datePartNamed returns an empty optional for an unknown name, which becomes error 155.
    if (auto p = datePartNamed(name)) return *p;
    throw SqlError(155, "'" + std::string(name) + "' is not a recognized datepart option.");
}

void fnDatepart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    DatePart p = partArg(argv[0]);
    // The date argument may be a number or text, because it is read through date().
    sqlite3_result_int64(ctx, datePartOf(date(argv[1]), p));
}

void fnDatename(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    DatePart p = partArg(argv[0]);
    resultText(ctx, dateNameOf(date(argv[1]), p));
}

void fnDateadd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    DatePart p = partArg(argv[0]);
    // A fractional count is truncated toward zero, so 1.9 adds 1 and -1.9 adds -1. Other inputs go
    // through integer(), with its range check.
    int64_t n = sqlite3_value_type(argv[1]) == SQLITE_FLOAT ? int64_t(std::trunc(sqlite3_value_double(argv[1])))
                                                            : integer(argv[1]);
    resultDate(ctx, dateAdd(p, n, date(argv[2])));
}

void fnDatediff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 3)) return sqlite3_result_null(ctx);
    DatePart p = partArg(argv[0]);
    sqlite3_result_int64(ctx, dateDiff(p, date(argv[1]), date(argv[2])));
}

void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // Local wall-clock time from localtime_r, with milliseconds taken from the same instant's
    // epoch count.
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // Rounding to datetime ticks can change fields other than milliseconds. The text is therefore
    // built from the rounded value.
    d = roundToDatetimeTicks(d);
    char buf[80];
    // Written in the same ISO layout that parseIsoDateTime reads back.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second, d.millisecond);
    resultText(ctx, buf);
}

void fnIsdate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int t = sqlite3_value_type(argv[0]);
    bool ok = false;
    // Only TEXT can be a date here. Numbers and NULL give 0.
    if (t == SQLITE_TEXT) {
        try {
            textToDateTime(text(argv[0]));
            // Text that parses but is all blanks is still not a date.
            ok = !trimBlanks(text(argv[0])).empty();
        } catch (const SqlError&) {
        }
    }
    sqlite3_result_int(ctx, ok);
}

// A loose numeric check: an optional '$', an optional sign, digits with commas allowed before the
// point, at most one point, then an optional e/E/d/D exponent that must have digits. Text with no
// digits at all, such as "$" or ".", also passes.
bool looksNumeric(std::string_view s) {
    s = trimBlanks(s);
    size_t i = 0;
    if (i < s.size() && (s[i] == '$')) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == ',' && !point) continue;
        else if (c == '.' && !point) point = true;
        else break;
    }
    // An exponent is only read after at least one digit has been seen.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D') && digits) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start) return false;
    }
    // All of the trimmed text must be consumed, and empty or blank text fails.
    return i == s.size() && !s.empty();
}

void fnIsnumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int t = sqlite3_value_type(argv[0]);
    // Any INTEGER or FLOAT counts as numeric. BLOB and NULL do not.
    sqlite3_result_int(ctx, t == SQLITE_INTEGER || t == SQLITE_FLOAT || (t == SQLITE_TEXT && looksNumeric(text(argv[0]))));
}

void fnRaise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Raises a given error number and message. It is registered non-deterministic so SQLite will
    // not evaluate it ahead of time.
    raise(ctx, SqlError(int(sqlite3_value_int(argv[0])), std::string(text(argv[1]))));
}

// The collation adapter for SQLite. Lengths are byte counts and the strings are not
// NUL-terminated, so both are wrapped as views.
int collate(void*, int na, const void* a, int nb, const void* b) {
    return collateCompare(std::string_view(static_cast<const char*>(a), size_t(na)),
                          std::string_view(static_cast<const char*>(b), size_t(nb)));
}

// tsql_single(x): the value of a scalar subquery's one row; a second row
// fails with 512 at once, no row gives NULL. One aggregate keeps the check
// out of an extra level of nesting.
struct Single {
    // sqlite3_aggregate_context zero-fills its memory on first use, so seen starts false and value
    // starts null.
    bool seen;
    // A copy owned by this aggregate, freed in singleFinal.
    sqlite3_value* value;
};

void singleStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<Single*>(sqlite3_aggregate_context(ctx, sizeof(Single)));
    // A null context means the allocation failed.
    if (!s) return sqlite3_result_error_nomem(ctx);
    // A second row fails at once in the step, without waiting for the final call.
    if (s->seen)
        return raise(ctx, SqlError(512, "Subquery returned more than 1 value. This is not permitted when the subquery "
                                        "follows =, !=, <, <= , >, >= or when the subquery is used as an expression."));
    s->seen = true;
    // The argument is only valid during this call, so it is duplicated to survive until the final
    // call.
    s->value = sqlite3_value_dup(argv[0]);
    if (!s->value) sqlite3_result_error_nomem(ctx);
}

void singleFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Single*>(sqlite3_aggregate_context(ctx, 0));
    // Size 0 does not allocate, so a group that saw no rows has no context and gives NULL.
    if (!s || !s->value) return sqlite3_result_null(ctx);
    // sqlite3_result_value copies the value, so the duplicate can be freed right away.
    sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
    s->value = nullptr;
}

struct Fn {
    const char* name;
    int nargs;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Marked false only where the result may differ between calls with the same arguments: the
    // clock and tsql_raise.
    bool deterministic = true;
};

// Each distinct argument count is a separate SQLite registration under the same name. An nargs of
// -1 accepts any count, and those functions check their argument shape themselves.
const Fn functions[] = {
    {"tsql_like", 2, guarded<fnLike>},          {"tsql_like", 3, guarded<fnLike>},
    {"tsql_len", 1, guarded<fnLen>},            {"tsql_upper", 1, guarded<fnUpper>},
    {"tsql_lower", 1, guarded<fnLower>},        {"tsql_replace", 3, guarded<fnReplace>},
    {"tsql_charindex", 2, guarded<fnCharindex>}, {"tsql_charindex", 3, guarded<fnCharindex>},
    {"tsql_left", 2, guarded<fnLeft>},          {"tsql_right", 2, guarded<fnRight>},
    {"tsql_substring", 3, guarded<fnSubstring>}, {"tsql_to_int", 1, guarded<fnToInt>},
    {"tsql_to_int", 2, guarded<fnToInt>},       {"tsql_to_numeric", 3, guarded<fnToNumeric>},
    {"tsql_to_numeric", 4, guarded<fnToNumeric>}, {"tsql_decimal", 6, guarded<fnDecimal>},
    {"tsql_decimal_text", 3, guarded<fnDecimalText>}, {"tsql_decimal_int", 3, guarded<fnDecimalInt>},
    {"tsql_decimal_round", 4, guarded<fnDecimalRound>}, {"tsql_decimal_round", 5, guarded<fnDecimalRound>},
    {"tsql_decimal_floor", 2, guarded<fnDecimalFloor>}, {"tsql_decimal_ceiling", 2, guarded<fnDecimalCeiling>},
    {"tsql_decimal_key", 2, guarded<fnDecimalKey>}, {"tsql_bigint", 3, guarded<fnBigint>},
    {"tsql_int_chain", -1, guarded<fnIntChain>}, {"tsql_bigint_chain", -1, guarded<fnBigintChain>}, {"tsql_decimal_chain", -1, guarded<fnDecimalChain>},
    {"tsql_to_float", 1, guarded<fnToFloat>},   {"tsql_to_datetime", 1, guarded<fnToDatetime>},
    {"tsql_to_datetime", 2, guarded<fnToDatetime>},
    {"tsql_to_smalldatetime", 2, guarded<fnToSmalldatetime>}, {"tsql_to_text", 3, guarded<fnToText>},
    {"tsql_to_text", 4, guarded<fnToText>},     {"tsql_fit", 3, guarded<fnFit>},
    {"tsql_bit", 1, guarded<fnBit>},            {"tsql_round", 2, guarded<fnRound>},
    {"tsql_round", 3, guarded<fnRound>},        {"tsql_getdate", 0, guarded<fnGetdate>, false},
    {"tsql_datepart", 2, guarded<fnDatepart>},  {"tsql_dateadd", 3, guarded<fnDateadd>},
    {"tsql_datediff", 3, guarded<fnDatediff>},  {"tsql_isdate", 1, guarded<fnIsdate>},
    {"tsql_isnumeric", 1, guarded<fnIsnumeric>}, {"tsql_raise", 2, guarded<fnRaise>, false},
    {"tsql_datename", 2, guarded<fnDatename>},  {"tsql_char", 2, guarded<fnChar>},
    {"tsql_ascii", 2, guarded<fnAscii>},        {"tsql_reverse", 1, guarded<fnReverse>},
    {"tsql_stuff", 4, guarded<fnStuff>},        {"tsql_patindex", 2, guarded<fnPatindex>},
    {"tsql_str", 1, guarded<fnStr>},            {"tsql_str", 2, guarded<fnStr>},
    {"tsql_str", 3, guarded<fnStr>},            {"tsql_power", 2, guarded<fnPower>},
    {"tsql_sqrt", 1, guarded<fnMath<sqrtOf>>},  {"tsql_square", 1, guarded<fnMath<squareOf>>},
    {"tsql_exp", 1, guarded<fnMath<expOf>>},    {"tsql_log10", 1, guarded<fnMath<log10Of>>},
    {"tsql_log", 1, guarded<fnLog>},            {"tsql_log", 2, guarded<fnLog>},
};

}  // namespace

std::string fitText(std::string s, bool padChar, int64_t n) {
    // A negative n leaves the text unchanged. Otherwise, text beyond n characters may be cut only
    // if all of the cut part is blanks.
    if (n < 0) return s;
    bool ascii = true;
    for (unsigned char c : s) ascii = ascii && c < 0x80;
    // ASCII text has one byte per character, so it is measured and cut in bytes without decoding.
    if (ascii) {
        if (int64_t(s.size()) > n) {
            size_t keep = s.size();
            while (keep > size_t(n) && s[keep - 1] == ' ') --keep;
            if (keep > size_t(n)) throw SqlError(8152, "String or binary data would be truncated.");
            s.resize(keep);
        }
        // With padChar the text is padded with blanks to exactly n.
        if (padChar) s.resize(size_t(n), ' ');
        return s;
    }
    std::u32string u = decodeUtf8(s);
    // Non-ASCII text is measured in code points, with the same blank rule as the ASCII path.
    if (int64_t(u.size()) > n) {
        size_t keep = u.size();
        while (keep > size_t(n) && u[keep - 1] == U' ') --keep;
        if (keep > size_t(n)) throw SqlError(8152, "String or binary data would be truncated.");
        u.resize(keep);
    }
    if (padChar) u.resize(size_t(n), U' ');
    else if (u.size() == decodeUtf8(s).size()) return s;
    return encodeUtf8(u);
}

void registerTsqlFunctions(sqlite3* db) {
    // Registers the TSQL collation for UTF-8 text. It has no user data and no destructor.
    sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collate, nullptr);
    // No user data is passed. Every scalar function is UTF-8 and deterministic unless its entry
    // says otherwise.
    for (const Fn& f : functions)
        sqlite3_create_function_v2(db, f.name, f.nargs, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
    // tsql_single is the only aggregate, with step and final callbacks and no scalar callback.
    sqlite3_create_function_v2(db, "tsql_single", 1, SQLITE_UTF8, nullptr, nullptr, singleStep, singleFinal, nullptr);
}

}  // namespace engine
