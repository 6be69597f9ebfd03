#include "kardex_admin.h"

#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace kdmtools {

namespace {

// Every warehouse row, not only the selection's: a rebuild also re-posts the
// cards that the selection's transfers feed.
constexpr const char* kSqlSaldos =
    "SELECT cCodArtic, cCodAlmac, nStockAl, nCostoArt FROM ArticuloAlmacen ORDER BY cCodArtic, cCodAlmac";

using Clave = std::pair<std::string, std::string>;          // article, warehouse
using Saldo = std::pair<std::string, std::string>;          // stock, average as exact texts
using Saldos = std::map<Clave, Saldo>;

std::string recortar(const std::string& t) {
    const auto fin = t.find_last_not_of(' ');
    return fin == std::string::npos ? std::string() : t.substr(0, fin + 1);
}

Saldos leerSaldos(engine::Session& s) {
    Saldos r;
    auto res = s.execute(kSqlSaldos);
    if (res.resultSets.empty()) return r;
    for (const auto& f : res.resultSets[0].rows)
        r[{recortar(f[0].asText()), recortar(f[1].asText())}] = {f[2].asText(), f[3].asText()};
    return r;
}

std::string mostrado(const std::string& t) { return t.empty() ? "-" : t; }

std::string linea(const char* formato, auto... valores) {
    char buf[512];
    std::snprintf(buf, sizeof buf, formato, valores...);
    return buf;
}

}  // namespace

std::string seleccionInvalida(engine::Session& s, const SeleccionKardex& sel) {
    auto existe = [&](const char* sql, const std::string& codigo) {
        auto r = s.execute(sql, {{"@c", engine::Value(codigo)}});
        return !r.resultSets.empty() && !r.resultSets[0].rows.empty();
    };
    if (!sel.almacen.empty() && (sel.almacen.size() > 2 || !existe("SELECT 1 FROM Almacen WHERE cCodAlmac = @c", sel.almacen)))
        return "el almacén '" + sel.almacen + "' no existe";
    if (!sel.articulo.empty() &&
        (sel.articulo.size() > 6 || !existe("SELECT 1 FROM Articulo WHERE cCodArtic = @c", sel.articulo)))
        return "el artículo '" + sel.articulo + "' no existe";
    return {};
}

int accionReconstruccion(const SeleccionKardex& s) {
    return (s.almacen.empty() ? 0 : 1) + (s.articulo.empty() ? 0 : 2);
}

int reconstruirKardex(engine::Session& s, const SeleccionKardex& sel, bool simulacion, std::ostream& out) {
    s.beginTransaction();
    std::vector<std::tuple<Clave, Saldo, Saldo>> cambios;
    try {
        const Saldos antes = leerSaldos(s);
        s.call("usp_Procesa_Kardex", {engine::Value(int64_t(accionReconstruccion(sel))), engine::Value(sel.almacen),
                                      engine::Value(sel.articulo), engine::Value(std::string()),
                                      engine::Value(std::string())});
        const Saldos despues = leerSaldos(s);
        for (const auto& [clave, saldo] : despues) {
            auto a = antes.find(clave);
            const Saldo previo = a == antes.end() ? Saldo{} : a->second;
            if (previo != saldo) cambios.emplace_back(clave, previo, saldo);
        }
        for (const auto& [clave, saldo] : antes)
            if (!despues.contains(clave)) cambios.emplace_back(clave, saldo, Saldo{});
        if (simulacion)
            s.rollback();
        else
            s.commit();
    } catch (...) {
        if (s.inTransaction()) s.rollback();
        throw;
    }
    if (cambios.empty()) {
        out << (simulacion ? "La reconstrucción no cambiaría ningún saldo.\n" : "Ningún saldo cambió.\n");
        return 0;
    }
    out << linea("%-8s %-4s %20s    %-20s %14s    %-14s\n", "Artículo", "Alm.", "Stock antes", "después",
                 "Prom. antes", "después");
    for (const auto& [clave, antes, despues] : cambios)
        out << linea("%-8s %-4s %20s -> %-20s %14s -> %-14s\n", clave.first.c_str(), clave.second.c_str(),
                     mostrado(antes.first).c_str(), mostrado(despues.first).c_str(), mostrado(antes.second).c_str(),
                     mostrado(despues.second).c_str());
    out << (simulacion ? linea("%zu saldos cambiarían; no se escribió nada (--dry-run).\n", cambios.size())
                       : linea("%zu saldos cambiaron.\n", cambios.size()));
    return int(cambios.size());
}

namespace {
// The checklist's items, numbered as usp_Log_CierreVerificacion numbers its rows.
struct ItemCierre {
    int numero;
    const char* titulo;
};
constexpr ItemCierre kItemsCierre[] = {
    {1, "Transferencias enviadas sin recepción"},
    {2, "Líneas con artículo o unidad desconocidos"},
    {3, "Saldos negativos a la fecha"},
    {4, "Días de venta sin registrar"},
};
}  // namespace

bool cerrarPeriodo(engine::Session& s, const std::string& hasta, bool forzar, std::ostream& out) {
    auto res = s.call("usp_Log_CierreVerificacion", {engine::Value(hasta)});
    const auto filas = res.resultSets.empty() ? std::vector<std::vector<engine::Value>>{} : res.resultSets[0].rows;
    out << "Lista de verificación del cierre al " << hasta << ":\n";
    for (const ItemCierre& item : kItemsCierre) {
        std::vector<std::string> detalles;
        for (const auto& f : filas)
            if (f[0].asInt() == item.numero) detalles.push_back(f[2].asText());
        out << (detalles.empty() ? "  [ OK ]  " : "  [FALLA] ") << item.titulo << ": " << detalles.size() << "\n";
        for (const std::string& d : detalles) out << "            " << d << "\n";
    }
    if (!filas.empty() && !forzar) {
        out << "Cierre rechazado: corrija las observaciones o use --force.\n";
        return false;
    }
    auto cierre = s.call("usp_Log_CierrePeriodo", {engine::Value(hasta), engine::Value(int64_t(forzar ? 1 : 0))});
    const auto& fila = cierre.resultSets.at(0).rows.at(0);
    out << "Período cerrado hasta " << fila[0].asText() << ": " << fila[1].asText()
        << " tarjetas con fila de cierre" << (filas.empty() ? "" : " (forzado con observaciones)") << ".\n";
    return true;
}

int listarAjustes(engine::Session& s, const SeleccionKardex& sel, std::ostream& out) {
    auto res = s.call("usp_Log_KardexAjustes", {engine::Value(sel.almacen), engine::Value(sel.articulo)});
    const auto& filas = res.resultSets.empty() ? std::vector<std::vector<engine::Value>>{} : res.resultSets[0].rows;
    if (filas.empty()) {
        out << "No hay filas de ajuste por stock negativo.\n";
        return 0;
    }
    // columns: warehouse, article, name, date, movement, line, average, true-up, stock
    out << linea("%-4s %-8s %-30s %-23s %-10s %4s %14s %12s %14s\n", "Alm.", "Artículo", "Descripción", "Fecha",
                 "Movimiento", "Lín.", "Promedio", "Ajuste", "Stock");
    for (const auto& f : filas)
        out << linea("%-4s %-8s %-30.30s %-23s %-10s %4s %14s %12s %14s\n", recortar(f[0].asText()).c_str(),
                     recortar(f[1].asText()).c_str(), recortar(f[2].asText()).c_str(), f[3].asText().c_str(),
                     recortar(f[4].asText()).c_str(), f[5].asText().c_str(), f[6].asText().c_str(),
                     f[7].asText().c_str(), f[8].asText().c_str());
    out << linea("%zu filas de ajuste.\n", filas.size());
    return int(filas.size());
}

}  // namespace kdmtools
