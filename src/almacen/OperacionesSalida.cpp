/*
 * Carries out the goods issue's database work: the save, the server's redemption checks, the
 * deletes, and the editor's article and card lookups. A save turns editor rows into movement lines
 * with lineaMovimiento. It then either hands them straight to guardarSalida or, for a new
 * redemption issue, runs that save inside CanjePuntos::ejecutar on the card database, with
 * eliminarSalidaPrincipal given as the delete of the main issue. A delete reads the stored header
 * and lines back; for a redemption it passes the points to devolverCanje with the same
 * main-database delete as its step. validarCanjes writes nothing and stops at the first line that
 * fails.
 */
#include "OperacionesSalida.h"

#include "db/error.h"

namespace almacen {

namespace {

constexpr const char* kSqlLocalActivo = "select idLocal from [local] (nolock) where activo = 1";
constexpr const char* kSqlBorrarRegistroLineas =
    "DELETE FROM registro_canje_cumpleaños_d WHERE i_tip_mov = 2 AND vc_cod_mov = @cod";
constexpr const char* kSqlBorrarRegistro =
    "DELETE FROM registro_canje_cumpleaños WHERE vc_tip_mov = '05' AND i_tip_mov = 2 AND vc_cod_mov = @cod";
// The column order matters: eliminarNotaSalida reads field 0 as the transaction, 1 as the client
// (the save stores it in proveedor) and 2 as the client's local.
constexpr const char* kSqlCabeceraCanje =
    "SELECT cIdTipTra, cCodProve, cUsrRecog FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = @cod";
// Each line's redemption code and its points as points per unit times equivalent quantity, in item
// order.
constexpr const char* kSqlLineasCanje =
    "SELECT iIdCanje, nPuntosCanje * nQtdEquiv FROM MovAlmacenD WHERE nTipMov = 2 AND cCodMovAl = @cod "
    "ORDER BY nNmtItmMv";

// The heading that names a line in refusal messages: item number, then trimmed catalogue code and
// description.
QString textoCanje(const LineaSalida& l) {
    return QStringLiteral("ITEM < %1 >  PRODUCTO < %2 - %3 >").arg(l.item).arg(l.codigo.trimmed(), l.descripcion.trimmed());
}

QString motivo(const LineaSalida& l, const QString& razon) {
    return textoCanje(l) + QStringLiteral("\n\nNo se puede realizar el canje, por el siguiente motivo: \n") + razon;
}

}  // namespace

// Quantity and price arrive as typed text; text that does not parse becomes a default Decimal
// instead of failing. The equivalent quantity and unit are set equal to the issued ones, so an
// issue line is never converted to another unit.
LineaMovimiento lineaMovimiento(const LineaSalida& l) {
    LineaMovimiento m;
    m.item = l.item;
    m.articulo = l.articulo.trimmed();
    m.unidad = l.unidad;
    m.costo = l.costo;
    m.precio = numeroTecleado(l.precio).value_or(Decimal());
    m.cantidad = numeroTecleado(l.cantidad).value_or(Decimal());
    m.cantidadEquiv = m.cantidad;
    m.unidadEquiv = l.unidad;
    m.descripcionLarga = l.descripcionLarga;
    m.puntosCanje = l.puntosUnidad;
    m.idCanje = l.idCanje;
    return m;
}

// Reads the first row of the active-local query; with no open result or no row the local is 1.
int localActivo(db::Connection& tarjetas) {
    db::Recordset rs = tarjetas.Execute(QString::fromUtf8(kSqlLocalActivo));
    return rs.isOpen() && !rs.Eof() ? int(rs.Fields(0).toInt()) : 1;
}

// Checks the lines in order and returns at the first refusal, so later lines are not checked. For
// each line it first asks the server for the article's validation rule, and -1 means the line
// passes. Otherwise it runs the birthday procedure with the client, the truncated whole quantity,
// the rule, the birth date (NULL when unknown) and the date. Any answer other than 0-OK., compared
// in upper case, becomes the refusal text.
QString validarCanjes(db::Connection& cn, const ClienteCanje& cliente, const QDate& fecha,
                      const std::vector<LineaSalida>& lineas) {
    for (const LineaSalida& l : lineas) {
        int regla = -1;
        try {
            db::Recordset rs = cn.Execute(QStringLiteral("EXEC listar_codigo_validacion_por_articulo @art"),
                                          {{"@art", l.articulo.trimmed()}});
            // An empty result is turned into a db::Error so that it gets the same refusal message
            // as a failed query.
            if (!rs.isOpen() || rs.Eof()) throw db::Error(0, QString());
            regla = int(rs.Fields(0).toInt());
        } catch (const db::Error&) {
            return motivo(l, QStringLiteral("No se ha podido verificar si el artículo < %1 > tiene validaciones de canje.")
                                 .arg(l.articulo.trimmed()));
        }
        if (regla == -1) continue;
        QString resultado;
        try {
            db::Recordset rs = cn.Execute(
                QStringLiteral("EXEC sp_validar_canje_cumpleaños @local, @cli, @art, @cant, @regla, @nac, @fecha"),
                {{"@local", cliente.localCliente}, {"@cli", cliente.cliente}, {"@art", l.articulo.trimmed()},
                 {"@cant", numeroTecleado(l.cantidad).value_or(Decimal()).truncated()}, {"@regla", regla},
                 {"@nac", cliente.nacimiento ? db::Value(*cliente.nacimiento) : db::Value(nullptr)},
                 {"@fecha", fecha}});
            if (!rs.isOpen() || rs.Eof()) throw db::Error(0, QString());
            resultado = rs.Fields(0).text().trimmed();
        } catch (const db::Error&) {
            return motivo(l, QStringLiteral("No se ha podido realizar la validación de caje del artículo < %1 >.")
                                 .arg(l.articulo.trimmed()));
        }
        if (resultado.toUpper() != QLatin1String("0-OK.")) return motivo(l, resultado);
    }
    return {};
}

// c is taken by value and stamped as movement type 2 before either path.
QString guardarNotaSalida(db::Connection& cn, db::Connection* tarjetas, int modo, CabeceraMovimiento c,
                          std::vector<LineaSalida> lineas, const ClienteCanje* canje,
                          const std::function<QString()>& siguienteCodigo, CanjePuntos::Seam seam) {
    c.tipMov = 2;
    std::vector<LineaMovimiento> ls;
    for (const LineaSalida& l : lineas) ls.push_back(lineaMovimiento(l));
    // Only a new save (modo 0) of a redemption transaction reaches the card database; edits and
    // other types save directly.
    if (modo != 0 || !tipoSalida(c.transaccion).canje) return guardarSalida(cn, modo, c, ls, siguienteCodigo);

    // Checked before anything is written, so a missing client or closed card connection refuses
    // the save with nothing stored.
    if (!canje || !tarjetas || !tarjetas->isOpen())
        throw CanjeRechazado("No se pudo conectar a la Base de Datos de Clientes");
    // The header records the card database's active local plus the client's local and code as
    // text, name and card.
    c.idLocalCanje = localActivo(*tarjetas);
    c.localCanje = QString::number(canje->localCliente);
    c.proveedor = QString::number(canje->cliente);
    c.contacto = canje->nombre;
    c.tarjeta = canje->tarjeta;
    DatosCanje d;
    d.cliente = canje->cliente;
    d.localCliente = canje->localCliente;
    d.usuario = canje->usuario;
    d.fechaRegistro = c.fechaRegistro.date();
    // Redemption lines carry whole units, the typed quantity truncated: a typed 2.7 counts as 2.
    for (const LineaSalida& l : lineas)
        d.lineas.push_back(LineaCanje{l.articulo.trimmed(), l.descripcion,
                                      int(numeroTecleado(l.cantidad).value_or(Decimal()).truncated()), l.puntosUnidad});
    // The second callback is handed to CanjePuntos as the step that deletes the main issue by its
    // code.
    return CanjePuntos(*tarjetas, std::move(seam))
        .ejecutar(
            d,
            [&](const std::vector<LineaCanje>& lc) {
                // The redemption codes that CanjePuntos assigned are matched to the movement lines
                // by position; if the lists differ in length, only the common prefix is copied.
                for (size_t i = 0; i < ls.size() && i < lc.size(); ++i) ls[i].idCanje = lc[i].idCanje;
                return guardarSalida(cn, 0, c, ls, siguienteCodigo);
            },
            [&](const QString& codigo) { eliminarSalidaPrincipal(cn, codigo); });
}

// Inside one transaction it deletes the movement first, then the redemption register's lines, then
// its header. Any exception rolls back if a transaction is still open and is rethrown unchanged.
void eliminarSalidaPrincipal(db::Connection& cn, const QString& codigo) {
    const QString cod = codigo.trimmed();
    cn.BeginTrans();
    try {
        eliminarMovimiento(cn, 2, cod);
        cn.Execute(QString::fromUtf8(kSqlBorrarRegistroLineas), {{"@cod", cod}});
        cn.Execute(QString::fromUtf8(kSqlBorrarRegistro), {{"@cod", cod}});
        cn.CommitTrans();
    } catch (...) {
        if (cn.inTransaction()) cn.RollbackTrans();
        throw;
    }
}

// The closed-period check comes first, so a transformation issue in a closed period gets the
// period message.
QString motivoNoEliminar(db::Connection& cn, const QString& codigo, const QString& transaccion) {
    if (documentoEnPeriodoCerrado(cn, 2, codigo))
        return QStringLiteral("No puede eliminar una nota de salida de un periodo cerrado");
    if (!tipoSalida(transaccion).eliminable)
        return QStringLiteral("No puede eliminar una nota de salida generada desde una nota de ingreso por "
                              "transformacion.\nHágalo desde Notas de Ingreso, de acuerdo al Nro Doc Ref.");
    return {};
}

// A missing issue throws db::Error 50000 with the code in its message, and a non-redemption issue
// is deleted in the main database only. For a redemption the card connection must be open before
// anything is deleted; the stored lines become pairs of code and whole points, and seam is passed
// through to devolverCanje.
void eliminarNotaSalida(db::Connection& cn, db::Connection* tarjetas, const QString& codigo,
                        const std::function<void(PasoDevolucion)>& seam) {
    const QString cod = codigo.trimmed();
    db::Recordset h = cn.Execute(QString::fromUtf8(kSqlCabeceraCanje), {{"@cod", cod}});
    if (!h.isOpen() || h.Eof()) throw db::Error(50000, QStringLiteral("No existe el vale de salida %1.").arg(cod));
    if (!tipoSalida(h.Fields(0).text()).canje) return eliminarSalidaPrincipal(cn, cod);

    if (!tarjetas || !tarjetas->isOpen())
        throw CanjeRechazado("No se pudo conectar a la Base de Datos de Clientes: los puntos del canje no se "
                             "pueden devolver y el vale no se elimina.");
    const int cliente = int(h.Fields(1).toInt());
    const int local = int(h.Fields(2).toInt());
    std::vector<CanjeGuardado> lineas;
    db::Recordset l = cn.Execute(QString::fromUtf8(kSqlLineasCanje), {{"@cod", cod}});
    for (; l.isOpen() && !l.Eof(); l.MoveNext())
        lineas.push_back(CanjeGuardado{int(l.Fields(0).toInt()), int(l.Fields(1).Value().toDecimal().truncated())});
    devolverCanje(*tarjetas, cn, cliente, local, lineas, [&] { eliminarSalidaPrincipal(cn, cod); }, seam);
}

}  // namespace almacen

namespace almacen {

namespace {

// Stock and cost in the given warehouse default to 0 when the article has no row there. Price and
// currency come from the price row with the highest nNumitem, and are NULL when there is none.
constexpr const char* kSqlArticuloBase =
    "Select top 1 a.cCodArtic, a.cCodCatal, a.vDscartic, a.cUndSalida, a.bSwCnjb, a.nPtosxItem, a.bSwCtrlStck, "
    "isnull((Select nStockAl from ArticuloAlmacen where ccodartic=a.ccodartic and cCodAlmac = @alm),0) as nStockAl, "
    "isnull((Select nCostoArt from ArticuloAlmacen where ccodartic=a.ccodartic and cCodAlmac = @alm),0) as nCostoArt, "
    "(select nPrecioVtaNew from articuloprecioventa where ccodartic=a.ccodartic and nNumitem= "
    "(Select max(nNumitem) from articuloprecioventa where ccodartic=a.ccodartic)) as Precio, "
    "(select cCodMonNew from articuloprecioventa where ccodartic=a.ccodartic and nNumitem= "
    "(Select max(nNumitem) from articuloprecioventa where ccodartic=a.ccodartic)) as MonedaPrecio "
    "From articulo a ";
// Exact match. @canje = 0 drops the redeemable filter, and only articles with stock control or the
// inventory flag pass.
constexpr const char* kSqlArticuloExacto =
    "Where a.cCodCatal = @cod and (a.bSwCnjb = 1 or @canje = 0) and (a.bSwCtrlStck=1 or a.bSwInvent=1)";
// The fallback matches catalogue codes ending with the typed code, taking the first in code order:
// typed 45 matches 00045 or A145.
constexpr const char* kSqlArticuloFinal =
    "Where a.cCodCatal LIKE '%' + @cod and (a.bSwCnjb = 1 or @canje = 0) and (a.bSwCtrlStck=1 or a.bSwInvent=1) "
    "ORDER BY a.cCodCatal";
// Counts suffix matches without the flags, to tell an unknown code from one the filters refused.
constexpr const char* kSqlArticuloExiste = "Select count(*) From articulo a Where a.cCodCatal LIKE '%' + @cod";
// @local = 0 matches every local; one card can return one row per local, in local order.
constexpr const char* kSqlClientesTarjeta =
    "SELECT c.cTarjActi, c.nTarjNumb, a.cClieCode, sClieApel + ' ' + sClieName AS sName, dNacmDate, nPuntCant, "
    "c.IdLocal FROM Cliente a, Tarjeta c WHERE a.cClieCode = c.cClieCode and a.IdLocal = c.IdLocal "
    "and c.nTarjNumb = @tarjeta and (c.IdLocal = @local or @local = 0) ORDER BY c.IdLocal";

}  // namespace

// Tries the exact code, then the suffix match, and only when both are empty counts matches to
// choose the refusal. A found article with stock control and stock of 0 or less is refused. Cost
// is kept to 4 places, quantity starts at 0.00, and a missing currency is taken as N.
ArticuloBuscado buscarArticulo(db::Connection& cn, const QString& codigo, const QString& almacen, bool canje) {
    const db::NamedValues p = {{"@cod", codigo.trimmed()}, {"@alm", almacen}, {"@canje", canje ? 1 : 0}};
    db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlArticuloBase) + QString::fromLatin1(kSqlArticuloExacto), p);
    if (!rs.isOpen() || rs.Eof()) rs = cn.Execute(QString::fromLatin1(kSqlArticuloBase) + QString::fromLatin1(kSqlArticuloFinal), p);
    if (!rs.isOpen() || rs.Eof()) {
        db::Recordset e = cn.Execute(QString::fromLatin1(kSqlArticuloExiste), p);
        const bool existe = e.isOpen() && !e.Eof() && e.Fields(0).toInt() > 0;
        return {std::nullopt, existe ? QStringLiteral("Codigo no valido: Articulo no inventariable o sin control de stock")
                                     : QStringLiteral("Codigo no existe")};
    }
    LineaSalida l;
    l.articulo = rs["cCodArtic"].text().trimmed();
    l.codigo = rs["cCodCatal"].text().trimmed();
    l.descripcion = rs["vDscartic"].text().trimmed();
    l.unidad = rs["cUndSalida"].text().trimmed();
    l.canjeable = rs["bSwCnjb"].toBool();
    l.puntosUnidad = int(rs["nPtosxItem"].Value().toDecimal().truncated());
    l.controlStock = rs["bSwCtrlStck"].toBool();
    l.stock = rs["nStockAl"].Value().toDecimal();
    const Decimal costo = rs["nCostoArt"].Value().toDecimal();
    const Decimal venta = rs["Precio"].isNull() ? Decimal() : rs["Precio"].Value().toDecimal();
    l.monedaPrecio = rs["MonedaPrecio"].text().trimmed();
    if (l.monedaPrecio.isEmpty()) l.monedaPrecio = QStringLiteral("N");
    if (l.controlStock && l.stock.sign() <= 0) return {std::nullopt, QStringLiteral("El articulo no cuenta con Stock")};
    l.costo = costo.rescaled(4);
    // The latest sale price is used when positive; otherwise a redemption uses the cost, and any
    // other lookup gets no price. With no price row and a cost of 3.50, a redemption shows 3.50,
    // while otherwise the price text stays empty.
    l.precioOriginal = venta.sign() > 0 ? venta : (canje ? costo : Decimal());
    l.precio = l.precioOriginal.sign() > 0 ? QString::fromStdString(l.precioOriginal.rescaled(2).toString()) : QString();
    l.cantidad = QStringLiteral("0.00");
    return {l, {}};
}

// A card is active unless cTarjActi is exactly 0 after trimming; the birth date stays unset when
// NULL.
std::vector<ClienteTarjeta> buscarClientes(db::Connection& tarjetas, const QString& tarjeta, int local) {
    std::vector<ClienteTarjeta> out;
    db::Recordset rs = tarjetas.Execute(QString::fromLatin1(kSqlClientesTarjeta), {{"@tarjeta", tarjeta}, {"@local", local}});
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        ClienteTarjeta c;
        c.activo = rs.Fields(0).text().trimmed() != QLatin1String("0");
        c.tarjeta = rs.Fields(1).text().trimmed();
        c.cliente = int(rs.Fields(2).toInt());
        c.nombre = rs.Fields(3).text().trimmed();
        if (!rs.Fields(4).isNull()) c.nacimiento = rs.Fields(4).Value().toDateTime().date();
        c.puntos = int(rs.Fields(5).toInt());
        c.local = int(rs.Fields(6).toInt());
        out.push_back(c);
    }
    return out;
}

}  // namespace almacen
