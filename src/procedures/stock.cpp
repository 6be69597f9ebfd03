// Stock procedures: the minimum-stock alert.
#include "engine/registry.h"

namespace engine {

namespace {

// SQL texts of this domain.
constexpr const char* kSqlDebajoStockMinimo =
    "SELECT a.cCodArtic, a.cCodCatal, a.vDscartic, aa.nStockmin, aa.nStockAl, aa.cCodAlmac "
    "FROM ArticuloAlmacen aa INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
    "WHERE aa.nStockAl < aa.nStockmin "
    "ORDER BY a.cCodArtic, aa.cCodAlmac";

// ZTKArticulosxDebajoStockMinimo: one row per article and warehouse whose
// current stock is below its minimum, in article and warehouse order.
void articulosDebajoStockMinimo(ProcContext& ctx) { ctx.addResultSet(ctx.query(kSqlDebajoStockMinimo)); }

constexpr ProcRow kProcedures[] = {
    {"ZTKArticulosxDebajoStockMinimo", "", articulosDebajoStockMinimo},
};

}  // namespace

void registerStockProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
