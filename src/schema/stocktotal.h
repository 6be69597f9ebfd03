#pragma once
// Each article's stock over all its warehouses, kept in a table of its own
// (ArticuloStockTotal) so the article list sorts by it from an index. Every
// statement that changes ArticuloAlmacen.nStockAl, adds or removes a warehouse
// row or an article brings the article's total up to date with these texts.
#include "engine/registry.h"

#include <memory>
#include <string>

namespace engine {
class Session;
}

namespace engine::schema {

// The total of one article (@cCodArtic), summed again from its warehouse rows;
// the UPDATE changes no row when the article has no total yet: then the INSERT.
inline constexpr const char* kSqlActualizarTotalStock =
    "UPDATE ArticuloStockTotal SET nStockTotal = isnull((SELECT sum(x.nStockAl) FROM ArticuloAlmacen x "
    "WHERE x.cCodArtic = @cCodArtic), 0) WHERE cCodArtic = @cCodArtic";
inline constexpr const char* kSqlCrearTotalStock =
    "INSERT INTO ArticuloStockTotal (cCodArtic, nStockTotal) SELECT a.cCodArtic, isnull((SELECT sum(x.nStockAl) "
    "FROM ArticuloAlmacen x WHERE x.cCodArtic = a.cCodArtic), 0) FROM Articulo a WHERE a.cCodArtic = @cCodArtic";
inline constexpr const char* kSqlBorrarTotalStock = "DELETE FROM ArticuloStockTotal WHERE cCodArtic = @cCodArtic";
// Every article's total again, from all the warehouse rows.
inline constexpr const char* kSqlVaciarTotalesStock = "DELETE FROM ArticuloStockTotal";
inline constexpr const char* kSqlLlenarTotalesStock =
    "INSERT INTO ArticuloStockTotal (cCodArtic, nStockTotal) SELECT a.cCodArtic, "
    "isnull((SELECT sum(x.nStockAl) FROM ArticuloAlmacen x WHERE x.cCodArtic = a.cCodArtic), 0) FROM Articulo a";

// Creates the table and its index when missing, and fills it again from
// every article's warehouse rows (after loads that write the rows in bulk).
void rehacerTotalesStock(Session& s);

// Brings articles' totals up to date inside a procedure, after their
// warehouse rows changed; prepared once for the many articles of a rebuild.
class TotalesStock {
public:
    explicit TotalesStock(ProcContext& ctx) : ctx_(ctx) {}
    void actualizar(const std::string& articulo);
    // every article's, after a rebuild of all the cards
    void todos();

private:
    ProcContext& ctx_;
    std::unique_ptr<Prepared> actualizar_, crear_;
};

}  // namespace engine::schema
