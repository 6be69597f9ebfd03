// Stock cards (Kardex), moving average cost and the rebuild.
//
// The stock model
// ---------------
// * One card per article x warehouse, in the article's stock unit: the
//   quantity of a line is MovAlmacenD.nQtdEquiv (converted to the stock unit
//   when the line is written). The card's order is total: movement date-time,
//   receipts before issues at the same instant, movement code, line number.
//   Rows of one card are written in that order, so nIdKardex follows it too.
// * Quantities carry 4 decimals, unit costs and averages 4, values 2. Each row
//   keeps its signed value (nValorMov: + in, - out) and the balance after it
//   (nStockSaldo, nCostoPromedio, nValorSaldo). The balance value is the sum
//   of the row values, exactly: an issue's value is the difference between the
//   balance value before it and round(balance after x average, 2), so the
//   rounding never drifts and an empty card is worth 0.00.
// * Moving weighted average per card, in national currency per stock unit.
//   A receipt enters at its line cost (nCostoArt); with a positive balance
//   before it the average becomes (value before + its value) / quantity after.
//   Every issue leaves at the average of its moment.
// * Transfers: a transfer issue ("09") leaves the source at the source's
//   average; the transfer receipt ("02") that took it in (the issue's
//   nTipMovRef = 1, cCodMovAlRef = receipt) enters each article at that issue
//   line's cost and value (the n-th line of an article matches the issue's
//   n-th line of it). The receipt's save sets that link after the lines, so
//   until then the receipt takes the one pending transfer issue to its
//   warehouse that holds its lines (numbers, articles, quantities); with none
//   (or two alike) it enters at the cost it was sent with.
// * Transformations: a receipt "03" costs what its component issue "07"
//   (cDocRefer = the receipt) took out at the components' averages; the total
//   is spread over the receipt's lines by their sent value (by quantity when
//   that is zero), the last line taking the remainder. Without that issue the
//   receipt enters at its sent cost.
// * Negative stock is allowed. While the balance is <= 0 issues leave at the
//   last known average (a provisional cost). A receipt arriving on a balance
//   <= 0 enters at its own value; the card is then revalued at once: to its
//   quantity x the receipt's cost when the balance turns positive (the average
//   becomes that cost), or to its quantity x the provisional average while it
//   stays <= 0. The difference to the provisional value is written as a
//   true-up row (iFlagAjuste = 1, no quantity, the receipt's place, right after
//   it) that lists what the provisional cost was off by (usp_Log_KardexAjustes).
// * ArticuloAlmacen.nStockAl / nCostoArt equal the card's last row, and its
//   dtUltIngAlm, dtUltSalAlm and last purchase ("01") cost and currency follow
//   the card too. A warehouse row whose card is empty has stock 0 and keeps
//   its cost (an assembled article's is its components', see below).
// * Closed periods (closed by usp_Log_CierrePeriodo, cierre.cpp): rows with
//   cFlagCerrado = 1 are never rewritten; the inventory-closing row of a card
//   (iFlagInventario = 2) is where a rebuild starts (from zero without one); no line dated on or before the latest
//   closing date can be written, and rebuilds do not post such lines.
// * Incremental and full give the same rows: a write re-posts only the suffix
//   of each card it touches, from the line's place; the cards fed by a
//   transfer or transformation issue whose value changed follow. A rebuild
//   takes one article at a time: its lines read once, its cards posted in
//   memory with the same line arithmetic (a transfer receipt has the card of
//   its issue posted past that issue first), its open rows deleted and
//   written again in blocks. An article fed from outside its own cards
//   (transformations, a transfer across the selection or the closing date,
//   a receipt not yet linked) goes through the work list instead.
#include "kardex.h"

#include "schema/stocktotal.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace engine::kardex {

namespace {

// SQL texts of this domain. A card's lines are found through the article's
// index: rtrim() on the warehouse and coalesce() on the date keep the planner
// off the warehouse and date indexes, which would read every movement of the
// warehouse (or of the year) for each card; "+ 0" does the same for the key. The place condition compares a card row with the
// place (@f, @t, @c, @l); closing rows have no movement and sort first at
// their date.
#define KDM_DESDE(F, T, C, L)                                                                      \
    "(" F " > @f OR (" F " = @f AND (ISNULL(" T ", 0) > @t OR (ISNULL(" T ", 0) = @t AND (ISNULL(" C \
    ", '') > @c OR (ISNULL(" C ", '') = @c AND ISNULL(" L ", 0) >= @l))))))"

// A write that changes nothing: the article's row stays locked until the end of the transaction.
constexpr const char* kSqlBloquearArticulo = "UPDATE Articulo SET bSwActivo = bSwActivo WHERE cCodArtic = @art";
constexpr const char* kSqlCierre =
    "SELECT max(dtFechaMov) FROM Kardex WHERE cFlagCerrado = 1 AND iFlagInventario = 2";
constexpr const char* kSqlSaldoAntes =
    "SELECT TOP 1 nStockSaldo, nCostoPromedio, nValorSaldo FROM Kardex "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm AND NOT " KDM_DESDE("dtFechaMov", "nTipMov", "cCodMovAl", "nNmtItmMv") " "
    "ORDER BY dtFechaMov DESC, ISNULL(nTipMov, 0) DESC, ISNULL(cCodMovAl, '') DESC, ISNULL(nNmtItmMv, 0) DESC, nIdKardex DESC";
constexpr const char* kSqlSaldoCierre =
    "SELECT TOP 1 nStockSaldo, nCostoPromedio, nValorSaldo FROM Kardex "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm AND cFlagCerrado = 1 AND iFlagInventario = 2 "
    "ORDER BY dtFechaMov DESC, nIdKardex DESC";
constexpr const char* kSqlSalidasAntes =
    "SELECT cCodMovAl, nNmtItmMv, nValorMov FROM Kardex "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm AND cFlagCerrado = 0 AND iFlagAjuste = 0 AND nTipMov = 2 "
    "AND cIdTipTra IN ('07', '09') AND " KDM_DESDE("dtFechaMov", "nTipMov", "cCodMovAl", "nNmtItmMv");
constexpr const char* kSqlBorrarDesde =
    "DELETE FROM Kardex WHERE cCodArtic = @art AND cCodAlmac = @alm AND cFlagCerrado = 0 AND "
    KDM_DESDE("dtFechaMov", "nTipMov", "cCodMovAl", "nNmtItmMv");
constexpr const char* kSqlLineasDesde =
    "SELECT m.dtFechMov, d.nTipMov, d.cCodMovAl, d.nNmtItmMv, m.cIdTipTra, d.nQtdEquiv, d.nCostoArt "
    "FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
    "WHERE d.cCodidart = @art AND rtrim(m.cCodAlmac) = @alm AND coalesce(m.dtFechMov, m.dtFechMov) > @cierre AND "
    KDM_DESDE("coalesce(m.dtFechMov, m.dtFechMov)", "d.nTipMov", "d.cCodMovAl", "d.nNmtItmMv") " "
    "ORDER BY coalesce(m.dtFechMov, m.dtFechMov), d.nTipMov, d.cCodMovAl, d.nNmtItmMv";
// The same lines found through the warehouse's recent headers, when few
// headers of the warehouse are dated from the place on (kSqlCabecerasDesde
// reads at most kCabecerasRecientes of them): a place near the end of a card
// then reads only those headers' lines, not every line of the article.
constexpr const char* kSqlLineasDesdeRecientes =
    "SELECT m.dtFechMov, d.nTipMov, d.cCodMovAl, d.nNmtItmMv, m.cIdTipTra, d.nQtdEquiv, d.nCostoArt "
    "FROM MovAlmacen m INNER JOIN MovAlmacenD d ON d.nTipMov = m.nTipMov AND d.cCodMovAl = m.cCodMovAl "
    "WHERE m.cCodAlmac = @alm AND m.dtFechMov >= @f AND rtrim(d.cCodidart) = @art AND m.dtFechMov > @cierre AND "
    KDM_DESDE("m.dtFechMov", "d.nTipMov", "d.cCodMovAl", "d.nNmtItmMv") " "
    "ORDER BY m.dtFechMov, d.nTipMov, d.cCodMovAl, d.nNmtItmMv";
constexpr int kCabecerasRecientes = 64;
constexpr const char* kSqlCabecerasDesde =
    "SELECT TOP 64 nTipMov FROM MovAlmacen WHERE cCodAlmac = @alm AND dtFechMov >= @f";
// Card rows, followed by their values.
constexpr const char* kSqlInsertarFilas =
    "INSERT INTO Kardex (cCodAlmac, cCodArtic, dtFechaMov, nTipMov, cCodMovAl, nNmtItmMv, cIdTipTra, nQtdIngreso, "
    "nQtdSalida, nCostoUnit, nValorMov, nCostoPromedio, nStockSaldo, nValorSaldo, iFlagAjuste) VALUES ";
// The transfer issue that a receipt took in, and its rows of one article.
constexpr const char* kSqlSalidaTransferida =
    "SELECT TOP 1 cCodMovAl FROM MovAlmacen WHERE cCodMovAlRef = @cod AND nTipMovRef = 1 AND nTipMov + 0 = 2 "
    "AND cIdTipTra = '09' ORDER BY cCodMovAl";
// Before the receipt's save links it, a transfer receipt is matched with the
// one pending transfer issue to its warehouse, not dated after it, that holds
// each of its lines (number, article, quantity): the editor loads them so,
// and the receipt's lines arrive one at a time.
constexpr const char* kSqlSalidasPendientes =
    "SELECT cCodMovAl FROM MovAlmacen WHERE cCodAlmac2 = @alm AND nTipMovRef IS NULL AND nTipMov = 2 "
    "AND cIdTipTra = '09' AND dtFechMov <= @fecha ORDER BY cCodMovAl";
constexpr const char* kSqlLineasComparables =
    "SELECT nNmtItmMv, cCodidart, nQtdEquiv FROM MovAlmacenD WHERE nTipMov = @tip AND cCodMovAl = @cod ORDER BY nNmtItmMv";
constexpr const char* kSqlOrdinalArticulo =
    "SELECT count(*) FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = @cod AND cCodidart = @art AND nNmtItmMv < @lin";
constexpr const char* kSqlFilasSalida =
    "SELECT nQtdSalida, nValorMov, nCostoUnit FROM Kardex WHERE nTipMov = 2 AND cCodMovAl = @cod "
    "AND cCodArtic = @art AND iFlagAjuste = 0 AND cFlagCerrado = 0 ORDER BY nNmtItmMv";
// The component issue of a transformation receipt, its value and the receipt's lines.
constexpr const char* kSqlSalidaComponentes =
    "SELECT TOP 1 cCodMovAl FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07' AND cDocRefer = @cod "
    "ORDER BY cCodMovAl";
constexpr const char* kSqlValorSalida =
    "SELECT count(*), -sum(nValorMov) FROM Kardex WHERE nTipMov = 2 AND cCodMovAl = @cod AND iFlagAjuste = 0 "
    "AND cFlagCerrado = 0";
constexpr const char* kSqlLineasIngreso =
    "SELECT nNmtItmMv, nQtdEquiv, nCostoArt FROM MovAlmacenD WHERE nTipMov = 1 AND cCodMovAl = @cod ORDER BY nNmtItmMv";
// The receipts fed by an issue: the transfer it went to, or the transformation it came from.
constexpr const char* kSqlIngresoAlimentado =
    "SELECT CASE WHEN s.cIdTipTra = '09' AND s.nTipMovRef = 1 THEN s.cCodMovAlRef "
    "WHEN s.cIdTipTra = '07' THEN rtrim(s.cDocRefer) END FROM MovAlmacen s WHERE s.nTipMov = 2 AND s.cCodMovAl = @cod";
constexpr const char* kSqlLineasAlimentadas =
    "SELECT d.cCodidart, m.cCodAlmac, m.dtFechMov, d.nNmtItmMv FROM MovAlmacenD d INNER JOIN MovAlmacen m "
    "ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl WHERE d.nTipMov = 1 AND d.cCodMovAl = @cod "
    "AND m.cIdTipTra IN ('02', '03') AND m.dtFechMov IS NOT NULL";
// The warehouse row of a card.
constexpr const char* kSqlExisteAlmacenArticulo =
    "SELECT count(*) FROM ArticuloAlmacen WHERE cCodArtic = @art AND cCodAlmac = @alm";
constexpr const char* kSqlCrearAlmacenArticulo =
    "INSERT INTO ArticuloAlmacen (cCodArtic, cCodAlmac) VALUES (@art, @alm)";
// (the latest receipt and issue dates read backwards along the card's index, not the whole card)
constexpr const char* kSqlActualizarAlmacenArticulo =
    "UPDATE ArticuloAlmacen SET nStockAl = @stock, nCostoArt = @prom, "
    "dtUltIngAlm = (SELECT TOP 1 dtFechaMov FROM Kardex WHERE cCodArtic = @art AND cCodAlmac = @alm AND nTipMov = 1 "
    "ORDER BY dtFechaMov DESC), "
    "dtUltSalAlm = (SELECT TOP 1 dtFechaMov FROM Kardex WHERE cCodArtic = @art AND cCodAlmac = @alm AND nTipMov = 2 "
    "ORDER BY dtFechaMov DESC) "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm";
constexpr const char* kSqlActualizarStockSolo =
    "UPDATE ArticuloAlmacen SET nStockAl = 0, dtUltIngAlm = NULL, dtUltSalAlm = NULL "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm";
constexpr const char* kSqlUltimaCompra =
    "SELECT TOP 1 d.nPreciocom, d.nCostoArt, m.cCodMoned FROM MovAlmacenD d INNER JOIN MovAlmacen m "
    "ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl WHERE d.cCodidart = @art AND rtrim(m.cCodAlmac) = @alm "
    "AND d.nTipMov = 1 AND m.cIdTipTra = '01' "
    "ORDER BY coalesce(m.dtFechMov, m.dtFechMov) DESC, d.cCodMovAl DESC, d.nNmtItmMv DESC";
// The last purchase when it is a line just posted: read by its key.
constexpr const char* kSqlCompraDeLinea =
    "SELECT d.nPreciocom, d.nCostoArt, m.cCodMoned FROM MovAlmacenD d INNER JOIN MovAlmacen m "
    "ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl WHERE d.nTipMov = 1 AND d.cCodMovAl = @cod "
    "AND d.nNmtItmMv = @lin";
constexpr const char* kSqlGuardarUltimaCompra =
    "UPDATE ArticuloAlmacen SET nCosto_ult_com = @precio, nCostoMN_ult_com = @costo, cCodmn_ult_com = @mon "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm";

// A card posts at most this many times in one call: transfers dated before
// the issue they take in could otherwise feed each other for ever.
constexpr int kMaxPosteosPorTarjeta = 1000;

constexpr int kEscalaCantidad = 4;
constexpr int kEscalaCosto = 4;
constexpr int kEscalaValor = 2;

Params paramsDesde(const Tarjeta& t, const Clave& c) {
    return {{"@art", Value(t.first)}, {"@alm", Value(t.second)}, {"@f", valorFecha(c.fecha)},
            {"@t", Value(c.tipMov)},  {"@c", Value(c.codigo)},   {"@l", Value(c.linea)}};
}

// Balance of a card after a row.
struct Saldo {
    Decimal cantidad = Decimal::fromRaw(0, kEscalaCantidad);
    Decimal promedio = Decimal::fromRaw(0, kEscalaCosto);
    Decimal valor = Decimal::fromRaw(0, kEscalaValor);
};

Saldo saldoDeFila(const std::vector<Value>& fila) {
    return {decimal(fila[0], kEscalaCantidad), decimal(fila[1], kEscalaCosto), decimal(fila[2], kEscalaValor)};
}

Decimal ceroValor() { return Decimal::fromRaw(0, kEscalaValor); }

// Cost and value a receipt line enters with.
struct Entrada {
    Decimal costo;
    Decimal valor;
};

Decimal costoDeValor(const Decimal& valor, const Decimal& cantidad) {
    return Decimal::divide(valor, cantidad, 8).rescaled(kEscalaCosto);
}

// A movement line as its card reads it.
struct Movimiento {
    DateTime fecha;
    int tipMov = 0;
    std::string codigo;
    int linea = 0;
    std::string transaccion;
    Decimal cantidad;
    Decimal costo;
    std::string ligada;   // "02": the transfer issue it took in; "09": the receipt that took it ("" none)
};

Movimiento movimientoDeFila(const std::vector<Value>& f, size_t c) {
    Movimiento m;
    m.fecha = *f[c].date();
    m.tipMov = int(f[c + 1].asInt());
    m.codigo = recortado(f[c + 2]);
    m.linea = int(f[c + 3].asInt());
    m.transaccion = recortado(f[c + 4]);
    m.cantidad = decimal(f[c + 5], kEscalaCantidad);
    m.costo = decimal(f[c + 6], kEscalaCosto);
    return m;
}

// A card row of a line (a receipt may add its true-up row right after it).
struct Fila {
    const Movimiento* m;
    Decimal ingreso, salida, costo, valor, promedio, stock, valorSaldo;
    int ajuste = 0;
};

// What a receipt line enters with when nothing feeds it: its own cost.
Entrada entradaEnviada(const Movimiento& m) {
    return {m.costo, Decimal::multiply(m.cantidad, m.costo, kEscalaValor)};
}

// A transfer receipt line takes the cost of the issue row it matches
// (quantity, value, cost), and its value when the quantities agree.
Entrada entradaDeSalida(const Movimiento& m, const Decimal& cantidad, const Decimal& valor, const Decimal& costo) {
    return {costo, cantidad == m.cantidad ? -valor : Decimal::multiply(m.cantidad, costo, kEscalaValor)};
}

// Posts one line (quantity > 0) on the balance; a receipt enters with e.
// The same for a card's suffix and for a whole rebuild, so both agree.
void asentar(Saldo& saldo, const Movimiento& m, const Entrada& e, std::vector<Fila>& out) {
    const Decimal cero = Decimal::fromRaw(0, kEscalaCantidad);
    Saldo nuevo;
    if (m.tipMov == 1) {
        nuevo.cantidad = saldo.cantidad + m.cantidad;
        Decimal ajuste = ceroValor();
        if (saldo.cantidad.sign() > 0) {
            nuevo.valor = saldo.valor + e.valor;
            nuevo.promedio = costoDeValor(nuevo.valor, nuevo.cantidad);
        } else {
            nuevo.promedio = nuevo.cantidad.sign() > 0 ? e.costo : saldo.promedio;
            nuevo.valor = Decimal::multiply(nuevo.cantidad, nuevo.promedio, kEscalaValor);
            ajuste = nuevo.valor - saldo.valor - e.valor;
        }
        out.push_back({&m, m.cantidad, cero, e.costo, e.valor, nuevo.promedio, nuevo.cantidad,
                       (saldo.valor + e.valor).rescaled(kEscalaValor), 0});
        if (ajuste.sign() != 0)
            out.push_back({&m, cero, cero, nuevo.promedio, ajuste, nuevo.promedio, nuevo.cantidad, nuevo.valor, 1});
    } else {
        nuevo.cantidad = saldo.cantidad - m.cantidad;
        nuevo.promedio = saldo.promedio;
        nuevo.valor = Decimal::multiply(nuevo.cantidad, saldo.promedio, kEscalaValor);
        out.push_back({&m, cero, m.cantidad, saldo.promedio, nuevo.valor - saldo.valor, nuevo.promedio, nuevo.cantidad,
                       nuevo.valor, 0});
    }
    saldo = nuevo;
}

SqlType texto(int n) { return SqlType{"varchar", n, 0, 0}; }
SqlType numero(int escala) { return SqlType{"numeric", 0, 18, escala}; }
const SqlType kEntero{"int", 0, 0, 0};
const SqlType kFecha{"datetime", 0, 0, 0};


}  // namespace

// Card rows through prepared INSERTs of kBloque rows (and of one row for the
// rest), values bound as the columns hold them. A statement is one unit, so
// SQLite saves the pages it touches first: a row per statement would pay
// that for every row.
class Escritor {
public:
    static constexpr size_t kBloque = 32;

    explicit Escritor(ProcContext& ctx) : ctx_(ctx) { v_.reserve(kBloque * kColumnas.size()); }
    ~Escritor() = default;

    void agregar(const Tarjeta& t, const Fila& f) {
        v_.push_back(Value(t.second));
        v_.push_back(Value(t.first));
        v_.push_back(Value(f.m->fecha));
        v_.push_back(Value(int64_t(f.m->tipMov)));
        v_.push_back(Value(f.m->codigo));
        v_.push_back(Value(int64_t(f.m->linea)));
        v_.push_back(Value(f.m->transaccion));
        v_.push_back(Value(f.ingreso));
        v_.push_back(Value(f.salida));
        v_.push_back(Value(f.costo));
        v_.push_back(Value(f.valor));
        v_.push_back(Value(f.promedio));
        v_.push_back(Value(f.stock));
        v_.push_back(Value(f.valorSaldo));
        v_.push_back(Value(int64_t(f.ajuste)));
        if (v_.size() == kBloque * kColumnas.size()) escribir();
    }

    // Writes what is waiting (before anything reads the cards).
    void escribir() {
        const size_t n = v_.size() / kColumnas.size();
        if (n == kBloque) {
            sentencia(bloque_, kBloque)->run(v_);
        } else {
            for (size_t i = 0; i < n; ++i)
                sentencia(una_, 1)->run(std::span<const Value>(v_).subspan(i * kColumnas.size(), kColumnas.size()));
        }
        v_.clear();
    }

private:
    static constexpr std::array<std::pair<const char*, int>, 15> kColumnas = {{
        {"@alm", 2}, {"@art", 6}, {"@fecha", -1}, {"@tip", -1}, {"@cod", 10}, {"@lin", 0}, {"@tra", 2},
        {"@ing", -4}, {"@sal", -4}, {"@costo", -4}, {"@valor", -2}, {"@prom", -4}, {"@stock", -4},
        {"@vsaldo", -2}, {"@ajuste", 0}}};

    // The INSERT of n rows, its values named @<column>_<row>.
    Prepared* sentencia(std::unique_ptr<Prepared>& st, size_t n) {
        if (st) return st.get();
        std::string sql = kSqlInsertarFilas;
        std::vector<std::pair<std::string, SqlType>> tipos;
        for (size_t i = 0; i < n; ++i) {
            sql += i ? ", (" : "(";
            for (size_t c = 0; c < kColumnas.size(); ++c) {
                const std::string nombre = std::string(kColumnas[c].first) + "_" + std::to_string(i);
                sql += (c ? ", " : "") + nombre;
                const int k = kColumnas[c].second;
                // the columns' own types: char by length, the date, the movement type,
                // numbers by (negative) scale, integers
                tipos.emplace_back(nombre, k > 0   ? SqlType{"char", k, 0, 0}
                                           : c == 2 ? kFecha
                                           : c == 3 ? SqlType{"tinyint", 0, 0, 0}
                                           : k < 0  ? numero(-k)
                                                    : kEntero);
            }
            sql += ")";
        }
        st = ctx_.prepare(sql, tipos);
        return st.get();
    }

    ProcContext& ctx_;
    std::unique_ptr<Prepared> bloque_, una_;
    std::vector<Value> v_;
};

Decimal decimal(const Value& v, int scale) {
    if (v.isNull()) return Decimal::fromRaw(0, scale);
    if (const Decimal* d = v.decimal()) return d->rescaled(scale);
    if (v.kind() == Value::Kind::Int) return Decimal::fromInt(v.asInt(), scale);
    if (v.kind() == Value::Kind::Float) return Decimal::fromDouble(v.asDouble(), scale);
    std::optional<Decimal> d = Decimal::parse(v.asText(), scale);
    if (!d) rechazar("El valor '" + v.asText() + "' no es un número.");
    return *d;
}

Value valorFecha(const DateTime& d) { return Value(d); }

std::optional<DateTime> fechaCierre(ProcContext& ctx) {
    ResultSet rs = ctx.query(kSqlCierre);
    if (rs.rows.empty() || rs.rows[0].empty() || !rs.rows[0][0].date()) return std::nullopt;
    return *rs.rows[0][0].date();
}

void exigirPeriodoAbierto(ProcContext& ctx, const DateTime& fecha) {
    std::optional<DateTime> cierre = fechaCierre(ctx);
    if (cierre && !(Clave{*cierre, 0, "", 0} < Clave{fecha, 0, "", 0}))
        rechazar("La fecha " + fecha.iso() + " pertenece a un periodo cerrado (cierre al " + cierre->iso() + ").");
}

void Posteo::marcar(const std::string& articulo, const std::string& almacen, std::optional<Clave> desde) {
    Tarjeta t{articulo, almacen};
    auto it = pendientes_.find(t);
    if (it == pendientes_.end()) {
        orden_.insert({desde, t});
        pendientes_.emplace(t, std::move(desde));
        return;
    }
    if (!it->second) return;                        // already the whole card
    if (desde && !(*desde < *it->second)) return;
    orden_.erase({it->second, t});
    orden_.insert({desde, t});
    it->second = std::move(desde);
}

namespace {
// The marks of one document waiting in a transaction, in the order they came
// (read only by the deferred posting, so a failed one can run again).
struct MarcasPendientes {
    std::pair<int, std::string> documento;
    std::vector<std::pair<Tarjeta, std::optional<Clave>>> marcas;
};
}  // namespace

void Posteo::procesarOAplazar(int tipMov, const std::string& codigo) {
    std::shared_ptr<void> estado =
        ctx_.deferred(kProcPosteoPendiente, [] { return std::make_shared<MarcasPendientes>(); });
    if (!estado) return procesar();
    auto& p = *static_cast<MarcasPendientes*>(estado.get());
    const std::pair<int, std::string> documento{tipMov, codigo};
    if (p.documento != documento && !p.marcas.empty()) {
        // another document's marks are posted first: one document may feed
        // the next (a transfer issue its receipt), as it does call by call
        Posteo anterior(ctx_);
        for (const auto& [t, desde] : p.marcas) anterior.marcar(t.first, t.second, desde);
        anterior.procesar();
        p.marcas.clear();
    }
    p.documento = documento;
    for (const auto& [desde, t] : orden_) p.marcas.emplace_back(t, desde);
    orden_.clear();
    pendientes_.clear();
}

// Stations that save at once post an article's cards one after the other:
// each posting first writes the article's row without changing it, which on a
// server with row locks holds it until the transaction ends (the embedded file
// already lets one writer in at a time). The articles marked are taken in code
// order, so two postings never wait on each other.
void Posteo::bloquear(const std::string& articulo) {
    if (!bloqueados_.insert(articulo).second) return;
    if (!bloqueo_) bloqueo_ = ctx_.prepare(kSqlBloquearArticulo, {{"@art", SqlType{"char", 6}}});
    const Value clave[] = {Value(articulo)};
    bloqueo_->run(clave);
}

// The earliest place first (whole cards before any place): a card fed by
// another is then mostly posted after its feeder has moved past the feed.
void Posteo::procesar() {
    std::set<std::string> articulos;
    for (const auto& [desde, t] : orden_) articulos.insert(t.first);
    for (const std::string& a : articulos) bloquear(a);
    std::map<Tarjeta, int> posteos;
    while (!orden_.empty()) {
        auto [desde, t] = *orden_.begin();
        if (++posteos[t] > kMaxPosteosPorTarjeta)
            rechazar("Las transferencias del artículo " + t.first + " en el almacén " + t.second +
                     " se alimentan entre sí sin fin; revise sus fechas.");
        orden_.erase(orden_.begin());
        pendientes_.erase(t);
        bloquear(t.first);   // a card that a transfer feeds, found on the way
        postear(t, desde);
    }
}

void Posteo::marcarDependientes(const std::string& codigoSalida) {
    ResultSet ing = ctx_.query(kSqlIngresoAlimentado, {{"@cod", Value(codigoSalida)}});
    if (ing.rows.empty() || ing.rows[0][0].isNull()) return;
    const std::string ingreso = recortado(ing.rows[0][0]);
    ResultSet lineas = ctx_.query(kSqlLineasAlimentadas, {{"@cod", Value(ingreso)}});
    for (const auto& f : lineas.rows)
        marcar(recortado(f[0]), recortado(f[1]), Clave{*f[2].date(), 1, ingreso, int(f[3].asInt())});
}

std::optional<std::string> Posteo::salidaTransferida(const std::string& recepcion, const std::string& almacen,
                                                     const DateTime& fecha) {
    ResultSet s = ctx_.query(kSqlSalidaTransferida, {{"@cod", Value(recepcion)}});
    if (!s.rows.empty()) return recortado(s.rows[0][0]);
    auto lineas = [&](int tipMov, const std::string& codigo) {
        std::vector<std::string> out;
        for (const auto& f : ctx_.query(kSqlLineasComparables, {{"@tip", Value(tipMov)}, {"@cod", Value(codigo)}}).rows)
            out.push_back(f[0].asText() + "|" + recortado(f[1]) + "|" + decimal(f[2], kEscalaCantidad).toString());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> propias = lineas(1, recepcion);
    std::optional<std::string> unica;
    for (const auto& f : ctx_.query(kSqlSalidasPendientes, {{"@alm", Value(almacen)}, {"@fecha", valorFecha(fecha)}}).rows) {
        const std::string candidata = recortado(f[0]);
        const std::vector<std::string> suyas = lineas(2, candidata);
        if (!std::includes(suyas.begin(), suyas.end(), propias.begin(), propias.end())) continue;
        if (unica) return std::nullopt;   // two alike: none is taken
        unica = candidata;
    }
    return unica;
}

namespace {

// A transfer receipt line: the n-th line of its article takes the issue's
// n-th row of that article, as the cards hold them now.
Entrada entradaTransferida(ProcContext& ctx, const Tarjeta& t, const Movimiento& m, const std::string& salida,
                           const Entrada& e) {
    const int64_t n =
        ctx.query(kSqlOrdinalArticulo, {{"@cod", Value(m.codigo)}, {"@art", Value(t.first)}, {"@lin", Value(m.linea)}})
            .rows[0][0].asInt();
    ResultSet filas = ctx.query(kSqlFilasSalida, {{"@cod", Value(salida)}, {"@art", Value(t.first)}});
    if (n >= int64_t(filas.rows.size())) return e;
    const auto& sf = filas.rows[size_t(n)];
    return entradaDeSalida(m, decimal(sf[0], kEscalaCantidad), decimal(sf[1], kEscalaValor), decimal(sf[2], kEscalaCosto));
}

// A transformation receipt line: its share of what the component issue took out.
Entrada entradaTransformada(ProcContext& ctx, const Movimiento& m, Entrada e) {
    ResultSet s = ctx.query(kSqlSalidaComponentes, {{"@cod", Value(m.codigo)}});
    if (s.rows.empty()) return e;
    ResultSet v = ctx.query(kSqlValorSalida, {{"@cod", Value(recortado(s.rows[0][0]))}});
    if (v.rows[0][0].asInt() <= 0) return e;
    const Decimal total = decimal(v.rows[0][1], kEscalaValor);
    ResultSet ls = ctx.query(kSqlLineasIngreso, {{"@cod", Value(m.codigo)}});
    std::vector<Decimal> pesos;
    Decimal suma = Decimal::fromRaw(0, 6);
    for (const auto& l : ls.rows) {
        pesos.push_back(Decimal::multiply(decimal(l[1], kEscalaCantidad), decimal(l[2], kEscalaCosto), 6));
        suma = suma + pesos.back();
    }
    if (suma.sign() == 0) {
        for (size_t i = 0; i < ls.rows.size(); ++i) {
            pesos[i] = decimal(ls.rows[i][1], 6);
            suma = suma + pesos[i];
        }
    }
    Decimal repartido = ceroValor();
    for (size_t i = 0; i < ls.rows.size(); ++i) {
        Decimal parte = (i + 1 == ls.rows.size() || suma.sign() == 0)
                            ? total - repartido
                            : Decimal::divide(Decimal::multiply(total, pesos[i], 8), suma, 8).rescaled(kEscalaValor);
        if (int(ls.rows[i][0].asInt()) == m.linea) {
            e.valor = parte.rescaled(kEscalaValor);
            e.costo = costoDeValor(e.valor, m.cantidad);
            break;
        }
        repartido = repartido + parte;
    }
    return e;
}

// The warehouse row follows the card's last row, read back from the card.
// compra: the card's latest purchase line when the caller knows it (the last
// "01" receipt among the lines it posted, all later than any line before them).
void seguirTarjeta(ProcContext& ctx, const Tarjeta& t, const Movimiento* compra = nullptr) {
    const Params pa = {{"@art", Value(t.first)}, {"@alm", Value(t.second)}};
    const bool existe = ctx.query(kSqlExisteAlmacenArticulo, pa).rows[0][0].asInt() > 0;
    ResultSet ultima = ctx.query(
        "SELECT TOP 1 nStockSaldo, nCostoPromedio, nValorSaldo FROM Kardex WHERE cCodArtic = @art AND cCodAlmac = @alm "
        "ORDER BY dtFechaMov DESC, ISNULL(nTipMov, 0) DESC, ISNULL(cCodMovAl, '') DESC, ISNULL(nNmtItmMv, 0) DESC, "
        "nIdKardex DESC",
        pa);
    if (ultima.rows.empty()) {
        if (existe) ctx.exec(kSqlActualizarStockSolo, pa);
        return;
    }
    if (!existe) ctx.exec(kSqlCrearAlmacenArticulo, pa);
    Params pu = pa;
    pu["@stock"] = Value(decimal(ultima.rows[0][0], kEscalaCantidad));
    pu["@prom"] = Value(decimal(ultima.rows[0][1], kEscalaCosto));
    ctx.exec(kSqlActualizarAlmacenArticulo, pu);
    ResultSet ultimaCompra = compra ? ctx.query(kSqlCompraDeLinea, {{"@cod", Value(compra->codigo)},
                                                                    {"@lin", Value(compra->linea)}})
                                    : ctx.query(kSqlUltimaCompra, pa);
    if (!ultimaCompra.rows.empty()) {
        Params pc = pa;
        pc["@precio"] = ultimaCompra.rows[0][0];
        pc["@costo"] = ultimaCompra.rows[0][1];
        pc["@mon"] = ultimaCompra.rows[0][2];
        ctx.exec(kSqlGuardarUltimaCompra, pc);
    }
}

}  // namespace

Posteo::~Posteo() = default;

Posteo::Posteo(ProcContext& ctx) : ctx_(ctx) {}

void Posteo::postear(const Tarjeta& t, const std::optional<Clave>& desde) {
    const std::optional<DateTime> cierre = fechaCierre(ctx_);
    // Start: the balance before the place, or the closing row, or zero.
    // (a whole card: every open row goes; its lines start after the closing date)
    const Clave inicio = desde ? *desde : Clave{DateTime{1753, 1, 1}, 0, "", 0};
    Saldo saldo;
    {
        ResultSet rs = desde ? ctx_.query(kSqlSaldoAntes, paramsDesde(t, inicio))
                             : ctx_.query(kSqlSaldoCierre, {{"@art", Value(t.first)}, {"@alm", Value(t.second)}});
        if (!rs.rows.empty()) saldo = saldoDeFila(rs.rows[0]);
    }
    // The values of the transfer and component issues about to be re-posted.
    std::map<std::pair<std::string, int>, Decimal> antes;
    for (const auto& f : ctx_.query(kSqlSalidasAntes, paramsDesde(t, inicio)).rows)
        antes.emplace(std::pair(recortado(f[0]), int(f[1].asInt())), decimal(f[2], kEscalaValor));
    ctx_.exec(kSqlBorrarDesde, paramsDesde(t, inicio));

    // The card's lines from the place, read in one pass.
    if (!lineas_) {
        const std::vector<std::pair<std::string, SqlType>> tipos = {
            {"@art", texto(6)}, {"@alm", texto(2)}, {"@f", kFecha},     {"@t", kEntero},
            {"@c", texto(10)},  {"@l", kEntero},    {"@cierre", kFecha}};
        lineas_ = ctx_.prepare(kSqlLineasDesde, tipos);
        recientes_ = ctx_.prepare(kSqlLineasDesdeRecientes, tipos);
        cabeceras_ = ctx_.prepare(kSqlCabecerasDesde, {{"@alm", texto(2)}, {"@f", kFecha}});
    }
    if (!escritor_) escritor_ = std::make_unique<Escritor>(ctx_);
    std::vector<Movimiento> movs;
    const Value desdeValores[] = {Value(t.first),       Value(t.second), valorFecha(inicio.fecha),
                                  Value(inicio.tipMov), Value(inicio.codigo), Value(inicio.linea),
                                  valorFecha(cierre ? *cierre : DateTime{1753, 1, 1})};
    int cabeceras = 0;
    if (desde) {
        const Value sonda[] = {Value(t.second), valorFecha(inicio.fecha)};
        cabeceras_->each(sonda, [&](const std::vector<Value>&) { ++cabeceras; });
    }
    Prepared* lineas = desde && cabeceras < kCabecerasRecientes ? recientes_.get() : lineas_.get();
    lineas->each(desdeValores, [&](const std::vector<Value>& f) { movs.push_back(movimientoDeFila(f, 0)); });

    std::set<std::string> salidasCambiadas;
    std::vector<Fila> filas;
    for (const Movimiento& m : movs) {
        if (m.cantidad.sign() <= 0) continue;
        Entrada e = entradaEnviada(m);
        if (m.tipMov == 1 && (m.transaccion == "02" || m.transaccion == "03")) escritor_->escribir();   // read below
        if (m.tipMov == 1 && m.transaccion == "02") {
            if (std::optional<std::string> s = salidaTransferida(m.codigo, t.second, m.fecha))
                e = entradaTransferida(ctx_, t, m, *s, e);
        } else if (m.tipMov == 1 && m.transaccion == "03") {
            e = entradaTransformada(ctx_, m, e);
        }
        filas.clear();
        asentar(saldo, m, e, filas);
        for (const Fila& f : filas) escritor_->agregar(t, f);
        if (m.tipMov == 2 && (m.transaccion == "07" || m.transaccion == "09")) {
            auto a = antes.find({m.codigo, m.linea});
            if (a == antes.end() || !(a->second == filas[0].valor)) salidasCambiadas.insert(m.codigo);
            if (a != antes.end()) antes.erase(a);
        }
    }
    escritor_->escribir();
    for (const auto& [k, v] : antes) salidasCambiadas.insert(k.first);   // issues no longer on the card
    for (const std::string& s : salidasCambiadas) marcarDependientes(s);
    const Movimiento* compra = nullptr;
    for (const Movimiento& m : movs)
        if (m.tipMov == 1 && m.transaccion == "01") compra = &m;
    seguirTarjeta(ctx_, t, compra);
    if (!totales_) totales_ = std::make_unique<schema::TotalesStock>(ctx_);
    totales_->actualizar(t.first);
}

namespace {

// usp_Procesa_Kardex: the selection's filters by action (0 to 9).
struct Filtros {
    bool almacen, articulo, linea, sublinea;
};
constexpr Filtros kFiltrosPorAccion[] = {
    {false, false, false, false},  // 0 all
    {true, false, false, false},   // 1 warehouse
    {false, true, false, false},   // 2 article
    {true, true, false, false},    // 3 warehouse, article
    {false, false, true, false},   // 4 line
    {true, false, true, false},    // 5 warehouse, line
    {false, false, false, true},   // 6 sub-line
    {true, false, false, true},    // 7 warehouse, sub-line
    {false, false, true, true},    // 8 line, sub-line
    {true, false, true, true},     // 9 warehouse, line, sub-line
};

#define KDM_FILTRO_TARJETAS(ALM)                                                                      \
    "(@alm = '' OR " ALM " = @alm) AND (@art = '' OR a.cCodArtic = @art) AND (@lin = '' OR a.cCodLinea = @lin) " \
    "AND (@sub = '' OR a.vCodSubLn = @sub OR a.vCodSubLn LIKE @subh)"
constexpr const char* kSqlTarjetasSeleccion =
    "SELECT d.cCodidart, m.cCodAlmac FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov "
    "AND m.cCodMovAl = d.cCodMovAl INNER JOIN Articulo a ON a.cCodArtic = d.cCodidart "
    "WHERE m.cCodAlmac IS NOT NULL AND " KDM_FILTRO_TARJETAS("m.cCodAlmac") " "
    "UNION SELECT k.cCodArtic, k.cCodAlmac FROM Kardex k INNER JOIN Articulo a ON a.cCodArtic = k.cCodArtic "
    "WHERE " KDM_FILTRO_TARJETAS("k.cCodAlmac") " "
    "UNION SELECT aa.cCodArtic, aa.cCodAlmac FROM ArticuloAlmacen aa INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
    "WHERE " KDM_FILTRO_TARJETAS("aa.cCodAlmac") " "
    "ORDER BY 1, 2";

// A rebuild reads each article's lines once (all its cards of the
// selection, in card order, with the transfer each line is linked to) and
// writes its rows through one prepared INSERT.
constexpr const char* kSqlLineasArticulo =
    "SELECT m.cCodAlmac, m.dtFechMov, d.nTipMov, d.cCodMovAl, d.nNmtItmMv, m.cIdTipTra, d.nQtdEquiv, d.nCostoArt, "
    "d.nPreciocom, m.cCodMoned, CASE WHEN d.nTipMov = 1 AND m.cIdTipTra = '02' THEN (SELECT TOP 1 s.cCodMovAl "
    "FROM MovAlmacen s WHERE s.cCodMovAlRef = d.cCodMovAl AND s.nTipMovRef = 1 AND s.nTipMov + 0 = 2 "
    "AND s.cIdTipTra = '09' ORDER BY s.cCodMovAl) WHEN d.nTipMov = 2 AND m.cIdTipTra = '09' AND m.nTipMovRef = 1 "
    "THEN m.cCodMovAlRef END "
    "FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
    "WHERE d.cCodidart = @art AND m.cCodAlmac IS NOT NULL AND (@alm = '' OR rtrim(m.cCodAlmac) = @alm) "
    "AND coalesce(m.dtFechMov, m.dtFechMov) > @cierre "
    "ORDER BY m.cCodAlmac, coalesce(m.dtFechMov, m.dtFechMov), d.nTipMov, d.cCodMovAl, d.nNmtItmMv";
constexpr const char* kSqlCierresArticulo =
    "SELECT cCodAlmac, nStockSaldo, nCostoPromedio, nValorSaldo FROM Kardex WHERE cCodArtic = @art "
    "AND cFlagCerrado + 0 = 1 AND iFlagInventario = 2 AND (@alm = '' OR cCodAlmac = @alm) "
    "ORDER BY cCodAlmac, dtFechaMov DESC, nIdKardex DESC";
// ("+ 0": through the article's index, never the closing one, which holds every open row)
constexpr const char* kSqlBorrarArticulo =
    "DELETE FROM Kardex WHERE cCodArtic = @art AND cFlagCerrado + 0 = 0 AND (@alm = '' OR cCodAlmac = @alm)";
constexpr const char* kSqlGuardarAlmacen =
    "UPDATE ArticuloAlmacen SET nStockAl = @stock, nCostoArt = @prom, dtUltIngAlm = @ing, dtUltSalAlm = @sal "
    "WHERE cCodArtic = @art AND cCodAlmac = @alm";

// The whole cards of the selection, one article at a time. An article whose
// cards take costs from outside it (transformations, a transfer from or to a
// card outside the selection or the open period, a receipt not yet linked to
// its issue) or whose transfers feed each other is left to the work list.
class Reconstruccion {
public:
    // todas: every card is rebuilt, and the articles' totals are summed again after them all
    Reconstruccion(ProcContext& ctx, Posteo& posteo, std::string almacen, bool todas)
        : ctx_(ctx), posteo_(posteo), almacen_(std::move(almacen)), cierre_(fechaCierre(ctx)), todas_(todas) {
        lineas_ = ctx.prepare(kSqlLineasArticulo, {{"@art", texto(6)}, {"@alm", texto(2)}, {"@cierre", kFecha}});
        borrar_ = ctx.prepare(kSqlBorrarArticulo, {{"@art", texto(6)}, {"@alm", texto(2)}});
        guardar_ = ctx.prepare(kSqlGuardarAlmacen, {{"@stock", numero(4)}, {"@prom", numero(4)}, {"@ing", kFecha},
                                                    {"@sal", kFecha}, {"@art", texto(6)}, {"@alm", texto(2)}});
        crear_ = ctx.prepare(kSqlCrearAlmacenArticulo, {{"@art", texto(6)}, {"@alm", texto(2)}});
        vaciar_ = ctx.prepare(kSqlActualizarStockSolo, {{"@art", texto(6)}, {"@alm", texto(2)}});
        compra_ = ctx.prepare(kSqlGuardarUltimaCompra, {{"@precio", numero(4)}, {"@costo", numero(4)},
                                                        {"@mon", texto(2)}, {"@art", texto(6)}, {"@alm", texto(2)}});
        if (cierre_)
            cierres_ = ctx.prepare(kSqlCierresArticulo, {{"@art", texto(6)}, {"@alm", texto(2)}});
    }

    void articulo(const std::string& art, const std::vector<std::string>& almacenes) {
        cards_.clear();
        for (const std::string& a : almacenes) {
            cards_.emplace_back();
            cards_.back().almacen = a;
        }
        const Value args[] = {Value(art), Value(almacen_), valorFecha(cierre_ ? *cierre_ : DateTime{1753, 1, 1})};
        bool propio = true;
        lineas_->each(args, [&](const std::vector<Value>& f) {
            Card* c = card(recortado(f[0]));
            if (!c) {
                propio = false;
                return;
            }
            c->movs.push_back(movimientoDeFila(f, 1));
            Movimiento& m = c->movs.back();
            if (!f[10].isNull()) m.ligada = recortado(f[10]);
            if (m.tipMov == 1 && m.transaccion == "01") c->compra = {f[8], f[7], f[9]};
        });
        if (!propio || !cerrado(art) || !calcular()) {
            for (const std::string& a : almacenes) posteo_.marcar(art, a, std::nullopt);
            return;
        }
        const Value del[] = {Value(art), Value(almacen_)};
        borrar_->run(del);
        for (Card& c : cards_) escribir({art, c.almacen}, c);
        if (!todas_) totales_.actualizar(art);
    }

private:
    struct Card {
        std::string almacen;
        std::vector<Movimiento> movs;
        std::vector<Fila> filas;
        Saldo saldo;
        size_t siguiente = 0;   // next line to post
        bool ocupada = false;
        std::optional<std::array<Value, 3>> compra;   // last purchase: price, cost, currency
    };

    Card* card(const std::string& almacen) {
        for (Card& c : cards_)
            if (c.almacen == almacen) return &c;
        return nullptr;
    }

    // Every feed of the article's cards comes from inside them; the start
    // balances are the closing rows.
    bool cerrado(const std::string& art) {
        std::set<std::pair<int, std::string>> documentos;
        for (const Card& c : cards_)
            for (const Movimiento& m : c.movs) documentos.insert({m.tipMov, m.codigo});
        for (const Card& c : cards_)
            for (const Movimiento& m : c.movs) {
                if (m.transaccion == "03" || m.transaccion == "07") return false;
                if (m.tipMov == 1 && m.transaccion == "02" && (m.ligada.empty() || !documentos.count({2, m.ligada})))
                    return false;
                if (m.tipMov == 2 && m.transaccion == "09" && !m.ligada.empty() && !documentos.count({1, m.ligada}))
                    return false;
            }
        if (cierres_) {
            const Value args[] = {Value(art), Value(almacen_)};
            std::set<std::string> vistos;
            cierres_->each(args, [&](const std::vector<Value>& f) {
                const std::string a = recortado(f[0]);
                if (!vistos.insert(a).second) return;
                if (Card* c = card(a)) c->saldo = saldoDeFila({f[1], f[2], f[3]});
            });
        }
        return true;
    }

    // Posts every card; a transfer receipt first has the card of its issue
    // posted past that issue. A card needed while it is being posted means
    // transfers that feed each other: false.
    bool calcular() {
        for (Card& c : cards_)
            if (!avanzar(c, c.movs.size())) return false;
        return true;
    }

    bool avanzar(Card& c, size_t hasta) {
        c.ocupada = true;
        for (; c.siguiente < hasta; ++c.siguiente) {
            const Movimiento& m = c.movs[c.siguiente];
            if (m.cantidad.sign() <= 0) continue;
            Entrada e = entradaEnviada(m);
            if (m.tipMov == 1 && m.transaccion == "02") {
                std::optional<Entrada> t = transferida(c, m, e);
                if (!t) return false;
                e = *t;
            }
            asentar(c.saldo, m, e, c.filas);
        }
        c.ocupada = false;
        return true;
    }

    // The n-th line of the article in the receipt takes the n-th row.
    std::optional<Entrada> transferida(const Card& receptora, const Movimiento& m, const Entrada& e) {
        size_t n = 0;
        for (const Movimiento& x : receptora.movs) n += x.tipMov == 1 && x.codigo == m.codigo && x.linea < m.linea;
        for (Card& c : cards_) {
            size_t fin = 0;
            for (size_t i = 0; i < c.movs.size(); ++i)
                if (c.movs[i].tipMov == 2 && c.movs[i].codigo == m.ligada) fin = i + 1;
            if (fin == 0) continue;
            if (c.siguiente < fin && (c.ocupada || !avanzar(c, fin))) return std::nullopt;
            for (const Fila& f : c.filas) {
                if (f.m->tipMov != 2 || f.m->codigo != m.ligada || f.ajuste != 0) continue;
                if (n-- == 0) return entradaDeSalida(m, f.salida, f.valor, f.costo);
            }
            return e;
        }
        return e;
    }

    // The card's rows, and its warehouse row after them.
    void escribir(const Tarjeta& t, const Card& c) {
        if (!escritor_) escritor_ = std::make_unique<Escritor>(ctx_);
        for (const Fila& f : c.filas) escritor_->agregar(t, f);
        if (cierre_) {
            escritor_->escribir();   // read back below
            return seguirTarjeta(ctx_, t);
        }
        const Value clave[] = {Value(t.first), Value(t.second)};
        if (c.filas.empty()) {
            vaciar_->run(clave);
            return;
        }
        Value ingreso, salida;
        for (const Fila& f : c.filas) (f.m->tipMov == 1 ? ingreso : salida) = Value(f.m->fecha);
        const Fila& u = c.filas.back();
        const Value valores[] = {Value(u.stock), Value(u.promedio), ingreso, salida, clave[0], clave[1]};
        if (guardar_->run(valores) == 0) {
            crear_->run(clave);
            guardar_->run(valores);
        }
        if (c.compra) {
            const Value compra[] = {(*c.compra)[0], (*c.compra)[1], (*c.compra)[2], clave[0], clave[1]};
            compra_->run(compra);
        } else {
            ResultSet r = ctx_.query(kSqlUltimaCompra, {{"@art", clave[0]}, {"@alm", clave[1]}});
            if (!r.rows.empty()) {
                const Value compra[] = {r.rows[0][0], r.rows[0][1], r.rows[0][2], clave[0], clave[1]};
                compra_->run(compra);
            }
        }
    }

public:
    // Writes the rows still waiting.
    void terminar() {
        if (escritor_) escritor_->escribir();
    }

private:
    ProcContext& ctx_;
    Posteo& posteo_;
    std::string almacen_;
    std::optional<DateTime> cierre_;
    bool todas_;
    std::unique_ptr<Prepared> lineas_, borrar_, guardar_, crear_, vaciar_, compra_, cierres_;
    std::unique_ptr<Escritor> escritor_;
    schema::TotalesStock totales_{ctx_};
    std::vector<Card> cards_;
};

// usp_Procesa_Kardex @iAccion, @cCodAlmac, @cCodartic, @cCodLinea,
// @cCodSubLinea, resultado OUTPUT: rebuilds every card of the selection from
// its closing row (or from zero), and the cards their transfers feed; sets
// resultado to 0. A bad action or a missing filter is refused.
void procesaKardex(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    if (ctx.arg(0).isNull() || accion < 0 || accion > 9)
        rechazar("La acción " + ctx.arg(0).asText() + " de usp_Procesa_Kardex no existe (0 a 9).");
    const Filtros f = kFiltrosPorAccion[accion];
    const std::string alm = f.almacen ? recortado(ctx.arg(1)) : "";
    const std::string art = f.articulo ? recortado(ctx.arg(2)) : "";
    const std::string lin = f.linea ? recortado(ctx.arg(3)) : "";
    const std::string sub = f.sublinea ? recortado(ctx.arg(4)) : "";
    if ((f.almacen && alm.empty()) || (f.articulo && art.empty()) || (f.linea && lin.empty()) ||
        (f.sublinea && sub.empty()))
        rechazar("La acción " + std::to_string(accion) + " de usp_Procesa_Kardex necesita su filtro "
                 "(almacén, artículo, línea o sub-línea).");
    ResultSet tarjetas = ctx.query(kSqlTarjetasSeleccion, {{"@alm", Value(alm)}, {"@art", Value(art)},
                                                           {"@lin", Value(lin)}, {"@sub", Value(sub)},
                                                           {"@subh", Value(sub + ".%")}});
    Posteo posteo(ctx);
    Reconstruccion reconstruccion(ctx, posteo, alm, accion == 0);
    std::vector<std::string> almacenes;
    // progress in cards rebuilt of the selection's cards
    const auto total = int64_t(tarjetas.rows.size());
    ctx.progress(0, total);
    for (size_t i = 0; i < tarjetas.rows.size(); ++i) {
        const std::string art = recortado(tarjetas.rows[i][0]);
        almacenes.push_back(recortado(tarjetas.rows[i][1]));
        if (i + 1 < tarjetas.rows.size() && recortado(tarjetas.rows[i + 1][0]) == art) continue;
        reconstruccion.articulo(art, almacenes);
        almacenes.clear();
        ctx.progress(int64_t(i + 1), total);
    }
    reconstruccion.terminar();
    posteo.procesar();
    if (accion == 0) schema::TotalesStock(ctx).todos();
    ctx.setOutput("@resultado", Value(0));
}

// usp_ActualizaCostoComponenteEnsamblado @cCodArtic: the cost of every
// assembled article that uses the article, directly or through other
// assembled articles, in each warehouse where the assembled article has no
// card of its own (a card's cost is its average): the sum of its components'
// quantities times their costs in that warehouse. Lower levels first.
constexpr const char* kSqlUsadoEn = "SELECT cCodArtic FROM ArticuloEnsamblado WHERE cCodArtEn = @art";
constexpr const char* kSqlCostoEnsamblado =
    "UPDATE ArticuloAlmacen SET nCostoArt = (SELECT isnull(sum(e.nQtdReque * c.nCostoArt), 0) "
    "  FROM ArticuloEnsamblado e INNER JOIN ArticuloAlmacen c ON c.cCodArtic = e.cCodArtEn "
    "  AND c.cCodAlmac = ArticuloAlmacen.cCodAlmac WHERE e.cCodArtic = ArticuloAlmacen.cCodArtic) "
    "WHERE cCodArtic = @art AND NOT EXISTS (SELECT 1 FROM Kardex k WHERE k.cCodArtic = ArticuloAlmacen.cCodArtic "
    "  AND k.cCodAlmac = ArticuloAlmacen.cCodAlmac)";

void actualizaCostoComponenteEnsamblado(ProcContext& ctx) {
    const std::string inicio = recortado(ctx.arg(0));
    // Breadth-first up the recipes; an article reached again moves to the end,
    // so it is costed after every component below it. A cycle is refused.
    std::vector<std::string> orden;
    std::vector<std::string> frente{inicio};
    for (int nivel = 0; !frente.empty(); ++nivel) {
        if (nivel > 64) rechazar("La composición del artículo " + inicio + " forma un ciclo.");
        std::vector<std::string> siguiente;
        for (const std::string& a : frente)
            for (const auto& f : ctx.query(kSqlUsadoEn, {{"@art", Value(a)}}).rows) {
                const std::string padre = recortado(f[0]);
                if (padre == inicio) rechazar("La composición del artículo " + inicio + " forma un ciclo.");
                std::erase(orden, padre);
                orden.push_back(padre);
                siguiente.push_back(padre);
            }
        frente = std::move(siguiente);
    }
    for (const std::string& a : orden) ctx.exec(kSqlCostoEnsamblado, {{"@art", Value(a)}});
}

// usp_Log_KardexAjustes: the true-up rows, newest first (what the provisional
// cost of negative stock was off by), for an article and warehouse or all ('').
constexpr const char* kSqlAjustes =
    "SELECT k.cCodAlmac, k.cCodArtic, a.vDscartic, k.dtFechaMov, k.cCodMovAl, k.nNmtItmMv, k.nCostoPromedio, "
    "k.nValorMov AS nAjuste, k.nStockSaldo FROM Kardex k LEFT JOIN Articulo a ON a.cCodArtic = k.cCodArtic "
    "WHERE k.iFlagAjuste = 1 AND (@alm = '' OR k.cCodAlmac = @alm) AND (@art = '' OR k.cCodArtic = @art) "
    "ORDER BY k.dtFechaMov DESC, k.cCodAlmac, k.cCodArtic, k.nIdKardex DESC";

void kardexAjustes(ProcContext& ctx) {
    ctx.addResultSet(ctx.query(kSqlAjustes, {{"@alm", Value(recortado(ctx.arg(0)))}, {"@art", Value(recortado(ctx.arg(1)))}}));
}

// usp_Kardex_PosteoPendiente: the cards the movement procedures of the
// transaction marked, re-posted once each (called by the session).
void posteoPendiente(ProcContext& ctx) {
    std::shared_ptr<void> estado = ctx.takeDeferred(kProcPosteoPendiente);
    if (!estado) return;
    Posteo posteo(ctx);
    for (const auto& [t, desde] : static_cast<const MarcasPendientes*>(estado.get())->marcas)
        posteo.marcar(t.first, t.second, desde);
    posteo.procesar();
}

constexpr ProcRow kProcedures[] = {
    {kProcPosteoPendiente, "", posteoPendiente},
    {"usp_Procesa_Kardex",
     "@iAccion int, @cCodAlmac char(2) = '', @cCodartic char(6) = '', @cCodLinea char(6) = '', "
     "@cCodSubLinea varchar(30) = '', @resultado int = NULL OUTPUT",
     procesaKardex},
    {"usp_ActualizaCostoComponenteEnsamblado", "@cCodArtic char(7)", actualizaCostoComponenteEnsamblado},
    {"usp_Log_KardexAjustes", "@cCodAlmac char(2) = '', @cCodArtic char(6) = ''", kardexAjustes},
};

}  // namespace

}  // namespace engine::kardex

namespace engine {
void registerKardexProcedures() { registerProcedures(Database::Main, kardex::kProcedures); }
}  // namespace engine
