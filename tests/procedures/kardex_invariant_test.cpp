// The stock cards under random document histories: receipts, issues,
// transfers, transformations, modifications, deletions, backdated lines and
// negative stock, written through the movement procedures as the editors and
// lists send them. After every write the cards must match a reference replay
// written here with plain loops over the documents; after a whole history a
// full rebuild changes nothing, and a second one neither.
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::DateTime;
using engine::Decimal;
using engine::Value;

Decimal dec(const std::string& s) { return *Decimal::parse(s); }
Decimal cero(int scale) { return Decimal::fromRaw(0, scale); }
Decimal comoDecimal(const Value& v, int scale) {
    if (v.isNull()) return cero(scale);
    if (const Decimal* d = v.decimal()) return d->rescaled(scale);
    return *Decimal::parse(v.asText(), scale);
}
std::string recortar(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// ---- The documents as the test keeps them --------------------------------

struct Linea {
    int n;
    std::string articulo;
    Decimal cantidad;   // stock unit, 4 decimals
    Decimal costo;      // sent cost, 4 decimals
};

struct Documento {
    int tipMov;
    std::string codigo;
    DateTime fecha;
    std::string almacen;
    std::string transaccion;
    std::string destino;       // "09": destination warehouse
    std::string referencia;    // "07": the receipt it came from
    std::string ingresoLigado; // "09": the receipt that took it in
    std::vector<Linea> lineas;
};

// ---- The reference replay: plain loops, no SQL ------------------------------

struct Saldo {
    Decimal q = cero(4), a = cero(4), v = cero(2);
};
using Tarjeta = std::pair<std::string, std::string>;
using Lugar = std::tuple<int, int, int, int, int, int, std::string, int>;   // date parts, type, code, line

Lugar lugar(const Documento& d, const Linea& l) {
    return {d.fecha.year * 10000 + d.fecha.month * 100 + d.fecha.day, d.fecha.hour, d.fecha.minute, d.fecha.second,
            d.tipMov, 0, d.codigo, l.n};
}

struct Replay {
    std::map<Tarjeta, Saldo> saldos;
    // value and average cost with which each issue line left: (code, line)
    std::map<std::pair<std::string, int>, std::pair<Decimal, Decimal>> salidas;
};

Decimal costoDe(const Decimal& valor, const Decimal& q) { return Decimal::divide(valor, q, 8).rescaled(4); }

Replay replay(const std::vector<Documento>& docs) {
    Replay r;
    // Cross-card costs (transfers, transformations) settle after a few passes.
    for (int pasada = 0; pasada < 30; ++pasada) {
        Replay nuevo;
        struct Ev { Lugar lugar; const Documento* d; const Linea* l; };
        std::map<Tarjeta, std::vector<Ev>> tarjetas;
        for (const auto& d : docs)
            for (const auto& l : d.lineas) tarjetas[{l.articulo, d.almacen}].push_back({lugar(d, l), &d, &l});
        for (auto& [t, evs] : tarjetas) {
            std::sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.lugar < b.lugar; });
            Saldo s;
            for (const Ev& e : evs) {
                const Decimal q = e.l->cantidad;
                if (e.d->tipMov == 2) {
                    Saldo n{s.q - q, s.a, Decimal::multiply(s.q - q, s.a, 2)};
                    nuevo.salidas[{e.d->codigo, e.l->n}] = {n.v - s.v, s.a};
                    s = n;
                    continue;
                }
                Decimal costo = e.l->costo;
                Decimal valor = Decimal::multiply(q, costo, 2);
                if (e.d->transaccion == "02") {
                    for (const auto& x : docs) {
                        if (x.tipMov != 2 || x.transaccion != "09" || x.ingresoLigado != e.d->codigo) continue;
                        int k = 0;
                        for (const auto& l : e.d->lineas) k += (l.articulo == e.l->articulo && l.n < e.l->n);
                        for (const auto& xl : x.lineas) {
                            if (xl.articulo != e.l->articulo || k-- != 0) continue;
                            auto it = r.salidas.find({x.codigo, xl.n});
                            if (it == r.salidas.end()) break;
                            costo = it->second.second;
                            valor = xl.cantidad == q ? -it->second.first : Decimal::multiply(q, costo, 2);
                            break;
                        }
                        break;
                    }
                } else if (e.d->transaccion == "03") {
                    for (const auto& x : docs) {
                        if (x.tipMov != 2 || x.transaccion != "07" || x.referencia != e.d->codigo || x.lineas.empty()) continue;
                        Decimal total = cero(2);
                        bool completa = true;
                        for (const auto& xl : x.lineas) {
                            auto it = r.salidas.find({x.codigo, xl.n});
                            if (it == r.salidas.end()) completa = false;
                            else total = total - it->second.first;
                        }
                        if (!completa) break;
                        std::vector<Decimal> pesos;
                        Decimal suma = cero(6);
                        for (const auto& l : e.d->lineas) {
                            pesos.push_back(Decimal::multiply(l.cantidad, l.costo, 6));
                            suma = suma + pesos.back();
                        }
                        if (suma.sign() == 0)
                            for (size_t i = 0; i < pesos.size(); ++i) {
                                pesos[i] = e.d->lineas[i].cantidad.rescaled(6);
                                suma = suma + pesos[i];
                            }
                        Decimal repartido = cero(2);
                        for (size_t i = 0; i < e.d->lineas.size(); ++i) {
                            Decimal parte = i + 1 == e.d->lineas.size()
                                                ? total - repartido
                                                : Decimal::divide(Decimal::multiply(total, pesos[i], 8), suma, 8).rescaled(2);
                            if (e.d->lineas[i].n == e.l->n) {
                                valor = parte.rescaled(2);
                                costo = costoDe(valor, q);
                                break;
                            }
                            repartido = repartido + parte;
                        }
                        break;
                    }
                }
                Saldo n;
                n.q = s.q + q;
                if (s.q.sign() > 0) {
                    n.v = s.v + valor;
                    n.a = costoDe(n.v, n.q);
                } else {
                    n.a = n.q.sign() > 0 ? costo : s.a;
                    n.v = Decimal::multiply(n.q, n.a, 2);
                }
                s = n;
            }
            nuevo.saldos[t] = s;
        }
        const bool estable = nuevo.salidas == r.salidas;
        r = std::move(nuevo);
        if (estable) break;
    }
    return r;
}

// ---- The database side --------------------------------------------------------

class Historia {
public:
    // enTransaccion: each write (or group of writes) runs in one transaction
    // that stays open until terminar(), as the editors save a document.
    explicit Historia(unsigned semilla, bool enTransaccion = false) : azar_(semilla), enTransaccion_(enTransaccion) {
        engine::OpenOptions o;
        o.create = true;
        server_ = engine::Server::open(":memory:", o);
        s_ = server_->connect();
        engine::createSchema(*s_, engine::Database::Main);
        s_->execute(
            "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('02', 'COCINA') "
            "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('03', 'BAR') "
            "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, nEquivale, cCodUndEq) VALUES ('002', 'KILO', 'KG', 1, '000') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida) VALUES ('000101', 'HARINA', '002', '002') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida) VALUES ('000102', 'AZUCAR', '002', '002') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida) VALUES ('000103', 'ACEITE', '002', '002') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndCompr, cUndSalida, bSwEnsamb) VALUES ('000109', 'TORTA', '002', '002', 1) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000109', '000101', 0.5) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000109', '000102', 0.25)");
    }

    engine::Session& sesion() { return *s_; }
    const std::vector<Documento>& documentos() const { return docs_; }

    // One random write (or a small group of writes that one save sends).
    void paso() {
        if (enTransaccion_) s_->beginTransaction();
        const int r = int(azar_() % 100);
        if (r < 30) compra();
        else if (r < 55) salida("06");
        else if (r < 67) transferencia();
        else if (r < 75) transformacion();
        else if (r < 88) modificarCompra();
        else eliminar();
    }
    void terminar() {
        if (enTransaccion_) s_->commit();
    }

private:
    int entre(int a, int b) { return a + int(azar_() % unsigned(b - a + 1)); }
    std::string almacen() { return "0" + std::to_string(entre(1, 3)); }
    std::string componente() { return "00010" + std::to_string(entre(1, 3)); }
    DateTime fecha() { return DateTime{2026, entre(1, 2), entre(1, 28), entre(8, 20), entre(0, 59), 0, 0}; }
    // Quantities with 2 decimals, now and then 4 (0.125 of a recipe).
    Decimal cantidad() {
        return entre(0, 9) == 0 ? Decimal::fromRaw(entre(1, 99999), 4) : Decimal::fromRaw(entre(100, 5000), 2).rescaled(4);
    }
    Decimal costo() { return Decimal::fromRaw(entre(5000, 99999), 4); }
    std::string codigo(int tipMov) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "026%07d", ++contador_[tipMov]);
        return buf;
    }

    void cabecera(int accion, const Documento& d, bool transformacion = false) {
        std::vector<Value> a = {accion, transformacion && accion == 1 ? "" : d.codigo, d.tipMov, Value(d.fecha),
                                Value(d.fecha), "", "", "", d.almacen, "", " 0", d.transaccion, "", "", "01",
                                "000001", "", "", d.referencia, "", "", "N", "2026", "", Value(), "", "", 0};
        if (transformacion) {
            a.insert(a.end(), {"3.50", "0"});   // 30 values
        } else if (d.tipMov == 1) {
            a.insert(a.end(), {3.5, 0, 0, 1, Value(), Value(), "", 0, 0});   // 37 values
        } else {
            a.insert(a.end(), {3.5, false, "", 1, d.destino.empty() ? Value() : Value(d.destino), Value(), Value(),
                               false, 0, 1});   // 38 values
        }
        s_->call("usp_Log_MovAlmacenMant", a);
    }
    void linea(int accion, const Documento& d, const Linea& l) {
        std::vector<Value> a = {accion, d.codigo, d.tipMov, l.n, l.articulo, "002", Value(l.costo), Value(l.costo),
                                Value(l.cantidad), "", 0, 0, Value(l.cantidad), "002", ""};
        if (d.tipMov == 2) a.insert(a.end(), {0, 0});
        s_->call("usp_Log_MovAlmacenDetMant", a);
    }
    void quitarLineas(const Documento& d) {
        s_->call("usp_Log_MovAlmacenDetMant", {2, d.codigo, d.tipMov, 0, "", "", 0, 0, 0, "", 0, 0, 0, "", ""});
    }
    std::vector<Linea> lineas(int n, bool componentes = true) {
        std::vector<Linea> out;
        for (int i = 1; i <= n; ++i) out.push_back({i, componentes ? componente() : "000109", cantidad(), costo()});
        return out;
    }
    // The receipt save: header, removal call, lines, average-cost calls.
    void guardarIngreso(int accion, const Documento& d) {
        cabecera(accion, d);
        quitarLineas(d);
        for (const auto& l : d.lineas) linea(accion, d, l);
        for (const auto& l : d.lineas)
            s_->call("usp_Mant_Articulo_Costo_Promedio", {accion, l.n, d.codigo, 1, l.articulo, d.almacen,
                                                          Value(d.fecha), Value(d.fecha), Value(l.costo), Value(l.cantidad)});
    }

    void compra() {
        Documento d{1, codigo(1), fecha(), almacen(), "01", "", "", "", lineas(entre(1, 3))};
        guardarIngreso(0, d);
        docs_.push_back(d);
    }
    void salida(const std::string& transaccion, const std::string& destino = "") {
        Documento d{2, codigo(2), fecha(), almacen(), transaccion, destino, "", "", lineas(entre(1, 2))};
        if (d.almacen == destino) d.almacen = destino == "01" ? "02" : "01";
        cabecera(0, d);
        quitarLineas(d);
        for (const auto& l : d.lineas) linea(0, d, l);
        docs_.push_back(d);
    }
    // A transfer issue, then the receipt that takes it in (later the same
    // day), saved as the editor does: header, lines, then the link.
    void transferencia() {
        const std::string destino = almacen();
        salida("09", destino);
        Documento& s = docs_.back();
        Documento r{1, codigo(1), s.fecha, destino, "02", "", "", "", s.lineas};
        r.fecha.hour = std::min(23, r.fecha.hour + entre(0, 3));
        for (auto& l : r.lineas) l.costo = costo();   // the stale cost the editor sent
        cabecera(0, r);
        quitarLineas(r);
        for (const auto& l : r.lineas) linea(0, r, l);
        s_->execute("update movalmacen set nTipMovRef=1,cCodMovAlRef='" + r.codigo + "' where nTipMov=2 and cCodMovAl='" +
                    s.codigo + "'");
        s.ingresoLigado = r.codigo;
        docs_.push_back(r);
    }
    // A receipt "03" of the cake, then its component issue "07" (30 and 17 values).
    void transformacion() {
        Documento r{1, codigo(1), fecha(), almacen(), "03", "", "", "", lineas(entre(1, 2), false)};
        guardarIngreso(0, r);
        Documento s{2, codigo(2), r.fecha, r.almacen, "07", "", r.codigo, "", {}};
        cabecera(0, s, true);
        int n = 0;
        for (const auto& l : r.lineas)
            for (auto [comp, porUnidad] : {std::pair{"000101", "0.5"}, std::pair{"000102", "0.25"}}) {
                Linea c{++n, comp, Decimal::multiply(l.cantidad, dec(porUnidad), 4), cero(4)};
                s_->call("usp_Log_MovAlmacenDetMant",
                         {0, s.codigo, 2, c.n, c.articulo, "002", "0", "0", c.cantidad.toString(), "0", 0, "0",
                          c.cantidad.toString(), "002", "", "0", 0});
                s.lineas.push_back(c);
            }
        docs_.push_back(r);
        docs_.push_back(s);
    }
    // A modified purchase: a new date (often earlier), new quantities and costs.
    void modificarCompra() {
        std::vector<size_t> compras;
        for (size_t i = 0; i < docs_.size(); ++i)
            if (docs_[i].transaccion == "01") compras.push_back(i);
        if (compras.empty()) return compra();
        Documento& d = docs_[compras[azar_() % compras.size()]];
        d.fecha = fecha();
        d.lineas = lineas(entre(1, 3));
        guardarIngreso(1, d);
    }
    // The list's delete: the five-value reversal per line, then the rows.
    void borrar(size_t i) {
        const Documento d = docs_[i];
        for (const auto& l : d.lineas)
            s_->execute("usp_Log_MovAlmacenDetMant 1,'" + d.codigo + "', " + std::to_string(d.tipMov) + "," +
                        std::to_string(l.n) + ",'" + l.articulo + "'");
        const std::string k = " Where nTipMov=" + std::to_string(d.tipMov) + " and cCodMovAl='" + d.codigo + "'";
        s_->execute("Delete from MovAlmacenD" + k);
        s_->execute("Delete from MovAlmacen" + k);
        docs_.erase(docs_.begin() + std::ptrdiff_t(i));
    }
    void eliminar() {
        std::vector<size_t> candidatos;
        for (size_t i = 0; i < docs_.size(); ++i)
            if (docs_[i].transaccion != "07") candidatos.push_back(i);
        if (candidatos.empty()) return;
        const size_t i = candidatos[azar_() % candidatos.size()];
        const std::string codigo = docs_[i].codigo;
        const bool transforma = docs_[i].transaccion == "03";
        borrar(i);
        if (transforma)
            for (size_t j = 0; j < docs_.size(); ++j)
                if (docs_[j].transaccion == "07" && docs_[j].referencia == codigo) {
                    borrar(j);
                    break;
                }
    }

    std::mt19937 azar_;
    bool enTransaccion_ = false;
    std::shared_ptr<engine::Server> server_;
    std::unique_ptr<engine::Session> s_;
    std::vector<Documento> docs_;
    std::map<int, int> contador_;
};

engine::ResultSet consulta(engine::Session& s, const std::string& sql) {
    auto r = s.execute(sql);
    return r.resultSets.empty() ? engine::ResultSet{} : r.resultSets[0];
}

// Every card row in card order, without its identity, as text.
std::vector<std::string> filasKardex(engine::Session& s) {
    std::vector<std::string> out;
    for (const auto& f : consulta(s, "SELECT cCodArtic, cCodAlmac, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, cIdTipTra, "
                                     "nQtdIngreso, nQtdSalida, nCostoUnit, nValorMov, nCostoPromedio, nStockSaldo, "
                                     "nValorSaldo, iFlagAjuste FROM Kardex ORDER BY cCodArtic, cCodAlmac, nIdKardex")
                            .rows) {
        std::string t;
        for (const auto& v : f) t += v.asText() + "|";
        out.push_back(t);
    }
    for (const auto& f : consulta(s, "SELECT cCodArtic, cCodAlmac, nStockAl, nCostoArt FROM ArticuloAlmacen ORDER BY 1, 2").rows)
        out.push_back("AA|" + f[0].asText() + "|" + f[1].asText() + "|" + f[2].asText() + "|" + f[3].asText());
    return out;
}

// The cards against the replay, the document sums and their own rows.
void comprobar(Historia& h, int paso) {
    SCOPED_TRACE("paso " + std::to_string(paso));
    const Replay r = replay(h.documentos());
    std::map<Tarjeta, Decimal> sumas;
    for (const auto& d : h.documentos())
        for (const auto& l : d.lineas) {
            Decimal& s = sumas.try_emplace({l.articulo, d.almacen}, cero(4)).first->second;
            s = d.tipMov == 1 ? s + l.cantidad : s - l.cantidad;
        }
    engine::Session& s = h.sesion();
    std::map<Tarjeta, std::tuple<Decimal, Decimal>> almacen;
    for (const auto& f : consulta(s, "SELECT cCodArtic, cCodAlmac, nStockAl, nCostoArt FROM ArticuloAlmacen").rows)
        almacen[{recortar(f[0].asText()), recortar(f[1].asText())}] = {comoDecimal(f[2], 4), comoDecimal(f[3], 4)};
    std::map<Tarjeta, std::tuple<Decimal, Decimal>> ultima;   // last balance value, sum of row values
    for (const auto& f : consulta(s, "SELECT cCodArtic, cCodAlmac, nValorSaldo, nValorMov FROM Kardex ORDER BY nIdKardex").rows) {
        auto& [saldo, suma] = ultima.try_emplace({recortar(f[0].asText()), recortar(f[1].asText())}, cero(2), cero(2))
                                  .first->second;
        saldo = comoDecimal(f[2], 2);
        suma = suma + comoDecimal(f[3], 2);
    }
    for (const auto& [t, esperado] : r.saldos) {
        SCOPED_TRACE(t.first + "/" + t.second);
        ASSERT_TRUE(almacen.count(t));
        EXPECT_EQ(std::get<0>(almacen[t]).toString(), esperado.q.toString());
        EXPECT_EQ(std::get<0>(almacen[t]).toString(), sumas[t].toString());
        EXPECT_EQ(std::get<1>(almacen[t]).toString(), esperado.a.toString());
        ASSERT_TRUE(ultima.count(t));
        EXPECT_EQ(std::get<0>(ultima[t]).toString(), esperado.v.toString());
        EXPECT_EQ(std::get<1>(ultima[t]).toString(), esperado.v.toString());
    }
    // a card with no lines left is empty
    for (const auto& [t, v] : almacen) {
        if (!r.saldos.count(t)) {
            EXPECT_EQ(std::get<0>(v).sign(), 0) << t.first << "/" << t.second;
        }
    }
}

// Sixty random writes, each checked against the replay (inside its still
// open transaction when the history runs in transactions), then full rebuilds.
void recorrer(Historia& h) {
    for (int i = 1; i <= 60; ++i) {
        h.paso();
        comprobar(h, i);
        h.terminar();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasFailure()) return;
    }
    const std::vector<std::string> incremental = filasKardex(h.sesion());
    // the history went through what it is meant to
    auto cubre = consulta(h.sesion(), "SELECT (SELECT count(*) FROM Kardex WHERE nStockSaldo < 0), "
                                      "(SELECT count(*) FROM Kardex WHERE iFlagAjuste = 1), "
                                      "(SELECT count(*) FROM Kardex WHERE cIdTipTra IN ('02', '03'))");
    EXPECT_GT(cubre.rows[0][0].asInt(), 0) << "no negative balance";
    EXPECT_GT(cubre.rows[0][1].asInt(), 0) << "no true-up row";
    EXPECT_GT(cubre.rows[0][2].asInt(), 0) << "no transfer or transformation receipt";
    auto r = h.sesion().call("usp_Procesa_Kardex", {0, "", "", "", "", Value()});
    ASSERT_EQ(r.outputs.size(), 6u);
    EXPECT_EQ(r.outputs[5].asInt(), 0);
    EXPECT_EQ(filasKardex(h.sesion()), incremental);
    h.sesion().call("usp_Procesa_Kardex", {0, "", "", "", "", Value()});
    EXPECT_EQ(filasKardex(h.sesion()), incremental);
    // one warehouse rebuilt alone gives its rows again too
    h.sesion().call("usp_Procesa_Kardex", {1, "02", "", "", "", Value()});
    EXPECT_EQ(filasKardex(h.sesion()), incremental);
}

class HistoriaAleatoria : public ::testing::TestWithParam<unsigned> {};

TEST_P(HistoriaAleatoria, CardsFollowTheDocumentsAndTheRebuildChangesNothing) {
    Historia h(GetParam());
    recorrer(h);
}

INSTANTIATE_TEST_SUITE_P(Semillas, HistoriaAleatoria, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// The same histories with every save in a transaction: the movement calls
// leave the posting to its end, and whatever reads the cards first (the
// checks, a link's update) finds them posted.
class HistoriaEnTransacciones : public ::testing::TestWithParam<unsigned> {};

TEST_P(HistoriaEnTransacciones, CardsPostedAtTheEndOfEachSaveAreTheSame) {
    Historia h(GetParam(), true);
    recorrer(h);
}

INSTANTIATE_TEST_SUITE_P(Semillas, HistoriaEnTransacciones, ::testing::Values(1u, 2u, 3u));

// The reference itself on a hand-worked card: 10 at 3.50, 15 out (5 short at
// the provisional 3.50), 20 in at 4.00: 15 left worth 60.00 at 4.00.
TEST(Replay, NegativeStockTakesTheReceiptCost) {
    std::vector<Documento> docs = {
        {1, "0260000101", DateTime{2026, 1, 1, 10}, "01", "01", "", "", "", {{1, "000102", dec("10.0000"), dec("3.5000")}}},
        {2, "0260000101", DateTime{2026, 1, 2, 10}, "01", "06", "", "", "", {{1, "000102", dec("15.0000"), dec("0.0000")}}},
        {1, "0260000102", DateTime{2026, 1, 3, 10}, "01", "01", "", "", "", {{1, "000102", dec("20.0000"), dec("4.0000")}}},
    };
    const Replay r = replay(docs);
    const Saldo s = r.saldos.at({"000102", "01"});
    EXPECT_EQ(s.q.toString(), "15.0000");
    EXPECT_EQ(s.a.toString(), "4.0000");
    EXPECT_EQ(s.v.toString(), "60.00");
}

}  // namespace
