#pragma once
// The pieces of the demo data set, in the order fillDemo writes them.
#include "demo.h"
#include "util.h"

#include <map>
#include <string>
#include <vector>

namespace engine::demo {

// Supplier ids by line of business (Rubro code).
using SuppliersByRubro = std::map<std::string, std::vector<std::string>>;

// An article redeemable for points: becomes a prize in the client-card database.
struct Prize {
    int code;
    int points;
    std::string description;
};

struct ArticlesResult {
    int count = 0;
    std::vector<Prize> prizes;
};

void writeBusiness(Session& s);                       // header, warehouses, offices, units, lines...
void writeSecurity(Session& s);                       // profiles, users, stations, printers
SuppliersByRubro writeSuppliers(Session& s, Rng& rng, Scale scale);
ArticlesResult writeArticles(Session& s, Rng& rng, Scale scale, const SuppliersByRubro& suppliers);
int writeCards(Session& cards, Rng& rng, Scale scale, const std::vector<Prize>& prizes);
// a year of point-of-sale documents, lines and Z closings (ventas.cpp)
void writeSalesYear(Session& s, Rng& rng, Scale scale, int clients);
void writePurchasing(Session& s, Rng& rng, const SuppliersByRubro& suppliers);  // requests and orders
void writeOpeningStock(Session& s);                   // opening receipts and the stock cards

}  // namespace engine::demo
