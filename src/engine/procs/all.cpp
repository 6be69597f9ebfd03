// Registers every stored procedure of both databases, once per process.
#include "registry.h"

namespace engine {

// One per domain file; each registers its procedures.
void registerSchemaFunctions();

void registerAllProcedures() {
    registerSchemaFunctions();
}

}  // namespace engine
