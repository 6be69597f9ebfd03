// Conversions with SQL Server's rules and error texts.
#include "convert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return trimRightBlanks(s);
}

std::string_view trimRightBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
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

}  // namespace engine
