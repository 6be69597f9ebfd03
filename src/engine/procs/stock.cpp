// Stock procedures: the minimum-stock alert.
#include "registry.h"

namespace engine {

namespace {

// ZTKArticulosxDebajoStockMinimo: one row per article and warehouse whose
// current stock is below its minimum, in article and warehouse order.
void articulosDebajoStockMinimo(ProcContext& ctx) {
    ctx.addResultSet(ctx.query(
        "SELECT a.cCodArtic, a.cCodCatal, a.vDscartic, aa.nStockmin, aa.nStockAl, aa.cCodAlmac "
        "FROM ArticuloAlmacen aa INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
        "WHERE aa.nStockAl < aa.nStockmin "
        "ORDER BY a.cCodArtic, aa.cCodAlmac"));
}

}  // namespace

void registerStockProcedures() {
    registerProcedure(Catalog::Main, {"ZTKArticulosxDebajoStockMinimo", "", articulosDebajoStockMinimo});
}

}  // namespace engine
