#pragma once
// The demo data set: a Lima restaurant-and-retail business, generated from a
// fixed seed so that every run gives the same rows. Values are bound as
// parameters; each table chunk is written in one transaction.
#include "engine/server.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::demo {

enum class Scale { Small, Large };

struct DemoLogin {
    std::string login;
    std::string password;
    std::string role;
};

struct DemoSummary {
    std::vector<DemoLogin> logins;
    int articles = 0;
    int suppliers = 0;
    int clients = 0;
};

// Login of the administrator that `kordalmen-db demo` creates, and its password.
DemoLogin demoAdministrator();

// Every demo login (administrator first), as printed by `kordalmen-db demo`.
std::vector<DemoLogin> demoLogins();

// Told how far a long generation has gone, in words for a terminal.
using Progress = std::function<void(const std::string&)>;

// Fills databases that hold the schema, the reference data and the
// administrator (Personal_Id "000001"): main business data in `main`, client
// cards and points in `cards`.
DemoSummary fillDemo(Session& main, Session& cards, Scale scale, const Progress& progress = {});

// A generated movement history (the large scale's): purchases, transfers and
// issues over 2026 for the first `articles` stock articles in warehouses 01 to
// `warehouses`, written in bulk, then the cards rebuilt once.
struct BulkMovements {
    int articles = 10000;
    int warehouses = 5;
    long lines = 1000000;       // movement lines
    int transferPercent = 20;   // share of the lines that belong to transfers (both sides)
};
// Returns the number of movement lines written.
long writeBulkMovements(Session& s, const BulkMovements& plan, const Progress& progress = {});

}  // namespace engine::demo
