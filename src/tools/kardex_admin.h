#pragma once
// The stock-card commands of kordalmen-db: a rebuild (or its dry run, which
// shows what would change and writes nothing), the list of true-up rows and
// the closing of a period with its checklist.
#include "engine/server.h"

#include <ostream>
#include <string>

namespace kdmtools {

struct SeleccionKardex {
    std::string almacen;   // '' = every warehouse
    std::string articulo;  // '' = every article
};

// Why a selection cannot run (a warehouse or article that does not exist), "" when it can.
std::string seleccionInvalida(engine::Session& s, const SeleccionKardex& sel);

// The usp_Procesa_Kardex action for a selection: 0 all, 1 warehouse, 2 article, 3 both.
int accionReconstruccion(const SeleccionKardex& s);

// Rebuilds the selection's cards in one transaction and prints each warehouse
// row whose stock or average changed (before -> after); a dry run rolls the
// transaction back. Returns the number of rows that changed.
int reconstruirKardex(engine::Session& s, const SeleccionKardex& sel, bool simulacion, std::ostream& out);

// Closes the cards up to a day (YYYYMMDD): prints the checklist, then closes
// when every item passes or when forced. Returns false when refused.
bool cerrarPeriodo(engine::Session& s, const std::string& hasta, bool forzar, std::ostream& out);

// Prints the true-up rows of the selection, newest first; returns their number.
int listarAjustes(engine::Session& s, const SeleccionKardex& sel, std::ostream& out);

// Prints theoretical against actual consumption of a warehouse between two
// days (YYYYMMDD), largest variance first, with the total variance value;
// returns the number of articles.
int listarConsumo(engine::Session& s, const std::string& desde, const std::string& hasta, const std::string& almacen,
                  std::ostream& out);

}  // namespace kdmtools
