#pragma once
// Values, column types and errors that cross the engine's public boundary.
#include "decimal.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A T-SQL declared type: base name in lower case ("char", "varchar", "int",
// "numeric", "datetime", "bit", ...), with length for text and
// precision/scale for numeric. length -1 means (max).
struct SqlType {
    std::string base;
    int length = 0;
    int precision = 0;
    int scale = 0;
};

// The family of a type: how values of it are held, compared and converted.
// The one place that sorts type names into families.
enum class Family { Text, Int, Bit, Numeric, Float, Date, Null, Unknown };
Family familyOf(const SqlType& t);

// A date-time as SQL Server's datetime holds it, kept as its parts.
struct DateTime {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::string iso() const;   // "YYYY-MM-DD HH:MM:SS" (".mmm" when milliseconds)
    static bool parse(std::string_view text, DateTime& out);  // the ISO storage form
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// One value: Null, integer, float, text, date, bit or exact decimal
// (numeric, decimal, money).
class Value {
public:
    enum class Kind { Null, Int, Float, Text, Date, Bool, Decimal };
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(int64_t(v)) {}
    Value(int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(DateTime v) : v_(v) {}
    Value(Decimal v) : v_(v) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    int64_t asInt() const;          // converts where SQL Server would
    double asDouble() const;
    std::string asText() const;     // Null gives ""
    bool asBool() const;
    const DateTime* date() const { return std::get_if<DateTime>(&v_); }
    const Decimal* decimal() const { return std::get_if<Decimal>(&v_); }
    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, int64_t, double, std::string, DateTime, bool, Decimal> v_;
};

// A server error as SQL Server reports it: number, severity, state, the
// procedure it came from (if any) and the message text.
class SqlError : public std::runtime_error {
public:
    SqlError(int number, std::string message, int severity = 16, int state = 1)
        : std::runtime_error(message), number_(number), severity_(severity), state_(state) {}
    int number() const { return number_; }
    int severity() const { return severity_; }
    int state() const { return state_; }
    std::string procedure;
    int line = 1;

private:
    int number_, severity_, state_;
};

struct Column {
    std::string name;
    SqlType type;
};

struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
};

// What one batch or procedure call gave back.
struct BatchResult {
    std::vector<ResultSet> resultSets;
    int64_t rowsAffected = -1;           // of the last data-changing statement, -1 when none
    std::vector<std::string> messages;   // PRINT and informational messages
    std::vector<Value> outputs;          // procedure call: one per parameter, output ones filled
    int returnValue = 0;
};

}  // namespace engine
