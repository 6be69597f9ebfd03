#pragma once
// The one quoting of names and texts in emitted SQLite SQL. Values from users
// are bound as parameters; these quote what the program itself names.
#include <string>
#include <string_view>

namespace engine {

std::string quoteId(std::string_view name);      // "name" with " doubled
std::string quoteText(std::string_view text);    // 'text' with ' doubled

}  // namespace engine
