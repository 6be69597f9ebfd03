#pragma once
// A table of the words of a text column, kept by the storage: every row of
// `table` has in `words` one row per blank-separated word of its text (lower
// case, empty words between two blanks included) with its position from 0,
// and every word once in `vocabulary`. Words are cut at each single blank, so
// a text without blanks occurs in a row's text exactly when it occurs in one
// of its words, and a text with blanks exactly when its pieces lie on
// consecutive words (the first as a word's end, the last as a word's start).
// Every write of the table changes the words in the same statement and
// transaction, whoever writes.
#include "server.h"

#include <string>
#include <vector>

namespace engine {

struct KeptWords {
    std::string table, key, text;   // the rows, their key column and the text column
    // columns of the rows copied into each of their words, so words are
    // counted by them without reading the rows
    std::vector<std::string> carried;
    // created beforehand: (cPalabra, <key>, nPosicion, <carried>...)
    std::string words;
    // created beforehand: (cPalabra); a word no row uses any more may stay
    std::string vocabulary;
    // created beforehand: n = 1, 2, ... up to the longest text plus one
    std::string positions;
};

// Makes the storage keep `kept` from now on and fills the words afresh from
// the rows there are.
void keepWords(Session& session, const KeptWords& kept);

}  // namespace engine
