/*
 * Turns receipt and issue documents into ordered stored-procedure calls and runs them on one
 * connection. guardarIngreso and guardarSalida pass a call builder to guardarEnTransaccion. It
 * opens the transaction, draws a code for a new document, runs the header call (redrawing when the
 * code was taken), runs the remaining calls and the follow-up work, then commits or rolls back.
 * For receipts the follow-up settles the transfer issue, the purchase order or the generated
 * transformation issue. eliminarMovimiento reverses and deletes a document and its dependents in
 * one transaction, then recosts assembled articles.
 */
#include "MovimientoRegistro.h"

#include "core/numeracion.h"
#include "db/error.h"
#include "db/recordset.h"

#include <set>

namespace almacen {

namespace {

using compras::pEntero;
using compras::pNulo;
using compras::pTexto;
using compras::pVarchar;

// A business refusal, as the server's procedures number them.
constexpr int kRechazo = 50000;

// A count above zero means at least one card row of this document is closed.
constexpr const char* kSqlCerradoDocumento =
    "SELECT count(*) FROM Kardex WHERE cFlagCerrado = 1 AND nTipMov = @tip AND cCodMovAl = @cod";
// Yields null when no row is closed; fechaCierre turns that into no value.
constexpr const char* kSqlFechaCierre =
    "SELECT max(dtFechaMov) AS max FROM Kardex WHERE cFlagCerrado = 1 AND iFlagInventario = 2";
constexpr const char* kSqlCodigoTomado = "SELECT count(*) FROM MovAlmacen WHERE nTipMov = @tip AND cCodMovAl = @cod";
// Matches a "09" issue that no receipt has referenced yet and whose destination warehouse
// (cCodAlmac2) is @alm.
constexpr const char* kSqlTransferenciaPendiente =
    "SELECT count(*) FROM MovAlmacen WHERE nTipMov = 2 AND cCodMovAl = @cod AND cIdTipTra = '09' "
    "AND nTipMovRef IS NULL AND cCodMovAlRef IS NULL AND cCodAlmac2 = @alm";
// Links the issue to receipt @ing, so kSqlTransferenciaPendiente no longer matches it.
constexpr const char* kSqlTransferenciaRecibida =
    "UPDATE MovAlmacen SET nTipMovRef = 1, cCodMovAlRef = @ing WHERE nTipMov = 2 AND cCodMovAl = @cod";
constexpr const char* kSqlEstadoOrden = "SELECT cCodEstad FROM OrdenCompra WHERE cCodOComp = @oc";
constexpr const char* kSqlOrdenAtendida = "UPDATE OrdenCompra SET cCodEstad = '07' WHERE cCodOComp = @oc";
constexpr const char* kSqlLineasMovimiento =
    "SELECT nNmtItmMv, cCodidart FROM MovAlmacenD WHERE nTipMov = @tip AND cCodMovAl = @cod ORDER BY nNmtItmMv";
constexpr const char* kSqlRevertirLinea = "EXEC usp_Log_MovAlmacenDetMant 1, @cod, @tip, @lin, @art";
constexpr const char* kSqlBorrarLineas = "DELETE FROM MovAlmacenD WHERE nTipMov = @tip AND cCodMovAl = @cod";
constexpr const char* kSqlBorrarCabecera = "DELETE FROM MovAlmacen WHERE nTipMov = @tip AND cCodMovAl = @cod";
constexpr const char* kSqlCostoEnsamblado = "EXEC usp_ActualizaCostoComponenteEnsamblado @art";
// One row per component of each received line. The unit is the composition's unit, or the
// component's cUndSalida when that is blank. The quantity is the per-unit requirement times the
// received stock units: 2 per unit with 5 received gives 10. The cost is the component's nCostoArt
// in @alm, or 0 when it has no row there.
constexpr const char* kSqlComponentes =
    "SELECT ae.cCodArtEn, isnull(nullif(rtrim(ae.cUndMedEn), ''), a.cUndSalida), ae.nQtdReque * d.nQtdEquiv AS cantidad, "
    "isnull((SELECT nCostoArt FROM ArticuloAlmacen WHERE cCodArtic = ae.cCodArtEn AND cCodAlmac = @alm), 0) AS costo "
    "FROM ArticuloEnsamblado ae INNER JOIN MovAlmacenD d ON ae.cCodArtic = d.cCodidart "
    "INNER JOIN Articulo a ON a.cCodArtic = ae.cCodArtEn "
    "WHERE d.nTipMov = 1 AND d.cCodMovAl = @cod ORDER BY d.nNmtItmMv, ae.cCodArtEn";
constexpr const char* kSqlLiberarTransferencia =
    "UPDATE MovAlmacen SET nTipMovRef = NULL, cCodMovAlRef = NULL WHERE nTipMov = 2 AND nTipMovRef = 1 "
    "AND cCodMovAlRef = @cod";
constexpr const char* kSqlOrdenDelIngreso =
    "SELECT cCodOComp FROM MovAlmacen WHERE nTipMov = 1 AND cCodMovAl = @cod AND cIdTipTra = '01'";
// Only a "07" order with no receipt left pointing at it goes back to "04"; eliminarMovimiento runs
// this after the receipt's header is deleted, so that receipt does not count.
constexpr const char* kSqlOrdenPendiente =
    "UPDATE OrdenCompra SET cCodEstad = '04' WHERE cCodOComp = @oc AND cCodEstad = '07' "
    "AND NOT EXISTS (SELECT 1 FROM MovAlmacen WHERE nTipMov = 1 AND cCodOComp = @oc)";
// Issues of transaction "07" whose reference is the receipt code; ordered so the first row is the
// lowest code.
constexpr const char* kSqlSalidaGenerada =
    "SELECT cCodMovAl FROM MovAlmacen WHERE nTipMov = 2 AND cIdTipTra = '07' AND cDocRefer = @cod ORDER BY cCodMovAl";

// Sent as a double with the given precision, used for 2 and 4 decimals.
db::Parameter pNumero(const char* nombre, const Decimal& v, int precision) {
    db::Parameter p(QString::fromLatin1(nombre), db::adDouble, db::adParamInput, 18, db::Value(v));
    p.SetPrecision(precision);
    return p;
}
// The same amount as varchar text in textoImporte's form, used by the transformation calls.
db::Parameter pTextoNumero(const char* nombre, const Decimal& v) {
    return db::Parameter(QString::fromLatin1(nombre), db::adVarChar, db::adParamInput, 20, db::Value(textoImporte(v)));
}
// An invalid date-time goes as an empty value instead of a date.
db::Parameter pMomento(const char* nombre, const QDateTime& t) {
    return db::Parameter(QString::fromLatin1(nombre), db::adDate, db::adParamInput, 8,
                         t.isValid() ? db::Value(t) : db::Value());
}
// A valid date goes as its start of day.
db::Parameter pFechaOpcional(const char* nombre, const QDate& d) {
    return db::Parameter(QString::fromLatin1(nombre), db::adDate, db::adParamInput, 8,
                         d.isValid() ? db::Value(d.startOfDay()) : db::Value());
}
db::Parameter pBooleano(const char* nombre, bool v) {
    return db::Parameter(QString::fromLatin1(nombre), db::adBoolean, db::adParamInput, 20, db::Value(v));
}

// Returns the first column of the first row, or 0 when the recordset is closed or empty.
qint64 contar(db::Connection& cn, const char* sql, const db::NamedValues& p) {
    db::Recordset rs = cn.Execute(QString::fromLatin1(sql), p);
    return rs.isOpen() && !rs.Eof() ? rs.Fields(0).toInt() : 0;
}

// Raises the refusal under the server's business number, so it reaches callers the same way as a
// refusal from a procedure; inside a save it also triggers the rollback.
[[noreturn]] void rechazar(const QString& mensaje) { throw db::Error(kRechazo, mensaje); }

// The number after a code of the year's series: "0260000015" -> "0260000016".
QString codigoPosterior(const QString& codigo) {
    // Only a 10-character code whose last seven characters parse as a number yields a successor;
    // anything else yields an empty text. "0269999999" yields the 11-character "02610000000",
    // which the length comparison in guardarEnTransaccion then never applies.
    const QString c = codigo.trimmed();
    bool ok = false;
    const qint64 n = c.right(7).toLongLong(&ok);
    return ok && c.size() == 10 ? c.left(3) + QString::number(n + 1).rightJustified(7, QLatin1Char('0')) : QString();
}

// Runs the document's calls in one transaction; a new document's code is
// drawn inside it and drawn again when another station saved it first. On a
// server several stations save at once and hold the codes after the last one
// saved: a new draw never goes back to or below a taken code, and gives up
// after 40 (a station that keeps losing the race waits at most that many saves).
constexpr int kIntentosCodigo = 40;
// The builder reads c, and the drawn code is written into c, so every rebuilt call list carries
// the current code. The header must be the first call, because only that one is retried. When the
// lost code was "0260000015" and the new draw returns "0260000012", the code becomes "0260000016".
// Any other failure, an existing document, or the 40th attempt rethrows at once.
QString guardarEnTransaccion(db::Connection& cn, int modo, CabeceraMovimiento& c,
                             const std::function<std::vector<Llamada>()>& armar,
                             const std::function<void()>& despues, const std::function<QString()>& siguienteCodigo,
                             const Ejecutor& ejecutar) {
    cn.BeginTrans();
    try {
        // A new document's code is drawn before the calls are built, since each call embeds it.
        if (modo == 0) c.codigo = siguienteCodigo();
        std::vector<Llamada> llamadas = armar();
        for (int intento = 1;; ++intento) {
            try {
                ejecutar(cn, llamadas.front());
                break;
            } catch (const db::Error&) {
                const bool tomado = modo == 0 && intento < kIntentosCodigo &&
                                    contar(cn, kSqlCodigoTomado, {{"@tip", c.tipMov}, {"@cod", c.codigo}}) > 0;
                if (!tomado) throw;
                const QString posterior = codigoPosterior(c.codigo);
                c.codigo = siguienteCodigo();
                if (!posterior.isEmpty() && c.codigo.trimmed().size() == posterior.size() &&
                    c.codigo.trimmed() < posterior)
                    c.codigo = posterior;
                // The old calls still hold the lost code, so they are rebuilt.
                llamadas = armar();
            }
        }
        for (size_t i = 1; i < llamadas.size(); ++i) ejecutar(cn, llamadas[i]);
        // Follow-up work runs after every call and before commit, so a refusal there undoes the
        // whole save.
        if (despues) despues();
        cn.CommitTrans();
        return c.codigo;
    } catch (...) {
        // Rolls back only while a transaction is still open, then rethrows the original exception
        // unchanged.
        if (cn.inTransaction()) cn.RollbackTrans();
        throw;
    }
}

// Takes back and deletes one document; returns the articles of its lines.
std::set<QString> eliminarUno(db::Connection& cn, int tipMov, const QString& codigo) {
    const db::NamedValues pk{{"@tip", tipMov}, {"@cod", codigo}};
    std::vector<std::pair<qint64, QString>> lineas;
    // All lines are read before any reversal runs; each reversal calls the line procedure with
    // action 1 for its line and article.
    db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlLineasMovimiento), pk);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        lineas.emplace_back(rs.Fields(0).toInt(), rs.Fields(1).text().trimmed());
    // A set, so an article on several lines is listed once for recosting.
    std::set<QString> articulos;
    for (const auto& [linea, articulo] : lineas) {
        cn.Execute(QString::fromLatin1(kSqlRevertirLinea),
                   {{"@cod", codigo}, {"@tip", tipMov}, {"@lin", linea}, {"@art", articulo}});
        articulos.insert(articulo);
    }
    // Lines are deleted before the header.
    cn.Execute(QString::fromLatin1(kSqlBorrarLineas), pk);
    cn.Execute(QString::fromLatin1(kSqlBorrarCabecera), pk);
    return articulos;
}

}  // namespace

// "23.600" loses its zeros and gets a blank: " 23.6"; "5.000" becomes " 5". Zeros are stripped
// only after a point, so "100" stays " 100". "-0.00" becomes "-0", which is turned into "0" and
// then " 0".
QString textoImporte(const Decimal& v) {
    QString t = QString::fromStdString(v.toString());
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t.startsWith(QLatin1Char('-')) ? t : QLatin1Char(' ') + t;
}

// "0260000015" gives "026-0000015"; a shorter code repeats characters between the two parts.
QString codigoVisible(const QString& codigo) {
    const QString c = codigo.trimmed();
    return c.left(3) + QLatin1Char('-') + c.right(7);
}

// Values are bound by position, so inserting or removing a push_back shifts every later parameter
// of that variant. modo 0 sends action 0 and any other modo sends 1. A modified transformation
// sends an empty code.
Llamada llamadaCabecera(Variante v, int modo, const CabeceraMovimiento& c) {
    const bool ing = v == Variante::Ingreso;
    const bool sal = v == Variante::Salida;
    const bool tra = v == Variante::Transformacion;
    Llamada ll{QStringLiteral("usp_Log_MovAlmacenMant"), {}};
    auto& p = ll.parametros;
    p.push_back(pEntero("@iAccion", db::adInteger, modo == 0 ? 0 : 1));
    p.push_back(pTexto("@cCodMovAl", db::adChar, 10, tra && modo != 0 ? QString() : c.codigo));
    p.push_back(pEntero("@nTipMov", db::adTinyInt, ing ? 1 : 2));
    p.push_back(pMomento("@dtFecharg", c.fechaRegistro));
    p.push_back(pMomento("@dtFechMov", c.fechaMovimiento));
    p.push_back(pTexto("@cIdoficin", db::adChar, 6, ing ? c.oficina : QString()));
    p.push_back(pTexto("@cCodcosto", db::adChar, 6, tra ? QString() : c.centroCosto));
    p.push_back(pTexto("@cCodUsrRg", db::adChar, 6, QString()));
    p.push_back(pTexto("@cCodAlmac", db::adChar, 2, c.almacen));
    // texts travel as parameters: a quote needs no doubling
    p.push_back(pVarchar("@vObseAdic", 150, tra ? QString() : c.comentario));
    p.push_back(pTexto("@nImpTotal", db::adVarChar, 20, textoImporte(c.total)));
    p.push_back(pTexto("@cIdTipTra", db::adChar, 2, tra ? QStringLiteral("07") : c.transaccion));
    p.push_back(pTexto("@cIdTipDoc", db::adChar, 2, tra ? QString() : c.tipoDocumento));
    p.push_back(pTexto("@cCodOComp", db::adChar, 10, tra ? QString() : c.ordenCompra));
    p.push_back(pTexto("@cIdTipItm", db::adChar, 2, c.tipoItem));
    p.push_back(pTexto("@cUsrRespo", db::adChar, 6, c.responsable));
    p.push_back(pTexto("@cTranspor", db::adChar, 6, QString()));
    // The reference series is 4 characters for receipts and 3 otherwise.
    p.push_back(pTexto("@cSerieDocRef", db::adChar, ing ? 4 : 3, tra ? QString() : c.serieDocRef));
    p.push_back(pTexto("@cDocRefer", db::adChar, 18, c.docRef));
    p.push_back(pTexto("@cCodProve", ing ? db::adVarChar : db::adChar, 15, tra ? QString() : c.proveedor));
    p.push_back(ing ? pTexto("@vContProv", db::adChar, 18, c.contacto)
                    : pVarchar("@vContProv", 50, tra ? QString() : c.contacto.trimmed()));
    p.push_back(pTexto("@cCodMoned", db::adChar, 2, c.moneda));
    p.push_back(pTexto("@cAnioproy", db::adChar, 4, c.anioProyecto));
    p.push_back(pTexto("@cCodProyt", db::adChar, 6, tra ? QString() : c.proyecto));
    // Issues send the redemption local only for "05" and an empty text otherwise; receipts and
    // transformations send a typed null.
    p.push_back(sal ? pTexto("@cUsrRecog", db::adChar, 6, c.transaccion == QLatin1String("05") ? c.localCanje : QString())
                    : pNulo("@cUsrRecog", db::adChar, 6));
    p.push_back(pTexto("@cUsrsolic", db::adChar, 6, QString()));
    p.push_back(pTexto("@vRuc_Tarj", db::adVarChar, 11, sal ? c.tarjeta : QString()));
    p.push_back(pEntero("@bSwAnulado", db::adInteger, 0));
    // The transformation sends the exchange rate as text; receipts and issues send a double with 2
    // decimals.
    p.push_back(tra ? pTextoNumero("@nTipoCambio", c.tipoCambio) : pNumero("@nTipoCambio", c.tipoCambio, 2));
    if (tra) {
        p.push_back(pTexto("@nPuntosCanje", db::adVarChar, 20, QStringLiteral("0")));
        return ll;
    }
    if (ing) {
        p.push_back(pEntero("@nPuntosCanje", db::adInteger, 0));
        // A receipt that includes IGV sends -1, otherwise 0.
        p.push_back(pEntero("@bSwIncIGV", db::adInteger, c.incluyeIgv ? -1 : 0));
        p.push_back(pEntero("@i_id_local_canje", db::adInteger, 1));
        p.push_back(pNulo("@cCodAlmac2", db::adChar, 2));
        p.push_back(pFechaOpcional("@dtFechDocRef", c.fechaDocRef));
        p.push_back(pTexto("@cCodGasto", db::adChar, 2, c.gasto));
        p.push_back(pEntero("@bSwIncPercepcion", db::adInteger, c.incluyePercepcion ? 1 : 0));
        // The perception amount goes as zero unless perception is included.
        p.push_back(pNumero("@nMontoPercepcion", c.incluyePercepcion ? c.montoPercepcion : Decimal(), 2));
        return ll;
    }
    const bool canje = c.transaccion == QLatin1String("05");
    p.push_back(pBooleano("@bSwIncIGV", false));
    p.push_back(pTexto("@cUsrsolic", db::adChar, 6, QString()));
    // Redemption issues ("05") send their own local; every other issue sends 1.
    p.push_back(pEntero("@i_id_local_canje", db::adInteger, canje ? c.idLocalCanje : 1));
    // The destination warehouse is sent only for transfer issues ("09").
    p.push_back(c.transaccion == QLatin1String("09") ? pTexto("@cCodAlmac2", db::adChar, 2, c.almacenDestino)
                                                     : pNulo("@cCodAlmac2", db::adChar, 2));
    p.push_back(pNulo("@dtFechDocRef", db::adDate, 8));
    p.push_back(pNulo("@cCodGasto", db::adChar, 2));
    p.push_back(pBooleano("@bSwIncPercepcion", false));
    p.push_back(pNumero("@nMontoPercepcion", Decimal(), 2));
    p.push_back(pEntero("@FlagDirecto", db::adInteger, 1));
    return ll;
}

// Receipts send cost and price with 4 decimals and issues with 2; a transformation sends every
// number as text. Only a modified receipt uses action 1. The transformation line sends cost 0, its
// price as the component's cost, and its quantity and unit as their own equivalents. A receipt
// line stops after 15 values.
Llamada llamadaLinea(Variante v, int modo, const CabeceraMovimiento& c, const LineaMovimiento& l) {
    const bool ing = v == Variante::Ingreso;
    const bool tra = v == Variante::Transformacion;
    Llamada ll{QStringLiteral("usp_Log_MovAlmacenDetMant"), {}};
    auto& p = ll.parametros;
    const int escala = ing ? 4 : 2;
    auto numero = [&](const char* n, const Decimal& x, int precision) {
        return tra ? pTextoNumero(n, x) : pNumero(n, x, precision);
    };
    p.push_back(pEntero("@iAccion", db::adInteger, ing && modo != 0 ? 1 : 0));
    p.push_back(pTexto("@cCodMovAl", db::adChar, 10, c.codigo));
    p.push_back(pEntero("@nTipMov", db::adTinyInt, ing ? 1 : 2));
    p.push_back(pEntero("@nNmtItmMv", db::adInteger, l.item));
    p.push_back(pTexto("@cCodidart", db::adChar, 7, l.articulo));
    p.push_back(pTexto("@cUndmedid", db::adChar, 3, l.unidad));
    p.push_back(numero("@nCostoArt", tra ? Decimal() : l.costo, escala));
    p.push_back(numero("@nPrecioCom", l.precio, escala));
    p.push_back(numero("@nQtdMovim", l.cantidad, 2));
    p.push_back(pTexto("@cCodOComp", db::adChar, 10, tra ? QStringLiteral("0") : l.ordenCompra));
    p.push_back(pEntero("@nNmtItmOC", db::adInteger, tra ? 0 : l.itemOrden));
    p.push_back(numero("@nQtdPedida", Decimal(), 2));
    p.push_back(numero("@nQtdEquiv", tra ? l.cantidad : l.cantidadEquiv, 2));
    p.push_back(pTexto("@cUndEquiv", db::adChar, 3, tra ? l.unidad : l.unidadEquiv));
    p.push_back(pVarchar("@vDsclarga", 500, tra ? QString() : l.descripcionLarga));
    if (ing) return ll;
    p.push_back(tra ? pTexto("@nPuntosCanje", db::adVarChar, 20, QStringLiteral("0"))
                    : pEntero("@nPuntosCanje", db::adInteger, l.puntosCanje));
    p.push_back(pEntero("@iIdCanje", db::adInteger, tra ? 0 : l.idCanje));
    if (!tra && c.transaccion == QLatin1String("05")) p.push_back(pEntero("@i_id_local_canje", db::adInteger, c.idLocalCanje));
    return ll;
}

Llamada llamadaRemocion(int tipMov, const QString& codigo) {
    Llamada ll{QStringLiteral("usp_Log_MovAlmacenDetMant"), {}};
    auto& p = ll.parametros;
    const int escala = tipMov == 1 ? 4 : 2;
    p.push_back(pEntero("@iAccion", db::adInteger, 2));
    p.push_back(pTexto("@cCodMovAl", db::adChar, 10, codigo));
    p.push_back(pEntero("@nTipMov", db::adTinyInt, tipMov));
    p.push_back(pEntero("@nNmtItmMv", db::adInteger, 0));
    p.push_back(pTexto("@cCodidart", db::adChar, 7, QString()));
    p.push_back(pTexto("@cUndmedid", db::adChar, 3, QString()));
    p.push_back(pNumero("@nCostoArt", Decimal(), escala));
    p.push_back(pNumero("@nPrecioCom", Decimal(), escala));
    p.push_back(pNumero("@nQtdMovim", Decimal(), 2));
    p.push_back(pTexto("@cCodOComp", db::adChar, 10, QString()));
    p.push_back(pEntero("@nNmtItmOC", db::adInteger, 0));
    p.push_back(pNumero("@nQtdPedida", Decimal(), 2));
    p.push_back(pNumero("@nQtdEquiv", Decimal(), 2));
    p.push_back(pTexto("@cUndEquiv", db::adChar, 3, QString()));
    p.push_back(pVarchar("@vDsclarga", 500, QString()));
    return ll;
}

// Always sent as a receipt line; @Stock carries the line's quantity in its own unit.
Llamada llamadaCostoPromedio(int modo, const CabeceraMovimiento& c, const LineaMovimiento& l) {
    Llamada ll{QStringLiteral("usp_Mant_Articulo_Costo_Promedio"), {}};
    auto& p = ll.parametros;
    p.push_back(pEntero("@iAccion", db::adInteger, modo == 0 ? 0 : 1));
    p.push_back(pEntero("@nNmtItmMv", db::adInteger, l.item));
    p.push_back(pTexto("@cCodMovAl", db::adChar, 10, c.codigo));
    p.push_back(pEntero("@nTipMov", db::adTinyInt, 1));
    p.push_back(pTexto("@cCodArtic", db::adChar, 7, l.articulo));
    p.push_back(pTexto("@cCodAlmac", db::adChar, 2, c.almacen));
    p.push_back(pMomento("@dtFechareg", c.fechaRegistro));
    p.push_back(pMomento("@dtFechamov", c.fechaMovimiento));
    p.push_back(pNumero("@nCostoArt", l.costo, 4));
    p.push_back(pNumero("@Stock", l.cantidad, 2));
    return ll;
}

// The header is placed first because guardarEnTransaccion retries only the first call; the removal
// precedes the lines so a modified receipt's stored lines are cleared before they are sent again.
std::vector<Llamada> llamadasIngreso(int modo, const CabeceraMovimiento& c, const std::vector<LineaMovimiento>& ls) {
    std::vector<Llamada> out;
    out.reserve(2 + 2 * ls.size());
    out.push_back(llamadaCabecera(Variante::Ingreso, modo, c));
    out.push_back(llamadaRemocion(1, c.codigo));
    for (const LineaMovimiento& l : ls) out.push_back(llamadaLinea(Variante::Ingreso, modo, c, l));
    for (const LineaMovimiento& l : ls) out.push_back(llamadaCostoPromedio(modo, c, l));
    return out;
}

// A modified issue returns only its header call.
std::vector<Llamada> llamadasSalida(int modo, const CabeceraMovimiento& c, const std::vector<LineaMovimiento>& ls) {
    std::vector<Llamada> out;
    out.push_back(llamadaCabecera(Variante::Salida, modo, c));
    if (modo != 0) return out;
    out.push_back(llamadaRemocion(2, c.codigo));
    for (const LineaMovimiento& l : ls) out.push_back(llamadaLinea(Variante::Salida, modo, c, l));
    return out;
}

bool documentoEnPeriodoCerrado(db::Connection& cn, int tipMov, const QString& codigo) {
    return contar(cn, kSqlCerradoDocumento, {{"@tip", tipMov}, {"@cod", codigo.trimmed()}}) > 0;
}

// No row, a closed recordset or a null maximum all mean that no period is closed.
std::optional<QDateTime> fechaCierre(db::Connection& cn) {
    db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlFechaCierre));
    if (!rs.isOpen() || rs.Eof() || rs.Fields(0).isNull()) return std::nullopt;
    return rs.Fields(0).Value().toDateTime();
}

// With no closing date, no date is closed; otherwise the closing date itself also counts as
// closed.
bool fechaEnPeriodoCerrado(db::Connection& cn, const QDateTime& fechaMovimiento) {
    const std::optional<QDateTime> cierre = fechaCierre(cn);
    return cierre && fechaMovimiento <= *cierre;
}

// c is a copy that guardarEnTransaccion updates with the drawn code, and both lambdas capture it
// by reference, so the links are written with the final code.
QString guardarIngreso(db::Connection& cn, int modo, CabeceraMovimiento c, const std::vector<LineaMovimiento>& ls,
                       const EnlacesIngreso& enlaces, const std::function<QString()>& siguienteCodigo,
                       const Ejecutor& ejecutar) {
    c.tipMov = 1;
    const QString transferencia = enlaces.salidaTransferencia.trimmed();
    const QString orden = c.ordenCompra.trimmed();
    auto despues = [&] {
        // A taken-in transfer is checked and marked inside the transaction; when another receipt
        // took it first, the refusal rolls back this receipt too.
        if (c.transaccion == QLatin1String("02") && !transferencia.isEmpty()) {
            if (contar(cn, kSqlTransferenciaPendiente, {{"@cod", transferencia}, {"@alm", c.almacen.trimmed()}}) == 0)
                rechazar(QStringLiteral("La transferencia %1 ya fue recibida o no está dirigida al almacén %2.")
                             .arg(codigoVisible(transferencia), c.almacen.trimmed()));
            cn.Execute(QString::fromLatin1(kSqlTransferenciaRecibida), {{"@ing", c.codigo}, {"@cod", transferencia}});
        }
        if (c.transaccion == QLatin1String("01") && !orden.isEmpty()) {
            db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlEstadoOrden), {{"@oc", orden}});
            const QString estado = rs.isOpen() && !rs.Eof() ? rs.Fields(0).text().trimmed() : QString();
            // A missing order reads as an empty state and counts as not pending.
            const bool pendiente = estado == QLatin1String("04") || estado == QLatin1String("06");
            // Only a new receipt requires a pending order; a modified one sets "07" again without
            // the check.
            if (modo == 0 && !pendiente)
                rechazar(QStringLiteral("La orden de compra %1 ya no está pendiente de atención (otra estación la atendió).")
                             .arg(codigoVisible(orden)));
            cn.Execute(QString::fromLatin1(kSqlOrdenAtendida), {{"@oc", orden}});
        }
        // Without a supplied drawer, the issue code comes from series kind 4.
        if (c.transaccion == QLatin1String("03"))
            generarSalidaTransformacion(cn, modo, c,
                                        enlaces.siguienteSalida ? enlaces.siguienteSalida
                                                                : std::function<QString()>([] { return SiguienteCodigo(4); }),
                                        ejecutar);
    };
    return guardarEnTransaccion(
        cn, modo, c, [&] { return llamadasIngreso(modo, c, ls); }, despues, siguienteCodigo, ejecutar);
}

void generarSalidaTransformacion(db::Connection& cn, int modo, const CabeceraMovimiento& ingreso,
                                 const std::function<QString()>& siguienteSalida, const Ejecutor& ejecutar) {
    // The issue copies the receipt header and takes the receipt code as its reference, which is
    // how kSqlSalidaGenerada finds it later.
    CabeceraMovimiento s = ingreso;
    s.tipMov = 2;
    s.docRef = ingreso.codigo.trimmed();
    QString existente;
    // A new receipt never looks for an existing issue.
    if (modo != 0) {
        db::Recordset g = cn.Execute(QString::fromLatin1(kSqlSalidaGenerada), {{"@cod", s.docRef}});
        if (g.isOpen() && !g.Eof()) existente = g.Fields(0).text().trimmed();
    }
    std::vector<LineaMovimiento> ls;
    db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlComponentes),
                                  {{"@cod", s.docRef}, {"@alm", ingreso.almacen.trimmed()}});
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        LineaMovimiento l;
        // Items are numbered from 1 in component order.
        l.item = int(ls.size()) + 1;
        l.articulo = rs.Fields(0).text().trimmed();
        l.unidad = rs.Fields(1).text().trimmed();
        l.unidadEquiv = l.unidad;
        l.cantidad = rs.Fields(2).Value().toDecimal();
        l.cantidadEquiv = l.cantidad;
        l.precio = rs.Fields(3).Value().toDecimal();
        ls.push_back(l);
    }
    if (!existente.isEmpty()) {
        // a modified receipt: its issue takes the components of the lines as they are now
        if (ls.empty()) {
            // The discarded articles are not recosted here.
            eliminarUno(cn, 2, existente);
            return;
        }
        s.codigo = existente;
        // A modified receipt's issue is sent with the receipt's modo, so action 1 and an empty
        // code, then its stored lines are cleared.
        ejecutar(cn, llamadaCabecera(Variante::Transformacion, modo, s));
        ejecutar(cn, llamadaRemocion(2, existente));
    } else {
        if (ls.empty()) return;
        s.codigo = siguienteSalida();
        // Also reached by a modified receipt that had no issue, so the header goes as new.
        ejecutar(cn, llamadaCabecera(Variante::Transformacion, 0, s));
    }
    // Component lines always go with modo 0, so as action 0.
    for (const LineaMovimiento& l : ls) ejecutar(cn, llamadaLinea(Variante::Transformacion, 0, s, l));
}

QString guardarSalida(db::Connection& cn, int modo, CabeceraMovimiento c, const std::vector<LineaMovimiento>& ls,
                      const std::function<QString()>& siguienteCodigo, const Ejecutor& ejecutar) {
    // Issues have no follow-up work.
    c.tipMov = 2;
    return guardarEnTransaccion(
        cn, modo, c, [&] { return llamadasSalida(modo, c, ls); }, {}, siguienteCodigo, ejecutar);
}

void eliminarMovimiento(db::Connection& cn, int tipMov, const QString& codigo) {
    const QString cod = codigo.trimmed();
    cn.BeginTrans();
    try {
        QString orden;
        if (tipMov == 1) {
            // The order code is read before the header is deleted, since the deletion removes the
            // row that holds it.
            db::Recordset o = cn.Execute(QString::fromLatin1(kSqlOrdenDelIngreso), {{"@cod", cod}});
            if (o.isOpen() && !o.Eof()) orden = o.Fields(0).text().trimmed();
        }
        std::set<QString> articulos = eliminarUno(cn, tipMov, cod);
        if (tipMov == 1) {
            std::vector<QString> generadas;
            db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlSalidaGenerada), {{"@cod", cod}});
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) generadas.push_back(rs.Fields(0).text().trimmed());
            // Issues generated from the receipt are found by their reference, which the receipt's
            // deletion leaves in place; their articles join the recosting set.
            for (const QString& s : generadas) articulos.merge(eliminarUno(cn, 2, s));
            // a transfer this receipt took in is pending again
            cn.Execute(QString::fromLatin1(kSqlLiberarTransferencia), {{"@cod", cod}});
            // an order no other receipt attends is approved and pending again
            if (!orden.isEmpty()) cn.Execute(QString::fromLatin1(kSqlOrdenPendiente), {{"@oc", orden}});
        }
        // Each distinct non-empty article of every deleted document is recosted once, after all
        // deletions.
        for (const QString& a : articulos)
            if (!a.isEmpty()) cn.Execute(QString::fromLatin1(kSqlCostoEnsamblado), {{"@art", a}});
        cn.CommitTrans();
    } catch (...) {
        if (cn.inTransaction()) cn.RollbackTrans();
        throw;
    }
}

}  // namespace almacen
