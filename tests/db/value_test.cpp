#include "db/value.h"

#include <gtest/gtest.h>

using db::Value;

TEST(Value, TextForms) {
    struct Case { Value v; const char* text; };
    const Case cases[] = {
        {Value(), ""},
        {db::Null, ""},
        {Value(42), "42"},
        {Value(18.0), "18"},
        {Value(0.18), "0.18"},
        {Value(-1234.5), "-1234.5"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(true), "True"},
        {Value(engine::Decimal::fromRaw(1250, 2)), "12.5"},       // as the double's text: windows show the same
        {Value(engine::Decimal::fromRaw(-5, 2)), "-0.05"},
        {Value(" x "), " x "},
        {Value(QDate(2026, 11, 1)), "01/11/2026"},
        {Value(QDateTime(QDate(2026, 11, 1), QTime(10, 5, 0))), "01/11/2026 10:05:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text)) << c.text;
}

TEST(Value, NumbersFromText) {
    bool ok = false;
    EXPECT_DOUBLE_EQ(Value(" 12.50 ").toDouble(&ok), 12.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Value("0260000015").toInt(&ok), 260000015);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Value("abc").toDouble(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Value("1,5").toDouble(&ok), 0);  // no thousands or decimal commas
    EXPECT_FALSE(ok);
    EXPECT_EQ(db::Null.toDouble(), 0);
}

TEST(Value, AmountsAsExactDecimals) {
    struct Case { Value v; const char* exact; bool ok; };
    const Case cases[] = {
        {Value(engine::Decimal::fromRaw(123456789012345678, 4)), "12345678901234.5678", true},
        {Value(" 12.50 "), "12.50", true},
        {Value(42), "42", true},
        {Value(0.1 + 0.2), "0.30000000000000004", true},   // a double by its shortest text
        {db::Null, "0", true},
        {Value("1,5"), "0", false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(c.v.toDecimal(&ok).toString(), c.exact) << c.exact;
        EXPECT_EQ(ok, c.ok) << c.exact;
    }
    // decimals order exactly among themselves and against whole numbers
    EXPECT_LT(Value::compare(Value(engine::Decimal::fromRaw(999999999999999999, 2)),
                             Value(engine::Decimal::fromRaw(1000000000000000000, 2))), 0);
    EXPECT_EQ(Value::compare(Value(engine::Decimal::fromRaw(1000, 2)), Value(10)), 0);
    EXPECT_EQ(Value(engine::Decimal::fromRaw(-250, 2)).toInt(), -3);   // half away from zero
}

TEST(Value, DatesFromText) {
    const QDateTime d(QDate(2026, 11, 1), QTime(0, 0));
    for (const char* t : {"20261101", "2026-11-01", "2026.11.01", "2026/11/01", "01/11/2026"})
        EXPECT_EQ(db::parseDateText(t), d) << t;
    EXPECT_EQ(db::parseDateText("2026/11/01 10:00:00"), QDateTime(QDate(2026, 11, 1), QTime(10, 0)));
    bool ok = true;
    db::parseDateText("20261301", &ok);
    EXPECT_FALSE(ok);
}

TEST(Value, CompareOrdersNullNumbersAndTexts) {
    EXPECT_LT(Value::compare(db::Null, Value(0)), 0);
    EXPECT_EQ(Value::compare(Value("ABC  "), Value("abc")), 0);
    EXPECT_LT(Value::compare(Value(9), Value(10.5)), 0);
    EXPECT_EQ(Value::compare(Value("10"), Value(10)), 0);
    EXPECT_GT(Value::compare(Value("b"), Value("A")), 0);
}

TEST(Value, VariantRoundTripKeepsNullAndEmptyApart) {
    EXPECT_TRUE(Value::fromVariant(QVariant()).isEmpty());
    EXPECT_TRUE(Value::fromVariant(QVariant::fromValue(nullptr)).isNull());
    EXPECT_TRUE(Value::fromVariant(db::Null.toVariant()).isNull());
    EXPECT_EQ(Value::fromVariant(QVariant(7)).kind(), Value::Kind::Int);
    EXPECT_EQ(Value::fromVariant(QVariant(QStringLiteral("x"))).toString(), "x");
}
