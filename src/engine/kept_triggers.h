#pragma once
// Row triggers the storage keeps a derived table current with, written for the
// connection's target: SQLite holds the statements in the trigger, PostgreSQL
// in a function the trigger calls. Replaces triggers of the same name.
#include "storage/storage.h"

#include <string>
#include <vector>

namespace engine {

struct StorageTrigger {
    std::string name;    // quoted
    std::string table;   // quoted
    std::string event;   // INSERT, UPDATE or DELETE
    std::string when;    // condition on OLD and NEW, or empty
    std::string body;    // statements, each ending in ";\n"
};

// The condition of an UPDATE that changes one of `columns` (unquoted).
std::string changedColumns(const std::vector<std::string>& columns);

std::string triggersSql(const storage::Connection& db, const std::vector<StorageTrigger>& triggers);

}  // namespace engine
