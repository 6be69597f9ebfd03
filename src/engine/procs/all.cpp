// Registers every stored procedure of both databases, once per process.
#include "registry.h"

namespace engine {

// One per domain file; each registers its procedures.
void registerListProcedures();
void registerSecurityProcedures();
void registerStockProcedures();
void registerSchemaFunctions();

void registerAllProcedures() {
    registerListProcedures();
    registerSecurityProcedures();
    registerStockProcedures();
    registerSchemaFunctions();
}

}  // namespace engine
