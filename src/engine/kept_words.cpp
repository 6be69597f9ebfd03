// Kept words as storage triggers. A row's words are cut with the table of
// positions: a word starts at position 1 and after each blank, runs to the
// next blank, and its number is the count of blanks before it.
#include "kept_words.h"

#include "kept_triggers.h"
#include "session.h"
#include "values/quote.h"

#include <stdexcept>

namespace engine {

namespace {

// The position of a text inside another, and the collation that compares
// texts character by character (the cut searches for blanks in the lower-case
// text, which PostgreSQL does not do under a collation that ignores case), by target.
struct TextFunctions {
    tsql::Target target;
    const char* position;   // (text, what) -> 1-based position or 0
    const char* binary;     // appended to a text expression
};
constexpr TextFunctions kTextFunctions[] = {
    {tsql::Target::SQLite, "instr", " COLLATE BINARY"},
    {tsql::Target::PostgreSQL, "strpos", " COLLATE \"C\""},
};

const TextFunctions& textFunctions(tsql::Target target) {
    for (const TextFunctions& f : kTextFunctions)
        if (f.target == target) return f;
    throw std::logic_error("no text functions for this target");
}

struct Generator {
    const KeptWords& k;
    const TextFunctions& fn;

    // The word rows of the texts `source` gives as (k, s, c0, c1...): key,
    // lower-case text and carried columns.
    // (the positions are a 32-bit integer for substr on PostgreSQL, whose int is 64-bit here)
    std::string wordRows(const std::string& source) const {
        const std::string n = "CAST(n.n AS integer)";
        std::string carried;
        for (size_t i = 0; i < k.carried.size(); ++i) carried += ", t.c" + std::to_string(i);
        return "SELECT substr(t.s, " + n + ", " + fn.position + "(substr(t.s, " + n + ") || ' ', ' ') - 1), t.k, " +
               n + " - 1 - length(replace(substr(t.s, 1, " + n + " - 1), ' ', ''))" + carried + " FROM (" + source +
               ") t JOIN " + quoteId(k.positions) + " n ON n.n <= length(t.s) + 1 WHERE n.n = 1 OR substr(t.s, " + n +
               " - 1, 1) = ' '";
    }
    // (k, s, c0...) of one row (NEW), or of every row of the table (a)
    std::string rowSource(const std::string& row) const {
        std::string s = "SELECT " + row + "." + quoteId(k.key) + " AS k, tsql_lower(" + row + "." + quoteId(k.text) +
                        ")" + fn.binary + " AS s";
        for (size_t i = 0; i < k.carried.size(); ++i)
            s += ", " + row + "." + quoteId(k.carried[i]) + " AS c" + std::to_string(i);
        return row == "a" ? s + " FROM " + quoteId(k.table) + " a" : s;
    }
    std::string insertWords(const std::string& source) const {
        std::string cols = quoteId("cPalabra") + ", " + quoteId(k.key) + ", " + quoteId("nPosicion");
        for (const auto& c : k.carried) cols += ", " + quoteId(c);
        return "INSERT INTO " + quoteId(k.words) + " (" + cols + ") " + wordRows(source) + ";\n";
    }
    // the words of the row with key `key` missing from the vocabulary
    std::string insertVocabulary(const std::string& key) const {
        const std::string w = quoteId("cPalabra");
        return "INSERT INTO " + quoteId(k.vocabulary) + " (" + w + ") SELECT DISTINCT p." + w + " FROM " +
               quoteId(k.words) + " p WHERE p." + quoteId(k.key) + " = " + key + " AND NOT EXISTS (SELECT 1 FROM " +
               quoteId(k.vocabulary) + " v WHERE v." + w + " = p." + w + ");\n";
    }
    std::string deleteWords(const std::string& row) const {
        return "DELETE FROM " + quoteId(k.words) + " WHERE " + quoteId(k.key) + " = " + row + "." + quoteId(k.key) +
               ";\n";
    }
    std::string trigger(int n) const { return quoteId("__kdm_words_" + k.words + "_" + std::to_string(n)); }
};

}  // namespace

void keepWords(Session& session, const KeptWords& kept) {
    auto* impl = dynamic_cast<SessionImpl*>(&session);
    if (!impl) throw std::logic_error("keepWords needs a session of the embedded server");
    storage::Connection& db = impl->connection();
    const Generator g{kept, textFunctions(db.target())};
    const std::string T = quoteId(kept.table), newKey = "NEW." + quoteId(kept.key);
    std::vector<std::string> changing{kept.key, kept.text};
    changing.insert(changing.end(), kept.carried.begin(), kept.carried.end());
    const std::vector<StorageTrigger> triggers = {
        {g.trigger(1), T, "INSERT", "", g.insertWords(g.rowSource("NEW")) + g.insertVocabulary(newKey)},
        {g.trigger(2), T, "DELETE", "", g.deleteWords("OLD")},
        {g.trigger(3), T, "UPDATE", changedColumns(changing),
         g.deleteWords("OLD") + g.insertWords(g.rowSource("NEW")) + g.insertVocabulary(newKey)},
    };
    std::string sql = triggersSql(db, triggers);
    // the words afresh
    const std::string w = quoteId("cPalabra");
    sql += "DELETE FROM " + quoteId(kept.words) + ";\nDELETE FROM " + quoteId(kept.vocabulary) + ";\n" +
           g.insertWords(g.rowSource("a")) +
           "INSERT INTO " + quoteId(kept.vocabulary) + " (" + w + ") SELECT DISTINCT " + w + " FROM " +
           quoteId(kept.words) + ";\n";
    db.exec(sql);
}

}  // namespace engine
