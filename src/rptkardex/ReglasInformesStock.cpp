#include "ReglasInformesStock.h"

#include "core/sqltext.h"

namespace rptkardex {

namespace {
QString t(const char* s) { return QString::fromUtf8(s); }
QString q(const QString& s) { return QLatin1Char('\'') + ComillaSQL(s) + QLatin1Char('\''); }
QString o(const QString& codigo) { return codigo.trimmed().isEmpty() ? QStringLiteral("*") : codigo.trimmed(); }
QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString todo(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("Todo") : s.trimmed(); }
// Joins the arguments of a procedure call as the dialogs write them.
QString llamada(const char* procedimiento, const QStringList& argumentos) {
    return t(procedimiento) + QLatin1Char(' ') + argumentos.join(QStringLiteral(", "));
}
const char* const kFechas = "La fecha de fin debe ser mayor o igual a la fecha de inicio";
}  // namespace

QString ValidarKardex(const FiltrosKardex& f) {
    if (f.clienteProveedor == kCpCliente && f.cliente.trimmed().isEmpty()) return t("Debe seleccionar un Cliente");
    if (f.clienteProveedor == kCpProveedor && f.proveedor.trimmed().isEmpty()) return t("Debe seleccionar un Proveedor");
    if (f.usuario.elegido && f.usuario.codigo.trimmed().isEmpty()) return t("Debe seleccionar un Usuario");
    if (f.articulo.elegido && f.articulo.texto.trimmed().isEmpty()) return t("Debe seleccionar un Artículo");
    if (f.linea.elegido && f.linea.codigo.trimmed().isEmpty()) return t("Debe de seleccionar una Familia - Linea");
    if (f.inicio > f.fin) return t(kFechas);
    if (f.almacen.trimmed().isEmpty()) return t("Debe seleccionar un Almacen");
    if (f.sublinea.elegido && f.sublinea.codigo.trimmed().isEmpty())
        return t("Debe de seleccionar una SubFamilia - SubLinea");
    return {};
}

QString ValidarKardexValorizado(const FiltrosKardex& f) {
    if (f.articulo.elegido && f.articulo.texto.trimmed().isEmpty()) return t("Debe seleccionar un Artículo");
    if (f.linea.elegido && f.linea.codigo.trimmed().isEmpty()) return t("Debe de seleccionar una Familia - Linea");
    if (f.inicio > f.fin) return t(kFechas);
    if (f.almacen.trimmed().isEmpty()) return t("Debe seleccionar un Almacen");
    return {};
}

QDate PrimerDiaMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }

QDate UltimoDiaMes(const QDate& d) {
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int m = d.month();
    return QDate(d.year(), m, m == 2 && d.year() % 4 == 0 ? 29 : dias[m - 1]);
}

namespace {
QString transaccion(const FiltrosKardex& f) {
    const QString c = f.transaccion.trimmed();
    return f.movimiento == kMovTodos || c.isEmpty() || c == QLatin1String("00") ? QStringLiteral("*") : c;
}
QString articulo(const FiltrosKardex& f) { return f.articulo.elegido ? o(f.articulo.codigo) : QStringLiteral("*"); }
QString eleccion(const Eleccion& e) { return e.elegido ? o(e.codigo) : QStringLiteral("*"); }
}  // namespace

QString SqlKardex(const FiltrosKardex& f) {
    QString cp = QStringLiteral("*");
    if (f.clienteProveedor == kCpCliente) cp = o(f.cliente);
    if (f.clienteProveedor == kCpProveedor) cp = o(f.proveedor);
    return llamada("usp_log_kardex_rep2",
                   {q(ymd(PrimerDiaMes(f.inicio)) + t(" 00:00:00")), q(ymd(UltimoDiaMes(f.fin)) + t(" 23:59:59")),
                    q(f.almacen.trimmed()), q(articulo(f)), QString::number(f.movimiento), q(transaccion(f)), q(cp),
                    q(eleccion(f.usuario)), q(eleccion(f.linea)), q(eleccion(f.sublinea)), QString::number(f.tipoItem)});
}

QString SeleccionKardex(const FiltrosKardex& f) {
    QString s;
    if (f.movimiento == kMovIngresos) s = t("{ado.TipMov} = 'I'");
    else if (f.movimiento == kMovSalidas) s = t("{ado.TipMov} = 'S'");
    else s = t("({ado.TipMov} = 'I' or {ado.TipMov} = 'S' or {ado.TipMov} = 'X')");
    if (!f.articulo.elegido)
        s += f.incDescontinuados ? t(" and ({ado.Descont} = True or {ado.Descont} = False)")
                                 : t(" and {ado.Descont} = False");
    return s;
}

QList<db::Value> ParametrosKardex(const FiltrosKardex& f) {
    QString cp = QStringLiteral("Todo");
    if (f.clienteProveedor == kCpCliente) cp = todo(f.clienteNombre);
    if (f.clienteProveedor == kCpProveedor) cp = todo(f.proveedorNombre);
    const QString item = f.tipoItem == kItemEnsamblado ? t("Ensamblado")
                         : f.tipoItem == kItemEstandar  ? t("Estandar")
                                                        : t("Todo");
    const QString mov = f.movimiento == kMovIngresos ? t("Ingresos") : f.movimiento == kMovSalidas ? t("Salidas") : t("Todo");
    return {t("Del ") + dmy(PrimerDiaMes(f.inicio)) + t(" al ") + dmy(UltimoDiaMes(f.fin)),
            cp,
            f.usuario.elegido ? todo(f.usuario.texto) : t("Todo"),
            f.almacenTexto.trimmed(),
            f.linea.elegido ? todo(f.linea.texto) : t("Todo"),
            f.sublinea.elegido ? todo(f.sublinea.texto) : t("Todo"),
            f.articulo.elegido ? todo(f.articulo.texto) : t("Todo"),
            item,
            mov,
            f.movimiento == kMovTodos ? t("Todo") : todo(f.transaccionTexto)};
}

QString SqlKardexValorizado(const FiltrosKardex& f) {
    return llamada("usp_Log_Kardex_valorizado_rep",
                   {q(ymd(f.inicio)), q(ymd(f.fin)), q(eleccion(f.linea)), q(articulo(f)), QString::number(f.tipoItem),
                    q(f.almacen.trimmed()), QString::number(f.movimiento), q(transaccion(f))});
}

QString SeleccionKardexValorizado(const FiltrosKardex& f) {
    if (f.articulo.elegido) return {};
    return f.incDescontinuados ? t("{ado.bFlagDesc} = True or {ado.bFlagDesc} = False") : t("{ado.bFlagDesc} = False");
}

QDate InicioTotales(const QDate& fin) { return fin.addMonths(-11); }

QString ValidarKardexTotales(const QDate& inicio, const QDate& fin, const QString& articuloNombre,
                             const QString& almacen) {
    if (inicio > fin) return t(kFechas);
    if (articuloNombre.trimmed().isEmpty()) return t("Debe seleccionar un Articulo");
    if (almacen.trimmed().isEmpty()) return t("Debe seleccionar un Almacen");
    return {};
}

QString SqlKardexTotales(const QDate& inicio, const QDate& fin, const QString& usuario, const QString& articulo,
                         const QString& almacen) {
    return llamada("usp_Log_KardexTot_Rep", {q(ymd(inicio)), q(ymd(fin)), q(usuario.trimmed()), q(articulo.trimmed()),
                                             q(almacen.trimmed())});
}

QString ValidarSaldos(const FiltrosSaldos& f) {
    if (f.linea.elegido && f.linea.codigo.trimmed().isEmpty()) return t("Debe de seleccionar una Familia");
    if (f.inicio > f.fin) return t(kFechas);
    if (f.almacen.elegido && f.almacen.codigo.trimmed().isEmpty()) return t("Seleccione almacen");
    return {};
}

QString SqlSaldos(const FiltrosSaldos& f, const QString& usuario) {
    return llamada("usp_Log_Saldos", {q(ymd(f.inicio)), q(ymd(f.fin)), q(eleccion(f.linea)), q(usuario.trimmed()),
                                      f.incDescontinuados ? t("1") : t("0"), t("0"), q(eleccion(f.almacen))});
}

QString AlmacenSaldos(const FiltrosSaldos& f) {
    return f.almacen.elegido && !f.almacen.texto.trimmed().isEmpty() ? f.almacen.texto.trimmed() : t("Todos");
}

QString DefinicionProductos(ListaProductos lista) {
    switch (lista) {
    case ListaProductos::Precios: return t("rptListaPrecios");
    case ListaProductos::Inventario: return t("rptArticulosInventario");
    case ListaProductos::Recetas: break;
    }
    return t("rptArticulosEnsamblados");
}

QString ValidarLineaProductos(const Eleccion& linea) {
    return linea.elegido && linea.codigo.trimmed().isEmpty() ? t("Debe de seleccionar una Familia") : QString();
}

QString SqlProductos(ListaProductos lista, const Eleccion& linea, const QString& login) {
    if (lista == ListaProductos::Recetas) return llamada("usp_Log_ArticulosEnsamblado", {q(eleccion(linea)), q(login)});
    // the price list and the count sheet are of warehouse "01"
    return llamada(lista == ListaProductos::Precios ? "usp_Log_ArticulosPrecios_Rep" : "usp_Log_ArticulosInventario_Rep",
                   {q(eleccion(linea)), q(t("01")), q(login)});
}

QString SeleccionProductos(ListaProductos lista, bool incDescontinuados) {
    const QString campo = lista == ListaProductos::Recetas ? t("{ado.bDescontinuado}") : t("{ado.bFlagDesc}");
    return incDescontinuados ? campo + t("=false or ") + campo + t("=true") : campo + t("=false");
}

QString SqlAlmacenesDistintos() { return t("SELECT Distinct vDscAlmac AS Almacen  FROM Almacen"); }
QString SqlCodigoAlmacen(const QString& descripcion) {
    return t("SELECT Distinct cCodAlmac AS Alm FROM Almacen where vDscAlmac='") + ComillaSQL(descripcion) + t("'");
}
QString SqlAlmacenesConCodigo() { return t("select cCodAlmac,vDscAlmac  from almacen order by vDscAlmac"); }
QString SqlTransacciones(int movimiento) {
    return t(" SELECT * ") + t("   FROM TipoTransaccion") + t("  WHERE nProceden = ") + QString::number(movimiento);
}
QString SqlSubLineasCombo(const QString& linea) {
    QString s = t("SELECT vCodSubLn, vDscCortaSubLn FROM SubLinea ");
    if (!linea.trimmed().isEmpty()) s += t("WHERE cCodLinea = '") + ComillaSQL(linea.trimmed()) + t("' ");
    return s + t("Order By 2 asc");
}
QString SqlLineasLista() { return t(" SELECT * ") + t("   FROM Linea "); }
}  // namespace rptkardex
