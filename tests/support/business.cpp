// Test programs run the business procedures the way the programs do: the
// registry is filled once, before any test opens a database.
#include "procedures/procedures.h"

namespace {
const bool registered = (engine::registerAllProcedures(), true);
}  // namespace
