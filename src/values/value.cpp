// Values that cross the engine boundary and their conversions.
#include "value.h"

#include "convert.h"
#include "datetime.h"

#include <cstdio>

namespace engine {

Family familyOf(const SqlType& t) {
    const std::string& b = t.base;
    if (b == "char" || b == "varchar" || b == "nchar" || b == "nvarchar" || b == "text" || b == "ntext")
        return Family::Text;
    if (b == "int" || b == "smallint" || b == "tinyint" || b == "bigint") return Family::Int;
    if (b == "bit") return Family::Bit;
    if (b == "numeric" || b == "decimal" || b == "money" || b == "smallmoney") return Family::Numeric;
    if (b == "float" || b == "real") return Family::Float;
    if (b == "datetime" || b == "smalldatetime" || b == "date") return Family::Date;
    if (b == "null") return Family::Null;
    return Family::Unknown;
}


std::string DateTime::iso() const {
    char buf[80];
    if (millisecond)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour,
                      minute, second, millisecond);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                      second);
    return buf;
}

bool DateTime::parse(std::string_view text, DateTime& out) {
    return parseIsoDateTime(text, out);
}

int64_t Value::asInt() const {
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Int: return std::get<int64_t>(v_);
    case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Float: return doubleToInt(std::get<double>(v_), "int");
    case Kind::Text: return textToInt(std::get<std::string>(v_), "int");
    case Kind::Date: return daysSince1900(std::get<DateTime>(v_));
    case Kind::Decimal: return std::get<Decimal>(v_).truncated();
    }
    return 0;
}

double Value::asDouble() const {
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Int: return double(std::get<int64_t>(v_));
    case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Kind::Float: return std::get<double>(v_);
    case Kind::Text: return textToFloat(std::get<std::string>(v_));
    case Kind::Date: return double(daysSince1900(std::get<DateTime>(v_)));
    case Kind::Decimal: return std::get<Decimal>(v_).toDouble();
    }
    return 0;
}

std::string Value::asText() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Int: return std::to_string(std::get<int64_t>(v_));
    case Kind::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Kind::Float: return formatDouble(std::get<double>(v_));
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Date: return std::get<DateTime>(v_).iso();
    case Kind::Decimal: return std::get<Decimal>(v_).toString();
    }
    return {};
}

bool Value::asBool() const {
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Int: return std::get<int64_t>(v_) != 0;
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::Float: return std::get<double>(v_) != 0;
    case Kind::Text: return textToBit(std::get<std::string>(v_));
    case Kind::Date: throw SqlError(206, "Operand type clash: datetime is incompatible with bit");
    case Kind::Decimal: return std::get<Decimal>(v_).sign() != 0;
    }
    return false;
}

}  // namespace engine
