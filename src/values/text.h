#pragma once
// UTF-8 text under the TSQL collation: case-insensitive, accent-sensitive,
// trailing blanks ignored.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);
char32_t foldCase(char32_t c);   // lower case of Latin letters (with accents, Ñ)
char32_t upperCase(char32_t c);
// <0, 0, >0 as the TSQL collation orders a and b.
int collateCompare(std::string_view a, std::string_view b);
// Order of one character for ranges in LIKE: its base letter.
unsigned primaryWeight(char32_t c);
// LIKE with %, _, [a-z], [^x]; escape 0 when none.
// Lookup key of an object name: brackets and a "dbo." prefix removed, case folded.
std::string nameKey(std::string_view name);

bool likeMatch(std::u32string_view s, std::u32string_view pat, char32_t escape = 0);

}  // namespace engine
