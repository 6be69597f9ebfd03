/*
 * Fills receipt-editor lines from the database. buscarArticulo resolves typed text through a
 * bar-code lookup, then an exact catalogue match, then a suffix match, and builds one line with
 * the warehouse's costs. leerOrden turns each purchase-order item into a line priced through
 * recalcularFila with the order's currency and IGV flag. leerTransferencia copies a transfer
 * issue's lines and derives their equivalence from the stored quantities. The article and order
 * paths check the unit equivalence through equivalencia and fail with kEquivalenciaIncorrecta. The
 * pending-list queries are only returned as text for the caller to run.
 */
#include "CargasIngreso.h"

#include "db/recordset.h"

namespace almacen {

namespace {

// The article columns every line lookup reads, with the warehouse's figures.
constexpr const char* kSqlArticuloBase =
    "SELECT a.cCodArtic, a.cCodCatal, a.vDscartic, a.cUndCompr, a.cUndSalida, "
    "isnull((SELECT nCostoArt FROM ArticuloAlmacen WHERE cCodArtic = a.cCodArtic AND cCodAlmac = @alm), 0) AS nCostoArt, "
    "isnull((SELECT nCosto_ult_com FROM ArticuloAlmacen WHERE cCodArtic = a.cCodArtic AND cCodAlmac = @alm), 0) "
    "AS nPrecioCompra, "
    "(SELECT vDscCrta FROM UnidadMedida WHERE cUndMedid = a.cUndCompr) AS UndMedIng, "
    "(SELECT vDscCrta FROM UnidadMedida WHERE cUndMedid = a.cUndSalida) AS UndMedEqv, "
    "(SELECT m.vDscmarca FROM Marca m WHERE m.cIdtmarca = a.cIdtmarca) AS MkaArt, "
    "(SELECT cCodUndEq FROM UnidadMedida WHERE cUndMedid = a.cUndCompr) AS cCodUndEq, "
    "isnull((SELECT nEquivale FROM UnidadMedida WHERE cUndMedid = a.cUndCompr), 0) AS nEquivale "
    "FROM Articulo a ";
// A bar-code hit yields the catalogue code that the later lookups use.
constexpr const char* kSqlCodigoBarras = "SELECT cCodCatal FROM Articulo WHERE vCodigoBarras = @txt";
// Only articles with stock control or inventory may be received.
constexpr const char* kSqlExacto = "WHERE a.cCodCatal = @txt AND (a.bSwCtrlStck = 1 OR a.bSwInvent = 1)";
// Suffix match: "123" finds "A0123"; ordering by code makes the lowest matching code the row used.
constexpr const char* kSqlTermina =
    "WHERE a.cCodCatal LIKE '%' + @txt AND (a.bSwCtrlStck = 1 OR a.bSwInvent = 1) ORDER BY a.cCodCatal";
// No stock flags: used only to tell "not kept in stock" apart from "does not exist".
constexpr const char* kSqlTerminaCualquiera = "WHERE a.cCodCatal LIKE '%' + @txt";

// The header columns repeat on every item row; LEFT joins keep an item whose article, unit,
// warehouse row or supplier is missing, with those columns null.
constexpr const char* kSqlOrden =
    "SELECT c.cCodMoned, c.vContProv, c.bSwtaplIGV, d.nNmItmOC, d.cCodidart, a.cCodCatal, a.vDscartic, "
    "d.cUndMedid, u.vDscCrta AS UndMedArt, u.cCodUndEq, u.nEquivale, d.nQtdPedid, d.nPrecioUn, d.vDscLarga, "
    "isnull(aa.nCostoArt, 0) AS nCostoArticulo, a.cUndSalida, us.vDscCrta AS UndSal, "
    "(SELECT m.vDscmarca FROM Marca m WHERE m.cIdtmarca = a.cIdtmarca) AS MkaArt, p.cproveedor_ruc "
    "FROM OrdenCompra c INNER JOIN OrdenCompraD d ON c.cCodOComp = d.cCodOComp "
    "LEFT OUTER JOIN Articulo a ON a.cCodArtic = d.cCodidart "
    "LEFT OUTER JOIN UnidadMedida u ON u.cUndmedid = d.cUndMedid "
    "LEFT OUTER JOIN UnidadMedida us ON us.cUndmedid = a.cUndSalida "
    "LEFT OUTER JOIN ArticuloAlmacen aa ON aa.cCodArtic = d.cCodidart AND aa.cCodAlmac = @alm "
    "LEFT OUTER JOIN _Proveedor p ON p.cproveedor_id = c.cCodProve "
    "WHERE c.cCodOComp = @oc ORDER BY d.nNmItmOC";

// Only movement type 2 lines of the issue, costed at the warehouse passed as @alm.
constexpr const char* kSqlTransferencia =
    "SELECT s.nNmtItmMv, s.cCodidart, a.cCodCatal, a.vDscartic, s.cUndmedid, s.cUndEquiv, s.nQtdMovim, s.nQtdEquiv, "
    "s.vDscLarga, (SELECT m.vDscmarca FROM Marca m WHERE m.cIdtmarca = a.cIdtmarca) AS MkaArt, "
    "(SELECT u.vDscCrta FROM UnidadMedida u WHERE u.cUndmedid = s.cUndmedid) AS UndMedArt, "
    "(SELECT u.vDscCrta FROM UnidadMedida u WHERE u.cUndmedid = s.cUndEquiv) AS UndMedIng, "
    "isnull((SELECT x.nCostoArt FROM ArticuloAlmacen x WHERE x.cCodArtic = s.cCodidart AND x.cCodAlmac = @alm), 0) "
    "AS nCostoArticulo, "
    "isnull((SELECT x.nCosto_ult_com FROM ArticuloAlmacen x WHERE x.cCodArtic = s.cCodidart AND x.cCodAlmac = @alm), 0) "
    "AS nCosto_ult_com "
    "FROM MovAlmacenD s LEFT OUTER JOIN Articulo a ON s.cCodidart = a.cCodArtic "
    "WHERE s.nTipMov = 2 AND s.cCodMovAl = @cod ORDER BY s.nNmtItmMv";

const QString kEquivalenciaIncorrecta =
    QStringLiteral("La equivalencia es incorrecta, verifique el maestro de Unidades de Medida.");

// t reads a column as trimmed text and n as a Decimal, both by column name.
QString t(const db::Recordset& rs, const char* campo) { return rs[QString::fromLatin1(campo)].Value().toString().trimmed(); }
Decimal n(const db::Recordset& rs, const char* campo) { return rs[QString::fromLatin1(campo)].Value().toDecimal(); }

// The stock units per purchase unit; nothing when the purchase unit is not
// based on the stock unit.
std::optional<Decimal> equivalencia(const QString& compra, const QString& stock, const QString& base, const Decimal& factor) {
    // Same purchase and stock unit: one stock unit each, whatever the unit master says.
    if (compra.trimmed() == stock.trimmed()) return Decimal::fromInt(1);
    // The purchase unit must be based on the stock unit with a positive factor: a box based on
    // "UND" with nEquivale 12 gives 12; another base or a factor of 0 gives nothing.
    if (base.trimmed() != stock.trimmed() || factor.sign() <= 0) return std::nullopt;
    return factor;
}

}  // namespace

QString recalcularFila(FilaIngreso& f, const QString& transaccion, const Conversion& cv) {
    // The equivalent quantity is always recomputed; the cost only for a transaction whose rule
    // marks it as a purchase.
    f.l.cantidadEquiv = cantidadEquivalente(f.l.cantidad, f.l.unidad, f.l.unidadEquiv, f.equivalencia);
    if (!reglaTransaccion(transaccion).compra) return {};
    const CostoCalculado c = costoUnitario(cv, f.l.precio, f.l.cantidad, f.l.cantidadEquiv);
    // When the rule yields no cost the previous cost stays; its error text goes back to the
    // caller.
    if (c.costo) f.l.costo = *c.costo;
    return c.error;
}

ArticuloHallado buscarArticulo(db::Connection& cn, const QString& texto, const QString& almacen) {
    ArticuloHallado out;
    QString codigo = texto.trimmed();
    // Blank text is reported as non-existent without querying.
    if (codigo.isEmpty()) {
        out.error = QStringLiteral("Codigo no existe");
        return out;
    }
    db::Recordset bc = cn.Execute(QString::fromLatin1(kSqlCodigoBarras), {{"@txt", codigo}});
    // When the text is a bar code it is replaced by that article's catalogue code; otherwise it is
    // used as typed.
    if (bc.isOpen() && !bc.Eof()) codigo = bc.Fields(0).text().trimmed();
    const db::NamedValues p{{"@txt", codigo}, {"@alm", almacen.trimmed()}};
    db::Recordset rs;
    // Exact match first, then suffix; the loop stops at the first query that returns rows.
    for (const char* w : {kSqlExacto, kSqlTermina}) {
        rs = cn.Execute(QString::fromLatin1(kSqlArticuloBase) + QString::fromLatin1(w), p);
        if (rs.isOpen() && !rs.Eof()) break;
    }
    if (!rs.isOpen() || rs.Eof()) {
        // Runs only after both stock-kept lookups failed, to pick the message.
        db::Recordset cualquiera = cn.Execute(QString::fromLatin1(kSqlArticuloBase) + QString::fromLatin1(kSqlTerminaCualquiera), p);
        out.error = cualquiera.isOpen() && !cualquiera.Eof()
                        ? QStringLiteral("Codigo no valido: Articulo no inventariable o sin control de stock")
                        : QStringLiteral("Codigo no existe");
        return out;
    }
    FilaIngreso& f = out.fila;
    f.l.articulo = t(rs, "cCodArtic");
    f.l.unidad = t(rs, "cUndCompr");
    f.l.unidadEquiv = t(rs, "cUndSalida");
    f.l.costo = n(rs, "nCostoArt");
    f.l.precio = n(rs, "nPrecioCompra");
    f.catalogo = t(rs, "cCodCatal");
    f.descripcion = t(rs, "vDscartic");
    f.marca = t(rs, "MkaArt");
    f.unidadDsc = t(rs, "UndMedIng");
    f.unidadEquivDsc = t(rs, "UndMedEqv");
    // With a bad equivalence the error is set but the line is still returned filled, its
    // equivalencia left at its default.
    const auto eq = equivalencia(f.l.unidad, f.l.unidadEquiv, t(rs, "cCodUndEq"), n(rs, "nEquivale"));
    if (!eq) {
        out.error = kEquivalenciaIncorrecta;
        return out;
    }
    f.equivalencia = *eq;
    return out;
}

OrdenParaIngreso leerOrden(db::Connection& cn, const QString& codigo, const QString& almacen, const Conversion& cv) {
    OrdenParaIngreso o;
    o.codigo = codigo.trimmed();
    db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlOrden), {{"@oc", o.codigo}, {"@alm", almacen.trimmed()}});
    // A copy, so the order's currency and IGV flag replace the caller's while its other settings
    // are kept.
    Conversion conv = cv;
    // The header fields are read from the first row only; primera turns false after it.
    for (bool primera = true; rs.isOpen() && !rs.Eof(); rs.MoveNext(), primera = false) {
        if (primera) {
            o.ruc = t(rs, "cproveedor_ruc");
            o.moneda = t(rs, "cCodMoned");
            o.contacto = t(rs, "vContProv");
            o.incluyeIgv = rs[QStringLiteral("bSwtaplIGV")].Value().toBool();
            conv.moneda = o.moneda;
            conv.incluyeIgv = o.incluyeIgv;
        }
        FilaIngreso f;
        f.l.item = int(rs[QStringLiteral("nNmItmOC")].Value().toInt());
        // The item number serves both as the line's item and as its link to the order item.
        f.l.itemOrden = f.l.item;
        f.l.ordenCompra = o.codigo;
        f.l.articulo = t(rs, "cCodidart");
        f.l.unidad = t(rs, "cUndMedid");
        f.l.unidadEquiv = t(rs, "cUndSalida");
        f.l.cantidad = n(rs, "nQtdPedid");
        f.l.precio = n(rs, "nPrecioUn");
        f.l.costo = n(rs, "nCostoArticulo");
        f.l.descripcionLarga = rs[QStringLiteral("vDscLarga")].Value().toString();
        // Keeps the ordered quantity before the clerk edits the line's quantity.
        f.cantidadPedida = f.l.cantidad;
        f.catalogo = t(rs, "cCodCatal");
        f.descripcion = t(rs, "vDscartic");
        f.marca = t(rs, "MkaArt");
        f.unidadDsc = t(rs, "UndMedArt");
        f.unidadEquivDsc = t(rs, "UndSal");
        const auto eq = equivalencia(f.l.unidad, f.l.unidadEquiv, t(rs, "cCodUndEq"), n(rs, "nEquivale"));
        if (!eq) {
            // One bad line discards every line already read; the message names its catalogue code.
            o.error = kEquivalenciaIncorrecta + QStringLiteral(" (artículo ") + f.catalogo + QLatin1Char(')');
            o.filas.clear();
            return o;
        }
        f.equivalencia = *eq;
        // Priced as transaction "01"; its error text is not kept here.
        recalcularFila(f, QStringLiteral("01"), conv);
        o.filas.push_back(f);
    }
    return o;
}

std::vector<FilaIngreso> leerTransferencia(db::Connection& cn, const QString& salida, const QString& almacenOrigen) {
    std::vector<FilaIngreso> out;
    db::Recordset rs =
        cn.Execute(QString::fromLatin1(kSqlTransferencia), {{"@cod", salida.trimmed()}, {"@alm", almacenOrigen.trimmed()}});
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        FilaIngreso f;
        f.l.item = int(rs[QStringLiteral("nNmtItmMv")].Value().toInt());
        f.l.articulo = t(rs, "cCodidart");
        f.l.unidad = t(rs, "cUndmedid");
        f.l.unidadEquiv = t(rs, "cUndEquiv");
        f.l.cantidad = n(rs, "nQtdMovim");
        // The stored equivalent quantity is taken as is, not recomputed from units.
        f.l.cantidadEquiv = n(rs, "nQtdEquiv");
        f.l.costo = n(rs, "nCostoArticulo");
        f.l.precio = n(rs, "nCosto_ult_com");
        f.l.descripcionLarga = rs[QStringLiteral("vDscLarga")].Value().toString();
        f.catalogo = t(rs, "cCodCatal");
        f.descripcion = t(rs, "vDscartic");
        f.marca = t(rs, "MkaArt");
        f.unidadDsc = t(rs, "UndMedArt");
        f.unidadEquivDsc = t(rs, "UndMedIng");
        // Derived from the issue itself: 24 stock units for 2 moved gives 12; zero or negative
        // moved quantity falls back to 1.
        f.equivalencia = f.l.cantidad.sign() > 0
                             ? Decimal::divide(f.l.cantidadEquiv, f.l.cantidad, 6)
                             : Decimal::fromInt(1);
        out.push_back(f);
    }
    return out;
}

// States "04" and "06" only; the join and GROUP BY give one row per order with lines, and the
// state description comes from document types 1 to 4.
QString consultaOrdenesPendientes() {
    return QStringLiteral(
        "select c.cCodOComp,Proveedor=isnull((select cproveedor_nombre from _proveedor where cproveedor_id=c.cCodProve),''), "
        "dtFechaAp,Estado=(Select vDesestad from Estado where (nIdtipodoc =1 or nIdTipodoc=2 or nIdTipodoc=3 or "
        "nIdTipodoc=4) and cCodEstad=c.cCodestad) "
        "from ordencompra  c inner join ordencomprad  d on c.cCodOComp=d.cCodOComp where c.ccodestad in ('04','06') "
        "Group By c.cCodOComp , c.cCodProve, dtFechaAp, c.cCodestad order by dtFechaAp desc ");
}

// Transfer issues (type 2, transaction "09") into @alm with no movement reference set, i.e. not
// taken in by a receipt.
QString consultaTransferenciasPendientes() {
    return QStringLiteral(
        "select m.cCodMovAl,m.cCodAlmac,AlmacenOrigen=(select vDscAlmac from almacen where cCodAlmac=m.cCodAlmac),"
        "m.cCodAlmac2, AlmacenDestino=(select vDscAlmac from almacen where cCodAlmac=m.cCodAlmac2), dtFechMov "
        "from movalmacen m where m.ntipmov=2 and m.ccodalmac2=@alm and m.nTipMovRef is NULL "
        "and m.cCodMovAlRef is NULL and m.cIdTipTra='09' order by dtFechMov desc");
}

}  // namespace almacen
