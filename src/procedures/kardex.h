#pragma once
// The stock cards (Kardex) and the work list that re-posts them; the model is
// written at the top of kardex.cpp. Used by the movement procedures
// (movements.cpp) and the rebuild (usp_Procesa_Kardex).
#include "common.h"
#include "engine/registry.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace engine::kardex {

// The place of a movement line on its card: date-time, receipts (1) before
// issues (2) at the same instant, movement code, line number.
struct Clave {
    DateTime fecha;
    int tipMov = 0;
    std::string codigo;
    int linea = 0;
    auto tupla() const {
        return std::tuple(fecha.year, fecha.month, fecha.day, fecha.hour, fecha.minute, fecha.second,
                          fecha.millisecond, tipMov, codigo, linea);
    }
    friend bool operator<(const Clave& a, const Clave& b) { return a.tupla() < b.tupla(); }
};

// A card: article and warehouse.
using Tarjeta = std::pair<std::string, std::string>;

// Cards waiting to be re-posted, each from the earliest place that changed
// (no place: the whole card from its closing row, or from zero).
class Escritor;
}  // namespace engine::kardex
namespace engine::schema {
class TotalesStock;
}
namespace engine::kardex {

class Posteo {
public:
    explicit Posteo(ProcContext& ctx);
    ~Posteo();
    void marcar(const std::string& articulo, const std::string& almacen, std::optional<Clave> desde);
    // Re-posts every marked card, and the cards that the transfers and
    // transformations on them feed, until nothing is left.
    void procesar();
    // The same now outside a transaction; inside one the marks of the
    // document (tipMov, codigo) join the session's deferred posting
    // (kProcPosteoPendiente), which re-posts each card once, from its
    // earliest mark, before anything reads the cards, before another
    // document's marks join, and before the transaction commits. Only for
    // procedures that read no card after it and are registered withDeferred.
    void procesarOAplazar(int tipMov, const std::string& codigo);

private:
    void postear(const Tarjeta& t, const std::optional<Clave>& desde);
    void bloquear(const std::string& articulo);
    void marcarDependientes(const std::string& codigoSalida);
    std::optional<std::string> salidaTransferida(const std::string& recepcion, const std::string& almacen,
                                                 const DateTime& fecha);
    ProcContext& ctx_;
    std::map<Tarjeta, std::optional<Clave>> pendientes_;
    std::set<std::pair<std::optional<Clave>, Tarjeta>> orden_;   // the same, earliest place first
    std::unique_ptr<Prepared> lineas_;     // a card's lines from a place
    std::unique_ptr<Prepared> recientes_;  // the same through the warehouse's recent headers
    std::unique_ptr<Prepared> cabeceras_;  // how many headers of the warehouse from a date
    std::unique_ptr<Escritor> escritor_;   // its rows
    std::unique_ptr<schema::TotalesStock> totales_;   // the articles' totals over their warehouses
    std::unique_ptr<Prepared> bloqueo_;    // an article's row locked until the transaction ends
    std::set<std::string> bloqueados_;
};

// The procedure that re-posts the cards deferred by procesarOAplazar().
inline constexpr const char* kProcPosteoPendiente = "usp_Kardex_PosteoPendiente";

// Latest closing date (the inventory-closing rows of a closed period), if any.
std::optional<DateTime> fechaCierre(ProcContext& ctx);
// Refuses a movement date on or before the closing date.
void exigirPeriodoAbierto(ProcContext& ctx, const DateTime& fecha);

// Helpers shared with the movement procedures.
using proc::rechazar;
using proc::recortado;
// A number value at the given scale (a text is read exactly; refused when it is not a number).
Decimal decimal(const Value& v, int scale);
Value valorFecha(const DateTime& d);

}  // namespace engine::kardex
