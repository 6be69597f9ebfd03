#pragma once
// datetime with SQL Server's rules: reading and writing it as text (the
// CONVERT styles), its parts (DATEPART, DATENAME) and its calendar.
#include "value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The ISO storage form "YYYY-MM-DD[ HH:MM:SS[.mmm]]" (also with 'T').
bool parseIsoDateTime(std::string_view text, DateTime& out);
// Text to datetime as CONVERT(datetime, text [, style]) does; style 0 = none.
// The style says in which order the numbers of a date come (103: day first).
// Errors 241 (bad text), 242 (out of range), 281 (a style that is none).
DateTime textToDateTime(std::string_view text, int style = 0);
// A datetime as smalldatetime: to the nearest minute (30 seconds round up),
// between 1900-01-01 and 2079-06-06 23:59. Out of that range: 242 when the
// value came from text (`fromText`), 8115 otherwise.
DateTime toSmallDateTime(DateTime d, bool fromText);
// CONVERT(varchar, d, style); style 0 gives "Nov  1 2026 12:00AM". Error 281.
std::string formatDateTime(const DateTime& d, int style);
// A style CONVERT knows between datetime and text.
bool isDateStyle(int style);
// The styles as rows, for the PostgreSQL twin of these functions: a style's
// number, whether it is the four-digit-year number of its row, its form (the
// {fields} formatDateTime writes) and the order it reads a date in.
struct DateStyleRow {
    int number;
    bool century;
    std::string_view form;
    std::string_view order;  // "MDY", "DMY" or "YMD"
};
std::vector<DateStyleRow> dateStyleRows();

// Milliseconds rounded as datetime keeps them: to 1/300 s (.000, .003, .007),
// .999 carrying into the next second.
DateTime roundToDatetimeTicks(DateTime d);
// Days (with fraction for the time) since 1900-01-01, as CAST(n AS datetime).
DateTime numberToDateTime(double days);
// CAST(d AS int): whole days since 1900-01-01, from noon rounding up.
int64_t daysSince1900(const DateTime& d);
double dateToNumber(const DateTime& d);  // days with fraction
bool validDate(int y, int m, int d);
int64_t daysFromCivil(int y, int m, int d);
void civilFromDays(int64_t z, int& y, int& m, int& d);

// The parts DATEPART, DATEADD, DATEDIFF and DATENAME take.
enum class DatePart { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };
// A part by its name or abbreviation ("dd", "Month"); none when unknown.
std::optional<DatePart> datePartNamed(std::string_view name);
// The full name of a part in lower case ("day").
const char* datePartName(DatePart p);
// DATEPART(p, d); weeks and weekdays count from Sunday.
int64_t datePartOf(const DateTime& d, DatePart p);
// DATEADD(p, n, d): 517 past year 9999.
DateTime dateAdd(DatePart p, int64_t n, DateTime d);
// DATEDIFF(p, a, b): the part boundaries crossed from a to b; 535 past int.
int64_t dateDiff(DatePart p, const DateTime& a, const DateTime& b);
// DATENAME(p, d): month and weekday by their English names, the rest as digits.
std::string dateNameOf(const DateTime& d, DatePart p);

}  // namespace engine
