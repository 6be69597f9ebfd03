// A year of stock documents of the demo business (2 January to 12 December
// 2026), written through the movement procedures as the editors send them, in
// date order, so the cards are kept by the server as they would be in use:
// * Mondays: purchases into the central warehouse of what is below its order
//   point, up to its maximum; every fifth invoice in dollars, every second
//   one with IGV included (the line cost is in soles per stock unit, without IGV);
// * Tuesdays: transfers ("09" issue, "02" receipt two hours later) from the
//   central warehouse to the kitchen, bar and market, of what is below twice
//   the minimum; the first Tuesday of a month also to the pastry; an asset
//   goes from the fixed-assets warehouse to the kitchen in March and back in
//   September; one transfer of December stays pending;
// * Saturdays: issues of the kitchen, bar, market and pastry ("06" entered by
//   hand, FlagDirecto 1); mid-month a waste issue ("11") of the kitchen; a
//   hand-entered issue's line costs (and is priced at) the warehouse's average
//   cost of the moment, as the issue editor writes it;
// * one transformation in the kitchen ("03" receipt with its "07" issue);
// * the last day of each month: the kitchen's physical count, entered as
//   inventory adjustments (issue "14" for what is missing, receipt "08" for
//   what is over) at 23:00, after every other movement of the day;
// * July: the central warehouse sends three articles before their purchase is
//   entered; the purchase brings the card back above zero at a new price,
//   which leaves true-up rows.
// Quantities are whole stock units; the random source has its own seed.
#include "parts.h"

#include <algorithm>
#include <map>

namespace engine::demo {

namespace {

constexpr const char* kSqlTarjetas =
    "SELECT aa.cCodArtic, aa.nStockAl, aa.nCostoArt, aa.nStockmin, aa.nStockmax, a.cUndSalida, a.cUndCompr, "
    "u.nEquivale, u.cCodUndEq FROM ArticuloAlmacen aa INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
    "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndCompr "
    "WHERE aa.cCodAlmac = @alm AND a.bSwInvent = 1 ORDER BY aa.cCodArtic";
constexpr const char* kSqlRecibirTransferencia =
    "UPDATE MovAlmacen SET nTipMovRef = 1, cCodMovAlRef = @rec WHERE nTipMov = 2 AND cCodMovAl = @sal";

// A card of a warehouse as the procedures left it.
struct Tarjeta {
    std::string articulo;
    Decimal stock;
    Decimal costo;
    Decimal minimo;
    Decimal maximo;
    std::string unidad;        // stock unit
    std::string unidadCompra;  // the purchase unit when it is the stock unit or based on it
    int64_t equivalencia = 1;  // stock units per purchase unit
};

struct Linea {
    std::string articulo;
    std::string unidad;
    Decimal cantidad;   // stock units
    Decimal costo;      // per stock unit, soles without IGV
    std::string unidadDoc;
    Decimal cantidadDoc;
    Decimal precioDoc;  // per document unit, in the document's currency
};

struct Documento {
    int tipMov = 1;
    std::string transaccion;
    std::string almacen;
    DateTime fecha;
    std::string destino;     // "09"
    std::string referencia;  // "07": the receipt it comes from; "01": the invoice number
    std::string proveedor;
    bool dolares = false;
    bool conIgv = false;
    std::string observacion;
    std::vector<Linea> lineas;
};

Documento documento(int tipMov, const char* transaccion, const std::string& almacen, const DateTime& fecha,
                    std::string observacion) {
    Documento d;
    d.tipMov = tipMov;
    d.transaccion = transaccion;
    d.almacen = almacen;
    d.fecha = fecha;
    d.observacion = std::move(observacion);
    return d;
}

Decimal entero(int64_t n) { return Decimal::fromInt(n, 4); }
Decimal piso(const Decimal& d) { return Decimal::fromInt(d.truncated(), 4); }

DateTime fechaDia(int dia, int hora) { return dayOf2026(dia, hora); }
bool ultimoDelMes(int dia) { return fechaDia(dia + 1, 0).month != fechaDia(dia, 0).month; }
int diaSemana(int dia) { return (dia + 3) % 7; }   // 0 Monday ... 6 Sunday

class Anio {
public:
    Anio(Session& s, const SuppliersByRubro& proveedores) : s_(s), rng_(20260102) {
        numero_ = lastMovementNumber(s);
        for (const auto& [rubro, ids] : proveedores) proveedores_.insert(proveedores_.end(), ids.begin(), ids.end());
    }

    void escribir() {
        for (int dia = 1; dia <= 345; ++dia) {
            const DateTime f = fechaDia(dia, 0);
            if (!s_.inTransaction()) s_.beginTransaction();   // one transaction a month
            const int semana = diaSemana(dia);
            if (semana == 0) compras(dia);
            if (semana == 1) transferencias(dia);
            if (semana == 5) consumos(dia);
            if (f.day == 15) merma(dia);
            if (f.month == 5 && f.day == 20) transformacion(dia);
            if (f.month == 7 && f.day == 7) adelantos(dia);
            if (ultimoDelMes(dia)) conteo(dia);
            if (ultimoDelMes(dia) || dia == 345) s_.commit();
        }
    }

private:
    std::vector<Tarjeta> tarjetas(const std::string& almacen) {
        std::vector<Tarjeta> out;
        const BatchResult r = s_.execute(kSqlTarjetas, {{"@alm", Value(almacen)}});
        for (const auto& f : r.resultSets.at(0).rows) {
            Tarjeta t{f[0].asText(), f[1].decimal()->rescaled(4), f[2].decimal()->rescaled(4),
                      f[3].decimal()->rescaled(4), f[4].decimal()->rescaled(4), f[5].asText(), f[5].asText(), 1};
            const std::string compra = f[6].isNull() ? "" : f[6].asText();
            if (compra == t.unidad) {
                t.unidadCompra = compra;
            } else if (!f[8].isNull() && f[8].asText() == t.unidad) {
                t.unidadCompra = compra;
                t.equivalencia = f[7].decimal() ? f[7].decimal()->truncated() : f[7].asInt();
            }
            out.push_back(t);
        }
        return out;
    }
    std::map<std::string, Tarjeta> porArticulo(const std::string& almacen) {
        std::map<std::string, Tarjeta> m;
        for (auto& t : tarjetas(almacen)) m.emplace(t.articulo, t);
        return m;
    }

    std::string codigo() { return "026" + pad(++numero_, 7); }

    // Writes a document and its lines through the movement procedures; returns its code.
    std::string grabar(const Documento& d) {
        const std::string cod = codigo();
        Decimal total = Decimal::fromRaw(0, 2);
        for (const Linea& l : d.lineas) total = total + Decimal::multiply(l.cantidadDoc, l.precioDoc, 2);
        const bool compra = d.transaccion == "01";
        const Value fecha(d.fecha);
        s_.call("usp_Log_MovAlmacenMant",
                {0, cod, d.tipMov, fecha, fecha, "000002", "000007", "000003", d.almacen, d.observacion,
                 total.toString(), d.transaccion, compra ? "01" : "06", "", "01", "000003", "",
                 compra ? "F001" : "", d.referencia, compra ? Value(d.proveedor) : Value(""), "",
                 d.dolares ? "D" : "N", "2026", "", "", "", "", 0, d.dolares ? "3.75" : "1.00", "0",
                 d.conIgv ? "1" : "0", 1, d.destino.empty() ? Value(nullptr) : Value(d.destino), nullptr, "", 0,
                 0, d.tipMov == 2 ? Value(1) : Value(nullptr)});
        int n = 0;
        for (const Linea& l : d.lineas) {
            std::vector<Value> v = {0,           cod, d.tipMov, ++n, l.articulo, l.unidadDoc, l.costo,
                                    l.precioDoc, l.cantidadDoc, "", 0, Decimal(), l.cantidad, l.unidad, ""};
            if (d.tipMov == 2) {   // an issue line also takes its points (0) and redemption (NULL)
                v.resize(17);
                v[15] = Value(0);
            }
            s_.call("usp_Log_MovAlmacenDetMant", v);
        }
        return cod;
    }

    static Linea lineaStock(const Tarjeta& t, const Decimal& cantidad, const Decimal& costo) {
        return {t.articulo, t.unidad, cantidad, costo, t.unidad, cantidad, costo};
    }

    // Purchases into the central warehouse: what is below its order point, up
    // to its maximum, in whole purchase units, at a price that drifts.
    void compras(int dia) {
        std::vector<Linea> lineas;
        for (const Tarjeta& t : tarjetas("01")) {
            if (t.maximo.sign() <= 0 || !(t.stock < Decimal::multiply(t.minimo, Decimal::fromRaw(15, 1), 4)))
                continue;
            const int64_t faltan = (t.maximo - t.stock).truncated();
            const int64_t unidades = std::max<int64_t>(1, faltan / t.equivalencia);
            // base cost (per stock unit) moved by the month and a little chance
            const Decimal base = costoBase_.emplace(t.articulo, t.costo).first->second;
            const Decimal factor = Decimal::fromDouble(1.0 + 0.006 * fechaDia(dia, 0).month + rng_.amount(-0.04, 0.04, 3), 4);
            Decimal costo = Decimal::multiply(base, factor, 4);
            if (costo.sign() <= 0) costo = Decimal::fromRaw(100, 4);
            Linea l{t.articulo, t.unidad, entero(unidades * t.equivalencia), costo, t.unidadCompra,
                    entero(unidades), Decimal::multiply(costo, entero(t.equivalencia), 4)};
            lineas.push_back(l);
        }
        for (size_t i = 0; i < lineas.size(); i += 8) {
            Documento d = documento(1, "01", "01", fechaDia(dia, 8), "Compra semanal");
            d.dolares = ++compras_ % 5 == 0;
            d.conIgv = compras_ % 2 == 0;
            d.proveedor = proveedores_.empty() ? "" : proveedores_[size_t(compras_) % proveedores_.size()];
            d.referencia = pad(1000 + compras_, 8);
            for (size_t k = i; k < std::min(lineas.size(), i + 8); ++k) {
                Linea l = lineas[k];
                // the invoice's price: in its currency, with IGV when the invoice includes it
                Decimal precio = l.precioDoc;
                if (d.dolares) precio = quotient(precio, Decimal::fromRaw(375, 2), 4);
                if (d.conIgv) precio = Decimal::multiply(precio, kWithIgv, 4);
                l.precioDoc = precio;
                d.lineas.push_back(l);
            }
            grabar(d);
        }
    }

    // One transfer: the issue at 09:00, its receipt at 11:00, then the link
    // the receipt's save writes.
    void transferir(int dia, const std::string& origen, const std::string& destino, std::vector<Linea> lineas,
                    bool pendiente = false) {
        if (lineas.empty()) return;
        Documento salida = documento(2, "09", origen, fechaDia(dia, 9), "Transferencia al almacén " + destino);
        salida.destino = destino;
        salida.lineas = lineas;
        const std::string codSalida = grabar(salida);
        if (pendiente) return;
        Documento ingreso =
            documento(1, "02", destino, fechaDia(dia, 11), "Recepción de la transferencia " + codSalida);
        ingreso.referencia = codSalida;
        ingreso.lineas = lineas;
        const std::string codIngreso = grabar(ingreso);
        s_.execute(kSqlRecibirTransferencia, {{"@rec", Value(codIngreso)}, {"@sal", Value(codSalida)}});
    }

    void transferencias(int dia) {
        const DateTime f = fechaDia(dia, 0);
        std::map<std::string, Tarjeta> central = porArticulo("01");
        for (const char* destino : {"02", "03", "05"}) {
            std::vector<Linea> lineas;
            for (const Tarjeta& t : tarjetas(destino)) {
                auto c = central.find(t.articulo);
                if (c == central.end() || t.maximo.sign() <= 0) continue;
                if (!(t.stock < Decimal::multiply(t.minimo, entero(2), 4))) continue;
                Decimal cantidad = piso(std::min(t.maximo - t.stock, c->second.stock));
                if (cantidad.sign() <= 0) continue;
                c->second.stock = c->second.stock - cantidad;
                lineas.push_back(lineaStock(t, cantidad, c->second.costo));
                if (lineas.size() == 10) break;
            }
            transferir(dia, "01", destino, lineas, f.month == 12 && f.day >= 8 && std::string(destino) == "05");
        }
        if (f.day <= 7) {
            // the pastry's month of flour, sugar, butter...: kitchen supplies the central warehouse holds
            std::vector<Linea> lineas;
            for (const Tarjeta& t : tarjetas("02")) {
                auto c = central.find(t.articulo);
                if (c == central.end() || lineas.size() == 4 || rng_.chance(60)) continue;
                const Decimal cantidad = piso(std::min(Decimal::multiply(t.minimo, Decimal::fromRaw(5, 1), 4), c->second.stock));
                if (cantidad.sign() <= 0) continue;
                c->second.stock = c->second.stock - cantidad;
                lineas.push_back(lineaStock(t, cantidad, c->second.costo));
            }
            transferir(dia, "01", "04", lineas);
        }
        if ((f.month == 3 || f.month == 9) && f.day <= 7) {
            const bool ida = f.month == 3;
            const std::string origen = ida ? "06" : "02";
            for (const Tarjeta& t : tarjetas(origen)) {
                if (ida ? t.stock.sign() <= 0 : t.articulo != activo_) continue;
                if (!(t.stock.sign() > 0)) continue;
                activo_ = t.articulo;
                transferir(dia, origen, ida ? "02" : "06", {lineaStock(t, entero(1), t.costo)});
                break;
            }
        }
    }

    // Hand-entered issues of the week: a share of what each store holds.
    void consumos(int dia) {
        for (const char* almacen : {"02", "03", "04", "05"}) {
            Documento d = documento(2, "06", almacen, fechaDia(dia, 21), "Consumo de la semana");
            for (const Tarjeta& t : tarjetas(almacen)) {
                if (t.stock.sign() <= 0 || !rng_.chance(45) || d.lineas.size() == 12) continue;
                const Decimal cantidad = piso(Decimal::multiply(t.stock, Decimal::fromDouble(rng_.amount(0.1, 0.3, 2), 2), 4));
                if (cantidad.sign() > 0) d.lineas.push_back(lineaStock(t, cantidad, t.costo));
            }
            if (!d.lineas.empty()) grabar(d);
        }
    }

    void merma(int dia) {
        Documento d = documento(2, "11", "02", fechaDia(dia, 22), "Merma de cocina");
        for (const Tarjeta& t : tarjetas("02")) {
            if (t.stock < entero(34) || !rng_.chance(15) || d.lineas.size() == 3) continue;
            d.lineas.push_back(lineaStock(t, piso(Decimal::multiply(t.stock, Decimal::fromRaw(3, 2), 4)), t.costo));
        }
        if (!d.lineas.empty()) grabar(d);
    }

    // A kitchen product made from two of its supplies: the receipt "03", then
    // the issue "07" of the components that refers to it.
    void transformacion(int dia) {
        std::vector<Tarjeta> t = tarjetas("02");
        std::erase_if(t, [](const Tarjeta& x) { return x.stock < entero(20); });
        if (t.size() < 3) return;
        Documento ingreso = documento(1, "03", "02", fechaDia(dia, 16), "Preparación de base de cocina");
        ingreso.lineas.push_back(lineaStock(t[0], entero(10), t[0].costo));
        const std::string cod = grabar(ingreso);
        Documento salida = documento(2, "07", "02", ingreso.fecha, "Componentes de la nota de ingreso " + cod);
        salida.referencia = cod;
        salida.lineas.push_back(lineaStock(t[1], entero(5), Decimal::fromRaw(0, 4)));
        salida.lineas.push_back(lineaStock(t[2], entero(8), Decimal::fromRaw(0, 4)));
        grabar(salida);
    }

    // Three articles leave the central warehouse before their purchase is entered.
    void adelantos(int dia) {
        std::vector<Linea> lineas;
        for (const Tarjeta& t : tarjetas("01")) {
            if (t.stock < entero(5) || t.equivalencia != 1 || lineas.size() == 3) continue;
            lineas.push_back(lineaStock(t, t.stock + entero(4), t.costo));
        }
        transferir(dia, "01", "02", lineas);
    }

    // The kitchen's physical count: a small loss on most cards, a few over,
    // some exact.
    void conteo(int dia) {
        Documento faltante = documento(2, "14", "02", fechaDia(dia, 23), "Inventario físico de cocina");
        Documento sobrante = documento(1, "08", "02", fechaDia(dia, 23), "Inventario físico de cocina");
        for (const Tarjeta& t : tarjetas("02")) {
            if (t.stock.sign() <= 0) continue;
            const int suerte = rng_.between(1, 10);
            if (suerte <= 7) {
                const Decimal falta = piso(Decimal::multiply(t.stock, Decimal::fromDouble(rng_.amount(0.0, 0.04, 3), 3), 4));
                if (falta.sign() > 0) faltante.lineas.push_back(lineaStock(t, falta, t.costo));
            } else if (suerte == 8) {
                sobrante.lineas.push_back(lineaStock(t, entero(rng_.between(1, 3)), t.costo));
            }
        }
        if (!faltante.lineas.empty()) grabar(faltante);
        if (!sobrante.lineas.empty()) grabar(sobrante);
    }

    Session& s_;
    Rng rng_;
    long long numero_ = 0;
    long compras_ = 0;
    std::string activo_;
    std::vector<std::string> proveedores_;
    std::map<std::string, Decimal> costoBase_;
};

}  // namespace

long long lastMovementNumber(Session& s) {
    const BatchResult r = s.execute("SELECT max(cCodMovAl) FROM MovAlmacen WHERE cCodMovAl LIKE '026%'");
    const Value& v = r.resultSets.at(0).rows.at(0).at(0);
    return std::max(1000LL, v.isNull() ? 0LL : std::stoll(v.asText().substr(3)));
}

void writeStockYear(Session& s, const SuppliersByRubro& suppliers) { Anio(s, suppliers).escribir(); }

}  // namespace engine::demo
