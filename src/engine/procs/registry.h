#pragma once
// Stored procedures are C++ functions registered by name. Their own SQL goes
// through the same T-SQL front end, with @name parameters bound as values.
#include "../server.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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
    // A result set handed back to the caller.
    virtual void addResultSet(ResultSet rs) = 0;
    virtual void setReturnValue(int v) = 0;
    virtual Session& session() = 0;
};

using ProcBody = std::function<void(ProcContext&)>;

struct ProcDef {
    std::string name;        // without "dbo."; looked up case-insensitively
    // Declared parameters in T-SQL form, e.g.
    // "@iAccion int, @cCodMarca char(3), @vDscMarca varchar(50) = '', @cCodNew char(3) OUTPUT"
    std::string params;
    ProcBody body;
};

// Which database a procedure belongs to.
enum class Catalog { Main, ClientCard };

void registerProcedure(Catalog catalog, ProcDef def);

// Each domain file defines one of these; procs/all.cpp calls them all once.
void registerAllProcedures();

}  // namespace engine
