#pragma once
// A table of sums kept by the storage: the rows of a table (lines) that belong
// to a row of another table (their header) are summed per group into a
// summary table, and every write to either table changes the summary in the
// same statement and transaction, whoever writes (a procedure, a client's
// INSERT, a DELETE by hand). A summary thus never disagrees with its rows.
#include "server.h"

#include <string>
#include <vector>

namespace engine {

struct KeptSums {
    // A datetime key cut to its day (time 00:00) or to its month (day 1).
    enum class Cut { none, day, month };
    // A group key: a column of the line or of the header, maybe cut.
    struct Key {
        std::string column;      // in the summary table
        std::string source;      // in the line or the header
        bool fromHeader = false;
        Cut cut = Cut::none;
    };
    // A sum: the summary column has the line column's type (same scale).
    struct Sum {
        std::string column;
        std::string source;
    };
    std::string summary;           // created beforehand with its keys, sums and count
    std::string lines, linesLink;  // the summed table and its column naming the header
    std::string header, headerKey; // the header table and its key
    // Only the lines of headers whose column `countWhen` holds `countValue` count.
    std::string countWhen;
    int64_t countValue = 0;
    std::vector<Key> keys;
    std::vector<Sum> sums;
    std::string count;             // summary column: the lines in the group
};

// Makes the storage keep `kept` from now on (replacing what it kept under the
// same summary name) and fills the summary afresh from the rows there are.
void keepSums(Session& session, const KeptSums& kept);

}  // namespace engine
