// The large scale's movement history: documents written in bulk through
// prepared inserts (a transaction every few thousand rows), then one full
// rebuild of the cards, which gives the rows the movement procedures would
// have written line by line (an incremental write and a full rebuild agree).
// Memory stays bounded: the generator keeps one balance per card and the
// rows of the document at hand, whatever the number of lines.
//
// Over 2 January to 12 December 2026, in time order within each day:
// * purchases ("01") into the central warehouse (some into the last one);
// * transfers ("09" issue from the central warehouse with its "02" receipt
//   ten seconds later, linked as a receipt's save links them), about
//   BulkMovements::transferPercent of the lines counting both sides;
// * hand-entered issues ("06", FlagDirecto 1) of the other warehouses, of
//   what they hold; one issue line in two hundred sends its card below zero.
#include "demo.h"
#include "parts.h"

#include <algorithm>

namespace engine::demo {

namespace {

constexpr const char* kSqlArticulos =
    "SELECT a.cCodArtic, a.cUndSalida, ISNULL((SELECT TOP 1 aa.nCostoArt FROM ArticuloAlmacen aa "
    "WHERE aa.cCodArtic = a.cCodArtic ORDER BY aa.cCodAlmac), 0) FROM Articulo a "
    "WHERE a.bSwInvent = 1 AND a.bSwActivo = 0 AND a.cUndSalida IS NOT NULL ORDER BY a.cCodArtic";

struct Articulo {
    std::string codigo;
    std::string unidad;
    Decimal costo;   // per stock unit
};

class Generador {
public:
    Generador(Session& s, const BulkMovements& plan, const Progress& progreso)
        : s_(s), plan_(plan), progreso_(progreso), rng_(20261212),
          cab_(s, "MovAlmacen", {"nTipMov", "cCodMovAl", "dtfecharg", "dtFechMov", "cCodAlmac", "vObseAdic", "nImpTotal",
                                 "cIdTipTra", "cUsrRespo", "cCodMoned", "nTipoCambio", "bSwAnulado", "FlagDirecto",
                                 "cCodAlmac2", "nTipMovRef", "cCodMovAlRef", "cDocRefer"}),
          det_(s, "MovAlmacenD", {"nTipMov", "cCodMovAl", "nNmtItmMv", "cCodidart", "cUndmedid", "nCostoArt",
                                  "nPreciocom", "nQtdMovim", "nQtdEquiv", "cUndEquiv"}) {
        const BatchResult r = s.execute(kSqlArticulos);
        for (const auto& f : r.resultSets.at(0).rows) {
            if (int(articulos_.size()) == plan.articles) break;
            Decimal c = f[2].decimal() ? f[2].decimal()->rescaled(4) : Decimal::fromRaw(0, 4);
            if (c.sign() <= 0) c = Decimal::fromRaw(10000, 4);
            articulos_.push_back({f[0].asText(), f[1].asText(), c});
        }
        numero_ = lastMovementNumber(s);
        const int almacenes = std::clamp(plan.warehouses, 2, 5);
        for (int a = 1; a <= almacenes; ++a) almacenes_.push_back(pad(a, 2));
        saldos_.assign(articulos_.size() * almacenes_.size(), 0);
    }

    long escribir() {
        if (articulos_.empty()) return 0;
        const int dias = 345;
        // a transfer document is two of lines of the same size: its share of documents
        const double pTransfer = double(plan_.transferPercent) / (200.0 - plan_.transferPercent);
        s_.beginTransaction();
        for (int dia = 1; dia <= dias && lineas_ < plan_.lines; ++dia) {
            segundo_ = 6 * 3600;
            const long meta = long(int64_t(plan_.lines) * dia / dias);
            while (lineas_ < meta) {
                const double r = double(rng_.next() >> 11) / double(1ULL << 53);
                if (r < pTransfer) transferencia(dia);
                else if (r < pTransfer + (1 - pTransfer) / 2) compra(dia);
                else salida(dia);
            }
            if (progreso_ && (dia % 15 == 0 || lineas_ >= plan_.lines))
                progreso_("movimientos: " + std::to_string(lineas_) + " de " + std::to_string(plan_.lines) + " líneas");
        }
        s_.commit();
        if (progreso_) progreso_("reconstruyendo el kardex de " + std::to_string(lineas_) + " líneas...");
        s_.beginTransaction();
        s_.call("usp_Procesa_Kardex", {Value(0), Value(std::string()), Value(std::string()), Value(std::string()),
                                       Value(std::string())});
        s_.commit();
        if (progreso_) progreso_("kardex reconstruido");
        return lineas_;
    }

private:
    int64_t& saldo(size_t art, size_t alm) { return saldos_[art * almacenes_.size() + alm]; }

    // The next instant of the day, ten seconds apart.
    Value instante(int dia) {
        segundo_ += 10;
        DateTime d = dayOf2026(dia);
        d.hour = std::min(23, segundo_ / 3600);
        d.minute = segundo_ / 60 % 60;
        d.second = segundo_ % 60;
        return Value(d);
    }

    std::string codigo() { return "026" + pad(++numero_, 7); }
    int tamano() { return rng_.between(20, 80); }

    void fila() {
        ++lineas_;
        if (++filas_ % 5000 == 0) {
            s_.commit();
            s_.beginTransaction();
        }
    }

    void cabecera(int tip, const std::string& cod, const Value& fecha, const std::string& alm, const char* tra,
                  const Decimal& total, const Value& destino, const Value& recepcion, const Value& referencia) {
        cab_.add({tip, cod, fecha, fecha, alm, "", total, tra, "000003", "N", Decimal::fromRaw(100, 2), 0,
                  tip == 2 ? Value(1) : Value(nullptr), destino, recepcion.isNull() ? Value(nullptr) : Value(1),
                  recepcion, referencia});
    }
    void linea(int tip, const std::string& cod, int n, const Articulo& a, const Decimal& costo, int64_t q) {
        const Decimal cantidad = Decimal::fromInt(q, 4);
        det_.add({tip, cod, n, a.codigo, a.unidad, costo, costo, Decimal::fromInt(q, 2), cantidad, a.unidad});
        fila();
    }

    // Articles of a document: distinct, at random.
    std::vector<size_t> elegir(int n) {
        std::vector<size_t> v;
        for (int i = 0; i < n * 3 && int(v.size()) < n; ++i) {
            const size_t k = size_t(rng_.between(0, int(articulos_.size()) - 1));
            if (std::find(v.begin(), v.end(), k) == v.end()) v.push_back(k);
        }
        return v;
    }

    void compra(int dia) {
        const size_t alm = rng_.chance(80) ? 0 : almacenes_.size() - 1;
        const std::string cod = codigo();
        const std::vector<size_t> arts = elegir(tamano());
        std::vector<std::pair<Decimal, int64_t>> l;
        Decimal total = Decimal::fromRaw(0, 2);
        for (size_t k : arts) {
            const Decimal costo = Decimal::multiply(articulos_[k].costo, Decimal::fromDouble(rng_.amount(0.9, 1.15, 3), 3), 4);
            const int64_t q = rng_.between(20, 120);
            l.push_back({costo, q});
            total = total + Decimal::multiply(costo, Decimal::fromInt(q, 0), 2);
        }
        cabecera(1, cod, instante(dia), almacenes_[alm], "01", total, nullptr, nullptr, Value(pad(numero_, 8)));
        for (size_t i = 0; i < arts.size(); ++i) {
            linea(1, cod, int(i) + 1, articulos_[arts[i]], l[i].first, l[i].second);
            saldo(arts[i], alm) += l[i].second;
        }
    }

    // Lines of what a warehouse holds (now and then one more than it holds).
    std::vector<std::pair<size_t, int64_t>> disponibles(size_t alm, int n, int maximo) {
        std::vector<std::pair<size_t, int64_t>> v;
        for (int i = 0; i < n * 4 && int(v.size()) < n; ++i) {
            const size_t k = size_t(rng_.between(0, int(articulos_.size()) - 1));
            const int64_t s = saldo(k, alm);
            if (s <= 0 || std::any_of(v.begin(), v.end(), [&](const auto& x) { return x.first == k; })) continue;
            const int64_t q = rng_.chance(1) && rng_.chance(50) ? s + rng_.between(1, 5)
                                                                 : rng_.between(1, int(std::min<int64_t>(s, maximo)));
            v.push_back({k, q});
        }
        return v;
    }

    void transferencia(int dia) {
        const size_t destino = size_t(rng_.between(1, int(almacenes_.size()) - 1));
        const auto l = disponibles(0, tamano(), 40);
        if (l.empty()) {
            compra(dia);
            return;
        }
        const std::string salida = codigo(), ingreso = codigo();
        cabecera(2, salida, instante(dia), almacenes_[0], "09", Decimal::fromRaw(0, 2), Value(almacenes_[destino]),
                 Value(ingreso), nullptr);
        for (size_t i = 0; i < l.size(); ++i) {
            linea(2, salida, int(i) + 1, articulos_[l[i].first], Decimal::fromRaw(0, 4), l[i].second);
            saldo(l[i].first, 0) -= l[i].second;
        }
        cabecera(1, ingreso, instante(dia), almacenes_[destino], "02", Decimal::fromRaw(0, 2), nullptr, nullptr,
                 Value(salida));
        for (size_t i = 0; i < l.size(); ++i) {
            linea(1, ingreso, int(i) + 1, articulos_[l[i].first], articulos_[l[i].first].costo, l[i].second);
            saldo(l[i].first, destino) += l[i].second;
        }
    }

    void salida(int dia) {
        const size_t alm = size_t(rng_.between(1, int(almacenes_.size()) - 1));
        const auto l = disponibles(alm, tamano(), 15);
        if (l.empty()) {
            transferencia(dia);
            return;
        }
        const std::string cod = codigo();
        cabecera(2, cod, instante(dia), almacenes_[alm], "06", Decimal::fromRaw(0, 2), nullptr, nullptr, nullptr);
        for (size_t i = 0; i < l.size(); ++i) {
            linea(2, cod, int(i) + 1, articulos_[l[i].first], Decimal::fromRaw(0, 4), l[i].second);
            saldo(l[i].first, alm) -= l[i].second;
        }
    }

    Session& s_;
    BulkMovements plan_;
    const Progress& progreso_;
    Rng rng_;
    RowWriter cab_, det_;
    std::vector<Articulo> articulos_;
    std::vector<std::string> almacenes_;
    std::vector<int64_t> saldos_;
    long long numero_ = 0;
    long lineas_ = 0;
    long filas_ = 0;
    int segundo_ = 0;
};

}  // namespace

long writeBulkMovements(Session& s, const BulkMovements& plan, const Progress& progress) {
    return Generador(s, plan, progress).escribir();
}

}  // namespace engine::demo
