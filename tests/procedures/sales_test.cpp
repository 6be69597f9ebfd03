// Sales turned into stock issues, on random point-of-sale days: the issues
// hold what a reference explosion written here with plain loops gives; a
// registration redone from any day (the reprocessing tool's action 1), or made
// day by day as the sales arrive, equals one made from scratch; the discount
// spread makes every document's lines add up to it, and a second run changes
// nothing.
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::DateTime;
using engine::Decimal;
using engine::Value;

// Parses a literal that is known to be valid; a malformed one would dereference an empty result,
// so only fixed strings from this file are passed.
Decimal dec(const char* s) { return *Decimal::parse(s); }

// Recipes per stock unit, flattened by hand: article -> (component, quantity).
struct Parte {
    // Component article code; it is always a raw article, never another recipe.
    const char* componente;
    // Quantity of the component per one stock unit of the sold article, kept as text and parsed
    // with dec when used.
    const char* cantidad;
};
const std::map<std::string, std::vector<Parte>> kExplosion = {
    {"000101", {{"000101", "1"}}},
    {"000104", {{"000104", "1"}}},
    {"000109", {{"000101", "0.6"}, {"000103", "0.05"}}},                                  // MASA, KG
    {"000110", {{"000101", "0.21"}, {"000103", "0.0375"}}},                               // PIZZA = 0.35 MASA + 0.02 ACEITE
    {"000111", {{"000101", "0.25"}, {"000102", "0.15"}}},                                 // TORTA
    {"000112", {{"000101", "0.21"}, {"000103", "0.0375"}, {"000104", "2"}}},              // COMBO = PIZZA + 2 GASEOSA
    {"000120", {}},                                                                        // DELIVERY, a service
};
// Every sold article must have an entry in kExplosion, because the reference uses at() and would
// throw on a missing one.
const char* const kVendidos[] = {"000101", "000104", "000109", "000110", "000111", "000112", "000120"};
const char* const kCantidades[] = {"1", "2", "3", "0.5", "1.25", "0.75", "0.3333"};
// Warehouse codes that documents are spread over; each gets its own opening purchase in Base.
const char* const kAlmacenes[] = {"01", "02", "03"};
// Days of sales; accionUno and the discount dates pad only single digits, so this must stay below
// 10 for the '2026.03.0' form used later.
constexpr int kDias = 6;

// One sale line: article, sale unit, quantity in that unit, and gross amount.
struct LineaVenta {
    std::string articulo, unidad;
    Decimal cantidad, bruto;
};
// One point-of-sale document; id must match the identity cuentacte assigns, which holds because
// documents are written in id order.
struct DocVenta {
    int id;
    int dia;   // 1..kDias of March 2026
    std::string almacen;
    bool anulado, cortesia;
    Decimal descuento, total;
    std::vector<LineaVenta> lineas;
};

// The same seed always gives the same documents, since mt19937 is fully specified. The order of
// azar() calls decides every value, so reordering or adding a call changes the data for every
// later draw.
std::vector<DocVenta> ventasAlAzar(unsigned semilla) {
    std::mt19937 azar(semilla);
    std::vector<DocVenta> docs;
    for (int dia = 1; dia <= kDias; ++dia) {
        // Between 4 and 11 documents per day.
        const int n = 4 + int(azar() % 8);
        for (int k = 0; k < n; ++k) {
            // Braced initialisers evaluate left to right, so the warehouse, voided (about 1 in 10)
            // and courtesy (about 1 in 12) draws are taken in this order.
            DocVenta d{int(docs.size()) + 1, dia, kAlmacenes[azar() % 3], azar() % 10 == 0, azar() % 12 == 0,
                       Decimal::fromRaw(0, 2), Decimal::fromRaw(0, 2), {}};
            // One to four lines per document.
            const int lineas = 1 + int(azar() % 4);
            // Gross total in cents, so the discount and total stay exact.
            int64_t centimos = 0;
            for (int l = 0; l < lineas; ++l) {
                const std::string art = kVendidos[azar() % std::size(kVendidos)];
                // The extra draw happens only for 000104, because of short-circuiting; about a
                // third of those lines are sold by the dozen (unit 005, equal to 12 of 001).
                const bool docena = art == "000104" && azar() % 3 == 0;
                // Gross amount per line, from 1.00 to 50.99.
                const int64_t c = int64_t(100 + azar() % 5000);
                centimos += c;
                const Decimal b = Decimal::fromRaw(c, 2);
                // 000101 and 000109 are sold in kilos (002) and the rest in 001, unless the line
                // is a dozen.
                d.lineas.push_back({art, docena ? "005" : (art == "000101" || art == "000109" ? "002" : "001"),
                                    dec(kCantidades[azar() % std::size(kCantidades)]), b});
            }
            // About a third of documents get a discount from 0 up to half the gross. The +1 makes
            // half inclusive: with 300 cents the discount is 0..150.
            d.descuento = Decimal::fromRaw(azar() % 3 == 0 ? int64_t(azar() % uint64_t(centimos / 2 + 1)) : 0, 2);
            // The header total is net of the discount, while the lines are written at gross until
            // usp_AplicaDscto spreads the discount.
            d.total = Decimal::fromRaw(centimos, 2) - d.descuento;
            docs.push_back(d);
        }
    }
    return docs;
}

// Documents are written at noon, so day comparisons never hinge on a midnight boundary.
DateTime diaMarzo(int dia, int hora = 0) { return DateTime{2026, 3, dia, hora, 0, 0, 0}; }

// A fresh in-memory database per instance, loaded with warehouses, units, articles, recipes and
// opening stock, so tests do not share state.
class Base {
public:
    Base() {
        engine::OpenOptions o;
        o.create = true;
        server_ = engine::Server::open(":memory:", o);
        s_ = server_->connect();
        engine::createSchema(*s_, engine::Database::Main);
        // Defines the nesting that kExplosion flattens: 000112 holds 000110, which holds 000109.
        // 000120 is flagged as a service.
        s_->execute(
            "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('02', 'COCINA'), ('03', 'BAR') "
            "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, nEquivale, cCodUndEq) "
            "VALUES ('002', 'KILO', 'KG', 1, '000'), ('005', 'DOCENA', 'DOC', 12, '001') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida) VALUES ('000101', 'HARINA', '002') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida) VALUES ('000102', 'AZUCAR', '002') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida) VALUES ('000103', 'ACEITE', '002') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida) VALUES ('000104', 'GASEOSA', '001') "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida, bSwEnsamb) VALUES ('000109', 'MASA', '002', 1) "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida, bSwEnsamb) VALUES ('000110', 'PIZZA', '001', 1) "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida, bSwEnsamb) VALUES ('000111', 'TORTA', '001', 1) "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida, bSwEnsamb) VALUES ('000112', 'COMBO', '001', 1) "
            "INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida, nFlagServ) VALUES ('000120', 'DELIVERY', '001', 1) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque, cUndMedEn) VALUES ('000109', '000101', 0.6, '002') "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000109', '000103', 0.05) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000110', '000109', 0.35) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000110', '000103', 0.02) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000111', '000101', 0.25) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000111', '000102', 0.15) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000112', '000110', 1) "
            "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque) VALUES ('000112', '000104', 2)");
        // stock bought on the 1st in every warehouse, so issues leave at known averages
        int n = 0;
        // One purchase movement per warehouse. FlagDirecto is 1, so accionUno, which deletes only
        // rows where FlagDirecto is null, leaves these purchases alone.
        for (const char* alm : kAlmacenes) {
            // Builds a distinct code for each warehouse from its position; the first gives
            // "0260000010".
            const std::string cod = "02600000" + std::to_string(++n) + "0";
            s_->execute("INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtFechMov, cCodAlmac, cIdTipTra, FlagDirecto) "
                        "VALUES (1, @c, '20260301 08:00', @a, '01', 1)",
                        {{"@c", Value(cod)}, {"@a", Value(alm)}});
            int l = 0;
            // 50 of each raw article at 2.4567. 000104 is bought in unit 001 and the others in
            // 002, matching their sale units.
            for (const char* art : {"000101", "000102", "000103", "000104"})
                s_->execute("EXEC usp_Log_MovAlmacenDetMant 0, @c, 1, @l, @art, '002', 2.4567, 2.4567, 50, '', 0, 0, 50, "
                            "@und, ''",
                            {{"@c", Value(cod)}, {"@l", Value(++l)}, {"@art", Value(art)},
                             {"@und", Value(std::string(art) == "000104" ? "001" : "002")}});
        }
    }

    // Writes the header, then its lines with the same date. Each line's nImporte starts equal to
    // its gross and nImpDscto is left unset, so the discount appears on the lines only after
    // usp_AplicaDscto.
    void escribir(const DocVenta& d) {
        // written in the order of their ids, so the identity gives each its id
        s_->execute("INSERT INTO cuentacte (cCodCaja, cTipoDoc, cSerieDoc, cNumDoc, dFechaDoc, cCodAlmac, "
                    "nImpTotal, nImpDscto, bSwAnulado, bSwCortesia) VALUES ('0001', '10', '001', @num, @f, @alm, "
                    "@tot, @dscto, @anul, @cort)",
                    {{"@num", Value(std::to_string(d.id))}, {"@f", Value(diaMarzo(d.dia, 12))},
                     {"@alm", Value(d.almacen)}, {"@tot", Value(d.total)}, {"@dscto", Value(d.descuento)},
                     {"@anul", Value(d.anulado ? 1 : 0)}, {"@cort", Value(d.cortesia)}});
        // Line numbers restart at 1 in each document.
        int item = 0;
        for (const LineaVenta& l : d.lineas)
            s_->execute("INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed, nCantidad, "
                        "nImpBruto, nImporte) VALUES (@id, @item, @f, @art, @und, @q, @b, @b)",
                        {{"@id", Value(d.id)}, {"@item", Value(++item)}, {"@f", Value(diaMarzo(d.dia, 12))},
                         {"@art", Value(l.articulo)}, {"@und", Value(l.unidad)}, {"@q", Value(l.cantidad)},
                         {"@b", Value(l.bruto)}});
    }

    // Runs a batch and discards its results.
    void ejecutar(const std::string& sql) { s_->execute(sql); }

    // Every row of a query as one text.
    std::vector<std::string> filas(const std::string& sql) {
        std::vector<std::string> out;
        const engine::BatchResult r = s_->execute(sql);
        for (const auto& f : r.resultSets.at(0).rows) {
            std::string t;
            // Each value is followed by "|", so rows compare as whole strings and differing column
            // splits cannot collide.
            for (const Value& v : f) t += (v.isNull() ? "NULL" : v.asText()) + "|";
            out.push_back(t);
        }
        return out;
    }

    // What the registration writes, without the moment it ran or row ids.
    std::vector<std::string> registro() {
        // All tables' rows go into one list, in a fixed order.
        std::vector<std::string> out;
        // MovAlmacen is read without its run moment, and Kardex without ids beyond ordering, so
        // two runs made at different times still compare equal.
        for (const char* sql :
             {"SELECT nTipMov, cCodMovAl, dtFechMov, cCodAlmac, cIdTipTra, vObseAdic, FlagDirecto FROM MovAlmacen "
              "ORDER BY 1, 2",
              "SELECT * FROM MovAlmacenD ORDER BY nTipMov, cCodMovAl, nNmtItmMv",
              "SELECT cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, nQtdIngreso, nQtdSalida, "
              "nCostoUnit, nValorMov, nCostoPromedio, nStockSaldo, nValorSaldo, iFlagAjuste FROM Kardex "
              "ORDER BY cCodArtic, cCodAlmac, nIdKardex",
              "SELECT cCodArtic, cCodAlmac, nStockAl, nCostoArt, dtUltSalAlm FROM ArticuloAlmacen ORDER BY 1, 2",
              "SELECT * FROM MovXCta ORDER BY cCodMoval", "SELECT * FROM MovXCtaD ORDER BY cCodMoval, nItem"}) {
            auto f = filas(sql);
            out.insert(out.end(), f.begin(), f.end());
            // Marks where each table ends, so rows cannot shift from one table's section into the
            // next and still compare equal.
            out.push_back("--");
        }
        return out;
    }

private:
    // Declared before s_, so the session is destroyed before the server it came from.
    std::shared_ptr<engine::Server> server_;
    std::unique_ptr<engine::Session> s_;
};

// The reprocessing tool's action 1 from day D, as the window sends it.
std::string accionUno(int dia) {
    // Zero-pads the day: 3 gives '2026.03.03'.
    const std::string d = "'2026.03." + std::string(dia < 10 ? "0" : "") + std::to_string(dia) + "'";
    // Deletes issue movements of classes 10, 06 and 13 that are not direct, from day D on,
    // comparing dates with the time cut off through style 102. It also deletes the account
    // movements from D on, then reruns registration.
    return "DELETE FROM MovAlmacenD WHERE ntipMov = 2 AND cCodMoval in (SELECT cCodmoval FROM MovAlmacen WHERE "
           "convert(datetime, convert(varchar,dtfechMov,102),102) >=" + d + " AND ntipMov=2 AND (cIdTipTra='10' OR "
           "cIdTipTra='06' OR cIdTipTra='13') AND FlagDirecto is null) "
           "DELETE FROM MovAlmacen WHERE convert(datetime, convert(varchar,dtfechMov,102),102) >=" + d +
           " AND ntipMov=2 AND (cIdTipTra='10' OR cIdTipTra='06' OR cIdTipTra='13') AND FlagDirecto is null "
           "DELETE FROM MovXCtaD WHERE cCodMoval in (SELECT cCodmoval FROM MovXCta WHERE dtFechaOper >=" + d + ") "
           "DELETE FROM MovXCta WHERE dtFechaOper >=" + d + " "
           "EXECUTE usp_new_registraMovAlmacen '' ";
}

// Three seeds, each in a fresh database.
TEST(Ventas, IssuesHoldTheReferenceExplosion) {
    for (unsigned semilla : {1u, 2u, 3u}) {
        const std::vector<DocVenta> docs = ventasAlAzar(semilla);
        Base b;
        for (const DocVenta& d : docs) b.escribir(d);
        b.ejecutar("EXEC usp_new_registraMovAlmacen ''");
        // (code, article) -> quantity, summed exactly and rounded once
        std::map<std::pair<std::string, std::string>, Decimal> esperado;
        // Voided documents issue nothing.
        for (const DocVenta& d : docs) {
            if (d.anulado) continue;
            for (const LineaVenta& l : d.lineas) {
                // Courtesy goes to class 13 whatever the article. An article whose explosion is
                // itself alone goes to 06, and anything else goes to 10, including the service
                // with no parts.
                const std::string clase = d.cortesia ? "13" : kExplosion.at(l.articulo).size() == 1 &&
                                                                      kExplosion.at(l.articulo)[0].componente == l.articulo
                                                                  ? "06"
                                                                  : "10";
                // Built from the day, the warehouse and the class's last digit: day 5, warehouse
                // 02, class 06 gives "1260305026".
                const std::string codigo = "12603" + std::string(d.dia < 10 ? "0" : "") + std::to_string(d.dia) +
                                           d.almacen + clase.substr(1);
                // Converts dozens to units at scale 8 before exploding, so rounding happens only
                // at the end.
                const Decimal q = Decimal::multiply(l.cantidad, l.unidad == "005" ? dec("12") : dec("1"), 8);
                for (const Parte& p : kExplosion.at(l.articulo)) {
                    // Sums every line's share per movement code and component.
                    auto [it, nuevo] = esperado.try_emplace({codigo, p.componente},
                                                            Decimal::multiply(q, dec(p.cantidad), 8));
                    if (!nuevo) it->second = it->second + Decimal::multiply(q, dec(p.cantidad), 8);
                }
            }
        }
        std::vector<std::string> filas;
        // The std::map's order on (code, article) matches ORDER BY 1, 2. rescaled(4) prints four
        // decimals, as the column does.
        for (const auto& [k, q] : esperado) filas.push_back(k.first + "|" + k.second + "|" + q.round(4).rescaled(4).toString() + "|");
        EXPECT_EQ(b.filas("SELECT cCodMovAl, cCodidart, nQtdEquiv FROM MovAlmacenD WHERE nTipMov = 2 ORDER BY 1, 2"), filas)
            << "semilla " << semilla;
        // each issue line's stock followed: bought 50 of each in each warehouse
        EXPECT_EQ(b.filas("SELECT count(*) FROM ArticuloAlmacen a WHERE a.nStockAl <> 50 - isnull((SELECT sum(d.nQtdEquiv) "
                          "FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
                          "WHERE d.nTipMov = 2 AND d.cCodidart = a.cCodArtic AND m.cCodAlmac = a.cCodAlmac), 0)"),
                  std::vector<std::string>{"0|"});
    }
}

// From-scratch registration against: the tool's action 1 from each day (and
// from the day after the last), and registering each day as its sales arrive.
TEST(Ventas, RegisteringAgainFromAnyDayEqualsRegisteringFromScratch) {
    // A single seed shared by all three ways of registering.
    const std::vector<DocVenta> docs = ventasAlAzar(7);
    Base desdeCero;
    for (const DocVenta& d : docs) desdeCero.escribir(d);
    desdeCero.ejecutar("EXEC usp_new_registraMovAlmacen ''");
    const std::vector<std::string> esperado = desdeCero.registro();
    // Guards against the comparisons passing on a nearly empty register.
    ASSERT_GT(esperado.size(), 40u);

    // Registering after each day's sales must give the same result as registering once at the end.
    Base diaADia;
    for (int dia = 1; dia <= kDias; ++dia) {
        for (const DocVenta& d : docs)
            if (d.dia == dia) diaADia.escribir(d);
        diaADia.ejecutar("EXEC usp_new_registraMovAlmacen ''");
    }
    EXPECT_EQ(diaADia.registro(), esperado);

    // Day 7 follows the last sales day, so that run deletes no issues and the rerun must add
    // nothing.
    for (int desde = 1; desde <= kDias + 1; ++desde) {
        diaADia.ejecutar(accionUno(desde));
        EXPECT_EQ(diaADia.registro(), esperado) << "desde el día " << desde;
    }
    // resynchronising one day leaves it as it was
    diaADia.ejecutar("EXEC usp_reprocesa_sincronizacion '20260303'");
    // Compared with the from-scratch register, not with the state before the resync.
    EXPECT_EQ(diaADia.registro(), esperado);
}

// Spreads each day's discount, checks the shares, and checks that a second spread changes nothing.
TEST(Ventas, DiscountSpreadAddsUpToEachDocumentAndIsIdempotent) {
    const std::vector<DocVenta> docs = ventasAlAzar(11);
    Base b;
    for (const DocVenta& d : docs) b.escribir(d);
    // Uses the dotted date form on the first pass.
    for (int dia = 1; dia <= kDias; ++dia) b.ejecutar("EXEC usp_AplicaDscto '2026.03.0" + std::to_string(dia) + "'");
    // Lists any document whose net lines do not sum to its total, whose line discounts do not sum
    // to its discount, or that has a negative line discount.
    const char* kDescuadres =
        "SELECT h.nIdCuenta FROM cuentacte h INNER JOIN cuentacteD d ON d.nIdCuenta = h.nIdCuenta "
        "GROUP BY h.nIdCuenta, h.nImpTotal, h.nImpDscto "
        "HAVING sum(d.nImporte) <> h.nImpTotal OR sum(d.nImpDscto) <> h.nImpDscto OR min(d.nImpDscto) < 0";
    EXPECT_EQ(b.filas(kDescuadres), std::vector<std::string>{});
    // every line's share is its gross part of the discount, within a cent but
    // for the largest line's remainder
    EXPECT_EQ(b.filas("SELECT count(*) FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
                      "WHERE h.nImpDscto > 0 AND d.nImpBruto <> 0 AND abs(d.nImpDscto - h.nImpDscto * d.nImpBruto / "
                      "(SELECT sum(x.nImpBruto) FROM cuentacteD x WHERE x.nIdCuenta = d.nIdCuenta)) > 0.005 "
                      "AND d.nImpBruto < (SELECT max(x.nImpBruto) FROM cuentacteD x WHERE x.nIdCuenta = d.nIdCuenta)"),
              std::vector<std::string>{"0|"});
    // Snapshot of every line after the first spread.
    const auto antes = b.filas("SELECT * FROM cuentacteD ORDER BY nIdCuenta, nItem");
    // Uses the undotted date form on the second pass, so both forms must name the same day.
    for (int dia = 1; dia <= kDias; ++dia) b.ejecutar("EXEC usp_AplicaDscto '2026030" + std::to_string(dia) + "'");
    EXPECT_EQ(b.filas("SELECT * FROM cuentacteD ORDER BY nIdCuenta, nItem"), antes);
}

}  // namespace
