#pragma once
// Reads the SQL corpus (statements.sql): one entry per text, with its id and
// whether it runs on the client-card database.
#include <fstream>
#include <string>
#include <vector>

namespace kdmtest {

struct CorpusEntry {
    std::string id;
    std::string header;
    std::string sql;
    bool clientCard = false;
};

inline std::vector<CorpusEntry> readCorpus(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<CorpusEntry> out;
    std::string line;
    CorpusEntry cur;
    bool waiting = false;
    while (std::getline(in, line)) {
        if (line.rfind("-- q", 0) == 0) {
            cur = CorpusEntry{};
            cur.header = line;
            cur.id = line.substr(3, line.find(' ', 3) - 3);
            cur.clientCard = line.find("client-card db") != std::string::npos;
            waiting = true;
        } else if (waiting && line.rfind("-- raw:", 0) == 0) {
            continue;
        } else if (waiting) {
            cur.sql = line;
            out.push_back(cur);
            waiting = false;
        }
    }
    return out;
}

}  // namespace kdmtest
