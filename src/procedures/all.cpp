// Registers every stored procedure and server function of both databases.
#include "procedures.h"

#include "engine/registry.h"

#include <mutex>

namespace engine {

// One per domain file; each registers its table of procedures.
void registerArticleProcedures();
void registerAttributeProcedures();
void registerCatalogueProcedures();
void registerLineProcedures();
void registerListProcedures();
void registerPurchasingProcedures();
void registerSecurityProcedures();
void registerStockProcedures();
void registerMovementProcedures();
void registerKardexProcedures();
void registerSupplierProcedures();
void registerClosingProcedures();
void registerConsumptionProcedures();
void registerStockReportProcedures();
void registerProductReportProcedures();
void registerLoyaltyProcedures();
void registerSalesProcedures();
void registerSalesProcedures();
void registerStockReportProcedures();
void registerSalesReportProcedures();
void registerProductReportProcedures();

namespace {

using DomainRegistration = void (*)();
constexpr DomainRegistration kDomains[] = {
    registerArticleProcedures,
    registerAttributeProcedures,
    registerCatalogueProcedures,
    registerLineProcedures,
    registerListProcedures,
    registerPurchasingProcedures,
    registerSecurityProcedures,
    registerStockProcedures,
    registerMovementProcedures,
    registerKardexProcedures,
    registerSupplierProcedures,
    registerClosingProcedures,
    registerConsumptionProcedures,
    registerStockReportProcedures,
    registerProductReportProcedures,
    registerLoyaltyProcedures,
    registerSalesProcedures,
    registerSalesProcedures,
    registerStockReportProcedures,
    registerSalesReportProcedures,
    registerProductReportProcedures,
};

}  // namespace

void registerAllProcedures() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (DomainRegistration r : kDomains) r();
    });
}

}  // namespace engine
