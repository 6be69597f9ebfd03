// datetime as SQL Server reads, writes and takes it apart.
#include "datetime.h"

#include "convert.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to maxDigits digits at pos; returns -1 when there is none.
int readNumber(std::string_view s, size_t& pos, size_t maxDigits, size_t* count = nullptr) {
    size_t start = pos;
    int v = 0;
    while (pos < s.size() && isDigit(s[pos]) && pos - start < maxDigits) v = v * 10 + (s[pos++] - '0');
    if (count) *count = pos - start;
    return pos == start ? -1 : v;
}

[[noreturn]] void badDate() {
    throw SqlError(241, "Conversion failed when converting date and/or time from character string.");
}
[[noreturn]] void dateOutOfRange() {
    throw SqlError(242, "The conversion of a varchar data type to a datetime data type resulted in an "
                        "out-of-range value.");
}

// "hh:mm[:ss[.fff]][ AM|PM]" starting at pos, to the end of the text.
bool parseTime(std::string_view s, size_t pos, DateTime& out) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos == s.size()) return true;
    int h = readNumber(s, pos, 2);
    if (h < 0) return false;
    int mi = 0, sec = 0, ms = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        mi = readNumber(s, pos, 2);
        if (mi < 0) return false;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            sec = readNumber(s, pos, 2);
            if (sec < 0) return false;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ':')) {
                ++pos;
                size_t n = 0;
                int f = readNumber(s, pos, 3, &n);
                if (f < 0) return false;
                while (n++ < 3) f *= 10;
                ms = f;
                while (pos < s.size() && isDigit(s[pos])) ++pos;  // beyond milliseconds
            }
        }
    } else if (pos >= s.size() || (s[pos] != ' ' && s[pos] != 'A' && s[pos] != 'a' && s[pos] != 'P' &&
                                   s[pos] != 'p')) {
        return false;
    }
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos + 2 <= s.size()) {
        std::string ampm{s.substr(pos, 2)};
        for (auto& c : ampm) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (ampm == "AM" || ampm == "PM") {
            if (h < 1 || h > 12) dateOutOfRange();
            if (ampm == "AM" && h == 12) h = 0;
            if (ampm == "PM" && h != 12) h += 12;
            pos += 2;
        }
    }
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos != s.size()) return false;
    if (h > 23 || mi > 59 || sec > 59) dateOutOfRange();
    out.hour = h;
    out.minute = mi;
    out.second = sec;
    out.millisecond = ms;
    return true;
}

int twoDigitYear(int y, size_t digits) { return digits <= 2 ? (y < 50 ? 2000 + y : 1900 + y) : y; }


const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The order in which a style writes the numbers of a date, and so reads them.
enum class Order { MDY, DMY, YMD };

// One CONVERT style between datetime and text: its number without the
// century (two-digit year) and with it (-1 when there is none), how it writes
// a date and in which order it reads one. In form, {Y} is the year in two
// digits under the first number and in four under the second; the other
// fields are fixed: {YYYY} {MM} {DD} {MON} (Nov), {HH} (00-23), {MI}, {SS},
// {MS} (milliseconds), {.MS} (".mmm", left out when it is .000), {_D} and
// {_H} (day and 12-hour hour, blank-padded to two), {AM} (AM or PM).
struct DateStyle {
    int noCentury, century;
    const char* form;
    Order order;
};

const DateStyle dateStyles[] = {
    {0, 100, "{MON} {_D} {YYYY} {_H}:{MI}{AM}", Order::MDY},
    {1, 101, "{MM}/{DD}/{Y}", Order::MDY},
    {2, 102, "{Y}.{MM}.{DD}", Order::YMD},
    {3, 103, "{DD}/{MM}/{Y}", Order::DMY},
    {4, 104, "{DD}.{MM}.{Y}", Order::DMY},
    {5, 105, "{DD}-{MM}-{Y}", Order::DMY},
    {6, 106, "{DD} {MON} {Y}", Order::DMY},
    {7, 107, "{MON} {DD}, {Y}", Order::MDY},
    {8, 108, "{HH}:{MI}:{SS}", Order::MDY},
    {24, -1, "{HH}:{MI}:{SS}", Order::MDY},
    {9, 109, "{MON} {_D} {YYYY} {_H}:{MI}:{SS}:{MS}{AM}", Order::MDY},
    {10, 110, "{MM}-{DD}-{Y}", Order::MDY},
    {11, 111, "{Y}/{MM}/{DD}", Order::YMD},
    {12, 112, "{Y}{MM}{DD}", Order::YMD},
    {13, 113, "{DD} {MON} {YYYY} {HH}:{MI}:{SS}:{MS}", Order::DMY},
    {14, 114, "{HH}:{MI}:{SS}:{MS}", Order::MDY},
    {20, 120, "{YYYY}-{MM}-{DD} {HH}:{MI}:{SS}", Order::YMD},
    {21, 121, "{YYYY}-{MM}-{DD} {HH}:{MI}:{SS}.{MS}", Order::YMD},
    {25, -1, "{YYYY}-{MM}-{DD} {HH}:{MI}:{SS}.{MS}", Order::YMD},
    {22, -1, "{MM}/{DD}/{Y} {_H}:{MI}:{SS} {AM}", Order::MDY},
    {23, -1, "{YYYY}-{MM}-{DD}", Order::YMD},
    {-1, 126, "{YYYY}-{MM}-{DD}T{HH}:{MI}:{SS}{.MS}", Order::YMD},
    {-1, 127, "{YYYY}-{MM}-{DD}T{HH}:{MI}:{SS}{.MS}Z", Order::YMD},
};

// The row of a style and whether the number is its four-digit-year one.
const DateStyle* findStyle(int style, bool* century = nullptr) {
    for (const DateStyle& s : dateStyles)
        if (s.noCentury == style || s.century == style) {
            if (century) *century = s.century == style;
            return &s;
        }
    return nullptr;
}

std::string pad(int v, int width, char fill = '0') {
    std::string s = std::to_string(v);
    return s.size() < size_t(width) ? std::string(size_t(width) - s.size(), fill) + s : s;
}

// The value of one {field} of a style's form.
std::string styleField(std::string_view field, const DateTime& d, bool century) {
    int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    if (field == "Y") return century ? pad(d.year, 4) : pad(d.year % 100, 2);
    if (field == "YYYY") return pad(d.year, 4);
    if (field == "MM") return pad(d.month, 2);
    if (field == "DD") return pad(d.day, 2);
    if (field == "_D") return pad(d.day, 2, ' ');
    if (field == "MON") return std::string(monthNames[d.month - 1], 3);
    if (field == "HH") return pad(d.hour, 2);
    if (field == "_H") return pad(h12, 2, ' ');
    if (field == "MI") return pad(d.minute, 2);
    if (field == "SS") return pad(d.second, 2);
    if (field == "MS") return pad(d.millisecond, 3);
    if (field == ".MS") return d.millisecond ? "." + pad(d.millisecond, 3) : "";
    if (field == "AM") return d.hour < 12 ? "AM" : "PM";
    return std::string(field);
}

// A month by its English name or its first three letters, at pos; 0 when none.
int readMonthName(std::string_view s, size_t& pos) {
    size_t start = pos;
    std::string word;
    while (pos < s.size() && std::isalpha(static_cast<unsigned char>(s[pos])))
        word += char(std::tolower(static_cast<unsigned char>(s[pos++])));
    for (int m = 0; m < 12; ++m) {
        std::string name = monthNames[m];
        for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (word == name || (word.size() == 3 && name.compare(0, 3, word) == 0)) return m + 1;
    }
    pos = start;
    return 0;
}

void skipBlanks(std::string_view s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// A date with its month as a word, "Nov 1 2026", "Nov 01, 2026" or
// "01 Nov 2026", then an optional time; false when the text is none of them.
bool readNamedMonthDate(std::string_view s, DateTime& d) {
    size_t pos = 0, digits = 0;
    int month = 0, day = -1;
    if (std::isalpha(static_cast<unsigned char>(s[0]))) {
        month = readMonthName(s, pos);
        skipBlanks(s, pos);
        day = readNumber(s, pos, 2);
        if (pos < s.size() && s[pos] == ',') ++pos;
    } else {
        day = readNumber(s, pos, 2);
        skipBlanks(s, pos);
        month = readMonthName(s, pos);
        if (pos < s.size() && s[pos] == ',') ++pos;
    }
    if (month == 0 || day < 0) return false;
    skipBlanks(s, pos);
    int year = readNumber(s, pos, 4, &digits);
    if (year < 0 || digits == 3) return false;
    d.year = twoDigitYear(year, digits);
    d.month = month;
    d.day = day;
    if (pos < s.size() && s[pos] != ' ') return false;
    return parseTime(s, pos, d);
}

}  // namespace

int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

bool validDate(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = len[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
    return d <= max;
}

bool parseIsoDateTime(std::string_view s, DateTime& out) {
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return false;
    size_t pos = 0;
    DateTime d;
    d.year = readNumber(s, pos, 4);
    ++pos;
    d.month = readNumber(s, pos, 2);
    ++pos;
    d.day = readNumber(s, pos, 2);
    if (d.year < 0 || d.month < 0 || d.day < 0 || pos != 10 || !validDate(d.year, d.month, d.day)) return false;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        ++pos;
        try {
            if (!parseTime(s, pos, d)) return false;
        } catch (const SqlError&) {
            return false;
        }
    }
    out = d;
    return true;
}

DateTime roundToDatetimeTicks(DateTime d) {
    if (d.millisecond == 0) return d;
    int ticks = (d.millisecond * 300 + 500) / 1000;
    d.millisecond = (ticks * 10 + 1) / 3;
    if (d.millisecond < 1000) return d;
    d.millisecond = 0;
    if (++d.second < 60) return d;
    d.second = 0;
    if (++d.minute < 60) return d;
    d.minute = 0;
    if (++d.hour < 24) return d;
    d.hour = 0;
    civilFromDays(daysFromCivil(d.year, d.month, d.day) + 1, d.year, d.month, d.day);
    return d;
}

DateTime numberToDateTime(double days) {
    double whole = std::floor(days);
    int64_t ms = std::llround((days - whole) * 86400000.0);
    int64_t dayCount = int64_t(whole) + ms / 86400000;
    ms %= 86400000;
    DateTime d;
    civilFromDays(daysFromCivil(1900, 1, 1) + dayCount, d.year, d.month, d.day);
    if (d.year < 1753 || d.year > 9999)
        throw SqlError(8115, "Arithmetic overflow error converting expression to data type datetime.");
    d.hour = int(ms / 3600000);
    d.minute = int(ms / 60000 % 60);
    d.second = int(ms / 1000 % 60);
    d.millisecond = int(ms % 1000);
    return d;
}

double dateToNumber(const DateTime& d) {
    double days = double(daysFromCivil(d.year, d.month, d.day) - daysFromCivil(1900, 1, 1));
    return days + (d.hour * 3600000.0 + d.minute * 60000.0 + d.second * 1000.0 + d.millisecond) / 86400000.0;
}

int64_t daysSince1900(const DateTime& d) {
    return daysFromCivil(d.year, d.month, d.day) - daysFromCivil(1900, 1, 1) + (d.hour >= 12 ? 1 : 0);
}

DateTime textToDateTime(std::string_view text, int style) {
    const DateStyle* st = style ? findStyle(style) : nullptr;
    if (style && !st)
        throw SqlError(281, std::to_string(style) + " is not a valid style number when converting to datetime.");
    Order order = st ? st->order : Order::MDY;
    std::string_view s = trimBlanks(text);
    if (style == 127 && !s.empty() && (s.back() == 'Z' || s.back() == 'z')) s.remove_suffix(1);
    DateTime d;
    if (s.empty()) return d;  // '' is 1900-01-01
    size_t pos = 0;
    size_t n1 = 0;
    int a = readNumber(s, pos, 8, &n1);
    size_t afterNumber = pos;
    skipBlanks(s, afterNumber);
    bool wordNext = afterNumber < s.size() && std::isalpha(static_cast<unsigned char>(s[afterNumber]));
    if ((a < 0 && std::isalpha(static_cast<unsigned char>(s[0]))) || (a >= 0 && wordNext && n1 <= 2)) {
        if (!readNamedMonthDate(s, d)) badDate();
    } else if (a < 0 || (pos < s.size() && s[pos] == ':')) {
        // A time alone: "10:30" is 1900-01-01 10:30.
        if (!parseTime(s, 0, d)) badDate();
        return d;
    } else if (n1 == 8 || n1 == 6) {  // yyyymmdd, yymmdd
        if (pos < s.size() && s[pos] != ' ' && s[pos] != 'T') badDate();
        d.year = n1 == 8 ? a / 10000 : twoDigitYear(a / 10000, 2);
        d.month = a / 100 % 100;
        d.day = a % 100;
        if (pos < s.size() && !parseTime(s, pos + 1, d)) badDate();
    } else {
        if (pos >= s.size()) badDate();
        char sep = s[pos];
        if (sep != '-' && sep != '/' && sep != '.') badDate();
        ++pos;
        size_t n2 = 0, n3 = 0;
        int b = readNumber(s, pos, 2, &n2);
        if (b < 0 || pos >= s.size() || s[pos] != sep) badDate();
        ++pos;
        int c = readNumber(s, pos, 4, &n3);
        if (c < 0) badDate();
        if (n1 == 4 || (order == Order::YMD && n1 <= 2)) {  // year first: year-month-day
            if (n3 > 2) badDate();
            d.year = twoDigitYear(a, n1);
            d.month = b;
            d.day = c;
        } else {
            if (n1 > 2) badDate();
            d.year = twoDigitYear(c, n3);
            d.month = order == Order::DMY ? b : a;
            d.day = order == Order::DMY ? a : b;
        }
        if (pos < s.size()) {
            if (s[pos] != ' ' && s[pos] != 'T') badDate();
            if (!parseTime(s, pos + 1, d)) badDate();
        }
    }
    if (d.year < 1753 || d.year > 9999 || !validDate(d.year, d.month, d.day)) dateOutOfRange();
    return roundToDatetimeTicks(d);
}

DateTime toSmallDateTime(DateTime d, bool fromText) {
    const bool up = d.second >= 30;
    d.second = d.millisecond = 0;
    if (up && d.year <= 2079) d = dateAdd(DatePart::Minute, 1, d);  // later ones are out of range anyway
    const bool inRange = d.year >= 1900 && (d.year < 2079 || (d.year == 2079 && (d.month < 6 || (d.month == 6 && d.day <= 6))));
    if (!inRange) {
        if (fromText)
            throw SqlError(242, "The conversion of a varchar data type to a smalldatetime data type resulted in an "
                                "out-of-range value.");
        throw SqlError(8115, "Arithmetic overflow error converting expression to data type smalldatetime.");
    }
    return d;
}

std::string formatDateTime(const DateTime& d, int style) {
    bool century = false;
    const DateStyle* st = findStyle(style, &century);
    if (!st)
        throw SqlError(281, std::to_string(style) +
                                " is not a valid style number when converting from datetime to a character "
                                "string.");
    std::string out;
    for (const char* p = st->form; *p; ++p) {
        if (*p != '{') {
            out += *p;
            continue;
        }
        const char* end = p;
        while (*end != '}') ++end;
        out += styleField(std::string_view(p + 1, size_t(end - p - 1)), d, century);
        p = end;
    }
    return out;
}

bool isDateStyle(int style) { return findStyle(style) != nullptr; }

std::vector<DateStyleRow> dateStyleRows() {
    std::vector<DateStyleRow> rows;
    for (const DateStyle& s : dateStyles) {
        std::string_view order = s.order == Order::MDY ? "MDY" : s.order == Order::DMY ? "DMY" : "YMD";
        if (s.noCentury >= 0) rows.push_back({s.noCentury, false, s.form, order});
        if (s.century >= 0) rows.push_back({s.century, true, s.form, order});
    }
    return rows;
}

namespace {

struct PartName {
    const char* name;
    DatePart part;
};

// Every name and abbreviation of a part; the first of each is its full name.
const PartName partNames[] = {
    {"year", DatePart::Year},           {"yy", DatePart::Year},         {"yyyy", DatePart::Year},
    {"quarter", DatePart::Quarter},     {"qq", DatePart::Quarter},      {"q", DatePart::Quarter},
    {"month", DatePart::Month},         {"mm", DatePart::Month},        {"m", DatePart::Month},
    {"dayofyear", DatePart::DayOfYear}, {"dy", DatePart::DayOfYear},    {"y", DatePart::DayOfYear},
    {"day", DatePart::Day},             {"dd", DatePart::Day},          {"d", DatePart::Day},
    {"week", DatePart::Week},           {"wk", DatePart::Week},         {"ww", DatePart::Week},
    {"weekday", DatePart::Weekday},     {"dw", DatePart::Weekday},      {"w", DatePart::Weekday},
    {"hour", DatePart::Hour},           {"hh", DatePart::Hour},         {"minute", DatePart::Minute},
    {"mi", DatePart::Minute},           {"n", DatePart::Minute},        {"second", DatePart::Second},
    {"ss", DatePart::Second},           {"s", DatePart::Second},        {"millisecond", DatePart::Millisecond},
    {"ms", DatePart::Millisecond}};

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t dayNumber(const DateTime& d) { return daysFromCivil(d.year, d.month, d.day); }

// Sunday-based week index (1970-01-01 was a Thursday).
int64_t weekIndex(const DateTime& d) { return floorDiv(dayNumber(d) + 4, 7); }

int64_t totalMs(const DateTime& d) {
    return dayNumber(d) * 86400000 + d.hour * 3600000LL + d.minute * 60000LL + d.second * 1000LL + d.millisecond;
}

DateTime fromTotalMs(int64_t ms) {
    DateTime d;
    civilFromDays(floorDiv(ms, 86400000), d.year, d.month, d.day);
    int64_t rest = ms - floorDiv(ms, 86400000) * 86400000;
    d.hour = int(rest / 3600000);
    d.minute = int(rest / 60000 % 60);
    d.second = int(rest / 1000 % 60);
    d.millisecond = int(rest % 1000);
    return d;
}

// The same day n months later; the 31st becomes the last day of a shorter month.
DateTime addMonths(DateTime d, int64_t months) {
    int64_t m = int64_t(d.year) * 12 + (d.month - 1) + months;
    d.year = int(floorDiv(m, 12));
    d.month = int(m - int64_t(d.year) * 12) + 1;
    while (!validDate(d.year, d.month, d.day)) --d.day;
    return d;
}

}  // namespace

std::optional<DatePart> datePartNamed(std::string_view name) {
    std::string n;
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    for (const PartName& p : partNames)
        if (n == p.name) return p.part;
    return std::nullopt;
}

const char* datePartName(DatePart part) {
    for (const PartName& p : partNames)
        if (p.part == part) return p.name;
    return "";
}

int64_t datePartOf(const DateTime& d, DatePart p) {
    switch (p) {
    case DatePart::Year: return d.year;
    case DatePart::Quarter: return (d.month - 1) / 3 + 1;
    case DatePart::Month: return d.month;
    case DatePart::DayOfYear: return dayNumber(d) - daysFromCivil(d.year, 1, 1) + 1;
    case DatePart::Day: return d.day;
    case DatePart::Week: {
        DateTime jan1;
        jan1.year = d.year;
        return weekIndex(d) - weekIndex(jan1) + 1;
    }
    case DatePart::Weekday: return dayNumber(d) + 4 - floorDiv(dayNumber(d) + 4, 7) * 7 + 1;
    case DatePart::Hour: return d.hour;
    case DatePart::Minute: return d.minute;
    case DatePart::Second: return d.second;
    case DatePart::Millisecond: return d.millisecond;
    }
    return 0;
}

DateTime dateAdd(DatePart p, int64_t n, DateTime d) {
    int64_t unit = 0;
    switch (p) {
    case DatePart::Year: d = addMonths(d, n * 12); break;
    case DatePart::Quarter: d = addMonths(d, n * 3); break;
    case DatePart::Month: d = addMonths(d, n); break;
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday: unit = 86400000; break;
    case DatePart::Week: unit = 7 * 86400000LL; break;
    case DatePart::Hour: unit = 3600000; break;
    case DatePart::Minute: unit = 60000; break;
    case DatePart::Second: unit = 1000; break;
    case DatePart::Millisecond: unit = 1; break;
    }
    if (unit) d = fromTotalMs(totalMs(d) + n * unit);
    if (d.year < 1753 || d.year > 9999) throw SqlError(517, "Adding a value to a 'datetime' column caused an overflow.");
    return d;
}

int64_t dateDiff(DatePart p, const DateTime& a, const DateTime& b) {
    int64_t v = 0;
    switch (p) {
    case DatePart::Year: v = b.year - a.year; break;
    case DatePart::Quarter: v = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3); break;
    case DatePart::Month: v = (b.year * 12 + b.month) - (a.year * 12 + a.month); break;
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday: v = dayNumber(b) - dayNumber(a); break;
    case DatePart::Week: v = weekIndex(b) - weekIndex(a); break;
    case DatePart::Hour: v = floorDiv(totalMs(b), 3600000) - floorDiv(totalMs(a), 3600000); break;
    case DatePart::Minute: v = floorDiv(totalMs(b), 60000) - floorDiv(totalMs(a), 60000); break;
    case DatePart::Second: v = floorDiv(totalMs(b), 1000) - floorDiv(totalMs(a), 1000); break;
    case DatePart::Millisecond: v = totalMs(b) - totalMs(a); break;
    }
    if (v < INT32_MIN || v > INT32_MAX)
        throw SqlError(535, "The datediff function resulted in an overflow. The number of dateparts separating two "
                            "date/time instances is too large. Try to use datediff with a less precise datepart.");
    return v;
}

std::string dateNameOf(const DateTime& d, DatePart p) {
    if (p == DatePart::Month) return monthNames[d.month - 1];
    if (p == DatePart::Weekday) return dayNames[datePartOf(d, p) - 1];
    return std::to_string(datePartOf(d, p));
}

}  // namespace engine
