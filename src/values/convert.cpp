// Conversions with SQL Server's rules and error texts.
#include "convert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine::storage {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to maxDigits digits at pos; returns -1 when there is none.
int readNumber(std::string_view s, size_t& pos, size_t maxDigits, size_t* count = nullptr) {
    size_t start = pos;
    int v = 0;
    while (pos < s.size() && isDigit(s[pos]) && pos - start < maxDigits) v = v * 10 + (s[pos++] - '0');
    if (count) *count = pos - start;
    return pos == start ? -1 : v;
}

[[noreturn]] void badDate() {
    throw SqlError(241, "Conversion failed when converting date and/or time from character string.");
}
[[noreturn]] void dateOutOfRange() {
    throw SqlError(242, "The conversion of a varchar data type to a datetime data type resulted in an "
                        "out-of-range value.");
}

// "hh:mm[:ss[.fff]][ AM|PM]" starting at pos, to the end of the text.
bool parseTime(std::string_view s, size_t pos, DateTime& out) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos == s.size()) return true;
    int h = readNumber(s, pos, 2);
    if (h < 0) return false;
    int mi = 0, sec = 0, ms = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        mi = readNumber(s, pos, 2);
        if (mi < 0) return false;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            sec = readNumber(s, pos, 2);
            if (sec < 0) return false;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ':')) {
                ++pos;
                size_t n = 0;
                int f = readNumber(s, pos, 3, &n);
                if (f < 0) return false;
                while (n++ < 3) f *= 10;
                ms = f;
                while (pos < s.size() && isDigit(s[pos])) ++pos;  // beyond milliseconds
            }
        }
    } else if (pos >= s.size() || (s[pos] != ' ' && s[pos] != 'A' && s[pos] != 'a' && s[pos] != 'P' &&
                                   s[pos] != 'p')) {
        return false;
    }
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos + 2 <= s.size()) {
        std::string ampm{s.substr(pos, 2)};
        for (auto& c : ampm) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (ampm == "AM" || ampm == "PM") {
            if (h < 1 || h > 12) dateOutOfRange();
            if (ampm == "AM" && h == 12) h = 0;
            if (ampm == "PM" && h != 12) h += 12;
            pos += 2;
        }
    }
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos != s.size()) return false;
    if (h > 23 || mi > 59 || sec > 59) dateOutOfRange();
    out.hour = h;
    out.minute = mi;
    out.second = sec;
    out.millisecond = ms;
    return true;
}

int twoDigitYear(int y, size_t digits) { return digits <= 2 ? (y < 50 ? 2000 + y : 1900 + y) : y; }

}  // namespace

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return trimRightBlanks(s);
}

std::string_view trimRightBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

bool validDate(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = len[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
    return d <= max;
}

bool parseIsoDateTime(std::string_view s, DateTime& out) {
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return false;
    size_t pos = 0;
    DateTime d;
    d.year = readNumber(s, pos, 4);
    ++pos;
    d.month = readNumber(s, pos, 2);
    ++pos;
    d.day = readNumber(s, pos, 2);
    if (d.year < 0 || d.month < 0 || d.day < 0 || pos != 10 || !validDate(d.year, d.month, d.day)) return false;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        ++pos;
        try {
            if (!parseTime(s, pos, d)) return false;
        } catch (const SqlError&) {
            return false;
        }
    }
    out = d;
    return true;
}

DateTime textToDateTime(std::string_view text, int style) {
    std::string_view s = trimBlanks(text);
    DateTime d;
    if (s.empty()) return d;  // '' is 1900-01-01
    size_t pos = 0;
    size_t n1 = 0;
    int a = readNumber(s, pos, 8, &n1);
    if (a < 0) {
        // A time alone: "10:30" is 1900-01-01 10:30.
        if (!parseTime(s, 0, d)) badDate();
        return d;
    }
    if (pos < s.size() && s[pos] == ':') {
        if (!parseTime(s, 0, d)) badDate();
        return d;
    }
    if (n1 == 8 || n1 == 6) {  // yyyymmdd, yymmdd
        if (pos < s.size() && s[pos] != ' ' && s[pos] != 'T') badDate();
        d.year = n1 == 8 ? a / 10000 : twoDigitYear(a / 10000, 2);
        d.month = a / 100 % 100;
        d.day = a % 100;
    } else {
        if (pos >= s.size()) badDate();
        char sep = s[pos];
        if (sep != '-' && sep != '/' && sep != '.') badDate();
        ++pos;
        size_t n2 = 0, n3 = 0;
        int b = readNumber(s, pos, 2, &n2);
        if (b < 0 || pos >= s.size() || s[pos] != sep) badDate();
        ++pos;
        int c = readNumber(s, pos, 4, &n3);
        if (c < 0) badDate();
        if (n1 == 4) {  // year first: always year-month-day
            d.year = a;
            d.month = b;
            d.day = c;
            if (n3 > 2) badDate();
        } else {
            if (n1 > 2) badDate();
            int y = twoDigitYear(c, n3);
            bool dmy = style == 103 || style == 3 || style == 104 || style == 4 || style == 105 ||
                       style == 5;
            d.year = y;
            d.month = dmy ? b : a;
            d.day = dmy ? a : b;
        }
    }
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') badDate();
        if (!parseTime(s, pos + 1, d)) badDate();
    }
    if (d.year < 1753 || d.year > 9999 || !validDate(d.year, d.month, d.day)) dateOutOfRange();
    return roundToDatetimeTicks(d);
}

DateTime roundToDatetimeTicks(DateTime d) {
    if (d.millisecond == 0) return d;
    int ticks = (d.millisecond * 300 + 500) / 1000;
    d.millisecond = (ticks * 10 + 1) / 3;
    if (d.millisecond < 1000) return d;
    d.millisecond = 0;
    if (++d.second < 60) return d;
    d.second = 0;
    if (++d.minute < 60) return d;
    d.minute = 0;
    if (++d.hour < 24) return d;
    d.hour = 0;
    civilFromDays(daysFromCivil(d.year, d.month, d.day) + 1, d.year, d.month, d.day);
    return d;
}

DateTime numberToDateTime(double days) {
    double whole = std::floor(days);
    int64_t ms = std::llround((days - whole) * 86400000.0);
    int64_t dayCount = int64_t(whole) + ms / 86400000;
    ms %= 86400000;
    DateTime d;
    civilFromDays(daysFromCivil(1900, 1, 1) + dayCount, d.year, d.month, d.day);
    if (d.year < 1753 || d.year > 9999)
        throw SqlError(8115, "Arithmetic overflow error converting expression to data type datetime.");
    d.hour = int(ms / 3600000);
    d.minute = int(ms / 60000 % 60);
    d.second = int(ms / 1000 % 60);
    d.millisecond = int(ms % 1000);
    return d;
}

double dateToNumber(const DateTime& d) {
    double days = double(daysFromCivil(d.year, d.month, d.day) - daysFromCivil(1900, 1, 1));
    return days + (d.hour * 3600000.0 + d.minute * 60000.0 + d.second * 1000.0 + d.millisecond) / 86400000.0;
}

int64_t daysSince1900(const DateTime& d) {
    return daysFromCivil(d.year, d.month, d.day) - daysFromCivil(1900, 1, 1) + (d.hour >= 12 ? 1 : 0);
}

std::string formatDateTime(const DateTime& d, int style) {
    static const char* mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[96];
    int yy = d.year % 100;
    switch (style) {
    case 0:
    case 100: {
        int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
        std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", mon[d.month - 1], d.day, d.year, h12,
                      d.minute, d.hour < 12 ? "AM" : "PM");
        break;
    }
    case 1: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month, d.day, yy); break;
    case 101: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year); break;
    case 2: std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", yy, d.month, d.day); break;
    case 102: std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day); break;
    case 3: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.day, d.month, yy); break;
    case 103: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year); break;
    case 4: std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", d.day, d.month, yy); break;
    case 104: std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year); break;
    case 5: std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.day, d.month, yy); break;
    case 105: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day, d.month, d.year); break;
    case 8:
    case 108: std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", d.hour, d.minute, d.second); break;
    case 10: std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.month, d.day, yy); break;
    case 110: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year); break;
    case 11: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", yy, d.month, d.day); break;
    case 111: std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day); break;
    case 12: std::snprintf(buf, sizeof buf, "%02d%02d%02d", yy, d.month, d.day); break;
    case 112: std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day); break;
    case 20:
    case 120:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                      d.minute, d.second);
        break;
    case 21:
    case 121:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour,
                      d.minute, d.second, d.millisecond);
        break;
    case 126:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour,
                      d.minute, d.second, d.millisecond);
        break;
    default:
        throw SqlError(281, std::to_string(style) +
                                " is not a valid style number when converting from datetime to a character "
                                "string.");
    }
    return buf;
}

void checkIntRange(int64_t v, std::string_view type, std::string_view from) {
    int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (type == "smallint") lo = -32768, hi = 32767;
    else if (type == "tinyint") lo = 0, hi = 255;
    else if (type == "bigint") return;
    if (v < lo || v > hi)
        throw SqlError(8115, "Arithmetic overflow error converting " + std::string(from) + " to data type " +
                                 std::string(type) + ".");
}

int64_t textToInt(std::string_view text, std::string_view type) {
    std::string_view s = trimBlanks(text);
    auto fail = [&] {
        throw SqlError(245, "Conversion failed when converting the varchar value '" + std::string(text) +
                                "' to data type " + std::string(type) + ".");
    };
    if (s.empty()) return 0;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') neg = s[i++] == '-';
    if (i == s.size()) fail();
    int64_t v = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i])) fail();
        if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) overflow = true;
        else v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    try {
        if (overflow) throw SqlError(0, "");
        checkIntRange(v, type, "varchar");
    } catch (const SqlError&) {
        throw SqlError(248, "The conversion of the varchar value '" + std::string(text) + "' overflowed an " +
                                std::string(type) + " column.");
    }
    return v;
}

int64_t doubleToInt(double v, std::string_view type) {
    double t = std::trunc(v);
    if (!(t >= -9.2e18 && t <= 9.2e18))
        throw SqlError(8115, "Arithmetic overflow error converting expression to data type " + std::string(type) + ".");
    int64_t i = int64_t(t);
    checkIntRange(i, type, "expression");
    return i;
}

double textToFloat(std::string_view text) {
    std::string s{trimBlanks(text)};
    if (s.empty()) return 0;
    const char* b = s.c_str();
    char* end = nullptr;
    double v = std::strtod(b, &end);
    bool ok = end == b + s.size() && !s.empty() && (isDigit(s.back()) || s.back() == '.');
    for (char c : s)
        if (!(isDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) ok = false;
    if (!ok || !std::isfinite(v)) throw SqlError(8114, "Error converting data type varchar to float.");
    return v;
}

bool textToBit(std::string_view text) {
    std::string_view s = trimBlanks(text);
    std::string low;
    for (char c : s) low += char(std::tolower(static_cast<unsigned char>(c)));
    if (low == "true") return true;
    if (low == "false") return false;
    try {
        return textToInt(s, "bigint") != 0;
    } catch (const SqlError&) {
        throw SqlError(245, "Conversion failed when converting the varchar value '" + std::string(text) +
                                "' to data type bit.");
    }
}

namespace {

// Splits a plain decimal text into sign, integer digits and fraction digits.
bool splitDecimal(std::string_view s, bool& neg, std::string& ip, std::string& fp) {
    size_t i = 0;
    neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) neg = s[i++] == '-';
    ip.clear();
    fp.clear();
    while (i < s.size() && isDigit(s[i])) ip += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) fp += s[i++];
    }
    return i == s.size() && !(ip.empty() && fp.empty());
}

// Rounds the digits to `digits` places after the point (half away from zero).
void roundDigits(std::string& ip, std::string& fp, int digits, bool truncate) {
    if (digits >= 0) {
        if (fp.size() <= size_t(digits)) return;
        bool up = !truncate && fp[size_t(digits)] >= '5';
        fp.resize(size_t(digits));
        if (!up) return;
        std::string all = ip + fp;
        int k = int(all.size()) - 1;
        while (k >= 0 && all[size_t(k)] == '9') all[size_t(k--)] = '0';
        if (k < 0) all.insert(all.begin(), '1');
        else ++all[size_t(k)];
        ip = all.substr(0, all.size() - fp.size());
        fp = all.substr(all.size() - fp.size());
    } else {
        fp.clear();
        size_t drop = size_t(-digits);
        if (ip.size() < drop) {
            ip = "0";
            return;
        }
        bool up = !truncate && ip[ip.size() - drop] >= '5';
        for (size_t j = ip.size() - drop; j < ip.size(); ++j) ip[j] = '0';
        if (!up) return;
        int k = int(ip.size() - drop) - 1;
        while (k >= 0 && ip[size_t(k)] == '9') ip[size_t(k--)] = '0';
        if (k < 0) ip.insert(ip.begin(), '1');
        else ++ip[size_t(k)];
    }
}

double joinDecimal(bool neg, const std::string& ip, const std::string& fp) {
    std::string t = (neg ? "-" : "") + (ip.empty() ? std::string("0") : ip) + (fp.empty() ? "" : "." + fp);
    return std::strtod(t.c_str(), nullptr);
}

size_t integerDigits(const std::string& ip) {
    size_t k = 0;
    while (k < ip.size() && ip[k] == '0') ++k;
    return ip.size() - k;
}

}  // namespace

std::string formatDouble(double v) {
    if (v == 0) return "0";
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string formatFixed(double v, int scale) {
    bool neg = false;
    std::string ip, fp;
    splitDecimal(formatDouble(v), neg, ip, fp);
    roundDigits(ip, fp, scale, false);
    while (fp.size() < size_t(scale)) fp += '0';
    if (ip.empty()) ip = "0";
    bool zero = integerDigits(ip) == 0 && fp.find_first_not_of('0') == std::string::npos;
    return (neg && !zero ? "-" : "") + ip + (scale > 0 ? "." + fp : "");
}

double roundDecimal(double v, int digits, bool truncate) {
    if (!std::isfinite(v)) return v;
    bool neg = false;
    std::string ip, fp;
    splitDecimal(formatDouble(v), neg, ip, fp);
    roundDigits(ip, fp, digits, truncate);
    return joinDecimal(neg, ip, fp);
}

Decimal toNumeric(const Decimal& v, int precision, int scale, std::string_view from) {
    Decimal d;
    try {
        d = v.rescaled(scale);
    } catch (const SqlError&) {
        Decimal::overflow(from);
    }
    return d.checkPrecision(precision, from);
}

Decimal doubleToNumeric(double v, int precision, int scale, std::string_view from) {
    Decimal d;
    try {
        d = Decimal::fromDouble(v, scale);
    } catch (const SqlError&) {
        Decimal::overflow(from);
    }
    return d.checkPrecision(precision, from);
}

Decimal textToNumeric(std::string_view text, int precision, int scale) {
    std::optional<Decimal> d = Decimal::parse(trimBlanks(text), scale);
    if (!d) throw SqlError(8114, "Error converting data type varchar to numeric.");
    return d->checkPrecision(precision, "varchar");
}

}  // namespace engine::storage
