#include "stocktotal.h"

#include "engine/session.h"

namespace engine::schema {

namespace {
constexpr int kInvalidObject = 208;
}

void rehacerTotalesStock(Session& s) {
    try {
        s.execute("SELECT TOP 0 nStockTotal FROM ArticuloStockTotal");
    } catch (const SqlError& e) {
        if (e.number() != kInvalidObject) throw;
        s.execute("CREATE TABLE ArticuloStockTotal (cCodArtic char(6) NOT NULL "
                  "CONSTRAINT PK_ArticuloStockTotal PRIMARY KEY, nStockTotal numeric(18,4) NOT NULL DEFAULT 0)");
        // the list sorted by stock reads its pages in this order
        s.execute("CREATE INDEX IX_ArticuloStockTotal_Total ON ArticuloStockTotal (nStockTotal, cCodArtic)");
    }
    s.execute(kSqlVaciarTotalesStock);
    s.execute(kSqlLlenarTotalesStock);
}

void TotalesStock::actualizar(const std::string& articulo) {
    if (!actualizar_) {
        const std::vector<std::pair<std::string, SqlType>> p{{"@cCodArtic", SqlType{"varchar", 6, 0, 0}}};
        actualizar_ = ctx_.prepare(kSqlActualizarTotalStock, p);
        crear_ = ctx_.prepare(kSqlCrearTotalStock, p);
    }
    const Value clave[] = {Value(articulo)};
    if (actualizar_->run(clave) == 0) crear_->run(clave);
}

void TotalesStock::todos() {
    ctx_.exec(kSqlVaciarTotalesStock);
    ctx_.exec(kSqlLlenarTotalesStock);
}

}  // namespace engine::schema
