// The T-SQL shell: batches in, tab-separated results out.
#include "shell.h"

#include <cctype>
#include "values/convert.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace engine {

std::vector<std::string> splitBatches(std::string_view script) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        bool blank = true;
        for (char c : cur)
            if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
        if (!blank) out.push_back(cur);
        cur.clear();
    };
    size_t pos = 0;
    while (pos <= script.size()) {
        size_t end = script.find('\n', pos);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(pos, end - pos);
        size_t a = 0, b = line.size();
        while (a < b && std::isspace(static_cast<unsigned char>(line[a]))) ++a;
        while (b > a && std::isspace(static_cast<unsigned char>(line[b - 1]))) --b;
        std::string_view word = line.substr(a, b - a);
        if (word.size() == 2 && std::toupper(static_cast<unsigned char>(word[0])) == 'G' &&
            std::toupper(static_cast<unsigned char>(word[1])) == 'O') {
            flush();
        } else {
            cur.append(line);
            cur.push_back('\n');
        }
        pos = end + 1;
    }
    flush();
    return out;
}

std::string formatValue(const Value& v, const SqlType& type) {
    switch (v.kind()) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Bool: return v.asBool() ? "1" : "0";
    case Value::Kind::Float:
        if (familyOf(type) == Family::Numeric) return formatFixed(v.asDouble(), type.scale);
        return formatDouble(v.asDouble());
    default: return v.asText();
    }
}

int runShell(Session& session, std::string_view batch, std::ostream& out, std::ostream& err) {
    try {
        BatchResult r = session.execute(batch);
        for (const ResultSet& rs : r.resultSets) {
            for (size_t c = 0; c < rs.columns.size(); ++c) out << (c ? "\t" : "") << rs.columns[c].name;
            out << '\n';
            for (const auto& row : rs.rows) {
                for (size_t c = 0; c < row.size(); ++c)
                    out << (c ? "\t" : "") << formatValue(row[c], c < rs.columns.size() ? rs.columns[c].type : SqlType{});
                out << '\n';
            }
        }
        for (const std::string& m : r.messages) out << m << '\n';
        out.flush();
        return 0;
    } catch (const SqlError& e) {
        out.flush();
        // One line per error: "Msg <number>, Level <severity>: <message>".
        err << "Msg " << e.number() << ", Level " << e.severity() << ": " << e.what() << '\n';
        err.flush();
        return 1;
    }
}

int runShell(Session& session, std::istream& in, std::ostream& out, std::ostream& err) {
    int rc = 0;
    std::ostringstream script;
    script << in.rdbuf();
    for (const std::string& b : splitBatches(script.str()))
        if (runShell(session, b, out, err) != 0) rc = 1;
    return rc;
}

}  // namespace engine
