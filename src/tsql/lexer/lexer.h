#pragma once
// Splits a T-SQL batch into tokens: words, [bracketed] and "quoted" names,
// 'text' and N'text' literals, numbers, @params and operators. Comments and
// blanks are skipped; a literal may be glued to the next word ('03'Where).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tsql {

enum class Tok {
    Word,       // identifier or keyword, as written
    QuotedId,   // [name] or "name": never a keyword
    String,     // 'text' (value unescaped)
    NString,    // N'text'
    Integer,    // 123
    Decimal,    // 12.5
    Float,      // 1e5
    Param,      // @name (text keeps the '@')
    Op,         // punctuation and operators: ( ) , . ; = <> != < > <= >= + - * / %
    End
};

struct Token {
    Tok kind = Tok::End;
    std::string text;     // value for literals, name for identifiers, symbol for Op
    size_t offset = 0;    // byte offset in the batch
    bool is(std::string_view op) const { return kind == Tok::Op && text == op; }
    // Case-insensitive keyword test (never true for quoted names).
    bool isWord(std::string_view w) const;
};

// The value of an Integer token's digits, saturated at INT64_MAX.
int64_t integerToken(std::string_view digits);
// A size, style or ordinal written as an Integer token: past int it is
// INT_MAX, which every check of such a number refuses.
int smallIntegerToken(std::string_view digits);
// The value of a Float token; 168 when 8 bytes cannot hold it.
double floatToken(const std::string& text);

// Throws SqlError 102/105 on an unclosed literal or name.
std::vector<Token> tokenize(std::string_view text);

// ASCII and Latin-1 letters folded to lower case, so that names compare
// without regard to case (cumpleaños = CUMPLEAÑOS).
std::string foldName(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

}  // namespace engine::tsql
