#pragma once
// The procedure registry: stored procedures and server functions are C++
// functions that the business layer registers by name. The runtime knows no
// procedure by name; it finds them here. Their own SQL goes through the same
// T-SQL front end, with @name parameters bound as values.
#include "server.h"
#include "tsql/compiler.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A statement of a procedure compiled once and run many times: its
// @parameters are declared with their types, values are given by position in
// that order and bound in storage form, and a query's rows are handed over
// one at a time as they are read (nothing is held).
class Prepared {
public:
    virtual ~Prepared() = default;
    // Runs a data-changing statement; returns the rows it changed.
    virtual int64_t run(std::span<const Value> values) = 0;
    // Runs a query, calling `row` with each row's values in column order.
    virtual void each(std::span<const Value> values, const std::function<void(const std::vector<Value>&)>& row) = 0;
};

class ProcContext {
public:
    virtual ~ProcContext() = default;
    // Arguments by position or by parameter name ("@x" or "x", any case),
    // already converted to the declared type; defaults filled in.
    virtual const Value& arg(size_t index) const = 0;
    virtual const Value& arg(std::string_view name) const = 0;
    virtual void setOutput(std::string_view name, Value v) = 0;
    // Runs T-SQL inside the caller's session (and its transaction, if any).
    virtual BatchResult exec(std::string_view sql, const Params& params = {}) = 0;
    // First result set of exec(), or an empty one.
    virtual ResultSet query(std::string_view sql, const Params& params = {}) = 0;
    // One statement prepared for many runs inside the caller's session;
    // params are (name, declared type) in the order run() and each() take.
    virtual std::unique_ptr<Prepared> prepare(std::string_view sql,
                                              const std::vector<std::pair<std::string, SqlType>>& params) = 0;
    // A result set handed back to the caller.
    virtual void addResultSet(ResultSet rs) = 0;
    virtual void setReturnValue(int v) = 0;
    // Who this session is: the Personal_Id the login procedure accepted on
    // it, empty before any login. Procedures that guard data check it.
    virtual std::string sessionUser() const = 0;
    virtual void setSessionUser(std::string personalId) = 0;
    // Tells the caller how far a long procedure has gone (done of total).
    virtual void progress(int64_t done, int64_t total) = 0;
    // Work a procedure leaves for later in the caller's transaction: the
    // state the session keeps for the procedure named `procedure` (made by
    // make() the first time), or nullptr outside a transaction (then the work
    // is done now; so too for a procedure called by another one). The session calls that procedure, with no arguments,
    // before it runs anything but a procedure registered `withDeferred`, and
    // before the commit; a rollback drops the state. A call that fails leaves
    // the state as it found it, so the procedure must only read it.
    virtual std::shared_ptr<void> deferred(std::string_view procedure,
                                           const std::function<std::shared_ptr<void>()>& make) = 0;
    // The state kept for `procedure`, now taken from the session (nullptr: none).
    virtual std::shared_ptr<void> takeDeferred(std::string_view procedure) = 0;
};

using ProcBody = std::function<void(ProcContext&)>;

struct ProcDef {
    std::string name;        // without "dbo."; looked up case-insensitively
    // Declared parameters in T-SQL form, e.g.
    // "@iAccion int, @cCodMarca char(3), @vDscMarca varchar(50) = '', @cCodNew char(3) OUTPUT"
    std::string params;
    ProcBody body;
    // Runs while deferred work is waiting (see ProcContext::deferred): it
    // reads nothing that work writes, and may add to it.
    bool withDeferred = false;
};

// Which database a procedure belongs to: Database (Main, ClientCard) is
// declared in server.h, beside OpenOptions::database.

// Registers (or replaces) a procedure. Its parameter list is read by the
// front end's parser (tsql::parseProcParams); throws SqlError when it does
// not parse or names an unknown type.
void registerProcedure(Database database, ProcDef def);
// One row of a domain's table of procedures: constant data, so a table is
// ready before any code runs (no order of static initialisation to mind).
struct ProcRow {
    const char* name;
    const char* params;   // T-SQL parameter list
    void (*body)(ProcContext&);
    bool withDeferred = false;
};
// Registers a domain's table of procedures.
void registerProcedures(Database database, std::span<const ProcRow> rows);

// Scalar server functions (dbo.GetCodigoNivel): a C++ function that gets the
// session of the statement that calls it (to read data) and its arguments.
using ServerFunction = std::function<Value(Session& session, const std::vector<Value>& args)>;
void registerServerFunction(Database database, std::string name, SqlType result, int nargs, ServerFunction fn);
// The name the emitter writes for a server function in SQLite text (the
// name without "dbo."; SQLite matches function names in any case):
// "dbo.GetCodigoNivel" -> "GetCodigoNivel".
std::string serverFunctionSqlName(std::string_view name);

// Lookups of the runtime (names without "dbo.", any case).
struct ProcEntry {
    ProcDef def;
    tsql::ProcSignature signature;
};
const ProcEntry* findProcedure(Database database, std::string_view name);

struct ServerFunctionEntry {
    std::string name;
    SqlType result;
    int nargs = 0;
    ServerFunction fn;
};
const ServerFunctionEntry* findServerFunction(Database database, std::string_view name);
std::vector<const ServerFunctionEntry*> serverFunctions(Database database);
// Grows whenever a procedure or function is registered.
unsigned registryVersion();

}  // namespace engine
