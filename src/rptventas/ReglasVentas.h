#pragma once
// What the sales report dialogs decide, without widgets. The dialogs form
// one family: each member is a row of kMiembros (its window name, caption,
// filters, the checks it runs in order, its report definition and page);
// the filters they share are read into one Filtros, checked by one rule per
// kind of check and turned into the member's procedure call (texts quoted
// with the helper, the member's own "all" form). Also the plain-text
// listing of the cash-box sales.
#include "db/recordset.h"
#include "values/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace rptventas {

inline constexpr const char* kSinDatos = "No existen datos para su consulta.";
inline constexpr const char* kTituloMensaje = "Mensaje";
inline constexpr const char* kTituloAviso = "Aviso";

enum class Miembro : int {
    VentasCaja,        // frmRptVentasXCaja, sales mode
    Descuentos,        // frmRptVentasXCaja, discount mode
    Resumen,           // FrmRptVentasXCajaResumen
    Detallado,         // frmRptVentasXCajaDetallado
    CierresResumen,    // frmRptVentasxCajaZ
    CierresDetalle,    // frmRptVentasxCajaZdet
    TotalesProducto,   // frmRptTotalesVentas
    Semanal,           // frmRptClientesProductoSemanal
    Facturacion,       // frmRptFacturacion
    VentasCliente,     // frmRptVentasXCliente
    VentasCostos,      // frmRptVTSVSCSTS
    ClienteProducto,   // frmRptTotalesClientesProductos
    ClienteMensual,    // frmRptClientesProductoMensual
};

// Filter frames a member shows.
enum Filtro : unsigned {
    kFiltroCaja = 1u << 0,
    kFiltroTipoDoc = 1u << 1,      // document types that occur in sales
    kFiltroRango = 1u << 2,
    kFiltroArticulo = 1u << 3,
    kFiltroLinea = 1u << 4,
    kFiltroSubLinea = 1u << 5,     // the line combo lists descriptions, with its sub-lines
    kFiltroTipoItem = 1u << 6,
    kFiltroTipoDocVenta = 1u << 7, // the four sales document types
    kFiltroCliente = 1u << 8,
    kFiltroTipoCliente = 1u << 9,
    kFiltroMeses = 1u << 10,       // month pickers instead of dates
    kFiltroSemestre = 1u << 11,    // year and semester instead of dates
    kFiltroModoTexto = 1u << 12,
};

// One check, in the order of the member's list.
enum class Chequeo { FechaOrden, Caja, TipoDoc, Rango, TipoDocVenta, Articulo, Linea, Cliente, TipoCliente };
struct Regla {
    Chequeo chequeo;
    const char* mensaje;   // empty for the date order and the range (fixed texts)
};

struct DefinicionMiembro {
    Miembro miembro;
    const char* ventana;
    const char* caption;
    unsigned filtros;
    std::vector<Regla> reglas;
    const char* definicion;     // report definition
    const char* nombre;         // name and title handed to the runner
    const char* titulo;
    int orientacion;            // 1 portrait, 2 landscape
    bool ventanaPropia;         // an ordinary window, not a child of the main window
};
const DefinicionMiembro& Definicion(Miembro m);
const std::vector<DefinicionMiembro>& Miembros();

// A pair of options "Todos" / a specific one, with its code and the text shown.
struct Eleccion {
    bool elegido = false;
    QString codigo;
    QString texto;
};

struct Filtros {
    QDate inicio, fin;
    Eleccion caja;           // codigo: the trimmed combo entry
    Eleccion tipoDoc;        // codigo: document type code, texto: its description
    bool rangoActivo = false;
    bool rangoDesdeActivo = true, rangoHastaActivo = true;
    QString desde, hasta;
    Eleccion articulo;       // codigo: internal code, texto: name
    Eleccion linea;          // codigo: line code
    Eleccion sublinea;       // codigo: sub-line code ("*" with TODAS)
    int tipoItem = 3;        // 3 all, 1 assembled, 0 standard
    Eleccion cliente;        // codigo: client code, texto: the card
    Eleccion tipoCliente;    // codigo: type code, texto: description
    int semestre = 1;
    int anio = 0;
    bool modoTexto = false;
};

// A failed check: its message and whether it is a warning ("Aviso").
struct Problema {
    QString mensaje;
    bool aviso = false;
    bool vaciarRango = false;   // the range boxes are emptied
    bool foco_desde = false;    // and the focus goes to "Desde"
    explicit operator bool() const { return !mensaje.isEmpty(); }
};
Problema Validar(Miembro m, const Filtros& f);

// The cash box as sent: the last two characters of "00" + the trimmed entry.
QString CodigoCaja(const QString& entrada);
// The member's call, as the dialog sends it.
QString SqlInforme(Miembro m, const Filtros& f, const QString& usuario);
// Titles sent by the client dialogs.
QString TituloInforme(Miembro m, const Filtros& f);
// Start dates of the pickers for a day.
QDate InicioPorDefecto(Miembro m, const QDate& hoy);

// Parameter values handed to the runner: start, end and cash box ("*") for
// the closings, start and end for the product totals, none otherwise.
QStringList ParametrosInforme(Miembro m, const Filtros& f);

// Lookups of the dialogs.
QString SqlCajas();
QString SqlTiposDocumento();
QString SqlCodigoTipoDocumento(const QString& descripcion);
QString SqlTiposDocumentoVenta();
QString SqlCodigoTipoDocumentoVenta(const QString& descripcion);
QString SqlLineas();
QString SqlLineasDescripcion();
QString SqlSubLineas(const QString& lineaDescripcion);
QString SqlCodigoLinea(const QString& descripcion);
QString SqlCodigoSubLinea(const QString& descripcion);
QString SqlTiposCliente();
QString SqlClientePorTarjeta(const QString& tarjeta, bool conLocal);

// The client names of the reports by client. Their rows name the client by
// code (cClieCode); the name is the client-card database's.
bool InformePorCliente(Miembro m);
// Every client of the client-card database with its name, the lowest local first.
QString SqlNombresClientes();
// The rows with the column sNombreCliente after cClieCode, from the rows
// (cClieCode, sName) of SqlNombresClientes: a code's first row gives its
// name; a code missing there, or none, gets an empty name.
db::Recordset ConNombresClientes(const db::Recordset& filas, const db::Recordset& clientes);

// One row of the cash-box listing.
struct FilaListado {
    QString codcaja, nroDoc;
    engine::Decimal total;
    QDate fecha;
};
// The plain-text listing: header lines centred on 40 characters, the
// heading, the rows by cash box with a total per box, the closing rule.
// `fechaCorta` is the system's short date form of the two dates.
QString ListadoVentasCaja(const QStringList& cabecera, const QString& inicio, const QString& fin,
                          const QString& caja, const QList<FilaListado>& filas);

}  // namespace rptventas
