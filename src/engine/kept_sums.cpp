// Kept sums as storage triggers. Each write hands the summary a delta: the
// groups it touches with the signed sums and line counts it adds or takes
// away. A delta is applied in three steps: missing groups are created at
// zero, the delta is added, and groups left without lines are removed, so
// the summary holds exactly the groups a GROUP BY over the lines gives.
// Decimals are stored as integers at their column's scale, so the sums are
// exact integer additions.
#include "kept_sums.h"

#include "kept_triggers.h"

#include "session.h"
#include "tsql/dialect/dialect.h"
#include "values/quote.h"

#include <stdexcept>
#include <vector>

namespace engine {

namespace {

struct Generator {
    const KeptSums& k;
    const tsql::Dialect& dialect;

    std::string col(const std::string& ref, const std::string& name) const { return ref + "." + quoteId(name); }

    // A key's expression with the line as `line` and the header as `head`.
    std::string key(const KeptSums::Key& key, const std::string& line, const std::string& head) const {
        const std::string c = col(key.fromHeader ? head : line, key.source);
        switch (key.cut) {
            case KeptSums::Cut::day: return "(substr(" + c + ", 1, 10) || ' 00:00:00')";
            case KeptSums::Cut::month: return "(substr(" + c + ", 1, 7) || '-01 00:00:00')";
            case KeptSums::Cut::none: break;
        }
        return c;
    }

    std::string counts(const std::string& head) const {
        return col(head, k.countWhen) + " = " + std::to_string(k.countValue);
    }

    // The delta of one line row (NEW or OLD), added or taken away.
    std::string lineDelta(const std::string& row, bool add) const {
        const std::string sign = add ? "" : "-";
        std::string s = "SELECT ";
        for (size_t i = 0; i < k.keys.size(); ++i) s += key(k.keys[i], row, "h") + " AS k" + std::to_string(i) + ", ";
        for (size_t i = 0; i < k.sums.size(); ++i)
            s += sign + "coalesce(" + col(row, k.sums[i].source) + ", 0) AS s" + std::to_string(i) + ", ";
        s += sign + "1 AS n FROM " + quoteId(k.header) + " h WHERE " + col("h", k.headerKey) + " = " +
             col(row, k.linesLink) + " AND " + counts("h");
        return s;
    }

    // The delta of all lines of one header row (NEW or OLD), or of every
    // header (empty row: the fill).
    std::string headerDelta(const std::string& row, bool add) const {
        const std::string sign = add ? "" : "-";
        const std::string head = row.empty() ? "h" : row;
        std::string s = "SELECT ", groups;
        for (size_t i = 0; i < k.keys.size(); ++i) {
            s += key(k.keys[i], "l", head) + " AS k" + std::to_string(i) + ", ";
            groups += (i ? ", " : "") + std::to_string(i + 1);
        }
        for (size_t i = 0; i < k.sums.size(); ++i)
            s += sign + "sum(coalesce(" + col("l", k.sums[i].source) + ", 0)) AS s" + std::to_string(i) + ", ";
        s += sign + "count(*) AS n FROM " + quoteId(k.lines) + " l ";
        if (row.empty())
            s += "JOIN " + quoteId(k.header) + " h ON " + col("h", k.headerKey) + " = " + col("l", k.linesLink) +
                 " WHERE ";
        else
            s += "WHERE " + col("l", k.linesLink) + " = " + col(row, k.headerKey) + " AND ";
        return s + counts(head) + " GROUP BY " + groups;
    }

    // The summary's keys equal to the delta's (NULL equal to NULL).
    std::string sameKeys(const std::string& t) const {
        std::string s;
        for (size_t i = 0; i < k.keys.size(); ++i)
            s += std::string(i ? " AND " : "") +
                 tsql::fill(dialect.sameOrBothNull, {col(t, k.keys[i].column), "d.k" + std::to_string(i)});
        return s;
    }

    std::string apply(const std::string& delta) const {
        const std::string S = quoteId(k.summary);
        std::string cols, zeros, adds;
        for (const auto& key : k.keys) cols += quoteId(key.column) + ", ";
        for (size_t i = 0; i < k.keys.size(); ++i) zeros += "d.k" + std::to_string(i) + ", ";
        for (size_t i = 0; i < k.sums.size(); ++i) {
            cols += quoteId(k.sums[i].column) + ", ";
            zeros += "0, ";
            adds += quoteId(k.sums[i].column) + " = " + col(S, k.sums[i].column) + " + d.s" + std::to_string(i) + ", ";
        }
        const std::string n = quoteId(k.count);
        return "INSERT INTO " + S + " (" + cols + n + ") SELECT " + zeros + "0 FROM (" + delta +
               ") d WHERE NOT EXISTS (SELECT 1 FROM " + S + " t WHERE " + sameKeys("t") + ");\n" +
               "UPDATE " + S + " SET " + adds + n + " = " + col(S, k.count) + " + d.n FROM (" + delta + ") d WHERE " +
               sameKeys(S) + ";\n" + "DELETE FROM " + S + " WHERE " + n + " = 0 AND EXISTS (SELECT 1 FROM (" + delta +
               ") d WHERE " + sameKeys(S) + ");\n";
    }

    std::string trigger(int n) const { return quoteId("__kdm_sum_" + k.summary + "_" + std::to_string(n)); }
};

}  // namespace

void keepSums(Session& session, const KeptSums& kept) {
    auto* impl = dynamic_cast<SessionImpl*>(&session);
    if (!impl) throw std::logic_error("keepSums needs a session of the embedded server");
    if (kept.keys.empty() || kept.count.empty()) throw std::logic_error("kept sums need keys and a count");
    storage::Connection& db = impl->connection();
    const Generator g{kept, tsql::dialectFor(db.target())};
    std::vector<std::string> lineCols{kept.linesLink}, headCols{kept.countWhen};
    for (const auto& k : kept.keys) (k.fromHeader ? headCols : lineCols).push_back(k.source);
    for (const auto& s : kept.sums) lineCols.push_back(s.source);
    const std::string L = quoteId(kept.lines), H = quoteId(kept.header);

    // Each trigger: its number, table, event, condition and body.
    struct Trigger { int n; std::string table, event, when, body; };
    const std::vector<Trigger> triggers = {
        {1, L, "INSERT", "", g.apply(g.lineDelta("NEW", true))},
        {2, L, "DELETE", "", g.apply(g.lineDelta("OLD", false))},
        {3, L, "UPDATE", changedColumns(lineCols), g.apply(g.lineDelta("OLD", false)) + g.apply(g.lineDelta("NEW", true))},
        {4, H, "UPDATE", changedColumns(headCols), g.apply(g.headerDelta("OLD", false)) + g.apply(g.headerDelta("NEW", true))},
        // lines written before their header, or left without it, count only while it exists
        {5, H, "INSERT", "", g.apply(g.headerDelta("NEW", true))},
        {6, H, "DELETE", "", g.apply(g.headerDelta("OLD", false))},
    };
    std::vector<StorageTrigger> written;
    for (const Trigger& t : triggers) written.push_back({g.trigger(t.n), t.table, t.event, t.when, t.body});
    std::string sql = triggersSql(db, written);
    // the summary afresh
    std::string cols;
    for (const auto& k : kept.keys) cols += quoteId(k.column) + ", ";
    for (const auto& s : kept.sums) cols += quoteId(s.column) + ", ";
    sql += "DELETE FROM " + quoteId(kept.summary) + ";\nINSERT INTO " + quoteId(kept.summary) + " (" + cols +
           quoteId(kept.count) + ") " + g.headerDelta("", true) + ";\n";
    db.exec(sql);
}

}  // namespace engine
