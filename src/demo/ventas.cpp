// A year of point-of-sale sales (2 January to 12 December 2026): documents
// with their lines, discounts, courtesies, voided tickets and one Z closing
// per cash box and day. Kitchen and pastry dishes are sold at the hall's box
// 0001, drinks and bar dishes at 0002, market goods at 0003; each document
// from one warehouse. Small scale: the days are then registered into stock
// issues by the server, after a monthly restocking receipt per warehouse that
// covers what the month's sales use (a few articles come late in the month,
// so their cards show some negative moments and their true-ups). Large scale:
// 5,000,000 lines, written streaming day by day with progress on the terminal,
// left for the server to register.
#include "parts.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>
#include <unistd.h>

namespace engine::demo {

namespace {

constexpr const char* kSqlVendibles =
    "SELECT a.cCodArtic, isnull(a.cUndSalida, '001'), "
    "(SELECT TOP 1 p.nPrecioVtaNew FROM ArticuloPrecioVenta p WHERE p.cCodArtic = a.cCodArtic ORDER BY p.nNumitem DESC), "
    "(SELECT TOP 1 w.cCodAlmac FROM ArticuloAlmacen w WHERE w.cCodArtic = a.cCodArtic "
    "AND w.cCodAlmac IN ('02', '03', '04', '05') ORDER BY w.cCodAlmac) "
    "FROM Articulo a WHERE a.bFlagVenta = 1 ORDER BY a.cCodArtic";
// What a month's sales use per warehouse and article in its stock unit: the
// dishes through their recipes (one level in the demo), the rest as sold.
constexpr const char* kSqlConsumoMensual =
    "SELECT v.alm, v.mes, v.art, sum(v.q) FROM ("
    "SELECT h.cCodAlmac AS alm, month(h.dFechaDoc) AS mes, r.cCodArtEn AS art, d.nCantidad * r.nQtdReque AS q "
    "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "INNER JOIN ArticuloEnsamblado r ON r.cCodArtic = d.cCodArtic WHERE h.bSwAnulado = 0 "
    "UNION ALL SELECT h.cCodAlmac, month(h.dFechaDoc), d.cCodArtic, d.nCantidad "
    "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "INNER JOIN Articulo a ON a.cCodArtic = d.cCodArtic WHERE h.bSwAnulado = 0 AND a.bSwEnsamb = 0 AND a.nFlagServ = 0"
    ") v GROUP BY v.alm, v.mes, v.art ORDER BY 1, 2, 3";
constexpr const char* kSqlCosto =
    "SELECT cCodArtic, cCodAlmac, nCostoArt, (SELECT cUndSalida FROM Articulo a WHERE a.cCodArtic = w.cCodArtic) "
    "FROM ArticuloAlmacen w";

struct Vendible {
    std::string codigo, unidad;
    Decimal precio;
};

struct Caja {
    const char* codigo;
    const char* serie;
    const char* cajero;
};
// warehouse -> its cash box
const std::map<std::string, Caja> kCajas = {
    {"02", {"0001", "001", "JPEREZ"}},
    {"04", {"0001", "001", "JPEREZ"}},
    {"03", {"0002", "002", "MQUISPE"}},
    {"05", {"0003", "003", "LFLORES"}},
};
// Share of the documents of a day per warehouse, in tenths.
const std::pair<const char*, int> kReparto[] = {{"02", 4}, {"03", 3}, {"04", 1}, {"05", 2}};

constexpr int kLineasGrande = 5000000;
constexpr int kLineasPorDiaPequeno = 40;

struct CierreDia {
    int documentos = 0;
    Decimal descuento = Decimal::fromRaw(0, 2), total = Decimal::fromRaw(0, 2);
};

}  // namespace

void writeSalesYear(Session& s, Rng& rng, Scale scale, int clients) {
    std::map<std::string, std::vector<Vendible>> porAlmacen;
    {
        const BatchResult r = s.execute(kSqlVendibles);
        for (const auto& f : r.resultSets.at(0).rows) {
            if (f[2].isNull() || f[3].isNull() || f[2].decimal() == nullptr || f[2].decimal()->sign() <= 0) continue;
            porAlmacen[f[3].asText()].push_back({f[0].asText(), f[1].asText(), *f[2].decimal()});
        }
    }
    const bool grande = scale == Scale::Large;
    const bool terminal = grande && isatty(fileno(stderr));
    int64_t id = 0;
    {
        const BatchResult r = s.execute("SELECT isnull(max(nIdCuenta), 0) FROM cuentacte");
        id = r.resultSets.at(0).rows.at(0).at(0).asInt();
    }
    RowWriter cab(s, "cuentacte", {"cCodCaja", "cTipoDoc", "cSerieDoc", "cNumDoc", "dFechaDoc", "cCodAlmac",
                                   "cClieCode", "itipocliente", "cUsuario", "nImpNeto", "nImpIGV", "nImpTotal",
                                   "bSwAnulado", "nImpDscto", "bSwCortesia", "nNumCierre"});
    RowWriter lin(s, "cuentacteD", {"nIdCuenta", "nItem", "dFechaDoc", "cCodArtic", "cUndMed", "nCantidad",
                                    "nPrecioUnit", "nImpBruto", "nImpDscto", "nImporte"});
    RowWriter cie(s, "CierreCaja", {"cCodCaja", "nNumCierre", "dtFechaCierre", "dFechaVta", "cUsuario", "nCantDocs",
                                    "nImpDscto", "nImpTotal"});
    using namespace std::chrono;
    const sys_days primero = year{2026} / January / 2, ultimo = year{2026} / December / 12;
    const int dias = int((ultimo - primero).count()) + 1;
    std::map<std::string, int> numeros;   // last document number per box
    int64_t lineas = 0;
    Chunked tx(s, 20000);
    for (int k = 0; k < dias; ++k) {
        const year_month_day ymd{primero + days{k}};
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), d = int(unsigned(ymd.day()));
        const int64_t cuota = grande ? (kLineasGrande - lineas) / (dias - k) : kLineasPorDiaPequeno;
        std::map<std::string, CierreDia> cierres;
        int64_t hechas = 0;
        while (hechas < cuota) {
            // the warehouse by its share of the day
            int r = rng.between(1, 10);
            const char* almacen = "02";
            for (const auto& [a, parte] : kReparto)
                if ((r -= parte) <= 0) {
                    almacen = a;
                    break;
                }
            const auto& catalogo = porAlmacen[almacen];
            if (catalogo.empty()) continue;
            const Caja& caja = kCajas.at(almacen);
            const int kind = rng.between(1, 10);
            const char* tipo = kind <= 5 ? "10" : kind <= 8 ? "02" : kind == 9 ? "11" : "01";
            const bool cortesia = rng.chance(1), anulado = rng.chance(2);
            const int n = int(std::min<int64_t>(rng.between(1, 4), cuota - hechas));
            const DateTime fecha{y, m, d, rng.between(8, 22), rng.between(0, 59), rng.between(0, 59), 0};
            ++id;
            Decimal bruto = Decimal::fromRaw(0, 2);
            std::vector<std::vector<Value>> filas;
            for (int i = 1; i <= n; ++i) {
                const Vendible& v = catalogo[size_t(rng.between(0, int(catalogo.size()) - 1))];
                const Decimal q = Decimal::fromInt(rng.chance(85) ? 1 : rng.between(2, 4), 4);
                const Decimal precio = cortesia ? Decimal::fromRaw(0, 2) : v.precio.rescaled(2);
                const Decimal b = Decimal::multiply(q, precio, 2);
                bruto = bruto + b;
                filas.push_back({id, i, Value(fecha), v.codigo, v.unidad, q, precio, b, Decimal::fromRaw(0, 2), b});
            }
            hechas += n;
            const Decimal descuento =
                !cortesia && rng.chance(12)
                    ? Decimal::multiply(bruto, Decimal::fromRaw(rng.between(1, 4) * 5, 2), 1).rescaled(2)
                    : Decimal::fromRaw(0, 2);
            const Decimal total = bruto - descuento, neto = quotient(total, kWithIgv, 2);
            const bool conCliente = rng.chance(40);
            const int numeroCierre = k + 1;
            cab.add({caja.codigo, tipo, caja.serie, pad(++numeros[caja.codigo], 10), Value(fecha), almacen,
                     conCliente ? Value(rng.between(1, clients)) : Value(nullptr),
                     conCliente ? Value(rng.between(1, 3)) : Value(nullptr), caja.cajero, neto, total - neto, total,
                     anulado ? 1 : 0, descuento, cortesia, numeroCierre});
            tx.row();
            for (const auto& f : filas) {
                lin.add(f);
                tx.row();
            }
            CierreDia& c = cierres[caja.codigo];
            if (!anulado) {
                ++c.documentos;
                c.descuento = c.descuento + descuento;
                c.total = c.total + total;
            }
        }
        lineas += hechas;
        for (const auto& [codigo, c] : cierres) {
            const char* cajero = "JPEREZ";
            for (const auto& [a, caja] : kCajas)
                if (codigo == caja.codigo) cajero = caja.cajero;
            cie.add({codigo, k + 1, Value(DateTime{y, m, d, 23, 30, 0, 0}), date(y, m, d), cajero, c.documentos,
                     c.descuento, c.total});
        }
        if (terminal)
            std::fprintf(stderr, "\rventas: día %d de %d, %lld líneas", k + 1, dias, static_cast<long long>(lineas));
    }
    tx.finish();
    if (terminal) std::fprintf(stderr, "\n");
    // the discounts spread over the lines, day by day, in one transaction
    s.beginTransaction();
    for (int k = 0; k < dias; ++k) {
        const year_month_day ymd{primero + days{k}};
        char texto[16];
        std::snprintf(texto, sizeof texto, "%04d.%02d.%02d", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
        s.call("usp_AplicaDscto", {Value(std::string(texto))});
        if (terminal) std::fprintf(stderr, "\rdescuentos: día %d de %d", k + 1, dias);
    }
    s.commit();
    if (terminal) std::fprintf(stderr, "\n");
    if (grande) return;

    // monthly restocking of what the sales use (whole units) on the 1st; about
    // one article in 25 comes late (the 20th) and 8% dearer, so its card may
    // go below zero before and show the true-up
    std::map<std::pair<std::string, std::string>, std::pair<Decimal, std::string>> costos;
    {
        const BatchResult r = s.execute(kSqlCosto);
        for (const auto& f : r.resultSets.at(0).rows)
            costos[{f[0].asText(), f[1].asText()}] = {f[2].decimal() ? *f[2].decimal() : Decimal::fromRaw(0, 4),
                                                       f[3].isNull() ? std::string("001") : f[3].asText()};
    }
    RowWriter mov(s, "MovAlmacen", {"nTipMov", "cCodMovAl", "dtfecharg", "dtFechMov", "cCodAlmac", "vObseAdic",
                                    "nImpTotal", "cIdTipTra", "cUsrRespo", "cCodMoned", "nTipoCambio", "bSwAnulado",
                                    "FlagDirecto"});
    RowWriter det(s, "MovAlmacenD", {"nTipMov", "cCodMovAl", "nNmtItmMv", "cCodidart", "cUndmedid", "nCostoArt",
                                     "nPreciocom", "nQtdMovim", "nQtdEquiv", "cUndEquiv"});
    // (warehouse, month, late) -> lines (article, unit, cost, quantity)
    struct Reposicion {
        std::string articulo, unidad;
        Decimal costo, cantidad;
    };
    std::map<std::tuple<std::string, int, bool>, std::vector<Reposicion>> reposiciones;
    {
        const BatchResult consumo = s.execute(kSqlConsumoMensual);
        for (const auto& f : consumo.resultSets.at(0).rows) {
            const auto c = costos.find({f[2].asText(), f[0].asText()});
            if (c == costos.end()) continue;
            const bool tarde = rng.chance(4);
            const Decimal costo = tarde ? Decimal::multiply(c->second.first, Decimal::fromRaw(108, 2), 4)
                                        : c->second.first.rescaled(4);
            reposiciones[{f[0].asText(), int(f[1].asInt()), tarde}].push_back(
                {f[2].asText(), c->second.second, costo,
                 f[3].decimal()->ceiling().rescaled(4)});
        }
    }
    Chunked tx2(s);
    int numero = 0;
    for (const auto& [clave, lineas] : reposiciones) {
        const auto& [almacen, mes, tarde] = clave;
        const std::string codigo = "126" + pad(++numero, 7);
        const Value fecha(DateTime{2026, mes, tarde ? 20 : 1, 6, 0, 0, 0});
        mov.add({1, codigo, fecha, fecha, almacen, tarde ? "Reposición tardía" : "Reposición del mes",
                 Decimal::fromRaw(0, 2), "01", "000003", "N", 1, 0, 1});
        int linea = 0;
        for (const Reposicion& r : lineas) {
            det.add({1, codigo, ++linea, r.articulo, r.unidad, r.costo, r.costo, r.cantidad.rescaled(2), r.cantidad,
                     r.unidad});
            tx2.row();
        }
    }
    tx2.finish();
    // the cards with the restocking, then the sales registered on them
    s.call("usp_Procesa_Kardex", {Value(0), Value(std::string()), Value(std::string()), Value(std::string()),
                                  Value(std::string())});
    s.call("usp_new_registraMovAlmacen", {Value(std::string())});
}

}  // namespace engine::demo
