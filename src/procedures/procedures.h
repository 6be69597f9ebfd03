#pragma once
// The stored procedures and server functions of the business, one file per
// domain (catalogues, lists, security, stock, ...), each a table of
// {name, T-SQL parameter list, body} with its SQL texts as named constants.
namespace engine {

// Registers every procedure and server function of both databases in the
// engine's registry, once per process. The programs call it at start-up,
// before they open a database.
void registerAllProcedures();

}  // namespace engine
