// Movement documents: goods receipts (nTipMov 1) and issues (2), their
// headers and lines. Every write keeps the stock cards right at once through
// the card work list of kardex.h (the stock model is written in kardex.cpp):
// a line re-posts its card from the line's place on, and whatever that feeds.
// Inside the caller's transaction that posting waits for its end (each card
// once, from its earliest place; see Posteo::procesarOAplazar), so a document
// of many lines posts each card once instead of once per call.
//
// Call forms served (positional, trailing parameters take their defaults):
// * usp_Log_MovAlmacenMant: the receipt header (37 values), the issue header
//   (38) and the generated transformation issue (30; on modification its
//   empty code means "the issue generated from receipt @cDocRefer").
//   Actions 0 insert, 1 modify, 2 delete the document with its lines.
// * usp_Log_MovAlmacenDetMant: receipt lines (15 values), issue lines (17 or
//   18), component lines (17); action 0 inserts, action 1 with all values
//   writes (or rewrites) a line, action 1 with only the first five values
//   takes a stored line back (it is removed with its stock effect; the list
//   deletes the rows next anyway), action 2 with line 0 removes every line
//   of the document, action 2 with a line number removes that line.
// * usp_Mant_Articulo_Costo_Promedio: confirms a receipt line's unit cost;
//   the average itself is the card's.
// Quotes that the editors double in the header texts are undone here.
#include "kardex.h"

#include <set>
#include <vector>

namespace engine {

namespace {

using kardex::Clave;
using kardex::decimal;
using kardex::rechazar;
using kardex::recortado;

// SQL texts of this domain.
constexpr const char* kSqlAlmacenExiste = "SELECT count(*) FROM Almacen WHERE cCodAlmac = @alm";
constexpr const char* kSqlCabecera =
    "SELECT dtFechMov, cCodAlmac, cIdTipTra FROM MovAlmacen WHERE nTipMov = @tip AND cCodMovAl = @cod";
constexpr const char* kSqlSalidaDeTransformacion =
    "SELECT TOP 1 cCodMovAl FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07' AND cDocRefer = @ref "
    "ORDER BY cCodMovAl";
constexpr const char* kSqlInsertarCabecera =
    "INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtfecharg, dtFechMov, cIdOficin, cCodcosto, cCodUsrRg, cCodAlmac, "
    "vObseAdic, nImpTotal, cIdTipTra, cIdTipDoc, cCodOComp, cIdTipItm, cUsrRespo, cTranspor, cSerieDocRef, cDocRefer, "
    "cCodProve, vContProv, cCodMoned, cAnioproy, cCodProyt, cUsrRecog, cUsrsolic, vRuc_Tarj, bSwAnulado, nTipoCambio, "
    "nPuntosCanje, bSwIncIGV, i_id_local_canje, cCodAlmac2, dtFechDocRef, cCodGasto, bSwIncPercepcion, "
    "nMontoPercepcion, FlagDirecto) VALUES (@tip, @cod, @freg, @fmov, @ofi, @cos, @urg, @alm, @obs, @tot, @tra, "
    "@tdoc, @oc, @itm, @resp, @trp, @ser, @ref, @prov, @cont, @mon, @anio, @proy, @recog, @solic, @ruc, @anul, "
    "@tc, @ptos, @igv, @local, @alm2, @fdoc, @gasto, @perc, @mperc, @directo)";
constexpr const char* kSqlActualizarCabecera =
    "UPDATE MovAlmacen SET dtfecharg = @freg, dtFechMov = @fmov, cIdOficin = @ofi, cCodcosto = @cos, "
    "cCodUsrRg = @urg, cCodAlmac = @alm, vObseAdic = @obs, nImpTotal = @tot, cIdTipTra = @tra, cIdTipDoc = @tdoc, "
    "cCodOComp = @oc, cIdTipItm = @itm, cUsrRespo = @resp, cTranspor = @trp, cSerieDocRef = @ser, "
    "cDocRefer = @ref, cCodProve = @prov, vContProv = @cont, cCodMoned = @mon, cAnioproy = @anio, "
    "cCodProyt = @proy, cUsrRecog = @recog, cUsrsolic = @solic, vRuc_Tarj = @ruc, bSwAnulado = @anul, "
    "nTipoCambio = @tc, nPuntosCanje = @ptos, bSwIncIGV = @igv, i_id_local_canje = @local, cCodAlmac2 = @alm2, "
    "dtFechDocRef = @fdoc, cCodGasto = @gasto, bSwIncPercepcion = @perc, nMontoPercepcion = @mperc, "
    "FlagDirecto = @directo WHERE nTipMov = @tip AND cCodMovAl = @cod";
constexpr const char* kSqlLineasDocumento =
    "SELECT d.nNmtItmMv, d.cCodidart FROM MovAlmacenD d WHERE d.nTipMov = @tip AND d.cCodMovAl = @cod "
    "ORDER BY d.nNmtItmMv";
constexpr const char* kSqlBorrarLineas = "DELETE FROM MovAlmacenD WHERE nTipMov = @tip AND cCodMovAl = @cod";
constexpr const char* kSqlBorrarLinea =
    "DELETE FROM MovAlmacenD WHERE nTipMov = @tip AND cCodMovAl = @cod AND nNmtItmMv = @lin";
constexpr const char* kSqlBorrarCabecera = "DELETE FROM MovAlmacen WHERE nTipMov = @tip AND cCodMovAl = @cod";
constexpr const char* kSqlLinea =
    "SELECT cCodidart, nCostoArt FROM MovAlmacenD WHERE nTipMov = @tip AND cCodMovAl = @cod AND nNmtItmMv = @lin";
constexpr const char* kSqlArticulo = "SELECT cUndSalida FROM Articulo WHERE cCodArtic = @art";
constexpr const char* kSqlUnidad = "SELECT cCodUndEq, nEquivale FROM UnidadMedida WHERE cUndmedid = @und";
constexpr const char* kSqlInsertarLinea =
    "INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv, cCodidart, cUndmedid, nCostoArt, nPreciocom, nQtdMovim, "
    "cCodOComp, nNmtItmOC, nQtdPedida, nQtdEquiv, cUndEquiv, vDscLarga, nPuntosCanje, iIdCanje, i_id_local_canje) "
    "VALUES (@tip, @cod, @lin, @art, @und, @costo, @precio, @qty, @oc, @itemoc, @pedida, @equiv, @undeq, @dsc, "
    "@ptos, @canje, @local)";
constexpr const char* kSqlCostoLinea =
    "UPDATE MovAlmacenD SET nCostoArt = @costo WHERE nTipMov = @tip AND cCodMovAl = @cod AND nNmtItmMv = @lin";

// The redemption register of a points issue ("05"): header at its header
// call, one row per line at its line calls; removed with the document.
constexpr const char* kSqlRegistroCanje =
    "INSERT INTO registro_canje_cumpleaños (vc_tip_mov, i_tip_mov, vc_cod_mov, i_id_local_canje, i_clie_code, "
    "d_fecha_canje, i_local_cliente) VALUES ('05', 2, @cod, @local, @cli, @fmov, @lcli)";
constexpr const char* kSqlRegistroCanjeLinea =
    "INSERT INTO registro_canje_cumpleaños_d (i_tip_mov, vc_cod_mov, i_id_local_canje, i_item, c_cod_artic, n_cantidad) "
    "SELECT 2, @cod, r.i_id_local_canje, @lin, @art, @qty FROM registro_canje_cumpleaños r "
    "WHERE r.i_tip_mov = 2 AND r.vc_cod_mov = @cod";
constexpr const char* kSqlBorrarRegistroCanjeLineas =
    "DELETE FROM registro_canje_cumpleaños_d WHERE i_tip_mov = 2 AND vc_cod_mov = @cod";
constexpr const char* kSqlBorrarRegistroCanjeLinea =
    "DELETE FROM registro_canje_cumpleaños_d WHERE i_tip_mov = 2 AND vc_cod_mov = @cod AND i_item = @lin";
constexpr const char* kSqlBorrarRegistroCanje =
    "DELETE FROM registro_canje_cumpleaños WHERE i_tip_mov = 2 AND vc_cod_mov = @cod";
constexpr const char* kTransaccionCanje = "05";

// A whole number sent as text (a client code, a local); NULL when it is not one.
Value enteroONulo(const Value& v) {
    const std::string s = kardex::recortado(v);
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    return Value(std::stoi(s));
}

std::string tipoDocumento(int tipMov) { return tipMov == 1 ? "la nota de ingreso" : "el vale de salida"; }

// A header as stored: its movement date, warehouse and transaction.
struct Cabecera {
    DateTime fecha;
    std::string almacen;
    std::string transaccion;
};

std::optional<Cabecera> leerCabecera(ProcContext& ctx, int tipMov, const std::string& codigo) {
    ResultSet rs = ctx.query(kSqlCabecera, {{"@tip", Value(tipMov)}, {"@cod", Value(codigo)}});
    if (rs.rows.empty()) return std::nullopt;
    const auto& f = rs.rows[0];
    return Cabecera{f[0].date() ? *f[0].date() : DateTime{1753, 1, 1}, recortado(f[1]), recortado(f[2])};
}

Cabecera exigirCabecera(ProcContext& ctx, int tipMov, const std::string& codigo) {
    std::optional<Cabecera> c = leerCabecera(ctx, tipMov, codigo);
    if (!c) rechazar("No existe " + tipoDocumento(tipMov) + " " + codigo + ".");
    return *c;
}

int exigirTipo(const Value& v) {
    const int64_t t = v.isNull() ? 0 : v.asInt();
    if (t != 1 && t != 2) rechazar("El tipo de movimiento " + v.asText() + " no existe (1 ingreso, 2 salida).");
    return int(t);
}

// The lines of a document with their card and place, before a change.
struct LineaTarjeta {
    std::string articulo;
    Clave clave;
};

std::vector<LineaTarjeta> lineasDe(ProcContext& ctx, int tipMov, const std::string& codigo, const Cabecera& c) {
    std::vector<LineaTarjeta> out;
    for (const auto& f : ctx.query(kSqlLineasDocumento, {{"@tip", Value(tipMov)}, {"@cod", Value(codigo)}}).rows)
        out.push_back({recortado(f[1]), Clave{c.fecha, tipMov, codigo, int(f[0].asInt())}});
    return out;
}

std::string sinComillasDobles(std::string s) {
    for (size_t p = s.find("''"); p != std::string::npos; p = s.find("''", p + 1)) s.erase(p, 1);
    return s;
}

// A number sent as text ("," already removed); empty is zero.
Decimal numeroTexto(const Value& v, int scale) {
    const std::string s = recortado(v);
    if (s.find_first_not_of(' ') == std::string::npos) return Decimal::fromRaw(0, scale);
    return decimal(Value(s), scale);
}

// A flag that arrives as -1/0/1, true/false or empty.
bool banderaTexto(const Value& v) {
    std::string s = recortado(v);
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    if (s.empty() || s == "0" || s == "false" || s == "False") return false;
    return true;
}

Value textoONulo(const Value& v, bool comillas = false) {
    if (v.isNull()) return nullptr;
    std::string s = recortado(v);
    return Value(comillas ? sinComillasDobles(s) : s);
}

// usp_Log_MovAlmacenMant: see the call forms at the top.
void movAlmacenMant(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    std::string codigo = recortado(ctx.arg(1));
    const int tipMov = exigirTipo(ctx.arg(2));
    if (accion == 1 && codigo.empty() && tipMov == 2) {
        // the transformation issue generated from receipt @cDocRefer
        ResultSet rs = ctx.query(kSqlSalidaDeTransformacion, {{"@ref", Value(recortado(ctx.arg(18)))}});
        if (rs.rows.empty())
            rechazar("No existe el vale de salida por transformación de la nota de ingreso " + recortado(ctx.arg(18)) + ".");
        codigo = recortado(rs.rows[0][0]);
    }
    if (codigo.empty()) rechazar("El código del documento es obligatorio.");
    if (accion == 2) {
        const Cabecera c = exigirCabecera(ctx, tipMov, codigo);
        kardex::exigirPeriodoAbierto(ctx, c.fecha);
        kardex::Posteo posteo(ctx);
        for (const auto& l : lineasDe(ctx, tipMov, codigo, c)) posteo.marcar(l.articulo, c.almacen, l.clave);
        const Params pk = {{"@tip", Value(tipMov)}, {"@cod", Value(codigo)}};
        ctx.exec(kSqlBorrarLineas, pk);
        ctx.exec(kSqlBorrarCabecera, pk);
        if (tipMov == 2) {
            ctx.exec(kSqlBorrarRegistroCanjeLineas, {{"@cod", Value(codigo)}});
            ctx.exec(kSqlBorrarRegistroCanje, {{"@cod", Value(codigo)}});
        }
        posteo.procesarOAplazar(tipMov, codigo);
        return;
    }
    if (accion != 0 && accion != 1) rechazar("La acción " + ctx.arg(0).asText() + " no existe (0, 1 o 2).");
    const DateTime* fecha = ctx.arg(4).date();
    if (!fecha) rechazar("La fecha de movimiento es obligatoria.");
    const std::string almacen = recortado(ctx.arg(8));
    if (ctx.query(kSqlAlmacenExiste, {{"@alm", Value(almacen)}}).rows[0][0].asInt() == 0)
        rechazar("El almacén '" + almacen + "' no existe.");
    kardex::exigirPeriodoAbierto(ctx, *fecha);

    Params p = {
        {"@tip", Value(tipMov)},
        {"@cod", Value(codigo)},
        {"@freg", ctx.arg(3)},
        {"@fmov", Value(*fecha)},
        {"@ofi", textoONulo(ctx.arg(5))},
        {"@cos", textoONulo(ctx.arg(6))},
        {"@urg", textoONulo(ctx.arg(7))},
        {"@alm", Value(almacen)},
        {"@obs", textoONulo(ctx.arg(9), true)},
        {"@tot", Value(numeroTexto(ctx.arg(10), 2))},
        {"@tra", textoONulo(ctx.arg(11))},
        {"@tdoc", textoONulo(ctx.arg(12))},
        {"@oc", textoONulo(ctx.arg(13))},
        {"@itm", textoONulo(ctx.arg(14))},
        {"@resp", textoONulo(ctx.arg(15))},
        {"@trp", textoONulo(ctx.arg(16))},
        {"@ser", textoONulo(ctx.arg(17), true)},
        {"@ref", textoONulo(ctx.arg(18), true)},
        {"@prov", textoONulo(ctx.arg(19))},
        {"@cont", textoONulo(ctx.arg(20), true)},
        {"@mon", textoONulo(ctx.arg(21))},
        {"@anio", textoONulo(ctx.arg(22))},
        {"@proy", textoONulo(ctx.arg(23))},
        {"@recog", textoONulo(ctx.arg(24))},
        {"@solic", textoONulo(ctx.arg(25))},
        {"@ruc", textoONulo(ctx.arg(26))},
        {"@anul", Value(ctx.arg(27).isNull() ? 0 : ctx.arg(27).asInt())},
        {"@tc", Value(numeroTexto(ctx.arg(28), 2))},
        {"@ptos", Value(numeroTexto(ctx.arg(29), 0).truncated())},
        {"@igv", Value(banderaTexto(ctx.arg(30)))},
        {"@local", Value(ctx.arg(31).isNull() ? 1 : ctx.arg(31).asInt())},
        {"@alm2", textoONulo(ctx.arg(32))},
        {"@fdoc", ctx.arg(33)},
        {"@gasto", textoONulo(ctx.arg(34))},
        {"@perc", Value(!ctx.arg(35).isNull() && ctx.arg(35).asBool())},
        {"@mperc", Value(decimal(ctx.arg(36), 2))},
        {"@directo", ctx.arg(37)},
    };
    const std::optional<Cabecera> antes = leerCabecera(ctx, tipMov, codigo);
    if (accion == 0) {
        if (antes) rechazar("Ya existe " + tipoDocumento(tipMov) + " " + codigo + "; no se puede registrar dos veces.");
        ctx.exec(kSqlInsertarCabecera, p);
        if (tipMov == 2 && recortado(ctx.arg(11)) == kTransaccionCanje)
            ctx.exec(kSqlRegistroCanje, {{"@cod", Value(codigo)}, {"@local", p["@local"]},
                                         {"@cli", enteroONulo(ctx.arg(19))}, {"@fmov", Value(*fecha)},
                                         {"@lcli", enteroONulo(ctx.arg(24))}});
        return;
    }
    if (!antes) rechazar("No existe " + tipoDocumento(tipMov) + " " + codigo + ".");
    kardex::exigirPeriodoAbierto(ctx, antes->fecha);
    // The lines move with the header: their old cards and places, and the new ones.
    const std::vector<LineaTarjeta> lineas = lineasDe(ctx, tipMov, codigo, *antes);
    ctx.exec(kSqlActualizarCabecera, p);
    kardex::Posteo posteo(ctx);
    for (const auto& l : lineas) {
        posteo.marcar(l.articulo, antes->almacen, l.clave);
        posteo.marcar(l.articulo, almacen, Clave{*fecha, tipMov, codigo, l.clave.linea});
    }
    posteo.procesarOAplazar(tipMov, codigo);
}

// The quantity of a line in the article's stock unit: as sent when its unit
// is the stock unit, times the unit's equivalence when the unit is based on
// the stock unit; any other unit is refused.
Decimal cantidadStock(ProcContext& ctx, const std::string& articulo, const std::string& unidadStock,
                      const std::string& unidad, const Decimal& cantidad) {
    if (unidad.empty()) rechazar("La unidad del artículo " + articulo + " es obligatoria.");
    ResultSet u = ctx.query(kSqlUnidad, {{"@und", Value(unidad)}});
    if (u.rows.empty()) rechazar("La unidad de medida '" + unidad + "' no existe.");
    if (unidadStock.empty() || unidadStock == unidad) return cantidad;
    if (recortado(u.rows[0][0]) == unidadStock)
        return Decimal::multiply(cantidad, decimal(u.rows[0][1], 2), 4);
    rechazar("La unidad '" + unidad + "' no tiene equivalencia con la unidad de stock '" + unidadStock +
             "' del artículo " + articulo + ".");
}

// usp_Log_MovAlmacenDetMant: see the call forms at the top.
void movAlmacenDetMant(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    const std::string codigo = recortado(ctx.arg(1));
    const int tipMov = exigirTipo(ctx.arg(2));
    const int linea = int(ctx.arg(3).isNull() ? 0 : ctx.arg(3).asInt());
    const Params pk = {{"@tip", Value(tipMov)}, {"@cod", Value(codigo)}};
    const Cabecera c = exigirCabecera(ctx, tipMov, codigo);
    kardex::exigirPeriodoAbierto(ctx, c.fecha);
    kardex::Posteo posteo(ctx);
    const bool reversion = accion == 1 && ctx.arg(5).isNull() && ctx.arg(12).isNull();

    if (accion == 2 || reversion) {
        std::vector<LineaTarjeta> lineas = lineasDe(ctx, tipMov, codigo, c);
        if (linea != 0 || reversion) {
            std::erase_if(lineas, [&](const LineaTarjeta& l) { return l.clave.linea != linea; });
            if (lineas.empty()) rechazar("No existe el ítem " + std::to_string(linea) + " de " + tipoDocumento(tipMov) + " " + codigo + ".");
            Params pl = pk;
            pl["@lin"] = Value(linea);
            ctx.exec(kSqlBorrarLinea, pl);
            if (tipMov == 2) ctx.exec(kSqlBorrarRegistroCanjeLinea, {{"@cod", Value(codigo)}, {"@lin", Value(linea)}});
        } else {
            ctx.exec(kSqlBorrarLineas, pk);
            if (tipMov == 2) ctx.exec(kSqlBorrarRegistroCanjeLineas, {{"@cod", Value(codigo)}});
        }
        for (const auto& l : lineas) posteo.marcar(l.articulo, c.almacen, l.clave);
        posteo.procesarOAplazar(tipMov, codigo);
        return;
    }
    if (accion != 0 && accion != 1) rechazar("La acción " + ctx.arg(0).asText() + " no existe (0, 1 o 2).");

    const std::string articulo = recortado(ctx.arg(4));
    ResultSet art = ctx.query(kSqlArticulo, {{"@art", Value(articulo)}});
    if (art.rows.empty()) rechazar("El artículo '" + articulo + "' no existe.");
    const std::string unidadStock = recortado(art.rows[0][0]);
    const std::string unidad = recortado(ctx.arg(5));
    if (unidad.empty() || ctx.query(kSqlUnidad, {{"@und", Value(unidad)}}).rows.empty())
        rechazar("La unidad de medida '" + unidad + "' no existe.");
    const Decimal cantidad =
        cantidadStock(ctx, articulo, unidadStock, recortado(ctx.arg(13)), decimal(ctx.arg(12), 4));
    if (cantidad.sign() <= 0)
        rechazar("La cantidad del ítem " + std::to_string(linea) + " (artículo " + articulo + ") debe ser mayor que cero.");
    if (ctx.query(kSqlAlmacenExiste, {{"@alm", Value(c.almacen)}}).rows[0][0].asInt() == 0)
        rechazar("El almacén '" + c.almacen + "' no existe.");

    Params pl = pk;
    pl["@lin"] = Value(linea);
    ResultSet previa = ctx.query(kSqlLinea, pl);
    if (!previa.rows.empty()) {
        if (accion == 0)
            rechazar("Ya existe el ítem " + std::to_string(linea) + " de " + tipoDocumento(tipMov) + " " + codigo + ".");
        posteo.marcar(recortado(previa.rows[0][0]), c.almacen, Clave{c.fecha, tipMov, codigo, linea});
        ctx.exec(kSqlBorrarLinea, pl);
        if (tipMov == 2) ctx.exec(kSqlBorrarRegistroCanjeLinea, {{"@cod", Value(codigo)}, {"@lin", Value(linea)}});
    }
    pl["@art"] = Value(articulo);
    pl["@und"] = Value(unidad);
    pl["@costo"] = Value(decimal(ctx.arg(6), 4));
    pl["@precio"] = Value(decimal(ctx.arg(7), 4));
    pl["@qty"] = Value(decimal(ctx.arg(8), 2));
    pl["@oc"] = textoONulo(ctx.arg(9));
    pl["@itemoc"] = ctx.arg(10);
    pl["@pedida"] = Value(decimal(ctx.arg(11), 2));
    pl["@equiv"] = Value(cantidad);
    pl["@undeq"] = Value(unidadStock.empty() ? recortado(ctx.arg(13)) : unidadStock);
    pl["@dsc"] = textoONulo(ctx.arg(14));
    pl["@ptos"] = Value(ctx.arg(15).isNull() ? 0 : ctx.arg(15).asInt());
    pl["@canje"] = ctx.arg(16);
    pl["@local"] = ctx.arg(17);
    ctx.exec(kSqlInsertarLinea, pl);
    if (tipMov == 2 && c.transaccion == kTransaccionCanje)
        ctx.exec(kSqlRegistroCanjeLinea, {{"@cod", Value(codigo)}, {"@lin", Value(linea)}, {"@art", Value(articulo)},
                                          {"@qty", Value(cantidad)}});
    posteo.marcar(articulo, c.almacen, Clave{c.fecha, tipMov, codigo, linea});
    posteo.procesarOAplazar(tipMov, codigo);
}

// usp_Mant_Articulo_Costo_Promedio: the receipt line's unit cost per stock
// unit is @nCostoArt; a different stored cost is corrected and its card
// re-posted. The average cost is the card's (@Stock, in the purchase unit, is
// not needed: the line's equivalent quantity is).
void articuloCostoPromedio(ProcContext& ctx) {
    const int linea = int(ctx.arg(1).asInt());
    const std::string codigo = recortado(ctx.arg(2));
    const int tipMov = exigirTipo(ctx.arg(3));
    const std::string articulo = recortado(ctx.arg(4));
    const Cabecera c = exigirCabecera(ctx, tipMov, codigo);
    Params pl = {{"@tip", Value(tipMov)}, {"@cod", Value(codigo)}, {"@lin", Value(linea)}};
    ResultSet l = ctx.query(kSqlLinea, pl);
    if (l.rows.empty() || recortado(l.rows[0][0]) != articulo)
        rechazar("No existe el ítem " + std::to_string(linea) + " del artículo " + articulo + " en " +
                 tipoDocumento(tipMov) + " " + codigo + ".");
    if (ctx.arg(8).isNull()) return;
    const Decimal costo = decimal(ctx.arg(8), 4);
    if (costo.sign() < 0) rechazar("El costo del artículo " + articulo + " no puede ser negativo.");
    if (decimal(l.rows[0][1], 4) == costo) return;
    kardex::exigirPeriodoAbierto(ctx, c.fecha);
    pl["@costo"] = Value(costo);
    ctx.exec(kSqlCostoLinea, pl);
    kardex::Posteo posteo(ctx);
    posteo.marcar(articulo, c.almacen, Clave{c.fecha, tipMov, codigo, linea});
    posteo.procesarOAplazar(tipMov, codigo);
}

constexpr ProcRow kProcedures[] = {
    {"usp_Log_MovAlmacenMant",
     "@iAccion int, @cCodMovAl char(10), @nTipMov tinyint, @dtFecharg datetime, @dtFechMov datetime, "
     "@cIdoficin char(6), @cCodcosto char(6), @cCodUsrRg char(6), @cCodAlmac char(2), @vObseAdic varchar(150), "
     "@nImpTotal varchar(20), @cIdTipTra char(2), @cIdTipDoc char(2), @cCodOComp char(10), @cIdTipItm char(2), "
     "@cUsrRespo char(6), @cTranspor char(6), @cSerieDocRef char(4), @cDocRefer char(18), @cCodProve varchar(15), "
     "@vContProv varchar(50), @cCodMoned char(2), @cAnioproy char(4), @cCodProyt char(6), @cUsrRecog char(6), "
     "@cUsrsolic char(6), @vRuc_Tarj varchar(11), @bSwAnulado int, @nTipoCambio varchar(20), "
     "@nPuntosCanje varchar(20) = '0', @bSwIncIGV varchar(6) = '', @i_id_local_canje int = 1, "
     "@cCodAlmac2 char(2) = NULL, @dtFechDocRef datetime = NULL, @cCodGasto char(2) = NULL, "
     "@bSwIncPercepcion bit = 0, @nMontoPercepcion numeric(18,2) = 0, @FlagDirecto int = NULL",
     movAlmacenMant, true},
    {"usp_Log_MovAlmacenDetMant",
     "@iAccion int, @cCodMovAl char(10), @nTipMov tinyint, @nNmtItmMv int, @cCodidart char(7), "
     "@cUndmedid char(3) = NULL, @nCostoArt numeric(18,4) = NULL, @nPrecioCom numeric(18,4) = NULL, "
     "@nQtdMovim numeric(18,4) = NULL, @cCodOComp char(10) = NULL, @nNmtItmOC int = NULL, "
     "@nQtdPedida numeric(18,4) = NULL, @nQtdEquiv numeric(18,4) = NULL, @cUndEquiv char(3) = NULL, "
     "@vDsclarga varchar(500) = NULL, @nPuntosCanje int = 0, @iIdCanje int = NULL, @i_id_local_canje int = NULL",
     movAlmacenDetMant, true},
    {"usp_Mant_Articulo_Costo_Promedio",
     "@iAccion int, @nNmtItmMv int, @cCodMovAl char(10), @nTipMov tinyint, @cCodArtic char(7), "
     "@cCodAlmac char(2), @dtFechareg datetime, @dtFechamov datetime, @nCostoArt numeric(18,4), @Stock numeric(18,4)",
     articuloCostoPromedio, true},
};

}  // namespace

void registerMovementProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
