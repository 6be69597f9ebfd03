// Point-of-sale sales turned into stock issues.
//
// The point of sale writes its documents (cuentacte) and their lines
// (cuentacteD); the server registers each sales day as warehouse issues, per
// warehouse and day, written as the issue editor's documents are and posted
// on the stock cards through the card work list (kardex.h):
// * "06" VENTA: articles sold as they are, in their stock unit;
// * "10" CONSUMO POR VENTA DE RECETAS: the components of assembled articles
//   sold, exploded through their recipes (ArticuloEnsamblado, any depth; a
//   recipe quantity is per stock unit of the assembled article, in the
//   recipe's unit, converted to the component's stock unit);
// * "13" CORTESIA: everything on courtesy documents (bSwCortesia), exploded
//   the same way.
// Services (nFlagServ) hold no stock and are left out. Voided documents are
// skipped. Quantities are summed per article exactly and rounded to 4
// decimals once. The issues carry FlagDirecto NULL and the code
// 1 + yyMMdd + warehouse + the kind's digit (6 sales, 0 recipes, 3
// courtesies; e.g. 1261003026), all digits and within an int as the clients
// compare codes, and the same each time a day is registered; they are dated
// the sales day at 23:59, after that day's receipts.
// A (day, warehouse) is registered when its account movement exists: MovXCta
// code yyyyMMdd + warehouse, dated the day at 00:00, with the day's sales
// amounts (debit receivable the total; credit IGV and sales net).
//
// Procedures:
// * usp_new_registraMovAlmacen '': registers every (day, warehouse) with
//   sales and no account movement, or whose total sold differs from the one
//   its account movement took (a document added or voided since); left-over
//   server issues and the old account movement of such a day are replaced.
// * usp_AplicaDscto 'yyyy.mm.dd': spreads each document's discount over its
//   lines by gross amount (2 decimals, the remainder on the largest line);
//   computed from the gross amounts each time, so running it twice changes
//   nothing.
// * usp_reprocesa_sincronizacion 'yyyymmdd': spreads the day's discounts,
//   removes the day's server issues and account movements, registers it again.
// A bad document (unknown article or unit, a unit without equivalence, a
// quantity <= 0, a recipe cycle, a day in a closed period) refuses the whole
// call; the call is one unit, so nothing is changed.
#include "kardex.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>
#include <vector>

namespace engine {

namespace {

using kardex::Clave;
using kardex::decimal;
using kardex::rechazar;
using kardex::recortado;

// SQL texts of this domain.
#define KDM_DIA(F) "DATEADD(day, DATEDIFF(day, 0, " F "), 0)"
// Days with sales per warehouse and their total sold (courtesies are 0), and
// the days registered with the total their account movement took.
constexpr const char* kSqlDiasConVentas =
    "SELECT v.dia, v.cCodAlmac, sum(v.imp) FROM (SELECT " KDM_DIA("dFechaDoc") " AS dia, "
    "isnull(cCodAlmac, '') AS cCodAlmac, CASE WHEN bSwCortesia = 0 THEN nImpTotal ELSE 0 END AS imp "
    "FROM cuentacte WHERE bSwAnulado = 0) v GROUP BY v.dia, v.cCodAlmac ORDER BY v.dia, v.cCodAlmac";
constexpr const char* kSqlDiasRegistrados = "SELECT dtFechaOper, cCodAlmac, nImpTotal, cCodMoval FROM MovXCta";
constexpr const char* kSqlBorrarCuentaD = "DELETE FROM MovXCtaD WHERE cCodMoval = @cod";
constexpr const char* kSqlBorrarCuenta = "DELETE FROM MovXCta WHERE cCodMoval = @cod";
constexpr const char* kSqlAlmacenes = "SELECT cCodAlmac FROM Almacen";
constexpr const char* kSqlLineaSinArticulo =
    "SELECT TOP 1 h.cSerieDoc, h.cNumDoc, d.nItem, d.cCodArtic FROM cuentacteD d "
    "INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "WHERE d.dFechaDoc >= @d AND d.dFechaDoc < @d1 AND h.bSwAnulado = 0 "
    "AND NOT EXISTS (SELECT 1 FROM Articulo a WHERE a.cCodArtic = d.cCodArtic) ORDER BY h.nIdCuenta, d.nItem";
constexpr const char* kSqlLineaSinCantidad =
    "SELECT TOP 1 h.cSerieDoc, h.cNumDoc, d.nItem, d.cCodArtic FROM cuentacteD d "
    "INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "WHERE d.dFechaDoc >= @d AND d.dFechaDoc < @d1 AND h.bSwAnulado = 0 AND d.nCantidad <= 0 "
    "ORDER BY h.nIdCuenta, d.nItem";
// The day's sold quantities per warehouse, kind of document, article and unit.
// The smallest quantity and whether the article exists tell, in the same read,
// whether the lines that break a rule must be looked for.
constexpr const char* kSqlVentasDelDia =
    "SELECT g.cCodAlmac, g.bSwCortesia, g.cCodArtic, g.cUndMed, g.q, g.minimo, "
    "(SELECT count(*) FROM Articulo a WHERE a.cCodArtic = g.cCodArtic) FROM ("
    "SELECT h.cCodAlmac, h.bSwCortesia, d.cCodArtic, d.cUndMed, sum(d.nCantidad) AS q, min(d.nCantidad) AS minimo "
    "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "WHERE d.dFechaDoc >= @d AND d.dFechaDoc < @d1 AND h.bSwAnulado = 0 "
    "GROUP BY h.cCodAlmac, h.bSwCortesia, d.cCodArtic, d.cUndMed) g";
constexpr const char* kSqlImportesDelDia =
    "SELECT cCodAlmac, sum(nImpTotal), sum(nImpIGV), sum(nImpNeto) FROM cuentacte "
    "WHERE dFechaDoc >= @d AND dFechaDoc < @d1 AND bSwAnulado = 0 AND bSwCortesia = 0 GROUP BY cCodAlmac";
constexpr const char* kSqlArticulo =
    "SELECT isnull(cUndSalida, ''), bSwEnsamb, nFlagServ FROM Articulo WHERE cCodArtic = @art";
constexpr const char* kSqlReceta =
    "SELECT cCodArtEn, nQtdReque, isnull(cUndMedEn, '') FROM ArticuloEnsamblado WHERE cCodArtic = @art "
    "ORDER BY nItmEnsanb, cCodArtEn";
constexpr const char* kSqlUnidad = "SELECT isnull(cCodUndEq, ''), nEquivale FROM UnidadMedida WHERE cUndmedid = @und";
// The server's issues of a day (all warehouses, or one) and their lines.
constexpr const char* kSqlSalidasServidor =
    "SELECT m.cCodMovAl, m.cCodAlmac, m.dtFechMov, d.nNmtItmMv, d.cCodidart FROM MovAlmacen m "
    "LEFT JOIN MovAlmacenD d ON d.nTipMov = m.nTipMov AND d.cCodMovAl = m.cCodMovAl "
    "WHERE m.nTipMov = 2 AND m.cIdTipTra IN ('06', '10', '13') AND m.FlagDirecto IS NULL "
    "AND m.dtFechMov >= @d AND m.dtFechMov < @d1 AND (@alm = '' OR m.cCodAlmac = @alm)";
constexpr const char* kSqlBorrarLineasSalida = "DELETE FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = @cod";
constexpr const char* kSqlBorrarSalida = "DELETE FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = @cod";
constexpr const char* kSqlBorrarCuentasD =
    "DELETE FROM MovXCtaD WHERE cCodMoval IN (SELECT cCodMoval FROM MovXCta WHERE dtFechaOper = @d)";
constexpr const char* kSqlBorrarCuentas = "DELETE FROM MovXCta WHERE dtFechaOper = @d";
constexpr const char* kSqlInsertarSalida =
    "INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtfecharg, dtFechMov, cCodUsrRg, cCodAlmac, vObseAdic, nImpTotal, "
    "cIdTipTra, bSwAnulado, FlagDirecto) VALUES (2, @cod, GETDATE(), @fmov, @usr, @alm, @obs, 0, @tra, 0, NULL)";
constexpr const char* kSqlInsertarLineaSalida =
    "INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv, cCodidart, cUndmedid, nCostoArt, nPreciocom, nQtdMovim, "
    "nQtdPedida, nQtdEquiv, cUndEquiv) VALUES (2, @cod, @lin, @art, @und, 0, 0, @qty, 0, @equiv, @und)";
constexpr const char* kSqlInsertarCuenta =
    "INSERT INTO MovXCta (cCodMoval, dtFechaOper, cCodAlmac, vGlosa, nImpTotal) VALUES (@cod, @d, @alm, @glosa, @tot)";
constexpr const char* kSqlInsertarCuentaD =
    "INSERT INTO MovXCtaD (cCodMoval, nItem, cCuenta, nDebe, nHaber) VALUES (@cod, @item, @cta, @debe, @haber)";
constexpr const char* kSqlLineasParaDescuento =
    "SELECT d.nIdCuenta, d.nItem, h.nImpDscto, d.nImpBruto, d.nImpDscto, d.nImporte FROM cuentacteD d "
    "INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta WHERE h.dFechaDoc >= @d AND h.dFechaDoc < @d1 "
    "ORDER BY d.nIdCuenta, d.nItem";
constexpr const char* kSqlDescuentoLinea =
    "UPDATE cuentacteD SET nImpDscto = @dscto, nImporte = @imp WHERE nIdCuenta = @id AND nItem = @item";
#undef KDM_DIA

// The server's kinds of issue: transaction, its description in the remark.
struct Clase {
    const char* transaccion;
    const char* digito;   // last digit of the code
    const char* glosa;
};
constexpr Clase kVenta{"06", "6", "Venta"};
constexpr Clase kConsumoReceta{"10", "0", "Consumo por venta de recetas"};
constexpr Clase kCortesia{"13", "3", "Cortesía"};

// The account movement of a sales day: account, and which amount goes to the
// debit or the credit side (0 total, 1 IGV, 2 net).
struct AsientoVenta {
    const char* cuenta;
    int importe;
    bool debe;
};
constexpr AsientoVenta kAsientos[] = {
    {"121201", 0, true},    // receivable: the documents' totals
    {"401111", 1, false},   // IGV
    {"701211", 2, false},   // sales, net of IGV
};

// Factors of unit conversion and of recipe explosion carry this many decimals;
// the summed quantities are rounded to 4 once.
constexpr int kEscalaFactor = 8;
constexpr int kEscalaCantidad = 4;

using Dia = std::chrono::sys_days;

Dia diaDe(const DateTime& d) {
    return std::chrono::year_month_day{std::chrono::year{d.year}, std::chrono::month{unsigned(d.month)},
                                       std::chrono::day{unsigned(d.day)}};
}
DateTime fechaDe(Dia dia, int hora = 0, int minuto = 0) {
    const std::chrono::year_month_day f{dia};
    return DateTime{int(f.year()), int(unsigned(f.month())), int(unsigned(f.day())), hora, minuto, 0, 0};
}
std::string dosCifras(int n) { return proc::conCeros(n, 2); }
std::string textoDia(Dia dia) {   // dd/mm/yyyy
    const DateTime f = fechaDe(dia);
    return dosCifras(f.day) + "/" + dosCifras(f.month) + "/" + std::to_string(f.year);
}
Params paramsDia(Dia dia) { return {{"@d", Value(fechaDe(dia))}, {"@d1", Value(fechaDe(dia + std::chrono::days{1}))}}; }

// A day sent as 'yyyy.mm.dd', 'yyyymmdd' or 'yyyy-mm-dd'.
Dia diaArgumento(const Value& v) {
    std::string digitos;
    for (char c : recortado(v))
        if (c >= '0' && c <= '9') digitos += c;
        else if (c != '.' && c != '-' && c != '/') digitos = "x";
    if (digitos.size() == 8) {
        const std::chrono::year_month_day f{std::chrono::year{std::stoi(digitos.substr(0, 4))},
                                            std::chrono::month{unsigned(std::stoi(digitos.substr(4, 2)))},
                                            std::chrono::day{unsigned(std::stoi(digitos.substr(6, 2)))}};
        if (f.ok() && f.year() >= std::chrono::year{1753}) return f;
    }
    rechazar("La fecha '" + recortado(v) + "' no es válida (aaaa.mm.dd o aaaammdd).");
}

std::string documento(const std::vector<Value>& f) {   // series-number of a document
    return recortado(f[0]) + "-" + recortado(f[1]);
}

// What the registration knows of the articles, read once per call.
class Recetas {
public:
    explicit Recetas(ProcContext& ctx) : ctx_(ctx) {}

    // An article's quantity in `unidad` as (stock article, stock unit,
    // quantity per unit sold), exploded through its recipe.
    struct Parte {
        std::string articulo, unidad;
        Decimal factor;
    };
    const std::vector<Parte>& partes(const std::string& articulo, const std::string& unidad, Dia dia) {
        const auto clave = std::pair(articulo, unidad);
        auto it = partes_.find(clave);
        if (it != partes_.end()) return it->second;
        const Articulo& a = leer(articulo);
        const std::string stock = a.unidadStock.empty() ? unidad : a.unidadStock;
        const Decimal f = conversion(articulo, unidad, stock, dia);
        std::vector<Parte> out;
        for (const Parte& p : explosion(articulo, stock))
            out.push_back({p.articulo, p.unidad, Decimal::multiply(p.factor, f, kEscalaFactor)});
        return partes_.emplace(clave, std::move(out)).first->second;
    }
    bool ensamblado(const std::string& articulo) { return !leer(articulo).receta.empty(); }

private:
    struct Componente {
        std::string articulo, unidad;
        Decimal cantidad;
    };
    struct Articulo {
        std::string unidadStock;
        bool servicio = false;
        std::vector<Componente> receta;   // empty: not assembled
    };

    const Articulo& leer(const std::string& codigo) {
        auto it = articulos_.find(codigo);
        if (it != articulos_.end()) return it->second;
        ResultSet rs = ctx_.query(kSqlArticulo, {{"@art", Value(codigo)}});
        if (rs.rows.empty()) rechazar("El artículo '" + codigo + "' de la receta no existe.");
        Articulo a{recortado(rs.rows[0][0]), !rs.rows[0][2].isNull() && rs.rows[0][2].asBool(), {}};
        if (!rs.rows[0][1].isNull() && rs.rows[0][1].asBool())
            for (const auto& f : ctx_.query(kSqlReceta, {{"@art", Value(codigo)}}).rows)
                a.receta.push_back({recortado(f[0]), recortado(f[2]), decimal(f[1], kEscalaFactor)});
        return articulos_.emplace(codigo, std::move(a)).first->second;
    }

    // Stock units of an article per stock unit of `articulo` (itself when not
    // assembled; nothing for a service).
    std::vector<Parte> explosion(const std::string& articulo, const std::string& unidadStock) {
        auto it = explosiones_.find(articulo);
        if (it != explosiones_.end()) return it->second;
        if (std::find(camino_.begin(), camino_.end(), articulo) != camino_.end()) {
            std::string ciclo;
            for (auto p = std::find(camino_.begin(), camino_.end(), articulo); p != camino_.end(); ++p)
                ciclo += *p + " -> ";
            rechazar("La receta del artículo " + articulo + " forma un ciclo: " + ciclo + articulo + ".");
        }
        const Articulo a = leer(articulo);
        std::vector<Parte> out;
        if (a.servicio) {
        } else if (a.receta.empty()) {
            out.push_back({articulo, unidadStock, Decimal::fromInt(1, kEscalaFactor)});
        } else {
            camino_.push_back(articulo);
            std::map<std::pair<std::string, std::string>, Decimal> suma;
            for (const Componente& c : a.receta) {
                const Articulo& comp = leer(c.articulo);
                const std::string stock = comp.unidadStock.empty() ? c.unidad : comp.unidadStock;
                const Decimal porUnidad = Decimal::multiply(
                    c.cantidad, conversion(c.articulo, c.unidad.empty() ? stock : c.unidad, stock, std::nullopt),
                    kEscalaFactor);
                for (const Parte& p : explosion(c.articulo, stock)) {
                    const Decimal q = Decimal::multiply(porUnidad, p.factor, kEscalaFactor);
                    auto [s, nuevo] = suma.try_emplace({p.articulo, p.unidad}, q);
                    if (!nuevo) s->second = s->second + q;
                }
            }
            camino_.pop_back();
            for (auto& [k, q] : suma) out.push_back({k.first, k.second, q});
        }
        explosiones_.emplace(articulo, out);
        return out;
    }

    // Stock units per unit `unidad` of the article: 1 for its stock unit, the
    // unit's equivalence when the unit is based on the stock unit.
    Decimal conversion(const std::string& articulo, const std::string& unidad, const std::string& stock,
                       std::optional<Dia> dia) {
        const std::string donde = dia ? " (ventas del " + textoDia(*dia) + ")" : " (receta)";
        auto it = unidades_.find(unidad);
        if (it == unidades_.end()) {
            ResultSet u = ctx_.query(kSqlUnidad, {{"@und", Value(unidad)}});
            if (u.rows.empty()) rechazar("La unidad de medida '" + unidad + "' del artículo " + articulo + " no existe" + donde + ".");
            it = unidades_.emplace(unidad, std::pair(recortado(u.rows[0][0]), decimal(u.rows[0][1], kEscalaFactor))).first;
        }
        if (unidad == stock) return Decimal::fromInt(1, kEscalaFactor);
        if (it->second.first == stock && it->second.second.sign() > 0) return it->second.second;
        rechazar("La unidad '" + unidad + "' no tiene equivalencia con la unidad de stock '" + stock +
                 "' del artículo " + articulo + donde + ".");
    }

    ProcContext& ctx_;
    std::map<std::string, Articulo> articulos_;
    std::map<std::string, std::vector<Parte>> explosiones_;
    std::map<std::pair<std::string, std::string>, std::vector<Parte>> partes_;
    std::map<std::string, std::pair<std::string, Decimal>> unidades_;
    std::vector<std::string> camino_;
};

// Removes the server's issues of a day (one warehouse, or all with ""),
// marking their cards.
void quitarSalidas(ProcContext& ctx, kardex::Posteo& posteo, Dia dia, const std::string& almacen) {
    Params p = paramsDia(dia);
    p["@alm"] = Value(almacen);
    std::set<std::string> codigos;
    for (const auto& f : ctx.query(kSqlSalidasServidor, p).rows) {
        const std::string codigo = recortado(f[0]);
        codigos.insert(codigo);
        if (f[3].isNull() || !f[2].date()) continue;
        posteo.marcar(recortado(f[4]), recortado(f[1]), Clave{*f[2].date(), 2, codigo, int(f[3].asInt())});
    }
    for (const std::string& c : codigos) {
        ctx.exec(kSqlBorrarLineasSalida, {{"@cod", Value(c)}});
        ctx.exec(kSqlBorrarSalida, {{"@cod", Value(c)}});
    }
}

// Registers the given warehouses of one day.
void registrarDia(ProcContext& ctx, Recetas& recetas, kardex::Posteo& posteo, Dia dia,
                  const std::set<std::string>& almacenes) {
    const Params pd = paramsDia(dia);
    const DateTime fechaSalida = fechaDe(dia, 23, 59);
    kardex::exigirPeriodoAbierto(ctx, fechaSalida);
    const ResultSet ventas = ctx.query(kSqlVentasDelDia, pd);
    bool sinArticulo = false, sinCantidad = false;
    for (const auto& f : ventas.rows) {
        sinArticulo = sinArticulo || f[6].asInt() == 0;
        sinCantidad = sinCantidad || decimal(f[5], kEscalaCantidad).sign() <= 0;
    }
    if (ResultSet rs = sinArticulo ? ctx.query(kSqlLineaSinArticulo, pd) : ResultSet{}; !rs.rows.empty())
        rechazar("El artículo '" + recortado(rs.rows[0][3]) + "' de la línea " + rs.rows[0][2].asText() +
                 " del documento " + documento(rs.rows[0]) + " del " + textoDia(dia) + " no existe.");
    if (ResultSet rs = sinCantidad ? ctx.query(kSqlLineaSinCantidad, pd) : ResultSet{}; !rs.rows.empty())
        rechazar("La cantidad de la línea " + rs.rows[0][2].asText() + " del documento " + documento(rs.rows[0]) +
                 " del " + textoDia(dia) + " (artículo " + recortado(rs.rows[0][3]) + ") debe ser mayor que cero.");

    // (warehouse, transaction) -> (article, stock unit) -> quantity
    std::map<std::pair<std::string, std::string>, std::map<std::pair<std::string, std::string>, Decimal>> salidas;
    for (const auto& f : ventas.rows) {
        const std::string almacen = recortado(f[0]);
        if (!almacenes.count(almacen)) continue;
        const bool cortesia = !f[1].isNull() && f[1].asBool();
        const std::string articulo = recortado(f[2]);
        const Decimal cantidad = decimal(f[4], kEscalaCantidad);
        const char* clase = cortesia ? kCortesia.transaccion
                            : recetas.ensamblado(articulo) ? kConsumoReceta.transaccion
                                                           : kVenta.transaccion;
        auto& destino = salidas[{almacen, clase}];
        for (const auto& p : recetas.partes(articulo, recortado(f[3]), dia)) {
            const Decimal q = Decimal::multiply(cantidad, p.factor, kEscalaFactor);
            auto [s, nuevo] = destino.try_emplace({p.articulo, p.unidad}, q);
            if (!nuevo) s->second = s->second + q;
        }
    }
    const DateTime fd = fechaDe(dia);
    const std::string yymmdd = dosCifras(fd.year % 100) + dosCifras(fd.month) + dosCifras(fd.day);
    for (const auto& [clave, lineas] : salidas) {
        if (lineas.empty()) continue;   // services only
        const auto& [almacen, transaccion] = clave;
        const Clase& clase = transaccion == kVenta.transaccion ? kVenta
                             : transaccion == kConsumoReceta.transaccion ? kConsumoReceta
                                                                         : kCortesia;
        const std::string codigo = "1" + yymmdd + almacen + clase.digito;
        ctx.exec(kSqlInsertarSalida, {{"@cod", Value(codigo)},
                                      {"@fmov", Value(fechaSalida)},
                                      {"@usr", ctx.sessionUser().empty() ? Value(nullptr) : Value(ctx.sessionUser())},
                                      {"@alm", Value(almacen)},
                                      {"@obs", Value(std::string(clase.glosa) + " del " + textoDia(dia))},
                                      {"@tra", Value(transaccion)}});
        int n = 0;
        for (const auto& [art, q] : lineas) {
            const Decimal equiv = q.round(kEscalaCantidad).rescaled(kEscalaCantidad);
            if (equiv.sign() <= 0) continue;
            ++n;
            ctx.exec(kSqlInsertarLineaSalida, {{"@cod", Value(codigo)},
                                               {"@lin", Value(n)},
                                               {"@art", Value(art.first)},
                                               {"@und", Value(art.second)},
                                               {"@qty", Value(equiv.round(2).rescaled(2))},
                                               {"@equiv", Value(equiv)}});
            posteo.marcar(art.first, almacen, Clave{fechaSalida, 2, codigo, n});
        }
    }
    // The account movement marks the day registered, even without lines.
    std::map<std::string, std::array<Decimal, 3>> importes;
    for (const auto& f : ctx.query(kSqlImportesDelDia, pd).rows)
        importes[recortado(f[0])] = {decimal(f[1], 2), decimal(f[2], 2), decimal(f[3], 2)};
    const std::string yyyymmdd = std::to_string(fd.year) + dosCifras(fd.month) + dosCifras(fd.day);
    for (const std::string& almacen : almacenes) {
        const std::array<Decimal, 3> cero{Decimal::fromRaw(0, 2), Decimal::fromRaw(0, 2), Decimal::fromRaw(0, 2)};
        auto it = importes.find(almacen);
        const std::array<Decimal, 3>& imp = it == importes.end() ? cero : it->second;
        const std::string codigo = yyyymmdd + almacen;
        ctx.exec(kSqlInsertarCuenta, {{"@cod", Value(codigo)},
                                      {"@d", Value(fd)},
                                      {"@alm", Value(almacen)},
                                      {"@glosa", Value("Ventas del " + textoDia(dia))},
                                      {"@tot", Value(imp[0])}});
        int item = 0;
        for (const AsientoVenta& a : kAsientos) {
            const Decimal& monto = imp[size_t(a.importe)];
            if (monto.sign() == 0) continue;
            ctx.exec(kSqlInsertarCuentaD, {{"@cod", Value(codigo)},
                                           {"@item", Value(++item)},
                                           {"@cta", Value(a.cuenta)},
                                           {"@debe", Value(a.debe ? monto : Decimal::fromRaw(0, 2))},
                                           {"@haber", Value(a.debe ? Decimal::fromRaw(0, 2) : monto)}});
        }
    }
}

void exigirAlmacen(const std::set<std::string>& conocidos, const std::string& almacen, Dia dia) {
    if (almacen.empty()) rechazar("Hay documentos de venta del " + textoDia(dia) + " sin almacén.");
    if (!conocidos.count(almacen))
        rechazar("El almacén '" + almacen + "' de las ventas del " + textoDia(dia) + " no existe.");
}

std::set<std::string> almacenesConocidos(ProcContext& ctx) {
    std::set<std::string> out;
    for (const auto& f : ctx.query(kSqlAlmacenes).rows) out.insert(recortado(f[0]));
    return out;
}

// usp_new_registraMovAlmacen: every (day, warehouse) with sales and no
// account movement, or whose sales total no longer is the one registered (a
// late or voided document), earliest first; such a day's registration is
// replaced.
void registraMovAlmacen(ProcContext& ctx) {
    std::map<std::pair<Dia, std::string>, std::pair<Decimal, std::string>> registrados;
    for (const auto& f : ctx.query(kSqlDiasRegistrados).rows)
        if (f[0].date()) registrados[{diaDe(*f[0].date()), recortado(f[1])}] = {decimal(f[2], 2), recortado(f[3])};
    std::map<Dia, std::set<std::string>> pendientes;
    std::vector<std::string> cuentasViejas;
    auto pendiente = [&](const std::pair<Dia, std::string>& clave, const std::optional<Decimal>& total) {
        auto r = registrados.find(clave);
        if (r != registrados.end()) {
            if (total && r->second.first == *total) return;
            cuentasViejas.push_back(r->second.second);
        }
        pendientes[clave.first].insert(clave.second);
    };
    std::set<std::pair<Dia, std::string>> conVentas;
    for (const auto& f : ctx.query(kSqlDiasConVentas).rows) {
        const std::pair clave{diaDe(*f[0].date()), recortado(f[1])};
        conVentas.insert(clave);
        pendiente(clave, decimal(f[2], 2));
    }
    // registered days whose sold documents are all gone
    for (const auto& [clave, r] : registrados)
        if (!conVentas.count(clave) && r.first.sign() != 0) pendiente(clave, std::nullopt);
    if (pendientes.empty()) return;
    const std::set<std::string> conocidos = almacenesConocidos(ctx);
    for (const std::string& c : cuentasViejas) {
        ctx.exec(kSqlBorrarCuentaD, {{"@cod", Value(c)}});
        ctx.exec(kSqlBorrarCuenta, {{"@cod", Value(c)}});
    }
    Recetas recetas(ctx);
    kardex::Posteo posteo(ctx);
    for (const auto& [dia, almacenes] : pendientes) {
        for (const std::string& a : almacenes) {
            exigirAlmacen(conocidos, a, dia);
            quitarSalidas(ctx, posteo, dia, a);
        }
        registrarDia(ctx, recetas, posteo, dia, almacenes);
    }
    posteo.procesar();
}

// Spreads the discounts of the documents of a day over their lines.
void aplicarDescuentos(ProcContext& ctx, Dia dia) {
    const ResultSet rs = ctx.query(kSqlLineasParaDescuento, paramsDia(dia));
    size_t i = 0;
    while (i < rs.rows.size()) {
        size_t fin = i;
        while (fin < rs.rows.size() && rs.rows[fin][0].asInt() == rs.rows[i][0].asInt()) ++fin;
        const Decimal descuento = decimal(rs.rows[i][2], 2);
        Decimal bruto = Decimal::fromRaw(0, 2);
        size_t mayor = i;
        for (size_t k = i; k < fin; ++k) {
            const Decimal b = decimal(rs.rows[k][3], 2);
            bruto = bruto + b;
            if (b > decimal(rs.rows[mayor][3], 2)) mayor = k;
        }
        std::vector<Decimal> partes;
        Decimal repartido = Decimal::fromRaw(0, 2);
        for (size_t k = i; k < fin; ++k) {
            Decimal p = bruto.sign() == 0 ? Decimal::fromRaw(0, 2)
                                          : Decimal::divide(Decimal::multiply(descuento, decimal(rs.rows[k][3], 2), 4),
                                                            bruto, 6);
            partes.push_back(p.round(2).rescaled(2));
            repartido = repartido + partes.back();
        }
        if (bruto.sign() != 0) partes[mayor - i] = partes[mayor - i] + (descuento - repartido);
        for (size_t k = i; k < fin; ++k) {
            const Decimal importe = decimal(rs.rows[k][3], 2) - partes[k - i];
            if (decimal(rs.rows[k][4], 2) == partes[k - i] && decimal(rs.rows[k][5], 2) == importe) continue;
            ctx.exec(kSqlDescuentoLinea, {{"@dscto", Value(partes[k - i])},
                                          {"@imp", Value(importe)},
                                          {"@id", rs.rows[k][0]},
                                          {"@item", rs.rows[k][1]}});
        }
        i = fin;
    }
}

// usp_AplicaDscto 'yyyy.mm.dd'
void aplicaDscto(ProcContext& ctx) { aplicarDescuentos(ctx, diaArgumento(ctx.arg(0))); }

// usp_reprocesa_sincronizacion 'yyyymmdd'
void reprocesaSincronizacion(ProcContext& ctx) {
    const Dia dia = diaArgumento(ctx.arg(0));
    kardex::exigirPeriodoAbierto(ctx, fechaDe(dia, 23, 59));
    aplicarDescuentos(ctx, dia);
    kardex::Posteo posteo(ctx);
    quitarSalidas(ctx, posteo, dia, "");
    const Params pd = {{"@d", Value(fechaDe(dia))}};
    ctx.exec(kSqlBorrarCuentasD, pd);
    ctx.exec(kSqlBorrarCuentas, pd);
    const std::set<std::string> conocidos = almacenesConocidos(ctx);
    std::set<std::string> almacenes;
    for (const auto& f : ctx.query(kSqlDiasConVentas).rows)
        if (diaDe(*f[0].date()) == dia) {
            exigirAlmacen(conocidos, recortado(f[1]), dia);
            almacenes.insert(recortado(f[1]));
        }
    if (almacenes.empty()) {
        posteo.procesar();
        return;
    }
    Recetas recetas(ctx);
    registrarDia(ctx, recetas, posteo, dia, almacenes);
    posteo.procesar();
}

constexpr ProcRow kProcedures[] = {
    {"usp_new_registraMovAlmacen", "@cParametro varchar(20) = ''", registraMovAlmacen},
    {"usp_AplicaDscto", "@cFecha varchar(20)", aplicaDscto},
    {"usp_reprocesa_sincronizacion", "@cFecha varchar(20)", reprocesaSincronizacion},
};

}  // namespace

void registerSalesProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
