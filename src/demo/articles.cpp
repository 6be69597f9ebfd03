// Articles of the demo business with their per-warehouse data, sale prices,
// recipes, attributes and frequent sale products.
#include "parts.h"
#include "tables.h"

#include <iterator>
#include <map>

namespace engine::demo {

namespace {

constexpr int kLargeGenerated = 100000;

struct Made {
    std::string code;
    Decimal cost;       // per stock unit
    std::string unit;   // stock unit
};

// EAN-13 with the Peruvian prefix 775.
std::string barcode(int article) {
    std::string d = "775" + pad(article, 9);
    int sum = 0;
    for (size_t i = 0; i < d.size(); ++i) sum += (d[i] - '0') * (i % 2 ? 3 : 1);
    return d + char('0' + (10 - sum % 10) % 10);
}

class ArticleWriter {
public:
    ArticleWriter(Session& s, Rng& rng, const SuppliersByRubro& suppliers)
        : rng_(rng), suppliers_(suppliers),
          art_(s, "Articulo",
               {"cCodArtic", "vDscartic", "vDscArtCt", "cCodCatal", "cCodLinea", "vCodSubLn", "cIdtmarca",
                "cCodProve", "cIdTipItm", "cUndCompr", "cUndSalida", "bSwActivo", "bSwInvent", "bSwEnsamb",
                "bSwCnjb", "bSwCtrlStck", "bFlagDesc", "bFlagVenta", "nFlagServ", "cFlagCanje", "nPtosxItem",
                "nPtosCnj", "nLugarDespacho", "vCodigoBarras", "cCuentaContableCmp", "cCuentaContableVta",
                "vUbicaFis"}),
          alm_(s, "ArticuloAlmacen",
               {"cCodArtic", "cCodAlmac", "nStockAl", "nStockmin", "nStockmax", "nCostoArt", "nPunto_pedido",
                "nPunto_repos", "dtUltIngAlm", "cCodmn_ult_com", "nCosto_ult_com", "nCostoMN_ult_com",
                "dtUltSalAlm", "cCodmn_ult_vta", "nPrecio_ult_vta", "nPreMN_ult_vta", "nUtilidad_art"}),
          pv_(s, "ArticuloPrecioVenta",
              {"cCodArtic", "nNumitem", "cCodMonNew", "nPrecioVtaNew", "cCodmonOld", "nPrecioVtaOld",
               "dtFechaActPV", "cUsrRegPV"}) {}

    // Writes one article with its warehouse rows and prices; returns its code.
    Made write(const Product& p, const std::string& name, int& counter, std::vector<Prize>& prizes) {
        const int n = counter++;
        const std::string code = pad(n, 6);
        const std::string sub = p.sub;
        const std::string line = sub.substr(0, 2);
        const std::string catal = sub + "." + std::to_string(++catalogue_[sub]);
        const bool sold = p.price > 0;
        const bool dish = p.kind == Kind::Plato;
        const bool asset = p.kind == Kind::Activo;
        const bool retail = p.kind == Kind::Bebida || p.kind == Kind::Market;
        const Decimal cost = dish ? Decimal() : money(p.cost, 4);
        Value supplier = nullptr;
        if (auto it = suppliers_.find(p.rubro); it != suppliers_.end() && !it->second.empty())
            supplier = Value(rng_.pick(it->second));
        const int dispatch = dish ? dispatchOf(line) : 0;
        art_.add({code, name, name.substr(0, 50), catal, line, sub,
                  p.brand >= 0 ? Value(pad(p.brand + 1, 4)) : Value(nullptr), supplier,
                  asset ? "02" : "01", p.buyUnit, p.stockUnit, asset, !dish, dish, p.points > 0, !dish,
                  false, sold, dish, p.points > 0 ? "2" : "0", double(p.points), double(p.points),
                  dispatch, retail ? Value(barcode(n)) : Value(nullptr), "60110100", sold ? "70110100" : "",
                  asset ? "ACTIVO FIJO" : "ESTANTE " + std::to_string(rng_.between(1, 40))});
        if (p.points > 0) prizes.push_back({n, p.points, name});
        if (!dish) stock(code, p, cost);
        if (sold) prices(code, money(p.price, 2));
        return {code, cost, p.stockUnit};
    }

    // The stock rows of an assembled article: cost of its recipe, no stock.
    void dishStock(const std::string& code, const std::string& sub, const Decimal& cost) {
        const std::string line = sub.substr(0, 2);
        const char* wh = line == "09" ? "04" : line == "10" ? "03" : "02";
        const Decimal c = cost.rescaled(4);
        alm_.add({code, wh, 0.0, 0.0, 0.0, c, 0.0, 0.0, nullptr, "N", c, c,
                  nullptr, nullptr, 0.0, 0.0, 0.0});
    }

private:
    static int dispatchOf(const std::string& line) {
        if (line == "08") return 2;
        if (line == "09") return 4;
        if (line == "10") return 3;
        return 1;
    }

    void stock(const std::string& code, const Product& p, const Decimal& cost) {
        std::vector<const char*> whs;
        switch (p.kind) {
            case Kind::Insumo: whs = {"01", std::string(p.sub).substr(0, 2) == "02" ? "03" : "02"}; break;
            case Kind::Bebida: whs = {"01", "03", "05"}; break;
            case Kind::Market: whs = {"01", "05"}; break;
            case Kind::Limpieza: whs = {"01"}; break;
            case Kind::Activo: whs = {"06"}; break;
            case Kind::Plato: break;
        }
        const std::string unit = p.stockUnit;
        const bool bulk = unit == "002" || unit == "005";  // grams or millilitres
        double equivalence = 1;
        for (const Unit& u : kUnits)
            if (std::string(u.code) == p.buyUnit) equivalence = u.equivale;
        for (const char* wh : whs) {
            const bool central = std::string(wh) == "01";
            double min = p.kind == Kind::Activo ? 0
                         : bulk                 ? rng_.between(central ? 10 : 2, central ? 40 : 8) * 1000.0
                                                : rng_.between(central ? 24 : 6, central ? 72 : 24);
            double max = min * 4;
            double qty = p.kind == Kind::Activo ? rng_.between(1, 12)
                         : rng_.chance(12)      ? std::floor(min * rng_.amount(0.1, 0.9, 2))  // below minimum
                                                : std::floor(rng_.amount(min * 1.1, max, 0));
            const Decimal buyCost = Decimal::multiply(cost, money(equivalence, 4), 4);
            const Decimal price = money(p.price, 2);
            const bool sells = p.price > 0 && !central;
            alm_.add({code, wh, qty, min, max, cost.rescaled(4), std::floor(min * 1.5), std::floor(min * 2),
                      date(2026, 10, rng_.between(1, 28)), "N", buyCost, buyCost,
                      sells ? date(2026, 10, rng_.between(1, 31)) : Value(nullptr),
                      sells ? Value("N") : Value(nullptr), sells ? price : Decimal(), sells ? price : Decimal(),
                      sells ? (quotient(price, kWithIgv, 6) - cost).rescaled(2) : Decimal()});
        }
    }

    void prices(const std::string& code, const Decimal& price) {
        if (rng_.chance(30)) {
            const Decimal old = Decimal::multiply(price, Decimal::fromRaw(9, 1), 2);
            pv_.add({code, 1, "N", old, nullptr, nullptr, date(2026, 1, 5), "000001"});
            pv_.add({code, 2, "N", price, "N", old, date(2026, 7, 1), "000001"});
        } else {
            pv_.add({code, 1, "N", price, nullptr, nullptr, date(2026, 1, 5), "000001"});
        }
    }

    Rng& rng_;
    const SuppliersByRubro& suppliers_;
    RowWriter art_, alm_, pv_;
    std::map<std::string, int> catalogue_;
};

void attributes(Session& s) {
    RowWriter art(s, "Articulo", {"cCodArtic", "vDscartic", "vDscArtCt", "cCodCatal", "cCodLinea", "cIdTipItm",
                                  "cUndCompr", "cUndSalida", "bFlagVenta", "cFlagCanje"});
    RowWriter at(s, "Atributo", {"cCodProd", "cCodLinea", "vCodSubLn", "n_Recargo", "n_Descuento"});
    RowWriter pv(s, "ArticuloPrecioVenta", {"cCodArtic", "nNumitem", "cCodMonNew", "nPrecioVtaNew", "dtFechaActPV", "cUsrRegPV"});
    struct A { const char* code; const char* name; const char* line; const char* sub; double price; };
    const A list[] = {{"000003", "SIN SAL", "000", "", 0},
                      {"000004", "EXTRA QUESO", "08", "", 3.0},
                      {"000005", "CREMA HUANCAINA ADICIONAL", "07", "07.01", 2.5},
                      {"000006", "PARA LLEVAR", "000", "", 1.0}};
    for (size_t i = 0; i < std::size(list); ++i) {
        const A& a = list[i];
        art.add({a.code, a.name, a.name, "000." + std::to_string(i + 3), "000", "03", "001", "001", true, "0"});
        at.add({a.code, a.line, a.sub, 0, 0});
        if (a.price > 0) pv.add({a.code, 1, "N", money(a.price, 2), date(2026, 1, 5), "000001"});
    }
}

void frequentProducts(Session& s, const std::map<std::string, Made>& made) {
    RowWriter f(s, "AmbienteLineaProd", {"nAmbiente", "cCodLinea", "vCodSubLn", "cProdCode", "cDscTecla", "nFlagFrecuente"});
    const int ambientes[] = {1, 2, 4};
    for (int a : ambientes) {
        int active = 0;
        for (const Product& p : kProducts) {
            const std::string sub = p.sub;
            if (p.kind != Kind::Plato || sub.substr(0, 2) != "07") continue;
            const std::string name = p.name;
            f.add({a, "07", nullptr, made.at(name).code, name.substr(0, 30), ++active <= 14 ? 1 : 0});
            f.add({a, "07", sub, made.at(name).code, name.substr(0, 30), 1});
        }
    }
}

}  // namespace

ArticlesResult writeArticles(Session& s, Rng& rng, Scale scale, const SuppliersByRubro& suppliers) {
    ArticlesResult out;
    std::map<std::string, Made> made;
    Chunked tx(s);
    attributes(s);
    ArticleWriter w(s, rng, suppliers);
    int counter = 7;
    for (const Product& p : kProducts) {
        made[p.name] = w.write(p, p.name, counter, out.prizes);
        tx.row();
    }

    RowWriter rec(s, "ArticuloEnsamblado",
                  {"cCodArtic", "cCodArtEn", "nQtdReque", "cUndMedEn", "nQtdMinim", "nSwNeces", "vObseAdi", "nItmEnsanb"});
    for (const Recipe& r : kRecipes) {
        Decimal cost;
        int item = 0;
        for (const Component& c : r.parts) {
            if (!c.name) break;
            const Made& m = made.at(c.name);
            rec.add({made.at(r.dish).code, m.code, c.qty, m.unit, c.qty, true, "", ++item});
            cost = cost + Decimal::multiply(money(c.qty, 4), m.cost, 4);
        }
        for (const Product& p : kProducts)
            if (std::string(p.name) == r.dish) w.dishStock(made.at(r.dish).code, p.sub, cost);
    }
    frequentProducts(s, made);

    if (scale == Scale::Large) {
        const int bases = int(std::size(kMarketBases)), sizes = int(std::size(kMarketSizes)),
                  brands = int(std::size(kBrands));
        for (int i = 0; i < kLargeGenerated; ++i) {
            const MarketBase& b = kMarketBases[i % bases];
            const int combo = i / bases;
            std::string name = std::string(b.name) + " " + kBrands[combo % brands] + " " +
                               kMarketSizes[(combo / brands) % sizes];
            if (const int round = combo / (brands * sizes); round > 0) name += " LOTE " + std::to_string(round);
            const Decimal cost = Decimal::multiply(money(b.cost, 2), rng.money(0.6, 3.0, 2), 2);
            const Decimal price = Decimal::multiply(cost, Decimal::fromRaw(135, 2), 2);
            // the tables hold figures as written; these have two decimals, which a double keeps
            const Product p{b.sub, "", Kind::Market, "001", "004", cost.toDouble(), price.toDouble(),
                            combo % brands, "01", 0};
            w.write(p, name, counter, out.prizes);
            tx.row();
        }
    }
    tx.finish();
    out.count = counter - 1;
    return out;
}

}  // namespace engine::demo
