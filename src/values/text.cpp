// UTF-8 text under the TSQL collation.
#include "text.h"

namespace engine {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, n = 4;
        else cp = c, n = 1;  // stray byte: kept as Latin-1
        if (i + n > s.size()) cp = c, n = 1;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                cp = c;
                n = 1;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        out += cp;
        i += n;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

char32_t foldCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

char32_t upperCase(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t(1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

unsigned primaryWeight(char32_t c) {
    c = foldCase(c);
    // Base letters of the Latin-1 letters from U+00DF to U+00FF; Ñ sorts after N.
    static const char base[] = "saaaaaaaceeeeiiiidnooooo/ouuuuyty";
    if (c >= 0xDF && c <= 0xFF && c != 0xF7) {
        if (c == 0xF1) return 'n' * 4 + 2;
        return unsigned(base[c - 0xDF]) * 4;
    }
    return unsigned(c) * 4;
}

namespace {

std::string_view stripTrailing(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

int cmp(unsigned a, unsigned b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
    a = stripTrailing(a);
    b = stripTrailing(b);
    // ASCII: lower-case byte order is the collation order.
    size_t i = 0;
    for (; i < a.size() && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) break;
        if (x == y) continue;
        int r = cmp(foldCase(x), foldCase(y));
        if (r) return r;
    }
    if (i == a.size()) return i == b.size() ? 0 : -1;
    if (i == b.size()) return 1;
    // Full: base letters first, then accents.
    std::u32string x = decodeUtf8(a.substr(i)), y = decodeUtf8(b.substr(i));
    size_t n = std::min(x.size(), y.size());
    for (size_t k = 0; k < n; ++k)
        if (int r = cmp(primaryWeight(x[k]), primaryWeight(y[k]))) return r;
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    for (size_t k = 0; k < n; ++k)
        if (int r = cmp(foldCase(x[k]), foldCase(y[k]))) return r;
    return 0;
}

namespace {

struct Token {
    enum Kind { Percent, Any, Set, Char } kind;
    char32_t c = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

Token tok(Token::Kind k, char32_t c = 0) {
    Token t{k, 0, false, {}};
    t.c = c;
    return t;
}

std::vector<Token> tokenize(std::u32string_view p, char32_t escape) {
    std::vector<Token> out;
    for (size_t i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        if (escape && c == escape && i + 1 < p.size()) {
            out.push_back(tok(Token::Char, p[++i]));
        } else if (c == '%') {
            if (out.empty() || out.back().kind != Token::Percent) out.push_back(tok(Token::Percent));
        } else if (c == '_') {
            out.push_back(tok(Token::Any));
        } else if (c == '[') {
            size_t close = p.find(']', i + 2);
            if (close == std::u32string_view::npos) {
                out.push_back(tok(Token::Char, c));
                continue;
            }
            Token t = tok(Token::Set);
            size_t k = i + 1;
            if (p[k] == '^' && k + 1 < close) t.negate = true, ++k;
            for (; k < close; ++k) {
                if (k + 2 < close && p[k + 1] == '-') {
                    t.ranges.emplace_back(p[k], p[k + 2]);
                    k += 2;
                } else {
                    t.ranges.emplace_back(p[k], p[k]);
                }
            }
            out.push_back(std::move(t));
            i = close;
        } else {
            out.push_back(tok(Token::Char, c));
        }
    }
    return out;
}

bool matchOne(const Token& t, char32_t c) {
    switch (t.kind) {
    case Token::Any: return true;
    case Token::Char: return foldCase(t.c) == foldCase(c);
    case Token::Set: {
        bool in = false;
        for (auto [lo, hi] : t.ranges) {
            if (lo == hi ? foldCase(lo) == foldCase(c)
                         : primaryWeight(lo) <= primaryWeight(c) && primaryWeight(c) <= primaryWeight(hi)) {
                in = true;
                break;
            }
        }
        return in != t.negate;
    }
    case Token::Percent: break;
    }
    return false;
}

}  // namespace

std::string nameKey(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '[' && c != ']') n += c;
    std::u32string u = decodeUtf8(n);
    for (auto& c : u) c = foldCase(c);
    std::string k = encodeUtf8(u);
    if (k.rfind("dbo.", 0) == 0) k.erase(0, 4);
    return k;
}

bool likeMatch(std::u32string_view s, std::u32string_view pat, char32_t escape) {
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);  // trailing blanks of the value
    std::vector<Token> toks = tokenize(pat, escape);
    size_t si = 0, ti = 0, starT = SIZE_MAX, starS = 0;
    while (si < s.size()) {
        if (ti < toks.size() && toks[ti].kind == Token::Percent) {
            starT = ti++;
            starS = si;
        } else if (ti < toks.size() && matchOne(toks[ti], s[si])) {
            ++ti;
            ++si;
        } else if (starT != SIZE_MAX) {
            ti = starT + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (ti < toks.size() && toks[ti].kind == Token::Percent) ++ti;
    return ti == toks.size();
}

}  // namespace engine
