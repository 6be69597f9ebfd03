// The exact decimal: reading, rounding half away from zero, arithmetic at
// SQL Server's scales, comparisons across scales, and the overflow error.
#include "values/decimal.h"
#include "values/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using engine::Decimal;
using engine::SqlError;

namespace {

Decimal dec(const char* text) {
    std::optional<Decimal> d = Decimal::parse(text);
    if (!d) throw std::runtime_error(std::string("not a decimal: ") + text);
    return *d;
}

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const SqlError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(Decimal, ReadsAndRoundsHalfAwayFromZero) {
    struct Case {
        const char* text;
        int scale;
        const char* want;
    } cases[] = {
        {"12345678901234.5678", 4, "12345678901234.5678"},
        {"99999999999999.99", 2, "99999999999999.99"},
        {" -0.125 ", 2, "-0.13"},
        {"2.675", 2, "2.68"},
        {"2.674999", 2, "2.67"},
        {".5", 0, "1"},
        {"-.5", 0, "-1"},
        {"7", 3, "7.000"},
        {"0.4999999999999999999999", 0, "0"},
        {"+0.0001", 2, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decimal::parse(c.text, c.scale)->toString(), c.want) << c.text;
    EXPECT_FALSE(Decimal::parse("1e3"));
    EXPECT_FALSE(Decimal::parse("12a"));
    EXPECT_FALSE(Decimal::parse("."));
    EXPECT_EQ(dec("12.50").scale(), 2);
    EXPECT_EQ(Decimal::fromDouble(1.005, 2).toString(), "1.01");   // the shortest text of the double
    EXPECT_EQ(dec("-12.34").toDouble(), -12.34);
}

TEST(Decimal, ArithmeticAtSqlServerScales) {
    EXPECT_EQ((dec("1.25") + dec("-0.5")).toString(), "0.75");
    EXPECT_EQ((dec("0.1") - dec("0.30")).toString(), "-0.20");
    EXPECT_EQ(Decimal::multiply(dec("1.25"), dec("-0.5")).toString(), "-0.625");
    EXPECT_EQ(Decimal::multiply(dec("1.25"), dec("-0.5"), 2).toString(), "-0.63");
    EXPECT_EQ(Decimal::divide(dec("2.0"), dec("3"), 6).toString(), "0.666666");     // cut, not rounded
    EXPECT_EQ(Decimal::divide(dec("-2.0"), dec("3"), 6).toString(), "-0.666666");
    EXPECT_EQ(Decimal::divide(dec("12.34"), dec("12.3400"), 15).toString(), "1.000000000000000");
    EXPECT_EQ(Decimal::modulo(dec("7.5"), dec("2")).toString(), "1.5");
    EXPECT_EQ(dec("123.456").round(1).toString(), "123.500");
    EXPECT_EQ(dec("-123.456").round(-2).toString(), "-100.000");
    EXPECT_EQ(dec("123.456").round(1, true).toString(), "123.400");
    EXPECT_EQ(dec("-1.5").floor().toString(), "-2");
    EXPECT_EQ(dec("-1.5").ceiling().toString(), "-1");
    EXPECT_EQ(dec("-15.9").truncated(), -15);
    // a thousand additions of a value that double cannot hold exactly
    Decimal sum = Decimal::fromRaw(0, 6);
    for (int i = 0; i < 1000; ++i) sum = sum + dec("1234567890.123457");
    EXPECT_EQ(sum.toString(), "1234567890123.457000");
}

TEST(Decimal, ComparesByValueAcrossScales) {
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_LT(dec("-5.00"), dec("-4.9999"));
    EXPECT_GT(dec("12.345"), dec("12.34"));
    EXPECT_EQ(engine::Value(dec("2.50")).asText(), "2.50");
}

TEST(Decimal, OverflowAndDivisionByZeroAreSqlServerErrors) {
    EXPECT_EQ(errorOf([] { Decimal::fromInt(INT64_MAX, 1); }), 8115);
    EXPECT_EQ(errorOf([] { Decimal::parse("99999999999999999999"); }), 8115);
    EXPECT_EQ(errorOf([] { Decimal::multiply(dec("9223372036854775807"), dec("2")); }), 8115);
    EXPECT_EQ(errorOf([] { dec("999.995").rescaled(2).checkPrecision(5); }), 8115);
    EXPECT_EQ(errorOf([] { Decimal::divide(dec("1"), dec("0.00"), 6); }), 8134);
    EXPECT_EQ(errorOf([] { dec("999.99").checkPrecision(5); }), 0);
    try {
        Decimal::overflow("varchar");
    } catch (const SqlError& e) {
        EXPECT_STREQ(e.what(), "Arithmetic overflow error converting varchar to data type numeric.");
    }
}
