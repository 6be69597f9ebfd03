// The registry of stored procedures and server functions of both databases.
#include "registry.h"

#include "../storage/convert.h"
#include "../storage/text.h"

#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

struct Registry {
    std::mutex mu;
    std::map<std::string, std::unique_ptr<ProcEntry>> procs[2];
    std::map<std::string, std::unique_ptr<ServerFunctionEntry>> functions[2];
    std::atomic<unsigned> version{0};
    // Replaced entries stay alive: a running call may still use them.
    std::vector<std::unique_ptr<ProcEntry>> retiredProcs;
    std::vector<std::unique_ptr<ServerFunctionEntry>> retiredFunctions;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string key(std::string_view name) { return storage::nameKey(name); }

// ---- the parameter list in T-SQL form ----

class ParamReader {
public:
    ParamReader(std::string_view procName, std::string_view text) : proc_(procName), s_(text) {}

    void read(tsql::ProcSignature& sig, std::vector<std::optional<Value>>& defaults) {
        skip();
        while (pos_ < s_.size()) {
            tsql::ProcSignature::Param p;
            if (s_[pos_] != '@') fail();
            p.name = word();
            skip();
            if (lowerWord() == "as") pos_ += 2, skip();
            p.type = type();
            std::optional<Value> def;
            skip();
            if (pos_ < s_.size() && s_[pos_] == '=') {
                ++pos_;
                skip();
                def = literal();
                p.hasDefault = true;
                skip();
            }
            std::string w = lowerWord();
            if (w == "output" || w == "out") {
                p.output = true;
                word();
                skip();
            }
            sig.params.push_back(p);
            defaults.push_back(def);
            if (pos_ < s_.size()) {
                if (s_[pos_] != ',') fail();
                ++pos_;
                skip();
            }
        }
    }

private:
    [[noreturn]] void fail() {
        throw SqlError(102, "Incorrect syntax in the parameters of procedure '" + proc_ + "' near '" +
                                std::string(s_.substr(pos_, 20)) + "'.");
    }
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    static bool wordChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    std::string word() {
        size_t start = pos_;
        while (pos_ < s_.size() && wordChar(s_[pos_])) ++pos_;
        if (start == pos_) fail();
        return std::string(s_.substr(start, pos_ - start));
    }
    std::string lowerWord() {
        size_t save = pos_;
        std::string w;
        while (pos_ < s_.size() && wordChar(s_[pos_])) w += char(std::tolower(static_cast<unsigned char>(s_[pos_++])));
        pos_ = save;
        return w;
    }
    int number() {
        skip();
        std::string w = lowerWord();
        if (w == "max") {
            pos_ += 3;
            return -1;
        }
        size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (start == pos_) fail();
        return std::stoi(std::string(s_.substr(start, pos_ - start)));
    }
    SqlType type() {
        SqlType t;
        t.base = lowerWord();
        word();
        skip();
        if (t.base == "decimal") t.base = "numeric";
        if (t.base == "numeric") t.precision = 18;
        bool text = t.base == "char" || t.base == "varchar" || t.base == "nchar" || t.base == "nvarchar";
        if (text) t.length = 1;
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            int a = number();
            skip();
            int b = 0;
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                b = number();
                skip();
            }
            if (pos_ >= s_.size() || s_[pos_] != ')') fail();
            ++pos_;
            if (text) t.length = a;
            else t.precision = a, t.scale = b;
        }
        return t;
    }
    Value literal() {
        std::string w = lowerWord();
        if (w == "null") {
            pos_ += 4;
            return Value();
        }
        if (pos_ < s_.size() && (s_[pos_] == 'N' || s_[pos_] == 'n') && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'')
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '\'') {
            std::string v;
            for (++pos_; pos_ < s_.size(); ++pos_) {
                if (s_[pos_] == '\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') v += s_[++pos_];
                    else break;
                } else {
                    v += s_[pos_];
                }
            }
            if (pos_ >= s_.size()) fail();
            ++pos_;
            return Value(v);
        }
        size_t start = pos_;
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
        while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
        std::string num(s_.substr(start, pos_ - start));
        if (num.empty() || num == "-" || num == "+") fail();
        if (num.find('.') == std::string::npos) return Value(int64_t(std::stoll(num)));
        return Value(std::stod(num));
    }

    std::string proc_;
    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

void registerProcedure(Catalog catalog, ProcDef def) {
    auto e = std::make_unique<ProcEntry>();
    e->signature.name = def.name;
    ParamReader(def.name, def.params).read(e->signature, e->defaults);
    e->def = std::move(def);
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    auto& slot = r.procs[int(catalog)][key(e->def.name)];
    if (slot) r.retiredProcs.push_back(std::move(slot));
    slot = std::move(e);
    ++r.version;
}

template <class Entry>
const Entry* lookup(const std::map<std::string, std::unique_ptr<Entry>>& m, std::string_view name) {
    std::lock_guard lock(registry().mu);
    auto it = m.find(key(name));
    return it == m.end() ? nullptr : it->second.get();
}

const ProcEntry* findProcedure(Catalog catalog, std::string_view name) {
    return lookup(registry().procs[int(catalog)], name);
}

void registerServerFunction(Catalog catalog, std::string name, SqlType result, int nargs, ServerFunction fn) {
    auto e = std::make_unique<ServerFunctionEntry>();
    e->name = std::move(name);
    e->result = std::move(result);
    e->nargs = nargs;
    e->fn = std::move(fn);
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    auto& slot = r.functions[int(catalog)][key(e->name)];
    if (slot) r.retiredFunctions.push_back(std::move(slot));
    slot = std::move(e);
    ++r.version;
}

std::string serverFunctionSqlName(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '[' && c != ']') n += c;
    if (n.size() > 4 && (n[0] == 'd' || n[0] == 'D') && (n[1] == 'b' || n[1] == 'B') && (n[2] == 'o' || n[2] == 'O') &&
        n[3] == '.')
        n.erase(0, 4);
    return n;
}

const ServerFunctionEntry* findServerFunction(Catalog catalog, std::string_view name) {
    return lookup(registry().functions[int(catalog)], name);
}

std::vector<const ServerFunctionEntry*> serverFunctions(Catalog catalog) {
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    std::vector<const ServerFunctionEntry*> out;
    for (auto& [k, e] : r.functions[int(catalog)]) out.push_back(e.get());
    return out;
}

unsigned registryVersion() { return registry().version.load(); }

}  // namespace engine
