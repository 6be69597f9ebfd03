/*
 * Builds and runs the goods-receipt editor dialog, which has a header split over two tabs, a grid
 * of lines and a totals panel. Inicio fills the combos, then either proposes a new code with one
 * blank line (mode 0) or loads a stored receipt through cargar and locks the fields that may no
 * longer change; mode 3 also disables editing and hides the save buttons. Lines come from typed
 * article codes, from a pending purchase order or from a pending transfer, and each edit
 * recomputes that line through recalcularFila and then the totals through calcularTotales. Grabar
 * validates, rebuilds the header from the controls and passes it with the grid lines to
 * guardarIngreso. The guardaIgv_ flag is shared state that silences the IGV confirmation while
 * code, not the user, changes that checkbox.
 */
#include "frmNotaIngresoEdit.h"

#include "frmSeleccion.h"

#include "compras/EdicionCompras.h"
#include "compras/PresentacionCompras.h"
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "lineas/frmDescLarga.h"
#include "lookup/ctlBuscador.h"
#include "widgets/arraygrid.h"
#include "widgets/balloonhint.h"
#include "widgets/codecombo.h"
#include "widgets/datepicker.h"
#include "widgets/numberformat.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

using namespace almacen;
using engine::Decimal;

namespace {

// Shared by every amount label, the exchange-rate box and each blank line's quantity, price, cost
// and equivalent cells, so all of them start from the same text.
const QString kCero = QStringLiteral("0.00");
// Pattern for the four totals labels, with thousands separators and two decimals. The percepción
// label uses the plainer "0.00" pattern instead.
const QString kFormatoTotal = QStringLiteral("###,###,###,##0.00");
// Used both to show the movement and registration date-times and, by leerFechaHora in validar and
// Grabar, to read them back. A value typed in another layout fails there.
const QString kFormatoFechaHora = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Creates one read-only total in the Resumen box: a right-aligned framed label starting at "0.00",
// with an object name so it can be found by name.
QLabel* importe(QWidget* padre, const char* nombre) {
    auto* l = new QLabel(kCero, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(110);
    return l;
}

QString texto(const Decimal& d) { return QString::fromStdString(d.toString()); }
// Text that leerNumero cannot parse becomes a default-constructed Decimal rather than an error. A
// cell holding "abc" is therefore treated like an empty one when lines are read or totals
// computed.
Decimal numero(const QString& s) { return leerNumero(s).value_or(Decimal()); }

widgets::CodeCombo* combo(const char* nombre, QWidget* padre) {
    auto* c = new widgets::CodeCombo(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setMinimumWidth(170);
    return c;
}

}  // namespace

// Creates every widget in layout order, then wires the signals. The grid columns come from the
// kColumnas-long title and width tables, indexed by the c* column constants, so both tables must
// stay in that order.
frmNotaIngresoEdit::frmNotaIngresoEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNotaIngresoEdit"));
    setWindowTitle(QStringLiteral("Nota de Ingreso"));
    txtSerie = new QLineEdit(this);
    TxtNumero = new QLineEdit(this);
    compras::cajaCodigo(txtSerie);
    compras::cajaCodigo(TxtNumero);
    txtSerie->setFixedWidth(45);
    TxtNumero->setFixedWidth(90);

    tabs = new QTabWidget(this);
    auto* general = new QWidget;
    auto* adicional = new QWidget;
    tabs->addTab(general, QStringLiteral("Datos Generales"));
    tabs->addTab(adicional, QStringLiteral("Información adicional"));

    ODCLTransaccion = combo("ODCLTransaccion", general);
    txtFecha = new QLineEdit(general);
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEnabled(false);
    txtfechatrans = new QLineEdit(general);
    txtfechatrans->setObjectName(QStringLiteral("txtfechatrans"));
    txtfechatrans->setToolTip(QStringLiteral("dd/mm/aaaa hh:mm:ss"));
    ODCLResponsable = combo("ODCLResponsable", general);
    lblMoneda = new QLabel(QStringLiteral("Mon. Comp.:"), general);
    ODCLMoneda = combo("ODCLMoneda", general);
    ODCLAlmacen = combo("ODCLAlmacen", general);
    auto* fraProveedor = new QGroupBox(QStringLiteral("Proveedor"), general);
    // The provider search runs the list procedure named here; its code field holds the RUC, which
    // Grabar later turns into a provider id.
    ctlProveedor = compras::buscadorCompras("ctlProveedor", QStringLiteral("Raz. Soc.:"), "usp_Log_ProveedorList",
                                            fraProveedor);
    ctlProveedor->setCodigoMaxLength(20);
    ctlProveedor->CodigoCerosIzquierda = false;
    ctlProveedor->setCodigoWidth(1500);
    TxtContacto = new QLineEdit(fraProveedor);
    TxtContacto->setObjectName(QStringLiteral("TxtContacto"));
    TxtContacto->setMaxLength(18);
    auto* gp = new QGridLayout(fraProveedor);
    gp->addWidget(ctlProveedor, 0, 0, 1, 2);
    gp->addWidget(new QLabel(QStringLiteral("Contacto:"), fraProveedor), 1, 0);
    gp->addWidget(TxtContacto, 1, 1);
    TxtSerieOC = new QLineEdit(general);
    TxtOrdenCompra = new QLineEdit(general);
    TxtSerieOC->setObjectName(QStringLiteral("TxtSerieOC"));
    TxtOrdenCompra->setObjectName(QStringLiteral("TxtOrdenCompra"));
    TxtSerieOC->setEnabled(false);
    TxtOrdenCompra->setEnabled(false);
    TxtSerieOC->setFixedWidth(45);
    cmdOC = new QPushButton(QStringLiteral("OC"), general);
    cmdOC->setObjectName(QStringLiteral("cmdOC"));
    cmdTransferencia = new QPushButton(QStringLiteral("T"), general);
    cmdTransferencia->setObjectName(QStringLiteral("cmdTransferencia"));
    for (QPushButton* b : {cmdOC, cmdTransferencia}) {
        b->setAutoDefault(false);
        b->setFixedWidth(32);
    }
    ODclTipDoc = combo("ODclTipDoc", general);
    ODclTipDoc->setMinimumWidth(70);
    TxtSerieRef = new QLineEdit(general);
    TxtSerieRef->setObjectName(QStringLiteral("TxtSerieRef"));
    TxtSerieRef->setMaxLength(4);
    TxtSerieRef->setFixedWidth(50);
    TxtDocRef = new QLineEdit(general);
    TxtDocRef->setObjectName(QStringLiteral("TxtDocRef"));
    TxtDocRef->setMaxLength(18);
    DTPFechaDocRef = new widgets::DatePicker(general);

    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Tipo Ingreso:"), general), 0, 0);
    g->addWidget(ODCLTransaccion, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("F. Reg.:"), general), 0, 2);
    g->addWidget(txtFecha, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Responsab.:"), general), 1, 0);
    g->addWidget(ODCLResponsable, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("F. Ingreso:"), general), 1, 2);
    g->addWidget(txtfechatrans, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Almacén :"), general), 2, 0);
    g->addWidget(ODCLAlmacen, 2, 1);
    g->addWidget(lblMoneda, 2, 2);
    g->addWidget(ODCLMoneda, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("O. Compra:"), general), 3, 0);
    auto* oc = new QHBoxLayout;
    oc->addWidget(TxtSerieOC);
    oc->addWidget(TxtOrdenCompra);
    oc->addWidget(cmdOC);
    oc->addWidget(cmdTransferencia);
    g->addLayout(oc, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Doc. Ref:"), general), 4, 0);
    auto* ref = new QHBoxLayout;
    ref->addWidget(ODclTipDoc);
    ref->addWidget(TxtSerieRef);
    ref->addWidget(TxtDocRef);
    g->addLayout(ref, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("F.Doc. Ref:"), general), 4, 2);
    g->addWidget(DTPFechaDocRef, 4, 3);
    g->addWidget(fraProveedor, 0, 4, 5, 1);

    ODCLTipoItem = combo("ODCLTipoItem", adicional);
    ctlbResponsabilidad = compras::buscadorCompras("ctlbResponsabilidad", QStringLiteral("C. Costo :"),
                                                   "usp_Log_CentroCostoList", adicional);
    ODCLOficina = combo("ODCLOficina", adicional);
    ODCLGasto = combo("ODCLGasto", adicional);
    lblproyecto = new QLabel(QStringLiteral("Proyecto:"), adicional);
    txtAnhopry = new QLineEdit(adicional);
    txtAnhopry->setFixedWidth(50);
    ctlbProyecto = compras::buscadorCompras("ctlbProyecto", QString(), "usp_Log_ProyectoList", adicional);
    txtComentario = new QPlainTextEdit(adicional);
    txtComentario->setObjectName(QStringLiteral("txtComentario"));
    txtComentario->setMaximumHeight(50);
    auto* ga = new QGridLayout(adicional);
    ga->addWidget(new QLabel(QStringLiteral("Tipo Item:"), adicional), 0, 0);
    ga->addWidget(ODCLTipoItem, 0, 1);
    ga->addWidget(ctlbResponsabilidad, 0, 2, 1, 2);
    ga->addWidget(new QLabel(QStringLiteral("Oficina:"), adicional), 1, 0);
    ga->addWidget(ODCLOficina, 1, 1);
    ga->addWidget(new QLabel(QStringLiteral("Clasif. Gasto:"), adicional), 1, 2);
    ga->addWidget(ODCLGasto, 1, 3);
    ga->addWidget(lblproyecto, 2, 0);
    auto* proy = new QHBoxLayout;
    proy->addWidget(txtAnhopry);
    proy->addWidget(ctlbProyecto, 1);
    ga->addLayout(proy, 2, 1, 1, 3);
    ga->addWidget(new QLabel(QStringLiteral("Comentario:"), adicional), 3, 0);
    ga->addWidget(txtComentario, 3, 1, 1, 3);

    TDBGrid1 = new widgets::ArrayGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    QVector<widgets::ArrayColumn> cols(kColumnas);
    const char* titulos[kColumnas] = {"Item", "Código", "F5", "Descripción", "", "Marca", "Cantidad", "U/M",
                                      "Precio Compra", "Costo Unit. (S/.)", "Cant. Equiv.", "codarticulo", "dsclarga",
                                      "Und Equiv.", "Cantidad Pedida", "Orden Compra", "Item O/C", "CodU/M ingreso",
                                      "cod U/Med Equiv", "equivalencia"};
    // A width of 0 both hides a column and marks it as a data-only column, read by fila() and
    // written by ponerFila().
    const int anchos[kColumnas] = {40, 80, 24, 220, 22, 80, 80, 50, 90, 90, 80, 0, 0, 60, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < kColumnas; ++i) {
        cols[i].caption = QString::fromUtf8(titulos[i]);
        cols[i].width = anchos[i];
        cols[i].hidden = anchos[i] == 0;
        // Only the article code, quantity, purchase price and cost cells are typed in. Every other
        // cell is filled from lookups, orders or transfers.
        cols[i].locked = !(i == cCodigo || i == cCantidad || i == cPrecio || i == cCosto);
    }
    // These two columns raise ButtonClick instead of being edited. One searches for an article and
    // the other opens the long-description editor.
    cols[cBoton].button = cols[cMarcador].button = true;
    compras::columnaNumerica(cols[cCantidad], compras::Cifra::Cantidad);
    compras::columnaNumerica(cols[cEquiv], compras::Cifra::Cantidad);
    compras::columnaNumerica(cols[cPrecio], compras::Cifra::Precio);
    compras::columnaNumerica(cols[cCosto], compras::Cifra::Precio);
    TDBGrid1->setColumns(cols);

    auto* resumen = new QGroupBox(QStringLiteral("Resumen"), this);
    lbltotal = importe(resumen, "lbltotal");
    lbltotalsinigv = importe(resumen, "lbltotalsinigv");
    lblTotalsoles = importe(resumen, "lblTotalsoles");
    LblTotalSolesSinIGV = importe(resumen, "LblTotalSolesSinIGV");
    lblPercepcion = importe(resumen, "lblPercepcion");
    lblTitTotal = new QLabel(QStringLiteral("TOTAL INC. IGV"), resumen);
    lblTitSinIgv = new QLabel(QStringLiteral("TOTAL SIN IGV"), resumen);
    lblTitSoles = new QLabel(QStringLiteral("TOTAL INC. IGV S/."), resumen);
    lblTitSolesSinIgv = new QLabel(QStringLiteral("TOTAL SIN. IGV S/."), resumen);
    lblTipoCambio = new QLabel(QStringLiteral("T/C"), resumen);
    txttipocambio = new QLineEdit(kCero, resumen);
    txttipocambio->setObjectName(QStringLiteral("txttipocambio"));
    txttipocambio->setFixedWidth(70);
    CHKIGV = new QCheckBox(QStringLiteral("Precio de Compra incluye IGV"), resumen);
    CHKIGV->setObjectName(QStringLiteral("CHKIGV"));
    chkPercepcion = new QCheckBox(QStringLiteral("Factura Incluye Percepcion"), resumen);
    chkPercepcion->setObjectName(QStringLiteral("chkPercepcion"));
    auto* gr = new QGridLayout(resumen);
    gr->addWidget(CHKIGV, 0, 0);
    gr->addWidget(chkPercepcion, 1, 0);
    gr->addWidget(lblPercepcion, 1, 1);
    gr->addWidget(lblTitSinIgv, 0, 2);
    gr->addWidget(lbltotalsinigv, 1, 2);
    gr->addWidget(lblTitTotal, 0, 3);
    gr->addWidget(lbltotal, 1, 3);
    gr->addWidget(lblTipoCambio, 0, 4);
    gr->addWidget(txttipocambio, 1, 4);
    gr->addWidget(lblTitSolesSinIgv, 0, 5);
    gr->addWidget(LblTotalSolesSinIGV, 1, 5);
    gr->addWidget(lblTitSoles, 0, 6);
    gr->addWidget(lblTotalsoles, 1, 6);

    // cmdBoton is filled by compras::botonesEditor. Index 0 saves and index 3 cancels; Inicio
    // hides indexes 0 and 2 in view mode.
    QLayout* botones = compras::botonesEditor(cmdBoton, this);
    auto* cab = new QHBoxLayout;
    cab->addStretch();
    cab->addWidget(new QLabel(QStringLiteral("Nro"), this));
    cab->addWidget(txtSerie);
    cab->addWidget(TxtNumero);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(cab);
    todo->addWidget(tabs);
    todo->addWidget(TDBGrid1, 1);
    todo->addWidget(resumen);
    todo->addLayout(botones);
    resize(1040, 680);
    // Called once the widgets exist so that it can show or hide the project label, year box and
    // project search together.
    compras::mostrarProyecto(lblproyecto, txtAnhopry, ctlbProyecto);

    connect(cmdBoton[0], &QPushButton::clicked, this, &frmNotaIngresoEdit::Grabar);
    connect(cmdBoton[3], &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+G saves (not in view mode), Ctrl+S leaves
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this), &QShortcut::activated, this, [this] {
        if (modo_ != 3) Grabar();
    });
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this), &QShortcut::activated, this, &QDialog::reject);
    connect(cmdOC, &QPushButton::clicked, this, &frmNotaIngresoEdit::elegirOrden);
    connect(cmdTransferencia, &QPushButton::clicked, this, &frmNotaIngresoEdit::elegirTransferencia);
    connect(ODCLTransaccion, &QComboBox::activated, this, [this] { cambioTransaccion(true); });
    connect(ODCLMoneda, &QComboBox::activated, this, [this] { cambioMoneda(); });
    // A rate that does not parse only shows a message and leaves every cost as it was. A valid one
    // recomputes all lines and the totals.
    connect(txttipocambio, &QLineEdit::editingFinished, this, [this] {
        if (!leerNumero(txttipocambio->text())) {
            MsgInfo(QStringLiteral("Ingrese un Tipo de Cambio correcto"));
            return;
        }
        recalcularTodo();
    });
    connect(chkPercepcion, &QCheckBox::clicked, this, &frmNotaIngresoEdit::Calcula_TotalIngreso);
    // guardaIgv_ is set whenever code changes this box (Inicio, cargar, cargarOrden), so only a
    // user click asks for confirmation. If the user answers No, the box is flipped back with the
    // guard set, so the revert neither asks again nor recalculates.
    connect(CHKIGV, &QCheckBox::toggled, this, [this](bool marcado) {
        if (guardaIgv_) return;
        const QString pregunta = marcado ? QStringLiteral("¿Esta seguro que los precios de compra incluyen IGV?")
                                         : QStringLiteral("¿Esta seguro que los precios de compra no incluyen IGV?");
        if (MostrarMensaje({pregunta, MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Confirmar"),
                            MsgAnswer::Yes, this}) != MsgAnswer::Yes) {
            guardaIgv_ = true;
            CHKIGV->setChecked(!marcado);
            guardaIgv_ = false;
            return;
        }
        recalcularTodo();
    });
    connect(TDBGrid1, &widgets::ArrayGrid::BeforeColUpdate, this,
            [this](int f, int col, const QString&, const QString& nuevo, bool& cancel) {
                // a quantity, price or cost that is not a number, or below 0, is refused with a beep
                if (col != cCantidad && col != cPrecio && col != cCosto) return;
                // For example, "-1" and "abc" are refused and the cell is reopened, while "0" and
                // "12.5" pass. Edits to other columns are never checked here.
                const auto n = leerNumero(nuevo);
                if (n && n->sign() >= 0) return;
                cancel = true;
                QApplication::beep();
                compras::volverACelda(TDBGrid1, f, col);
            });
    connect(TDBGrid1, &widgets::ArrayGrid::AfterColUpdate, this, [this](int f, int col) {
        // A new article code first makes that cell current, because Busca_Articulo works on the
        // grid's current row and not on f.
        if (col == cCodigo) {
            TDBGrid1->setCurrentIndex(TDBGrid1->model()->index(f, col));
            Busca_Articulo(TDBGrid1->arreglo()->cell(f, cCodigo).trimmed());
        }
        // Runs after every accepted edit, the code column included, so the line's equivalent
        // quantity and cost, then the totals, always follow the last change.
        recalcularLinea(f);
        Calcula_TotalIngreso();
    });
    connect(TDBGrid1, &widgets::ArrayGrid::ButtonClick, this, [this](int f, int col) {
        TDBGrid1->setCurrentIndex(TDBGrid1->model()->index(f, cCodigo));
        if (col == cBoton) {
            // Searching for an article is refused until a warehouse is chosen, because
            // Busca_Articulo looks the article up for the selected warehouse.
            if (ODCLAlmacen->codigoActual().isEmpty()) {
                MsgInfo(QStringLiteral("Seleccione un almacen"));
                return;
            }
            compras::buscarArticulo(this, 5, [this](const QString& codigo) { return Busca_Articulo(codigo); });
        } else if (col == cMarcador) {
            widgets::ArrayModel* m = TDBGrid1->arreglo();
            // The editor opens editable only for a new receipt (0) and read-only otherwise (3). In
            // other modes the returned text is thrown away and the cell stays as it was.
            const QString t = frmDescLarga::Editar(this, m->cell(f, cDscLarga), modo_ == 0 ? 0 : 3);
            if (modo_ != 0) return;
            m->setCell(f, cDscLarga, t);
            // The marker column shows "*" only while the long description holds something other
            // than blanks, the same rule ponerFila uses.
            m->setCell(f, cMarcador, t.trimmed().isEmpty() ? QString() : QStringLiteral("*"));
        }
    });
    TDBGrid1->installEventFilter(this);
}

// simbolos_ holds one symbol per currency row, in the order of the query that filled ODCLMoneda,
// so the combo's index finds the symbol. An index with no entry gives an empty string.
QString frmNotaIngresoEdit::simbolo() const { return simbolos_.value(ODCLMoneda->currentIndex()).trimmed(); }

Conversion frmNotaIngresoEdit::conversion() const {
    // Bundles the currency code, the parsed exchange rate (unparseable text gives the default
    // Decimal), the IGV checkbox and the global IGV rate. Every line and total calculation uses
    // this same bundle.
    return {ODCLMoneda->codigoActual(), numero(txttipocambio->text()), CHKIGV->isChecked(), gnIGV};
}

// Resets the dialog for one use. Mode 0 inserts, 1 modifies, 2 deletes and 3 views, and the
// caption index is clamped to 0..3. The link to a previous transfer is dropped before anything
// loads, so no earlier receipt's transfer can reach Grabar.
void frmNotaIngresoEdit::Inicio(int modo, const QString& codigo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    modo_ = modo;
    guardado_.clear();
    sNroMovTransf.clear();
    sCodAlmaOrigenTransf.clear();
    const char* captions[] = {"Insertar", "Modificar", "Eliminar", "Ver"};
    setWindowTitle(QStringLiteral("Nota de Ingreso - ") + QString::fromLatin1(captions[qBound(0, modo, 3)]));
    for (QLineEdit* t : {txtSerie, TxtNumero, txtFecha, TxtContacto, TxtSerieOC, TxtOrdenCompra, TxtSerieRef, TxtDocRef})
        t->clear();
    txtComentario->clear();
    const QDateTime ahora = QDateTime::currentDateTime();
    txtFecha->setText(ahora.date().toString(QStringLiteral("dd/MM/yyyy")));
    txtfechatrans->setText(ahora.toString(kFormatoFechaHora));
    txttipocambio->setText(kCero);
    txtAnhopry->setText(QStringLiteral("2005"));
    DTPFechaDocRef->setFecha(ahora.date());
    // The three search controls get the global connection before anything can call
    // RecuperaDatosSimple on them.
    for (ctlBuscador* b : {ctlProveedor, ctlbResponsabilidad, ctlbProyecto}) b->Conexion = gsConexion;
    // A failed combo query shows its message and Inicio continues, so the dialog can open with
    // some combos empty.
    try {
        using compras::llenarCombo;
        llenarCombo(ODCLTransaccion, QStringLiteral("Select * from TipoTransaccion where nProceden=1 "), "cDscTrans",
                    "cIdTipTra", true);
        llenarCombo(ODCLResponsable, compras::consultaPersonas("Responsable"), "Responsable", "Personal_Id", true);
        ODCLResponsable->setCodigoActual(gsPersonalId);
        // Only an administrator may choose another person; everyone else stays on their own id set
        // just above.
        ODCLResponsable->setEnabled(gvAdministrador.toInt() != 0);
        {
            simbolos_.clear();
            const QString sql = QStringLiteral("Select * from tmonedas order by cnomb_mone");
            const int n = llenarCombo(ODCLMoneda, sql, "cnomb_mone", "cMoneda", false);
            // The currency query is run a second time only to collect each row's symbol in the
            // same order as the combo items.
            db::Recordset rs;
            if (n > 0 && clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 0))
                for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) simbolos_ << ValorTexto(rs[QStringLiteral("cSimb_Mone")]);
            compras::iconosMoneda(ODCLMoneda);
            // With two or more currencies, the second entry is preselected; with one, the combo
            // keeps whatever llenarCombo left.
            if (n > 1) ODCLMoneda->setCurrentIndex(1);
        }
        if (llenarCombo(ODCLAlmacen, QStringLiteral("Select * from Almacen "), "vDscAlmac", "cCodAlmac", true) > 0)
            ODCLAlmacen->setCurrentIndex(1);
        llenarCombo(ODclTipDoc, QStringLiteral("Select * from TipoDocumento "), "cAbrevDoc", "cIdTipDoc", true);
        ODclTipDoc->setItemText(0, QString());
        if (llenarCombo(ODCLTipoItem, QStringLiteral("Select * from TipoItem  "), "vDscItem", "cIdTipItm", true) > 0)
            ODCLTipoItem->setCurrentIndex(1);
        llenarCombo(ODCLOficina, QStringLiteral("SELECT cid_oficina, cnombre_ofi from MOficinas "), "cnombre_ofi",
                    "cid_oficina", true);
        llenarCombo(ODCLGasto, QStringLiteral("select nCodGasto,sDscGasto from clasificaciongastos "), "sDscGasto",
                    "nCodGasto", true);
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
    // The flag is raised so that resetting IGV to checked does not trigger the confirmation
    // prompt.
    guardaIgv_ = true;
    CHKIGV->setChecked(true);
    chkPercepcion->setChecked(false);
    guardaIgv_ = false;
    if (modo == 0) {
        try {
            const QString nuevo = SiguienteCodigo(3);  // indicative: the save draws it again
            // The proposed code is split as 3 + 7 characters: for "0010000123", the series is
            // "001" and the number is "0000123". If drawing the code throws, both boxes stay
            // empty.
            txtSerie->setText(nuevo.left(3));
            TxtNumero->setText(nuevo.right(7));
        } catch (const std::exception&) {
        }
        reiniciarGrilla();
        cambioTransaccion(false);
        // For a new receipt, the IGV checkbox is usable only when the preselected transaction's
        // code is "01". A later user change of transaction re-enables it by the purchase rule in
        // cambioTransaccion.
        CHKIGV->setEnabled(ODCLTransaccion->codigoActual() == QLatin1String("01"));
    } else {
        // An existing receipt keeps its transaction, warehouse, currency, rate and sources. Its
        // lines cannot change article, quantity, unit or cost, and the search button column is
        // hidden.
        cargar(codigo);
        for (QWidget* w : {static_cast<QWidget*>(txtFecha), static_cast<QWidget*>(ODCLMoneda),
                           static_cast<QWidget*>(ODCLAlmacen), static_cast<QWidget*>(ODCLTransaccion),
                           static_cast<QWidget*>(txttipocambio), static_cast<QWidget*>(cmdTransferencia),
                           static_cast<QWidget*>(cmdOC)})
            w->setEnabled(false);
        widgets::ArrayModel* m = TDBGrid1->arreglo();
        for (int c : {cCodigo, cBoton, cMarca, cCantidad, cUM, cCosto}) m->column(c).locked = true;
        m->column(cBoton).hidden = true;
        m->column(cDescripcion).width += 200;
        TDBGrid1->aplicarColumnas();
    }
    // View mode goes further: every remaining input and search is disabled and price is locked.
    // The save buttons are hidden and cancel becomes the default, so Enter closes the dialog.
    if (modo == 3) {
        for (QWidget* w : {static_cast<QWidget*>(ODCLResponsable), static_cast<QWidget*>(txtfechatrans),
                           static_cast<QWidget*>(TxtContacto), static_cast<QWidget*>(ODclTipDoc),
                           static_cast<QWidget*>(TxtSerieRef), static_cast<QWidget*>(TxtDocRef),
                           static_cast<QWidget*>(DTPFechaDocRef), static_cast<QWidget*>(ODCLTipoItem),
                           static_cast<QWidget*>(ODCLOficina), static_cast<QWidget*>(ODCLGasto),
                           static_cast<QWidget*>(txtAnhopry), static_cast<QWidget*>(txtComentario),
                           static_cast<QWidget*>(CHKIGV), static_cast<QWidget*>(chkPercepcion)})
            w->setEnabled(false);
        for (ctlBuscador* b : {ctlProveedor, ctlbResponsabilidad, ctlbProyecto}) b->setControlEnabled(false);
        TDBGrid1->arreglo()->column(cPrecio).locked = true;
        TDBGrid1->aplicarColumnas();
        cmdBoton[0]->hide();
        cmdBoton[2]->hide();
        cmdBoton[3]->setDefault(true);
    }
    QApplication::restoreOverrideCursor();
}

// The grid is never left without rows; a reset always leaves exactly one blank line numbered 1.
void frmNotaIngresoEdit::reiniciarGrilla() {
    TDBGrid1->setArray({});
    agregarLinea();
}

// Appends a blank line numbered after the last row: with 3 rows the new one gets item 4. The
// numeric cells start at "0.00" and the equivalence factor at 1.
void frmNotaIngresoEdit::agregarLinea() {
    widgets::ArrayModel* m = TDBGrid1->arreglo();
    QStringList f;
    for (int i = 0; i < kColumnas; ++i) f << QString();
    f[cItem] = QString::number(m->rowCount() + 1);
    for (int c : {cCantidad, cPrecio, cCosto, cEquiv}) f[c] = kCero;
    f[cEquivalencia] = QStringLiteral("1");
    m->appendRow(f);
}

// Reads one grid row into the line record that the calculation and save functions take. Cells are
// trimmed, except the long description, which keeps its spacing; numbers that do not parse become
// the default Decimal.
FilaIngreso frmNotaIngresoEdit::fila(int f) const {
    const widgets::ArrayModel* m = TDBGrid1->arreglo();
    auto c = [&](int col) { return m->cell(f, col).trimmed(); };
    FilaIngreso fi;
    fi.l.item = c(cItem).toInt();
    fi.l.articulo = c(cArticulo);
    fi.l.unidad = c(cUndCompra);
    fi.l.unidadEquiv = c(cUndStock);
    fi.l.cantidad = numero(c(cCantidad));
    fi.l.precio = numero(c(cPrecio));
    fi.l.costo = numero(c(cCosto));
    fi.l.cantidadEquiv = numero(c(cEquiv));
    fi.l.ordenCompra = c(cOrden);
    fi.l.itemOrden = c(cItemOC).toInt();
    fi.l.descripcionLarga = m->cell(f, cDscLarga);
    fi.catalogo = c(cCodigo);
    fi.descripcion = c(cDescripcion);
    fi.marca = c(cMarca);
    fi.unidadDsc = c(cUM);
    fi.unidadEquivDsc = c(cUndEquivDsc);
    fi.cantidadPedida = numero(c(cPedida));
    // An empty equivalence cell counts as a factor of 1, matching the value agregarLinea writes.
    fi.equivalencia = c(cEquivalencia).isEmpty() ? Decimal::fromInt(1) : numero(c(cEquivalencia));
    return fi;
}

// Writes a whole line, adding blank rows first if f is past the end. With one row and f = 3, three
// lines are appended before row 3 is overwritten.
void frmNotaIngresoEdit::ponerFila(int f, const FilaIngreso& fi) {
    widgets::ArrayModel* m = TDBGrid1->arreglo();
    while (m->rowCount() <= f) agregarLinea();
    QStringList r;
    for (int i = 0; i < kColumnas; ++i) r << QString();
    r[cItem] = QString::number(fi.l.item);
    r[cCodigo] = fi.catalogo;
    r[cDescripcion] = fi.descripcion;
    r[cMarcador] = fi.l.descripcionLarga.trimmed().isEmpty() ? QString() : QStringLiteral("*");
    r[cMarca] = fi.marca;
    r[cCantidad] = texto(fi.l.cantidad);
    r[cUM] = fi.unidadDsc;
    r[cPrecio] = texto(fi.l.precio);
    r[cCosto] = texto(fi.l.costo);
    r[cEquiv] = texto(fi.l.cantidadEquiv);
    r[cArticulo] = fi.l.articulo;
    r[cDscLarga] = fi.l.descripcionLarga;
    r[cUndEquivDsc] = fi.unidadEquivDsc;
    r[cPedida] = texto(fi.cantidadPedida);
    r[cOrden] = fi.l.ordenCompra;
    // An order item of 0 is shown as an empty cell rather than "0".
    r[cItemOC] = fi.l.itemOrden ? QString::number(fi.l.itemOrden) : QString();
    r[cUndCompra] = fi.l.unidad;
    r[cUndStock] = fi.l.unidadEquiv;
    r[cEquivalencia] = texto(fi.equivalencia);
    for (int i = 0; i < kColumnas; ++i) m->setCell(f, i, r[i]);
}

// Fills the current row, or row 0 when there is none, from the article found for this code in the
// selected warehouse. It returns whether the row was filled, which compras::buscarArticulo
// receives through its callback.
bool frmNotaIngresoEdit::Busca_Articulo(const QString& sCodigo) {
    const int f = std::max(0, TDBGrid1->currentIndex().row());
    if (f >= TDBGrid1->arreglo()->rowCount()) return false;
    try {
        ArticuloHallado a = buscarArticulo(gcnBD, sCodigo, ODCLAlmacen->codigoActual());
        // On a lookup error, the article's description, brand, units and id are blanked. The typed
        // code and quantities stay, so the user can correct the code.
        if (!a.error.isEmpty()) {
            MsgInfo(a.error);
            widgets::ArrayModel* m = TDBGrid1->arreglo();
            for (int c : {cDescripcion, cMarca, cUM, cArticulo, cUndEquivDsc, cUndCompra, cUndStock}) m->setCell(f, c, QString());
            return false;
        }
        // The row's position, the typed quantity and any purchase-order link survive a change of
        // article; everything else comes from the lookup.
        const FilaIngreso antes = fila(f);
        a.fila.l.item = antes.l.item;
        a.fila.l.cantidad = antes.l.cantidad;
        a.fila.l.ordenCompra = antes.l.ordenCompra;
        a.fila.l.itemOrden = antes.l.itemOrden;
        ponerFila(f, a.fila);
        recalcularLinea(f);
        Calcula_TotalIngreso();
        TDBGrid1->setCurrentIndex(TDBGrid1->model()->index(f, cCantidad));
        return true;
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return false;
    }
}

// Recomputes one line's equivalent quantity and cost for the current transaction and conversion. A
// rule message is shown, but the computed values are still written to the row.
void frmNotaIngresoEdit::recalcularLinea(int f) {
    if (f < 0 || f >= TDBGrid1->arreglo()->rowCount()) return;
    FilaIngreso fi = fila(f);
    const QString error = recalcularFila(fi, ODCLTransaccion->codigoActual(), conversion());
    if (!error.isEmpty()) MsgInfo(error);
    TDBGrid1->arreglo()->setCell(f, cEquiv, texto(fi.l.cantidadEquiv));
    TDBGrid1->arreglo()->setCell(f, cCosto, texto(fi.l.costo));
}

void frmNotaIngresoEdit::recalcularTodo() {
    // every line by the same rule as when it is typed
    const QString transaccion = ODCLTransaccion->codigoActual();
    const Conversion cv = conversion();
    // On a purchase in a currency other than "N" with no exchange rate, costs cannot be converted.
    // The lines keep their previous costs and only the totals are refreshed; with an empty grid no
    // message appears.
    if (reglaTransaccion(transaccion).compra && cv.moneda != QLatin1String("N") && cv.tipoCambio.sign() == 0 &&
        TDBGrid1->arreglo()->rowCount() > 0) {
        MsgInfo(QStringLiteral("Ingrese Tipo de Cambio"));
    } else {
        for (int f = 0; f < TDBGrid1->arreglo()->rowCount(); ++f) {
            FilaIngreso fi = fila(f);
            recalcularFila(fi, transaccion, cv);
            TDBGrid1->arreglo()->setCell(f, cEquiv, texto(fi.l.cantidadEquiv));
            TDBGrid1->arreglo()->setCell(f, cCosto, texto(fi.l.costo));
        }
    }
    Calcula_TotalIngreso();
}

// Returns every grid row, blank ones included, in grid order. validarLineas and calcularTotales
// decide what a blank line means.
std::vector<LineaMovimiento> frmNotaIngresoEdit::lineas() const {
    std::vector<LineaMovimiento> out;
    for (int f = 0; f < TDBGrid1->arreglo()->rowCount(); ++f) out.push_back(fila(f).l);
    return out;
}

// Recomputes all totals from the grid and keeps them in totales_, which Grabar reads. It runs
// after edits, row deletions, loads and each time the grid loses focus.
void frmNotaIngresoEdit::Calcula_TotalIngreso() {
    Decimal tasa;
    try {
        // If the PERCEP parameter cannot be read, the rate keeps its default-constructed value and
        // the totals are still computed.
        tasa = ValorParametro(QStringLiteral("PERCEP"));
    } catch (const std::exception&) {
    }
    // The parameter is a percentage turned into a fraction with 6 decimals: 2 becomes 0.020000.
    const Decimal fraccion = Decimal::divide(tasa, Decimal::fromInt(100), 6);
    totales_ = calcularTotales(ODCLTransaccion->codigoActual(), conversion(), lineas(), chkPercepcion->isChecked(),
                               fraccion);
    auto f = [](const Decimal& d) { return widgets::formatearNumero(d, kFormatoTotal); };
    lbltotal->setText(f(totales_.total));
    lbltotalsinigv->setText(f(totales_.totalSinIgv));
    lblTotalsoles->setText(f(totales_.totalSoles));
    LblTotalSolesSinIGV->setText(f(totales_.totalSolesSinIgv));
    lblPercepcion->setText(widgets::formatearNumero(totales_.percepcion, QStringLiteral("0.00")));
}

// Totals in soles and the exchange-rate box appear only for a purchase in a currency other than
// code "N"; for any other transaction they are hidden. The change then recomputes every line,
// because costs depend on the currency.
void frmNotaIngresoEdit::cambioMoneda() {
    const bool soles = ODCLMoneda->codigoActual() == QLatin1String("N");
    const bool compra = reglaTransaccion(ODCLTransaccion->codigoActual()).compra;
    if (compra) {
        lblTitTotal->setText(QStringLiteral("TOTAL INC. IGV ") + simbolo());
        lblTitSinIgv->setText(QStringLiteral("TOTAL SIN IGV ") + simbolo());
    }
    for (QWidget* w : {static_cast<QWidget*>(lblTitSoles), static_cast<QWidget*>(lblTotalsoles),
                       static_cast<QWidget*>(lblTitSolesSinIgv), static_cast<QWidget*>(LblTotalSolesSinIGV),
                       static_cast<QWidget*>(lblTipoCambio), static_cast<QWidget*>(txttipocambio)})
        w->setVisible(compra && !soles);
    recalcularTodo();
}

// Applies the chosen transaction's rule to the columns and header controls. When called from a
// load (porUsuario false), the stored IGV choice, currency, transfer and order link are kept; a
// user change clears the links this transaction cannot carry.
void frmNotaIngresoEdit::cambioTransaccion(bool porUsuario) {
    const ReglaTransaccion& r = reglaTransaccion(ODCLTransaccion->codigoActual());
    widgets::ArrayModel* m = TDBGrid1->arreglo();
    m->column(cPrecio).hidden = !r.compra;
    // Cost is typed in only when the rule allows it and the receipt is new; an existing receipt
    // never edits cost.
    m->column(cCosto).locked = r.costoBloqueado || modo_ != 0;
    TDBGrid1->aplicarColumnas();
    lblMoneda->setVisible(r.compra);
    ODCLMoneda->setVisible(r.compra);
    cmdOC->setVisible(r.compra);
    cmdTransferencia->setVisible(r.transferencia);
    chkPercepcion->setVisible(r.compra);
    lblPercepcion->setVisible(r.compra);
    lblTitSinIgv->setVisible(r.compra);
    lbltotalsinigv->setVisible(r.compra);
    if (porUsuario) {
        CHKIGV->setEnabled(r.compra);
        if (!r.compra && ODCLMoneda->count() > 1) ODCLMoneda->setCurrentIndex(1);
        if (!r.transferencia) sNroMovTransf.clear();
        if (!r.compra) {
            TxtSerieOC->clear();
            TxtOrdenCompra->clear();
        }
    }
    // Non-purchase movements label the main total as a cost in the current currency's symbol;
    // purchases get their labels in cambioMoneda.
    if (!r.compra) lblTitTotal->setText(QStringLiteral("COSTO TOTAL ") + simbolo());
    cambioMoneda();
}

// Replaces the grid with the order's lines and copies its provider, currency, contact and IGV
// choice. An error or an order with no pending lines leaves a single blank line and no order
// number.
bool frmNotaIngresoEdit::cargarOrden(const QString& codigo) {
    try {
        OrdenParaIngreso o = leerOrden(gcnBD, codigo, ODCLAlmacen->codigoActual(), conversion());
        if (!o.error.isEmpty() || o.filas.empty()) {
            if (!o.error.isEmpty()) MsgInfo(o.error);
            TxtSerieOC->clear();
            TxtOrdenCompra->clear();
            reiniciarGrilla();
            return false;
        }
        ctlProveedor->setCodigoText(o.ruc);
        ctlProveedor->RecuperaDatosSimple();
        ODCLMoneda->setCodigoActual(o.moneda);
        // The contact is cut to 18 characters, the same limit the contact box has.
        TxtContacto->setText(o.contacto.left(18));
        guardaIgv_ = true;  // the order says whether its prices include IGV
        CHKIGV->setChecked(o.incluyeIgv);
        guardaIgv_ = false;
        TDBGrid1->setArray({});
        for (size_t i = 0; i < o.filas.size(); ++i) ponerFila(int(i), o.filas[i]);
        // cambioMoneda ends in recalcularTodo, so the loaded lines get costs for the order's
        // currency and the totals are refreshed.
        cambioMoneda();
        return true;
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return false;
    }
}

// The chosen order code must be exactly 10 characters, series 3 plus number 7: "0010000123" gives
// "001" and "0000123". A cancelled or empty choice clears the order and the lines.
void frmNotaIngresoEdit::elegirOrden() {
    frmCargarOC dlg(this);
    if (dlg.CargarPendientes()) MostrarModal(&dlg);
    const QString cod = dlg.elegida().value(0);
    if (cod.size() != 10) {
        TxtSerieOC->clear();
        TxtOrdenCompra->clear();
        reiniciarGrilla();
        Calcula_TotalIngreso();
        return;
    }
    TxtSerieOC->setText(cod.left(3));
    TxtOrdenCompra->setText(cod.mid(3, 7));
    cargarOrden(cod);
}

// Loads the issued lines of the transfer into this receipt and remembers which issue and origin
// warehouse they came from. Grabar sends the issue number as the link when the transaction is a
// transfer.
void frmNotaIngresoEdit::cargarTransferencia(const QString& salida, const QString& origen) {
    try {
        const std::vector<FilaIngreso> fs = leerTransferencia(gcnBD, salida, origen);
        TDBGrid1->setArray({});
        for (size_t i = 0; i < fs.size(); ++i) ponerFila(int(i), fs[i]);
        // A transfer with no lines still leaves one blank row, so the grid is never empty.
        if (fs.empty()) reiniciarGrilla();
        sNroMovTransf = salida;
        sCodAlmaOrigenTransf = origen;
        Calcula_TotalIngreso();
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

void frmNotaIngresoEdit::elegirTransferencia() {
    frmPendientesTransferencia dlg(this);
    if (dlg.CargarPendientes(ODCLAlmacen->codigoActual())) MostrarModal(&dlg);
    // Both the issue number and the origin warehouse are needed; with either missing, any earlier
    // transfer link and its lines are dropped.
    if (dlg.sNroMovTransf().isEmpty() || dlg.sCodAlmaOrigenTransf().isEmpty()) {
        sNroMovTransf.clear();
        sCodAlmaOrigenTransf.clear();
        reiniciarGrilla();
        Calcula_TotalIngreso();
        return;
    }
    cargarTransferencia(dlg.sNroMovTransf(), dlg.sCodAlmaOrigenTransf());
}

// Fills the dialog from a stored receipt whose code matches the trimmed code. When no such receipt
// is found it returns with the fields as Inicio left them, and any exception is shown as a
// message.
void frmNotaIngresoEdit::cargar(const QString& codigo) {
    codigo_ = codigo.trimmed();
    try {
        db::Recordset rs;
        if (!clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from MovAlmacen Where nTipMov=1 and cCodMovAl = @cod"),
                                          {{QStringLiteral("@cod"), db::Value(codigo_)}}, rs, 0) ||
            !rs.isOpen() || rs.Eof())
            return;
        auto t = [&](const char* campo) { return ValorTexto(rs[QString::fromLatin1(campo)]); };
        auto d = [&](const char* campo) { return rs[QString::fromLatin1(campo)].Value().toDecimal(); };
        txtSerie->setText(codigo_.left(3));
        TxtNumero->setText(codigo_.right(7));
        txttipocambio->setText(widgets::formatearNumero(d("nTipoCambio"), QStringLiteral("0.00")));
        txtFecha->setText(rs[QStringLiteral("dtfecharg")].Value().toDateTime().toString(kFormatoFechaHora));
        txtfechatrans->setText(rs[QStringLiteral("dtFechMov")].Value().toDateTime().toString(kFormatoFechaHora));
        txtAnhopry->setText(t("cAnioproy"));
        // The project search is limited to the stored project year, quoted for SQL, before its
        // code is looked up.
        ctlbProyecto->Parametro1 = "'" + ComillaSQL(t("cAnioproy")) + "'";
        ctlbProyecto->setCodigoText(t("cCodProyt"));
        ctlbProyecto->RecuperaDatosSimple();
        ctlbResponsabilidad->setCodigoText(t("cCodcosto"));
        ctlbResponsabilidad->RecuperaDatosSimple();
        db::Recordset prov;
        if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from _Proveedor Where  cproveedor_id = @id"),
                                         {{QStringLiteral("@id"), db::Value(t("cCodProve"))}}, prov, 0) &&
            prov.isOpen() && !prov.Eof()) {
            ctlProveedor->setCodigoText(ValorTexto(prov[QStringLiteral("cproveedor_ruc")]));
            ctlProveedor->RecuperaDatosSimple();
        }
        ODCLResponsable->setCodigoActual(t("cUsrRespo"));
        ODCLOficina->setCodigoActual(t("cIdOficin"));
        ODCLTipoItem->setCodigoActual(t("cIdTipItm"));
        ODCLMoneda->setCodigoActual(t("cCodMoned"));
        ODCLAlmacen->setCodigoActual(t("cCodAlmac"));
        ODCLGasto->setCodigoActual(t("cCodGasto"));
        ODCLTransaccion->setCodigoActual(t("cIdTipTra"));
        ODclTipDoc->setCodigoActual(t("cIdTipDoc"));
        TxtSerieRef->setText(t("cSerieDocRef"));
        TxtDocRef->setText(t("cDocRefer"));
        const QString oc = t("cCodOComp");
        TxtSerieOC->setText(oc.left(3));
        // A stored order code of 3 characters or fewer leaves the order number empty; "0010000045"
        // splits into "001" and "0000045".
        TxtOrdenCompra->setText(oc.size() > 3 ? oc.right(7) : QString());
        txtComentario->setPlainText(t("vObseAdic"));
        TxtContacto->setText(t("vContProv"));
        const QDate fdoc = rs[QStringLiteral("dtFechDocRef")].Value().toDateTime().date();
        // A missing or invalid reference date shows as 1 January 1900 rather than today.
        DTPFechaDocRef->setFecha(fdoc.isValid() ? fdoc : QDate(1900, 1, 1));
        guardaIgv_ = true;
        CHKIGV->setChecked(rs[QStringLiteral("bSwIncIGV")].Value().toBool());
        chkPercepcion->setChecked(rs[QStringLiteral("bSwIncPercepcion")].Value().toBool());
        guardaIgv_ = false;

        db::Recordset ls;
        if (clsDBAdmin::EjecutarConsulta(
                gcnBD,
                QStringLiteral("SELECT s.*, a.cCodCatal as CodArt, a.vDscartic as DscArt, "
                               "(Select m.vDscmarca from Marca m where m.cIdtmarca=a.cIdtmarca) as MkaArt, "
                               "(Select u.vDscCrta from UnidadMedida u where u.cUndmedid=s.cUndmedid) as UndMedArt, "
                               "(Select u.vDscCrta from UnidadMedida u where u.cUndmedid=s.cUndEquiv) as UndMedIng "
                               "FROM MovAlmacend s LEFT OUTER JOIN articulo a ON s.cCodidart=a.cCodArtic "
                               "Where s.nTipMov=1 and s.cCodMovAl = @cod Order by nNmtItmMv"),
                {{QStringLiteral("@cod"), db::Value(codigo_)}}, ls, 0)) {
            TDBGrid1->setArray({});
            int f = 0;
            for (; ls.isOpen() && !ls.Eof(); ls.MoveNext(), ++f) {
                auto v = [&](const char* campo) { return ValorTexto(ls[QString::fromLatin1(campo)]); };
                auto n = [&](const char* campo) { return ls[QString::fromLatin1(campo)].Value().toDecimal(); };
                FilaIngreso fi;
                fi.l.item = int(ls[QStringLiteral("nNmtItmMv")].Value().toInt());
                fi.l.articulo = v("cCodidart");
                fi.l.unidad = v("cUndmedid");
                fi.l.unidadEquiv = v("cUndEquiv");
                fi.l.cantidad = n("nQtdMovim");
                fi.l.cantidadEquiv = n("nQtdEquiv");
                fi.l.costo = n("nCostoArt");
                fi.l.precio = n("nPreciocom");
                fi.l.ordenCompra = v("cCodOComp");
                fi.l.itemOrden = int(ls[QStringLiteral("nNmtItmOC")].Value().toInt());
                fi.l.descripcionLarga = ls[QStringLiteral("vDscLarga")].Value().toString();
                fi.catalogo = v("CodArt");
                fi.descripcion = v("DscArt");
                fi.marca = v("MkaArt");
                fi.unidadDsc = v("UndMedArt");
                fi.unidadEquivDsc = v("UndMedIng");
                fi.cantidadPedida = n("nQtdPedida");
                // The factor is recovered from the stored quantities with 6 decimals: 24
                // equivalent units for 2 purchased units gives 12. A zero quantity gives a factor
                // of 1, so no division by zero occurs.
                fi.equivalencia = fi.l.cantidad.sign() > 0 ? Decimal::divide(fi.l.cantidadEquiv, fi.l.cantidad, 6)
                                                          : Decimal::fromInt(1);
                ponerFila(f, fi);
            }
        }
        // Runs with porUsuario false, so loading applies column visibility and labels without
        // clearing the loaded order, transfer link or IGV choice.
        cambioTransaccion(false);
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

// Checks in order: lines first, then the header, then whether the movement date falls in a closed
// period. It stops at the first group that fails and points the user at the failing cell or
// control.
bool frmNotaIngresoEdit::validar() {
    widgets::BalloonHint::ocultarActual();
    const QString transaccion = ODCLTransaccion->codigoActual();
    const std::vector<LineaMovimiento> ls = lineas();
    if (const auto f = validarLineas(transaccion, ls)) {
        widgets::BalloonHint::mostrar(TDBGrid1, compras::kTituloLineas, f->mensaje);
        TDBGrid1->setCurrentIndex(TDBGrid1->model()->index(f->fila, f->columna));
        return false;
    }
    CabeceraTecleada c{ODCLTipoItem->codigoActual(), ODCLResponsable->codigoActual(), ODCLAlmacen->codigoActual(),
                       transaccion, txtFecha->text(), txtfechatrans->text(), ODclTipDoc->codigoActual(),
                       TxtSerieRef->text(), TxtDocRef->text(), txtComentario->toPlainText(), TxtContacto->text(),
                       int(ls.size())};
    const auto fallas = validarCabecera(c, QDateTime::currentDateTime());
    // When the item type is the only header failure, the second tab is shown first, because that
    // combo lives on Información adicional.
    if (fallas.size() == 1 && fallas[0].control == int(Campo::TipoItem)) tabs->setCurrentIndex(1);
    if (compras::mostrarFallas(fallas,
                               {ODCLTipoItem, ODCLResponsable, txtFecha, ODCLAlmacen, ODCLTransaccion, ODclTipDoc,
                                TxtSerieRef, TxtDocRef, TDBGrid1, txtfechatrans, txtfechatrans, TxtDocRef,
                                txtComentario, TxtContacto},
                               this))
        return false;
    try {
        // A movement date that cannot be parsed, or a failed period lookup, throws and is shown
        // here as a message rather than saving.
        if (fechaEnPeriodoCerrado(gcnBD, leerFechaHora(txtfechatrans->text()))) {
            MsgInfo(kPeriodoCerrado);
            return false;
        }
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Saves only outside view mode and after validar passes. Totals are recomputed first, because the
// header total and percepción come from totales_.
bool frmNotaIngresoEdit::Grabar() {
    if (modo_ == 3 || !validar()) return false;
    Calcula_TotalIngreso();
    CabeceraMovimiento c;
    c.codigo = txtSerie->text().trimmed() + TxtNumero->text().trimmed();
    // A new receipt is stamped with the current time; an edited one keeps the registration date
    // shown in txtFecha.
    c.fechaRegistro = modo_ == 0 ? QDateTime::currentDateTime() : leerFechaHora(txtFecha->text());
    c.fechaMovimiento = leerFechaHora(txtfechatrans->text());
    c.oficina = ODCLOficina->codigoActual();
    c.centroCosto = ctlbResponsabilidad->CodigoText();
    c.almacen = ODCLAlmacen->codigoActual();
    c.comentario = txtComentario->toPlainText().trimmed();
    c.transaccion = ODCLTransaccion->codigoActual();
    // IGV and percepción are stored as included only for purchase transactions, whatever the
    // hidden checkboxes hold.
    c.incluyeIgv = reglaTransaccion(c.transaccion).compra && CHKIGV->isChecked();
    c.total = totalDocumento(c.transaccion, CHKIGV->isChecked(), totales_);
    c.tipoDocumento = ODclTipDoc->codigoActual();
    c.ordenCompra = TxtSerieOC->text().trimmed() + TxtOrdenCompra->text().trimmed();
    c.tipoItem = ODCLTipoItem->codigoActual();
    c.responsable = ODCLResponsable->codigoActual();
    c.serieDocRef = TxtSerieRef->text().trimmed();
    c.docRef = TxtDocRef->text().trimmed();
    try {
        db::Recordset rs;
        // The provider RUC is turned back into its id. If it is not found or the lookup throws,
        // c.proveedor keeps its default value.
        if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from _Proveedor Where  cproveedor_ruc = @ruc"),
                                         {{QStringLiteral("@ruc"), db::Value(ctlProveedor->CodigoText().trimmed())}}, rs, 0) &&
            rs.isOpen() && !rs.Eof())
            c.proveedor = ValorTexto(rs[QStringLiteral("cproveedor_id")]);
    } catch (const std::exception&) {
    }
    c.contacto = TxtContacto->text().trimmed();
    c.moneda = ODCLMoneda->codigoActual();
    c.anioProyecto = txtAnhopry->text().trimmed();
    c.proyecto = ctlbProyecto->CodigoText();
    c.tipoCambio = numero(txttipocambio->text());
    c.fechaDocRef = DTPFechaDocRef->fecha();
    c.gasto = ODCLGasto->codigoActual();
    c.incluyePercepcion = reglaTransaccion(c.transaccion).compra && chkPercepcion->isChecked();
    c.montoPercepcion = totales_.percepcion;
    EnlacesIngreso enlaces;
    if (reglaTransaccion(c.transaccion).transferencia) enlaces.salidaTransferencia = sNroMovTransf;
    try {
        // Every mode other than 0 is saved as 1. The code generator is passed in so the save draws
        // a fresh code, and only db::Error is caught here.
        guardado_ = guardarIngreso(gcnBD, modo_ == 0 ? 0 : 1, c, lineas(), enlaces, [] { return SiguienteCodigo(3); });
    } catch (const db::Error& e) {
        MostrarMensaje({e.description(), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"), MsgAnswer::Ok, this});
        return false;
    }
    // The dialog closes with acceptance only after a successful save, and guardado_ then holds the
    // save's result for the caller.
    accept();
    return true;
}

// Grid keys act only for a new receipt. F5 presses the article search button on the current row
// (row 0 if none), and Ctrl+Delete removes the current line. Other keys may add a line through
// compras::teclaAgregaLinea.
bool frmNotaIngresoEdit::eventFilter(QObject* o, QEvent* e) {
    if (o == TDBGrid1 && e->type() == QEvent::KeyPress && modo_ == 0) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F5) {
            TDBGrid1->pulsarBoton(std::max(0, TDBGrid1->currentIndex().row()), cBoton);
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            // the current line goes; the rest are numbered again 1..n
            widgets::ArrayModel* m = TDBGrid1->arreglo();
            const int f = TDBGrid1->currentIndex().row();
            // The last remaining line is never removed. With rows 1, 2 and 3, deleting the second
            // leaves items 1 and 2, and the totals are refreshed.
            if (f >= 0 && m->rowCount() > 1) {
                m->removeRowAt(f);
                for (int i = 0; i < m->rowCount(); ++i) m->setCell(i, cItem, QString::number(i + 1));
                Calcula_TotalIngreso();
            }
            return true;
        }
        if (compras::teclaAgregaLinea(TDBGrid1, k, [this] { agregarLinea(); }, cCodigo)) return true;
    }
    // Leaving the grid in any mode refreshes the totals, which catches edits the column signals
    // did not report.
    if (o == TDBGrid1 && e->type() == QEvent::FocusOut) Calcula_TotalIngreso();
    return QDialog::eventFilter(o, e);
}
