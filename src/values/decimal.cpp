// Exact decimal arithmetic on scaled 64-bit integers, 128-bit in between.
#include "decimal.h"

#include "value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

__extension__ typedef __int128 i128;

constexpr int kMaxDigits128 = 38;

i128 pow10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

i128 abs128(i128 v) { return v < 0 ? -v : v; }

int64_t fit(i128 v, std::string_view from = "expression") {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        Decimal::overflow(from);
    return int64_t(v);
}

// v / 10^k rounded half away from zero (or truncated toward zero).
i128 dropDigits(i128 v, int k, bool truncate) {
    if (k <= 0) return v;
    if (k > kMaxDigits128) return 0;
    i128 d = pow10(k);
    i128 q = v / d, r = v % d;
    if (!truncate && 2 * abs128(r) >= d) q += v < 0 ? -1 : 1;
    return q;
}

// v * 10^k, 8115 past 128 bits.
i128 addDigits(i128 v, int k) {
    for (int i = 0; i < k; ++i) {
        if (abs128(v) > (std::numeric_limits<i128>::max() / 10)) Decimal::overflow();
        v *= 10;
    }
    return v;
}

std::string digitsOf(i128 v) {
    std::string s;
    bool neg = v < 0;
    v = abs128(v);
    do {
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v);
    return neg ? "-" + s : s;
}

}  // namespace

void Decimal::overflow(std::string_view from) {
    throw SqlError(8115, "Arithmetic overflow error converting " + std::string(from) + " to data type numeric.");
}

Decimal Decimal::fromInt(int64_t v, int scale) { return fromRaw(fit(addDigits(v, scale)), scale); }

namespace {

// Reads the digits of "[+|-]digits[.digits]" into v * 10^-scale. Decimals
// past 38 are dropped: only the first dropped digit decides a rounding.
bool read128(std::string_view s, i128& v, int& scale) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    v = 0;
    scale = 0;
    int digits = 0;
    bool point = false, any = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        any = true;
        if (v != 0 || c != '0') ++digits;
        if (digits > kMaxDigits128) {
            if (!point) Decimal::overflow("varchar");
            continue;
        }
        if (point) ++scale;
        v = v * 10 + (c - '0');
    }
    if (neg) v = -v;
    return any;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view s) {
    i128 v;
    int scale;
    if (!read128(s, v, scale)) return std::nullopt;
    // decimals beyond what 64 bits hold are rounded away
    if (scale > kMaxScale) {
        v = dropDigits(v, scale - kMaxScale, false);
        scale = kMaxScale;
    }
    return fromRaw(fit(v, "varchar"), scale);
}

std::optional<Decimal> Decimal::parse(std::string_view s, int scale) {
    i128 v;
    int written;
    if (!read128(s, v, written)) return std::nullopt;
    v = written > scale ? dropDigits(v, written - scale, false) : addDigits(v, scale - written);
    return fromRaw(fit(v, "varchar"), scale);
}

Decimal Decimal::fromDouble(double v, int scale) {
    if (!std::isfinite(v)) overflow("float");
    if (v == 0) return fromRaw(0, scale);
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string_view text(buf, size_t(r.ptr - buf));
    // 1e300 has more whole digits than any decimal holds
    size_t whole = text.find('.');
    if ((whole == std::string_view::npos ? text.size() : whole) > size_t(kMaxDigits128)) overflow("float");
    try {
        std::optional<Decimal> d = parse(text, scale);
        return d ? *d : fromRaw(0, scale);
    } catch (const SqlError&) {
        overflow("float");
    }
}

Decimal Decimal::rescaled(int scale, bool truncate) const {
    if (scale == scale_) return *this;
    if (scale > scale_) return fromRaw(fit(addDigits(raw_, scale - scale_)), scale);
    return fromRaw(int64_t(dropDigits(raw_, scale_ - scale, truncate)), scale);
}

int Decimal::integerDigits() const {
    i128 whole = abs128(i128(raw_) / pow10(scale_));
    int n = 0;
    while (whole) {
        whole /= 10;
        ++n;
    }
    return n;
}

const Decimal& Decimal::checkPrecision(int precision, std::string_view from) const {
    if (integerDigits() > precision - scale_) overflow(from);
    return *this;
}

std::string Decimal::toString() const {
    std::string digits = digitsOf(abs128(raw_));
    if (scale_ > 0) {
        if (digits.size() <= size_t(scale_)) digits.insert(0, size_t(scale_) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(scale_), ".");
    }
    return raw_ < 0 ? "-" + digits : digits;
}

double Decimal::toDouble() const {
    constexpr int64_t exact = int64_t(1) << 53;
    if (raw_ > -exact && raw_ < exact && scale_ <= 22) return double(raw_) / double(pow10(scale_));
    return std::strtod(toString().c_str(), nullptr);
}

int64_t Decimal::truncated() const { return int64_t(i128(raw_) / pow10(scale_)); }

Decimal Decimal::operator-() const { return fromRaw(fit(-i128(raw_)), scale_); }

Decimal operator+(const Decimal& a, const Decimal& b) {
    int s = std::max(a.scale_, b.scale_);
    return Decimal::fromRaw(fit(addDigits(a.raw_, s - a.scale_) + addDigits(b.raw_, s - b.scale_)), s);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    int s = std::max(a.scale_, b.scale_);
    return Decimal::fromRaw(fit(addDigits(a.raw_, s - a.scale_) - addDigits(b.raw_, s - b.scale_)), s);
}

Decimal Decimal::multiply(const Decimal& a, const Decimal& b, int scale) {
    int natural = a.scale_ + b.scale_;
    if (scale < 0) scale = natural;
    i128 p = i128(a.raw_) * i128(b.raw_);   // |p| < 2^126
    p = scale >= natural ? addDigits(p, scale - natural) : dropDigits(p, natural - scale, false);
    return fromRaw(fit(p), scale);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
    if (b.raw_ == 0) throw SqlError(8134, "Divide by zero error encountered.");
    // a/b = (ra / rb) * 10^(sb - sa); at `scale`: ra * 10^(scale + sb - sa) / rb
    int shift = scale + b.scale_ - a.scale_;
    i128 num = a.raw_, den = b.raw_;
    if (shift < 0) den = addDigits(den, -shift), shift = 0;
    // long division, one decimal digit at a time, so the numerator never
    // needs more than 128 bits
    i128 q = num / den, r = num % den;
    for (int i = 0; i < shift; ++i) {
        r *= 10;
        q = q * 10 + r / den;
        r %= den;
        if (abs128(q) > std::numeric_limits<int64_t>::max()) overflow();
    }
    return fromRaw(fit(q), scale);
}

Decimal Decimal::modulo(const Decimal& a, const Decimal& b) {
    if (b.raw_ == 0) throw SqlError(8134, "Divide by zero error encountered.");
    int s = std::max(a.scale_, b.scale_);
    i128 x = addDigits(a.raw_, s - a.scale_), y = addDigits(b.raw_, s - b.scale_);
    return fromRaw(fit(x % y), s);
}

Decimal Decimal::round(int digits, bool truncate) const {
    int drop = scale_ - digits;
    if (drop <= 0) return *this;
    return fromRaw(fit(addDigits(dropDigits(raw_, drop, truncate), drop)), scale_);
}

Decimal Decimal::floor() const {
    i128 d = pow10(scale_);
    i128 q = i128(raw_) / d;
    if (i128(raw_) % d < 0) --q;
    return fromRaw(int64_t(q), 0);
}

Decimal Decimal::ceiling() const {
    i128 d = pow10(scale_);
    i128 q = i128(raw_) / d;
    if (i128(raw_) % d > 0) ++q;
    return fromRaw(int64_t(q), 0);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.raw_ <=> b.raw_;
    int s = std::max(a.scale_, b.scale_);
    // scaled up in 128 bits: both fit, being at most 10^18 times a 64-bit value
    i128 x = i128(a.raw_) * pow10(s - a.scale_), y = i128(b.raw_) * pow10(s - b.scale_);
    return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace engine
