// The T-SQL shell: batches in, tab-separated results out.
#include "shell.h"

#include "schema/ddl.h"
#include "storage/convert.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace engine {

std::string formatValue(const Value& v, const SqlType& type) {
    switch (v.kind()) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Bool: return v.asBool() ? "1" : "0";
    case Value::Kind::Float: {
        const std::string& b = type.base;
        if (b == "numeric" || b == "decimal") return storage::formatFixed(v.asDouble(), type.scale);
        if (b == "money" || b == "smallmoney") return storage::formatFixed(v.asDouble(), 4);
        return storage::formatDouble(v.asDouble());
    }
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
    for (const std::string& b : schema::splitBatches(script.str()))
        if (runShell(session, b, out, err) != 0) rc = 1;
    return rc;
}

}  // namespace engine
