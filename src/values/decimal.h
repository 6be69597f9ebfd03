#pragma once
// An exact decimal number: a 64-bit integer scaled by 10^scale, as numeric,
// decimal and money values are held and stored. Arithmetic works in 128 bits
// and rounds half away from zero where digits are dropped; a result that does
// not fit raises error 8115.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Decimal {
public:
    // 10^18 is the largest power of ten a 64-bit integer holds.
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // raw * 10^-scale
    static constexpr Decimal fromRaw(int64_t raw, int scale) {
        Decimal d;
        d.raw_ = raw;
        d.scale_ = scale;
        return d;
    }
    // A whole number at the given scale; 8115 when it does not fit.
    static Decimal fromInt(int64_t v, int scale = 0);
    // "[+|-]digits[.digits]" with blanks around it, read exactly; the scale is
    // the number of decimals written. Nothing for any other text; 8115 when
    // the digits do not fit in 64 bits.
    static std::optional<Decimal> parse(std::string_view text);
    // The same text rounded (half away from zero) to `scale` decimals.
    static std::optional<Decimal> parse(std::string_view text, int scale);
    // A double taken as its shortest decimal text, rounded to `scale`.
    static Decimal fromDouble(double v, int scale);

    int64_t raw() const { return raw_; }
    int scale() const { return scale_; }
    int sign() const { return raw_ < 0 ? -1 : raw_ > 0; }

    // The same value at another scale: more decimals are exact; fewer round
    // half away from zero (or truncate). 8115 when it does not fit.
    Decimal rescaled(int scale, bool truncate = false) const;
    // Digits left of the point (0 for values below 1).
    int integerDigits() const;
    // 8115 ("... converting <from> to data type numeric.") when the value
    // needs more than precision - scale digits left of the point.
    const Decimal& checkPrecision(int precision, std::string_view from = "expression") const;

    std::string toString() const;   // exactly scale() decimals: "12.50", "-0.05"
    double toDouble() const;
    int64_t truncated() const;      // the whole part, toward zero

    Decimal operator-() const;
    // Addition and subtraction at the larger of the two scales.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    // The product at `scale` (default: the sum of the scales), rounded.
    static Decimal multiply(const Decimal& a, const Decimal& b, int scale = -1);
    // The quotient at `scale`, truncated toward zero as SQL Server divides
    // decimals. 8134 when b is zero.
    static Decimal divide(const Decimal& a, const Decimal& b, int scale);
    // The remainder of a / b at the larger scale, with the sign of a.
    static Decimal modulo(const Decimal& a, const Decimal& b);
    // ROUND(v, digits [, truncate]): the scale stays; digits < 0 rounds left of
    // the point.
    Decimal round(int digits, bool truncate = false) const;
    Decimal floor() const;     // scale 0
    Decimal ceiling() const;   // scale 0

    // By value, whatever the scales: 1.5 == 1.50.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    [[noreturn]] static void overflow(std::string_view from = "expression");

private:
    int64_t raw_ = 0;
    int scale_ = 0;
};

}  // namespace engine
