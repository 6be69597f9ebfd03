// PostgreSQL's errors in SQL Server's words: a table from SQLSTATE to SQL
// Server's number and message, filled from the fields the server reports.
#include "postgres.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine::storage {

namespace {

// {verb}: the failing statement's verb; {ref}: FOREIGN KEY, or REFERENCE for a
// DELETE; {table}, {column}, {constraint}: as the server names them;
// {name}: the first quoted name of the server's message; {function}: the
// function a call names ("function f(integer) does not exist": f), a row that
// needs it applying only when the message names one.
struct StateRow {
    const char* sqlstate;
    int number;
    const char* text;
};

constexpr StateRow kStates[] = {
    {"23502", 515, "Cannot insert the value NULL into column '{column}', table '{table}'; column does not allow "
                   "nulls. {verb} fails."},
    {"23503", 547, "The {verb} statement conflicted with the {ref} constraint."},
    {"23514", 547, "The statement conflicted with the CHECK constraint \"{constraint}\"."},
    {"22001", 8152, "String or binary data would be truncated."},
    {"22012", 8134, "Divide by zero error encountered."},
    {"22003", 8115, "Arithmetic overflow error converting expression to data type numeric."},
    {"40P01", 1205, "Transaction was deadlocked on lock resources with another process and has been chosen as the "
                    "deadlock victim. Rerun the transaction."},
    {"40001", 1205, "Transaction was deadlocked on lock resources with another process and has been chosen as the "
                    "deadlock victim. Rerun the transaction."},
    {"55P03", 1222, "Lock request time out period exceeded."},
    {"42P01", 208, "Invalid object name '{name}'."},
    {"42703", 207, "Invalid column name '{name}'."},
    {"42883", 195, "'{function}' is not a recognized built-in function name."},
};

// Duplicate keys (23505), by what the constraint is.
struct KeyRow {
    KeyName::Kind kind;
    int number;
    const char* text;
};

constexpr KeyRow kKeys[] = {
    {KeyName::Kind::Primary, 2627, "Violation of PRIMARY KEY constraint '{key}'. Cannot insert duplicate key in "
                                   "object 'dbo.{table}'. The duplicate key value is ({value})."},
    {KeyName::Kind::Unique, 2627, "Violation of UNIQUE KEY constraint '{key}'. Cannot insert duplicate key in "
                                  "object 'dbo.{table}'. The duplicate key value is ({value})."},
    {KeyName::Kind::Index, 2601, "Cannot insert duplicate key row in object 'dbo.{table}' with unique index "
                                 "'{key}'. The duplicate key value is ({value})."},
};

std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) {
        const std::string mark = "{" + key + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

// The first "quoted" name of a message.
std::string quotedName(const std::string& message) {
    size_t a = message.find('"');
    size_t b = a == std::string::npos ? a : message.find('"', a + 1);
    return b == std::string::npos ? std::string() : message.substr(a + 1, b - a - 1);
}

// The items of a list the server wrote, split at its top-level ", ".
std::vector<std::string> listItems(const std::string& list) {
    std::vector<std::string> out;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && c == ',' && i + 1 < list.size() && list[i + 1] == ' ') {
            out.push_back(list.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    out.push_back(list.substr(start));
    return out;
}

// The column of a key item: a, "a" or rtrim("a", ' '::text).
std::string keyColumn(std::string item) {
    if (item.rfind("rtrim(", 0) == 0) item.erase(0, 6);
    if (!item.empty() && item[0] == '"') return item.substr(1, item.find('"', 1) - 1);
    size_t end = 0;
    while (end < item.size() && (std::isalnum(static_cast<unsigned char>(item[end])) || item[end] == '_' ||
                                 static_cast<unsigned char>(item[end]) >= 0x80))
        ++end;
    return item.substr(0, end);
}

bool sameColumn(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "Key (a, b)=(1, x) already exists." -> "1, x" as SQL Server shows the row:
// decimals with their decimals, char(n) padded to n, NULL in capitals.
std::string duplicateValue(const std::string& detail, const KeyName& key) {
    size_t open = detail.find(")=(");
    size_t close = detail.rfind(") already exists");
    size_t names = detail.find("Key (");
    if (open == std::string::npos || close == std::string::npos || close < open + 3) return {};
    const std::vector<std::string> values = listItems(detail.substr(open + 3, close - open - 3));
    const std::vector<std::string> columns =
        names == std::string::npos || names + 5 > open ? std::vector<std::string>{}
                                                       : listItems(detail.substr(names + 5, open - names - 5));
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string item = values[i];
        int scale = i < key.scales.size() ? key.scales[i] : -1, width = 0;
        if (i < columns.size())
            for (const KeyName::Shown& s : key.shown)
                if (sameColumn(s.column, keyColumn(columns[i]))) scale = s.scale, width = s.width;
        if (item == "null") {
            item = "NULL";
        } else if (scale >= 0 && !item.empty() && item.find_first_not_of("-0123456789") == std::string::npos) {
            item = Decimal::fromRaw(std::strtoll(item.c_str(), nullptr, 10), scale).toString();
        } else if (width > 0) {
            int chars = 0;
            for (unsigned char c : item) chars += (c & 0xC0) != 0x80;
            if (chars < width) item.append(size_t(width - chars), ' ');
        }
        out += (i ? ", " : "") + item;
    }
    return out;
}

// The function of "function f(bigint, text) does not exist": "f" (without a
// schema); empty for any other message.
std::string functionName(const std::string& message) {
    constexpr std::string_view lead = "function ";
    if (message.rfind(lead, 0) != 0) return {};
    size_t open = message.find('(', lead.size());
    if (open == std::string::npos) return {};
    std::string name = message.substr(lead.size(), open - lead.size());
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
    return name;
}

}  // namespace

SqlError pgError(const PgErrorFields& e, const char* verb, const KeyLookup& keys) {
    // "#n#text" raised by a server-side function: SQL Server's own error
    if (e.message.size() > 1 && e.message[0] == '#') {
        size_t end = e.message.find('#', 1);
        if (end != std::string::npos && end > 1)
            return SqlError(std::atoi(e.message.substr(1, end - 1).c_str()), e.message.substr(end + 1));
    }
    if (e.sqlstate == "23505") {
        std::optional<KeyName> key = keys ? keys(e.table, e.constraint) : std::nullopt;
        KeyName k = key ? *key : KeyName{KeyName::Kind::Index, e.constraint, {}, {}};
        for (const KeyRow& row : kKeys)
            if (row.kind == k.kind)
                return SqlError(row.number, fill(row.text, {{"key", k.name}, {"table", e.table},
                                                            {"value", duplicateValue(e.detail, k)}}));
    }
    if (e.sqlstate == "23503" && !verb)
        return SqlError(547, "The statement conflicted with a FOREIGN KEY or REFERENCE constraint.");
    const bool del = verb && std::strcmp(verb, "DELETE") == 0;
    const std::string function = functionName(e.message);
    for (const StateRow& row : kStates)
        if (e.sqlstate == row.sqlstate && (function.size() || !std::strstr(row.text, "{function}")))
            return SqlError(row.number, fill(row.text, {{"verb", verb ? verb : "INSERT"},
                                                        {"ref", del ? "REFERENCE" : "FOREIGN KEY"},
                                                        {"table", e.table},
                                                        {"column", e.column},
                                                        {"constraint", e.constraint},
                                                        {"name", quotedName(e.message)},
                                                        {"function", function}}));
    return SqlError(50000, e.message);
}

}  // namespace engine::storage
