#include "lexer.h"

#include "values/value.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace engine::tsql {

namespace {

bool isIdStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#' || c >= 0x80;
}
bool isIdChar(unsigned char c) {
    return isIdStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '@';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names, quoted names and @variables hold at most 128 characters.
void checkNameLength(const std::string& name) {
    constexpr size_t kMaxName = 128;
    size_t chars = 0, cut = name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (++chars == kMaxName + 1) cut = i;
    }
    if (chars > kMaxName)
        throw SqlError(103, "The identifier that starts with '" + name.substr(0, cut) +
                                "' is too long. Maximum length is 128.");
}

[[noreturn]] void unclosedQuote(std::string_view rest) {
    throw SqlError(105, "Unclosed quotation mark after the character string '" + std::string(rest) + "'.");
}

}  // namespace

int64_t integerToken(std::string_view digits) {
    int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c - '0', &v)) return INT64_MAX;
    }
    return v;
}

int smallIntegerToken(std::string_view digits) { return int(std::min<int64_t>(integerToken(digits), INT_MAX)); }

double floatToken(const std::string& text) {
    double v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v))
        throw SqlError(168, "The floating point value '" + (text[0] == '-' ? text.substr(1) : text) +
                                "' is out of the range of computer representation (8 bytes).");
    return v;
}

bool Token::isWord(std::string_view w) const {
    if (kind != Tok::Word || text.size() != w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i) {
        char a = text[i], b = w[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string foldName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = char(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (but not U+00D7 '×') fold to U+00E0..U+00FE.
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = char(d + 0x20);
            ++i;
        }
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && foldName(a) == foldName(b);
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    out.reserve(s.size() / 4 + 4);
    size_t i = 0, n = s.size();
    auto push = [&](Tok k, std::string text, size_t at) { out.push_back(Token{k, std::move(text), at}); };
    while (i < n) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') { ++i; continue; }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            int depth = 0;
            size_t start = i;
            while (i < n) {
                if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') { ++depth; i += 2; }
                else if (s[i] == '*' && i + 1 < n && s[i + 1] == '/') { i += 2; if (--depth == 0) break; }
                else ++i;
            }
            if (depth != 0) throw SqlError(113, "Missing end comment mark '*/'.");
            (void)start;
            continue;
        }
        size_t at = i;
        bool national = (c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'';
        if (c == '\'' || national) {
            if (national) ++i;
            ++i;
            std::string v;
            for (;;) {
                if (i >= n) unclosedQuote(s.substr(at + (national ? 2 : 1)));
                if (s[i] == '\'') {
                    if (i + 1 < n && s[i + 1] == '\'') { v += '\''; i += 2; continue; }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            push(national ? Tok::NString : Tok::String, std::move(v), at);
            continue;
        }
        if (c == '[' || c == '"') {
            char close = c == '[' ? ']' : '"';
            ++i;
            std::string v;
            for (;;) {
                if (i >= n) {
                    if (c == '"') unclosedQuote(s.substr(at + 1));
                    throw SqlError(105, "Unclosed quotation mark after the character string '" +
                                            std::string(s.substr(at + 1)) + "'.");
                }
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) { v += close; i += 2; continue; }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            checkNameLength(v);
            push(Tok::QuotedId, std::move(v), at);
            continue;
        }
        if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            size_t start = i;
            while (i < n && isDigit(s[i])) ++i;
            Tok kind = Tok::Integer;
            if (i < n && s[i] == '.') {
                kind = Tok::Decimal;
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && isDigit(s[j])) {
                    kind = Tok::Float;
                    i = j;
                    while (i < n && isDigit(s[i])) ++i;
                }
            }
            push(kind, std::string(s.substr(start, i - start)), at);
            continue;
        }
        if (c == '@') {
            size_t start = i++;
            while (i < n && isIdChar(static_cast<unsigned char>(s[i]))) ++i;
            std::string name(s.substr(start, i - start));
            checkNameLength(name);
            push(Tok::Param, std::move(name), at);
            continue;
        }
        if (isIdStart(static_cast<unsigned char>(c))) {
            size_t start = i++;
            while (i < n && isIdChar(static_cast<unsigned char>(s[i]))) ++i;
            std::string name(s.substr(start, i - start));
            checkNameLength(name);
            push(Tok::Word, std::move(name), at);
            continue;
        }
        if (i + 1 < n) {
            std::string_view two = s.substr(i, 2);
            if (two == "<>" || two == "!=" || two == "<=" || two == ">=" || two == "!<" || two == "!>") {
                push(Tok::Op, std::string(two), at);
                i += 2;
                continue;
            }
        }
        if (std::string_view("(),.;=<>+-*/%&|^~").find(c) != std::string_view::npos) {
            push(Tok::Op, std::string(1, c), at);
            ++i;
            continue;
        }
        throw SqlError(102, "Incorrect syntax near '" + std::string(1, c) + "'.");
    }
    out.push_back(Token{Tok::End, "", n});
    return out;
}

}  // namespace engine::tsql
