// Quoting of names and texts pasted into SQLite SQL.
#include "quote.h"

namespace engine {

namespace {

// text between two q characters, each q inside doubled
std::string quoted(std::string_view text, char q) {
    std::string out(1, q);
    for (char c : text) {
        if (c == q) out += q;
        out += c;
    }
    return out + q;
}

}  // namespace

std::string quoteId(std::string_view name) { return quoted(name, '"'); }

std::string quoteText(std::string_view text) { return quoted(text, '\''); }

}  // namespace engine
