#pragma once
// What the four kardex and stock report dialogs decide, without widgets:
// their checks and messages, the period they ask for, the procedure call
// each sends (texts quoted with the helper, '*' for "all"), the selection
// formula and the parameter values handed to the report.
#include "db/value.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rptkardex {

inline constexpr const char* kSinDatos = "No existen datos para su consulta.";
inline constexpr const char* kTituloMensaje = "Mensaje";

enum Movimiento { kMovTodos = 3, kMovIngresos = 1, kMovSalidas = 2 };
enum TipoItem { kItemTodos = 3, kItemEnsamblado = 1, kItemEstandar = 0 };
enum ClienteProveedor { kCpTodos = 0, kCpCliente = 1, kCpProveedor = 2 };

// An optional filter: ticked ("Linea:", "Artículo:") with its code and the
// text its entry shows.
struct Eleccion {
    bool elegido = false;
    QString codigo;
    QString texto;
};

// ---- frmRptKardex and frmRptKardexValorizadoN ----
struct FiltrosKardex {
    QDate inicio, fin;
    QString almacen;            // code; empty when none is selected
    QString almacenTexto;
    int movimiento = kMovTodos;
    QString transaccion;        // code; "00" or empty: all
    QString transaccionTexto;   // the entry shown; empty when the combo is empty
    int clienteProveedor = kCpTodos;
    QString cliente, clienteNombre, proveedor, proveedorNombre;
    Eleccion usuario;           // code and name
    Eleccion linea;             // code and the entry's text
    Eleccion sublinea;
    Eleccion articulo;          // internal code and name
    bool incDescontinuados = false;
    int tipoItem = kItemTodos;
};

// The first failing check of each dialog ("" when it may run).
QString ValidarKardex(const FiltrosKardex& f);
QString ValidarKardexValorizado(const FiltrosKardex& f);

// The kardex's period: the first day of the start month and the last day of
// the end month (29 February in years divisible by 4).
QDate PrimerDiaMes(const QDate& d);
QDate UltimoDiaMes(const QDate& d);

QString SqlKardex(const FiltrosKardex& f);
QString SeleccionKardex(const FiltrosKardex& f);
// The ten parameter values of rptKardexNew2.
QList<db::Value> ParametrosKardex(const FiltrosKardex& f);

QString SqlKardexValorizado(const FiltrosKardex& f);
QString SeleccionKardexValorizado(const FiltrosKardex& f);

// ---- frmRptKardexTotales ----
// The start follows the end: eleven months before it.
QDate InicioTotales(const QDate& fin);
QString ValidarKardexTotales(const QDate& inicio, const QDate& fin, const QString& articuloNombre,
                             const QString& almacen);
QString SqlKardexTotales(const QDate& inicio, const QDate& fin, const QString& usuario, const QString& articulo,
                         const QString& almacen);

// ---- frmRptSaldos ----
struct FiltrosSaldos {
    Eleccion linea;
    Eleccion almacen;           // "Almacen:" ticked, its code and entry text
    QDate inicio, fin;
    bool incDescontinuados = false;
    bool modoTexto = false;
};
QString ValidarSaldos(const FiltrosSaldos& f);
QString SqlSaldos(const FiltrosSaldos& f, const QString& usuario);
// The warehouse shown on the report: the entry's text, or "Todos".
QString AlmacenSaldos(const FiltrosSaldos& f);

// ---- frmRptListaPrecios (price list, or the inventory-count sheet) and the
// products-with-recipes dialog ----
enum class ListaProductos { Precios, Inventario, Recetas };
// The definition each list goes to.
QString DefinicionProductos(ListaProductos lista);
// "Linea:" without a line: "Debe de seleccionar una Familia".
QString ValidarLineaProductos(const Eleccion& linea);
QString SqlProductos(ListaProductos lista, const Eleccion& linea, const QString& login);
QString SeleccionProductos(ListaProductos lista, bool incDescontinuados);

// ---- shared lookups (the line combo and the article by code are the
// kardex update's: SqlLineasKardex, SqlArticuloPorCodigo) ----
QString SqlAlmacenesDistintos();
QString SqlCodigoAlmacen(const QString& descripcion);
QString SqlAlmacenesConCodigo();
QString SqlTransacciones(int movimiento);
QString SqlSubLineasCombo(const QString& linea);   // all sub-lines when the line is empty
QString SqlLineasLista();

}  // namespace rptkardex
