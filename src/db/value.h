#pragma once
// A typed value as the client sees it: Empty (never assigned), Null, whole
// number, double, text, date, Boolean or exact decimal (numeric, money). Field values, parameter values and
// template values are all of this type.
#include "values/decimal.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <concepts>
#include <cstddef>
#include <variant>

namespace engine {
class Value;
}

namespace db {

class Value {
public:
    enum class Kind { Empty, Null, Int, Double, Text, Date, Bool, Decimal };

    Value() = default;
    Value(std::nullptr_t) : v_(NullTag{}) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T v) : v_(qint64(v)) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QString& v) : v_(v) {}
    Value(QString&& v) : v_(std::move(v)) {}
    Value(const QDateTime& v) : v_(v) {}
    Value(const QDate& v) : v_(v.startOfDay()) {}
    Value(engine::Decimal v) : v_(v) {}

    // From a QVariant: invalid -> Empty, a null pointer -> Null.
    static Value fromVariant(const QVariant& v);
    // To and from the engine's value (text travels as UTF-8).
    static Value fromEngine(const engine::Value& v);
    engine::Value toEngine() const;

    Kind kind() const { return Kind(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNullOrEmpty() const { return kind() <= Kind::Null; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Double || kind() == Kind::Decimal; }
    // The exact decimal, when this value is one.
    const engine::Decimal* decimal() const { return std::get_if<engine::Decimal>(&v_); }

    // The text form: numbers with "." and no needless zeros (a decimal's
    // exact digits: decimal()->toString() keeps its scale), dates as
    // dd/MM/yyyy (with HH:mm:ss when the time is not midnight), Booleans as
    // True/False; Empty and Null give "".
    QString toString() const;
    // Numbers: Null/Empty give 0; text is read in invariant form (trimmed);
    // text that is not a number gives 0 and sets *ok to false.
    double toDouble(bool* ok = nullptr) const;
    qint64 toInt(bool* ok = nullptr) const;  // rounds doubles half away from zero
    // The exact decimal of an amount: decimals as they are, whole numbers,
    // doubles by their shortest text, text read exactly; Null/Empty give 0.
    engine::Decimal toDecimal(bool* ok = nullptr) const;
    bool toBool() const;                     // non-zero numbers, "True", "1", "-1"
    QDateTime toDateTime(bool* ok = nullptr) const;
    QVariant toVariant() const;              // Null -> QVariant of nullptr type

    // Order used by sorting and filtering: Null/Empty first, then numbers
    // (Booleans count as numbers), dates, texts (case-insensitive, trailing
    // blanks ignored). Text against a number compares numerically when the
    // text is a number.
    static int compare(const Value& a, const Value& b);
    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    struct EmptyTag {
        friend bool operator==(EmptyTag, EmptyTag) { return true; }
    };
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    std::variant<EmptyTag, NullTag, qint64, double, QString, QDateTime, bool, engine::Decimal> v_;
};

// The Null value, as in `LlenarPlantilla(t, {db::Null, 5})`.
inline const Value Null{nullptr};

// Reads a date from text: yyyyMMdd, yyyy-MM-dd, yyyy/MM/dd, yyyy.MM.dd or
// dd/MM/yyyy, each optionally followed by HH:mm[:ss[.zzz]].
QDateTime parseDateText(const QString& text, bool* ok = nullptr);

}  // namespace db

// A decimal in a QVariant (grids, lookups); it converts to QString (exact
// digits) and double as other numbers do.
Q_DECLARE_METATYPE(engine::Decimal)
