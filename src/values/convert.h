#pragma once
// Conversions between texts, numbers and dates with SQL Server's rules and
// error texts. Shared by Value, the SQLite functions and argument binding.
#include "value.h"

#include <string>
#include <string_view>

namespace engine {

// Blanks (spaces) removed at the ends.
std::string_view trimBlanks(std::string_view s);
std::string_view trimRightBlanks(std::string_view s);

// Integer types: "int", "smallint", "tinyint", "bigint".
void checkIntRange(int64_t v, std::string_view type, std::string_view from);
int64_t textToInt(std::string_view text, std::string_view type);   // 245, 248
int64_t doubleToInt(double v, std::string_view type);               // 8115, truncates
double textToFloat(std::string_view text);                          // 8114
bool textToBit(std::string_view text);                              // 245

// Decimal rounding done on the decimal digits, not on binary floating point:
// 12.345 rounds to 12.35. digits < 0 rounds left of the point.
double roundDecimal(double v, int digits, bool truncate = false);
// A value written to numeric(p,s): rounded half away from zero to s, 8115
// ("... converting <from> to data type numeric.") when it needs more than
// p-s integer digits.
Decimal toNumeric(const Decimal& v, int precision, int scale, std::string_view from);
Decimal doubleToNumeric(double v, int precision, int scale, std::string_view from);
Decimal textToNumeric(std::string_view text, int precision, int scale);   // 8114, 8115

// Shortest text that reads back as the same double, never in exponent form.
std::string formatDouble(double v);
// A numeric value printed with exactly `scale` decimals ("12.50").
std::string formatFixed(double v, int scale);

}  // namespace engine
