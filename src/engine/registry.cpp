// The registry of stored procedures and server functions of both databases.
#include "registry.h"

#include "values/text.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

// One mutex guards the maps and the retired lists. Each array is indexed by int(Database), so Main
// uses slot 0 and ClientCard slot 1. version is atomic so registryVersion() can read it without
// the lock.
struct Registry {
    std::mutex mu;
    std::map<std::string, std::unique_ptr<ProcEntry>> procs[2];
    std::map<std::string, std::unique_ptr<ServerFunctionEntry>> functions[2];
    std::atomic<unsigned> version{0};
    // Replaced entries stay alive: a running call may still use them.
    std::vector<std::unique_ptr<ProcEntry>> retiredProcs;
    std::vector<std::unique_ptr<ServerFunctionEntry>> retiredFunctions;
};

// A function-local static is built on first use, so a registration made during static
// initialisation still finds a constructed registry.
Registry& registry() {
    static Registry r;
    return r;
}

// Registration and lookup both go through this key, so a name is found under any spelling that
// nameKey maps to the same key.
std::string key(std::string_view name) { return nameKey(name); }

}  // namespace

// The parameter list is parsed before the lock is taken. A list that throws leaves any entry
// already registered under the name untouched.
void registerProcedure(Database database, ProcDef def) {
    auto e = std::make_unique<ProcEntry>();
    // The front end's own parser reads the parameter list: a type it does not
    // know is refused here (243), not handed to the body as text.
    e->signature = tsql::parseProcParams(def.name, def.params);
    e->def = std::move(def);
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    auto& slot = r.procs[int(database)][key(e->def.name)];
    // The old entry is kept in the retired list, not freed, so a ProcEntry pointer that
    // findProcedure returned earlier stays valid while a call still uses it.
    if (slot) r.retiredProcs.push_back(std::move(slot));
    slot = std::move(e);
    // Each session's refreshFunctions compares this version with the one it last saw, so the bump
    // makes it re-register on its next outermost batch.
    ++r.version;
}

template <class Entry>
const Entry* lookup(const std::map<std::string, std::unique_ptr<Entry>>& m, std::string_view name) {
    // The lock covers only the find. The returned pointer outlives it because a replaced entry is
    // retired rather than destroyed.
    std::lock_guard lock(registry().mu);
    auto it = m.find(key(name));
    return it == m.end() ? nullptr : it->second.get();
}

const ProcEntry* findProcedure(Database database, std::string_view name) {
    return lookup(registry().procs[int(database)], name);
}

void registerProcedures(Database database, std::span<const ProcRow> rows) {
    for (const ProcRow& r : rows) registerProcedure(database, {r.name, r.params, r.body, r.withDeferred});
}

void registerServerFunction(Database database, std::string name, SqlType result, int nargs, ServerFunction fn) {
    auto e = std::make_unique<ServerFunctionEntry>();
    e->name = std::move(name);
    e->result = std::move(result);
    e->nargs = nargs;
    e->fn = std::move(fn);
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    auto& slot = r.functions[int(database)][key(e->name)];
    if (slot) r.retiredFunctions.push_back(std::move(slot));
    slot = std::move(e);
    ++r.version;
}

std::string serverFunctionSqlName(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '[' && c != ']') n += c;
    // Brackets are dropped anywhere, then a leading "dbo." in any case is removed, but only when a
    // name follows it. "[dbo].[GetCodigoNivel]" becomes "dbo.GetCodigoNivel" and then
    // "GetCodigoNivel", while "dbo." alone is left as it is.
    if (n.size() > 4 && (n[0] == 'd' || n[0] == 'D') && (n[1] == 'b' || n[1] == 'B') && (n[2] == 'o' || n[2] == 'O') &&
        n[3] == '.')
        n.erase(0, 4);
    return n;
}

const ServerFunctionEntry* findServerFunction(Database database, std::string_view name) {
    return lookup(registry().functions[int(database)], name);
}

std::vector<const ServerFunctionEntry*> serverFunctions(Database database) {
    Registry& r = registry();
    std::lock_guard lock(r.mu);
    std::vector<const ServerFunctionEntry*> out;
    for (auto& [k, e] : r.functions[int(database)]) out.push_back(e.get());
    return out;
}

unsigned registryVersion() { return registry().version.load(); }

}  // namespace engine
