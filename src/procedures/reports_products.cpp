// The rows of the product reports: the price list with the stock of a
// warehouse, the inventory-count sheet of a warehouse and the recipes of the
// assembled articles. '*' is every line; discontinued articles come too (the
// report's selection formula leaves them out unless asked).
#include "common.h"

namespace engine {

namespace {

using proc::recortado;

// Articles for sale with their current price (the newest price row) and the
// warehouse's stock; the surcharge and discount attributes (line "000") are
// no products.
constexpr const char* kSqlPrecios =
    "SELECT rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, a.vCodSubLn, s.vDscSubLn, a.cCodArtic, a.cCodCatal, "
    "a.vDscartic, un.vDscCrta AS UM, ISNULL(mo.cSimb_Mone, '') AS cMoneda, ISNULL(p.nPrecioVtaNew, 0) AS nPrecioVta, "
    "ISNULL(aa.nStockAl, 0) AS nStockAl, a.bFlagDesc "
    "FROM Articulo a LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn "
    "LEFT JOIN UnidadMedida un ON un.cUndmedid = a.cUndSalida "
    "LEFT JOIN ArticuloPrecioVenta p ON p.cCodArtic = a.cCodArtic AND p.nNumitem = "
    "  (SELECT max(p2.nNumitem) FROM ArticuloPrecioVenta p2 WHERE p2.cCodArtic = a.cCodArtic) "
    "LEFT JOIN tmonedas mo ON mo.cMoneda = p.cCodMonNew "
    "LEFT JOIN ArticuloAlmacen aa ON aa.cCodArtic = a.cCodArtic AND aa.cCodAlmac = @alm "
    "WHERE a.bFlagVenta = 1 AND a.cCodLinea <> '000' AND (@lin = '*' OR a.cCodLinea = @lin) "
    "ORDER BY a.cCodLinea, a.vCodSubLn, a.cCodCatal, a.cCodArtic";

// Articles that keep stock in the warehouse, with the system's stock and
// where they are kept, for counting.
constexpr const char* kSqlInventario =
    "SELECT rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, a.vCodSubLn, s.vDscSubLn, a.cCodArtic, a.cCodCatal, "
    "a.vDscartic, un.vDscCrta AS UM, aa.nStockAl, ISNULL(a.vUbicaFis, '') AS vUbicaFis, a.bFlagDesc "
    "FROM ArticuloAlmacen aa INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
    "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn "
    "LEFT JOIN UnidadMedida un ON un.cUndmedid = a.cUndSalida "
    "WHERE aa.cCodAlmac = @alm AND (a.bSwCtrlStck = 1 OR a.bSwInvent = 1) AND (@lin = '*' OR a.cCodLinea = @lin) "
    "ORDER BY a.cCodLinea, a.vCodSubLn, a.cCodCatal, a.cCodArtic";

// Each assembled article with the components of its recipe, in recipe order.
constexpr const char* kSqlRecetas =
    "SELECT rtrim(a.cCodLinea) AS cCodLinea, l.vDscLinea, a.cCodArtic, a.cCodCatal, a.vDscartic, un.vDscCrta AS UM, "
    "e.nItmEnsanb, c.cCodCatal AS cCodCatalComp, c.vDscartic AS vDscComponente, e.nQtdReque, "
    "ISNULL(ue.vDscCrta, uc.vDscCrta) AS UMComponente, e.nQtdMinim, a.bFlagDesc AS bDescontinuado "
    "FROM ArticuloEnsamblado e INNER JOIN Articulo a ON a.cCodArtic = e.cCodArtic "
    "INNER JOIN Articulo c ON c.cCodArtic = e.cCodArtEn LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea "
    "LEFT JOIN UnidadMedida un ON un.cUndmedid = a.cUndSalida LEFT JOIN UnidadMedida ue ON ue.cUndmedid = e.cUndMedEn "
    "LEFT JOIN UnidadMedida uc ON uc.cUndmedid = c.cUndSalida "
    "WHERE (@lin = '*' OR a.cCodLinea = @lin) "
    "ORDER BY a.cCodLinea, a.cCodCatal, a.cCodArtic, e.nItmEnsanb, c.cCodCatal";

Value lineaOTodas(const Value& v) {
    const std::string s = recortado(v);
    return Value(s.empty() ? std::string("*") : s);
}

void precios(ProcContext& ctx) {
    ctx.addResultSet(ctx.query(kSqlPrecios, {{"@lin", lineaOTodas(ctx.arg(0))}, {"@alm", Value(recortado(ctx.arg(1)))}}));
}

void inventario(ProcContext& ctx) {
    ctx.addResultSet(ctx.query(kSqlInventario, {{"@lin", lineaOTodas(ctx.arg(0))}, {"@alm", Value(recortado(ctx.arg(1)))}}));
}

void recetas(ProcContext& ctx) { ctx.addResultSet(ctx.query(kSqlRecetas, {{"@lin", lineaOTodas(ctx.arg(0))}})); }

constexpr ProcRow kProcedures[] = {
    {"usp_Log_ArticulosPrecios_Rep", "@cCodLinea varchar(6), @cCodAlmac varchar(2), @cUsuario varchar(20) = ''", precios},
    {"usp_Log_ArticulosInventario_Rep", "@cCodLinea varchar(6), @cCodAlmac varchar(2), @cUsuario varchar(20) = ''",
     inventario},
    {"usp_Log_ArticulosEnsamblado", "@cCodLinea varchar(6), @cUsuario varchar(20) = ''", recetas},
};

}  // namespace

void registerProductReportProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
