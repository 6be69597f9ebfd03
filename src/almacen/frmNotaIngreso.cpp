/*
 * Keeps the list window of goods receipts (movement type 1). The filter boxes are read into a
 * FiltrosIngreso. Recupera_Datos runs consultaIngresos with them to fill the upper grid, and each
 * change of current row runs llenarDetalle for the lower grid of lines. The buttons open
 * frmNotaIngresoEdit modally to create, modify or view a document, delete it through
 * eliminarMovimiento, or print its warehouse ticket. Modify, view and delete are refused for a
 * document in a closed period. filaRecordada_ (1-based) carries the selected row across refreshes,
 * and grupo_ holds the grouping column, which the list's delegate reads as well.
 */
#include "frmNotaIngreso.h"
#include "DelegadoLista.h"

#include "MovimientoRegistro.h"
#include "TicketAlmacen.h"
#include "frmNotaIngresoEdit.h"

#include "compras/EdicionCompras.h"
#include "compras/PresentacionCompras.h"
#include "compras/ReglasCompras.h"
#include "core/campos.h"
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "lineas/frmDescLarga.h"
#include "widgets/arraygrid.h"
#include "widgets/codecombo.h"
#include "widgets/datagrid.h"
#include "widgets/datepicker.h"
#include "widgets/documentgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <exception>

using namespace almacen;

namespace {

// One column of the list. Width 0 hides it; campo "#" means the movement code passed through
// codigoVisible instead of a plain field.
struct Columna {
    const char* titulo;
    int ancho;
    const char* campo;  // "#" the shown code
};

// The array order is the grid's column order. Column 0 must hold the shown code, because
// codigoSeleccionado and seleccionarCodigo read it. Only columns wider than 20 can be chosen for
// grouping.
const Columna kColumnas[] = {
    {"Número", 95, "#"},           {"Fecha Reg.", 80, "dtfecharg"},   {"Transacción", 100, "cDscTrans"},
    {"Proveedor", 220, "cproveedor_nombre"}, {"Responsable", 170, "responsable"}, {"O. Compra", 100, "cCodOComp"},
    {"", 20, "vDscDocmt"},         {"Doc. Referecia", 80, "cDocRefer"}, {"Almacén", 0, "vDscAlmac"},
};

// cifra marks a numeric column formatted as a quantity.
struct ColumnaDet {
    const char* titulo;
    int ancho;
    const char* campo;
    bool cifra;
};
// The "*" column is a button cell showing "*" when the line has a long description. The zero-width
// columns carry the article code, the long description and the unit code for the other handlers.
const ColumnaDet kDetalle[] = {
    {"Item", 40, "nNmtItmMv", false},      {"Código", 80, "CodArt", false},
    {"Descripción", 220, "DscArt", false}, {"", 20, "*", false},
    {"Marca", 90, "MkaArt", false},        {"Cantidad", 80, "nQtdMovim", true},
    {"U/M", 50, "UndMedArt", false},       {"Costo x  Und.", 90, "nCostoArt", true},
    {"Cant. Pedida", 80, "nQtdPedida", true}, {"codarticulo", 0, "cCodidart", false},
    {"dsclarga", 0, "vDscLarga", false},   {"", 0, "cUndmedid", false},
};
// Must stay equal to the index of "dsclarga" in kDetalle; the button handler reads the long
// description from this cell.
constexpr int kColDscLarga = 10;

// A field missing from the recordset gives "", so that column shows blank. Dates are shown as
// dd/MM/yyyy; other values go through ValorTexto.
QString campoTexto(const db::Recordset& rs, const char* campo) {
    const int i = rs.fieldIndex(QString::fromLatin1(campo));
    if (i < 0) return {};
    const db::Value& v = rs.Fields(i).Value();
    if (v.kind() == db::Value::Kind::Date) return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return ValorTexto(v);
}

// A width of 0 leaves the box's width to the layout.
QLineEdit* caja(const char* nombre, QWidget* padre, int ancho = 0) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    if (ancho) t->setFixedWidth(ancho);
    return t;
}

// autoDefault is off so a focused button does not take Enter; keyPressEvent sends Enter to Buscar
// instead.
QPushButton* boton(const QString& texto, const QString& tip, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmNotaIngreso::frmNotaIngreso(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmNotaIngreso"));
    setWindowTitle(QStringLiteral("Notas de  Ingreso -  Mantenimiento"));

    auto* criterios = new QGroupBox(QStringLiteral(" Criterios de Selección "), this);
    // At most 3 characters; editingFinished pads the series with serieRellena.
    txtserie = caja("txtserie", criterios, 40);
    txtserie->setMaxLength(3);
    TxtNumero = caja("TxtNumero", criterios, 90);
    cboAlmacen = new widgets::CodeCombo(criterios);
    cboAlmacen->setObjectName(QStringLiteral("cboAlmacen"));
    optFechaRegistro = new QRadioButton(QStringLiteral("Fecha Registro"), criterios);
    optFechaIngreso = new QRadioButton(QStringLiteral("Fecha Ingreso"), criterios);
    optFechaRegistro->setChecked(true);
    DTDesde = new widgets::DatePicker(criterios);
    DTHasta = new widgets::DatePicker(criterios);
    txtSerieOC = caja("txtSerieOC", criterios, 40);
    txtSerieOC->setMaxLength(3);
    txtNumeroOC = caja("txtNumeroOC", criterios, 90);
    txtRUC = caja("txtRUC", criterios, 110);
    txtproveedor = caja("txtproveedor", criterios);
    // cmdBoton 6 to 8 belong to the criteria box, and 0 to 5 are the toolbar created further down.
    // All nine get their object names only after the last one exists.
    cmdBoton[6] = boton(QStringLiteral("Limpiar"), QStringLiteral("Limpiar filtros"), criterios);
    cmdBoton[7] = boton(QStringLiteral("Avanzada"), QStringLiteral("Búsqueda Avanzada"), criterios);
    cmdBoton[8] = boton(QStringLiteral("Buscar"), QStringLiteral("Ejecutar búsqueda"), criterios);
    cmdBoton[8]->setDefault(true);
    auto* g = new QGridLayout(criterios);
    g->addWidget(new QLabel(QStringLiteral("N.Ingreso:"), criterios), 0, 0);
    auto* num = new QHBoxLayout;
    num->addWidget(txtserie);
    num->addWidget(TxtNumero);
    g->addLayout(num, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Almacén :"), criterios), 0, 2);
    g->addWidget(cboAlmacen, 0, 3);
    g->addWidget(optFechaRegistro, 1, 0);
    g->addWidget(optFechaIngreso, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Rango:"), criterios), 1, 2);
    auto* rango = new QHBoxLayout;
    rango->addWidget(DTDesde);
    rango->addWidget(DTHasta);
    g->addLayout(rango, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("O. Compra:"), criterios), 2, 0);
    auto* oc = new QHBoxLayout;
    oc->addWidget(txtSerieOC);
    oc->addWidget(txtNumeroOC);
    g->addLayout(oc, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Proveedor:"), criterios), 2, 2);
    auto* prov = new QHBoxLayout;
    prov->addWidget(txtRUC);
    prov->addWidget(txtproveedor, 1);
    g->addLayout(prov, 2, 3);
    chkAgrupar = new QCheckBox(QStringLiteral("Agrupar"), criterios);
    cboAgrupar = new QComboBox(criterios);
    cboAgrupar->setObjectName(QStringLiteral("cboAgrupar"));
    // The item data is the column index to group by, with -1 for no grouping.
    cboAgrupar->addItem(QStringLiteral("(sin agrupar)"), -1);
    for (int i = 0; i < int(std::size(kColumnas)); ++i)
        if (kColumnas[i].ancho > 20) cboAgrupar->addItem(QString::fromUtf8(kColumnas[i].titulo), i);
    // Stays hidden until Agrupar is checked.
    cboAgrupar->hide();
    auto* acciones = new QHBoxLayout;
    acciones->addWidget(chkAgrupar);
    acciones->addWidget(cboAgrupar);
    for (int i : {6, 7, 8}) acciones->addWidget(cmdBoton[i]);
    g->addLayout(acciones, 3, 3);

    fraAvanzada = new QGroupBox(QStringLiteral(" Búsqueda Avanzada"), this);
    txtCentro = caja("txtCentro", fraAvanzada);
    txtResponsable = caja("txtResponsable", fraAvanzada);
    cboTipoDoc = new widgets::CodeCombo(fraAvanzada);
    cboTipoDoc->setObjectName(QStringLiteral("cboTipoDoc"));
    txtSerieRef = caja("txtSerieRef", fraAvanzada, 50);
    txtDocRef = caja("txtDocRef", fraAvanzada);
    txtOficina = caja("txtOficina", fraAvanzada);
    txtArticulo = caja("txtArticulo", fraAvanzada, 90);
    txtDescripcion = caja("txtDescripcion", fraAvanzada);
    auto* ga = new QGridLayout(fraAvanzada);
    ga->addWidget(new QLabel(QStringLiteral("Centro Resp.:"), fraAvanzada), 0, 0);
    ga->addWidget(txtCentro, 0, 1);
    ga->addWidget(new QLabel(QStringLiteral("Resp.Log. :"), fraAvanzada), 0, 2);
    ga->addWidget(txtResponsable, 0, 3);
    ga->addWidget(new QLabel(QStringLiteral("Doc. Ref:"), fraAvanzada), 1, 0);
    auto* ref = new QHBoxLayout;
    ref->addWidget(cboTipoDoc);
    ref->addWidget(txtSerieRef);
    ref->addWidget(txtDocRef);
    ga->addLayout(ref, 1, 1);
    ga->addWidget(new QLabel(QStringLiteral("Oficina:"), fraAvanzada), 1, 2);
    ga->addWidget(txtOficina, 1, 3);
    ga->addWidget(new QLabel(QStringLiteral("Artículo:"), fraAvanzada), 2, 0);
    auto* buscar = boton(QStringLiteral("..."), QStringLiteral("Buscar artículo"), fraAvanzada);
    buscar->setFixedWidth(28);
    auto* art = new QHBoxLayout;
    art->addWidget(txtArticulo);
    art->addWidget(buscar);
    art->addWidget(txtDescripcion, 1);
    ga->addLayout(art, 2, 1, 1, 3);
    // Hidden until Avanzada toggles it; filtros reads its boxes even while they are hidden.
    fraAvanzada->hide();

    auto* listado = new QGroupBox(this);
    Grilla = new widgets::DocumentGrid(listado);
    Grilla->setObjectName(QStringLiteral("Grilla"));
    // The delegate gets the address of grupo_, so it sees each change of grouping without being
    // told.
    Grilla->grid()->setItemDelegate(new almacen::DelegadoLista(&grupo_, Grilla));
    Grilla->grid()->setAlternatingRowColors(true);
    QPalette pal = Grilla->grid()->palette();
    pal.setColor(QPalette::AlternateBase, QColor(252, 253, 234));
    Grilla->grid()->setPalette(pal);
    GrillaDet = new widgets::ArrayGrid(listado);
    GrillaDet->setObjectName(QStringLiteral("GrillaDet"));
    QVector<widgets::ArrayColumn> cols;
    for (const ColumnaDet& c : kDetalle) {
        widgets::ArrayColumn a;
        a.caption = QString::fromUtf8(c.titulo);
        a.width = c.ancho;
        a.locked = true;
        a.hidden = c.ancho == 0;
        // The "*" column becomes a button cell that emits ButtonClick.
        a.button = QByteArray(c.campo) == "*";
        if (c.cifra) compras::columnaNumerica(a, compras::Cifra::Cantidad);
        cols << a;
    }
    GrillaDet->setColumns(cols);
    lblReg = new QLabel(QStringLiteral("0 Registro(s) encontrado(s)"), listado);
    lblReg->setObjectName(QStringLiteral("lblReg"));
    auto* gl = new QVBoxLayout(listado);
    gl->addWidget(Grilla, 1);
    gl->addWidget(GrillaDet, 1);
    gl->addWidget(lblReg);

    const std::pair<const char*, const char*> textos[] = {{"&Nuevo", "Ingresar registro"}, {"&Modific.", "Modificar"},
                                                          {"&Eliminar", "Eliminar"},         {"&Ver", "Ver "},
                                                          {"&Imprimir", "Imprimir"},         {"&Cerrar", "Salir"}};
    auto* botones = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        cmdBoton[i] = boton(QString::fromUtf8(textos[i].first), QString::fromUtf8(textos[i].second), this);
        // The stretch pushes Cerrar to the far right.
        if (i == 5) botones->addStretch();
        botones->addWidget(cmdBoton[i]);
    }
    for (int i = 0; i < 9; ++i) cmdBoton[i]->setObjectName(QStringLiteral("cmdBoton_%1").arg(i));

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(criterios);
    todo->addWidget(fraAvanzada);
    todo->addWidget(listado, 1);
    setMinimumSize(760, 520);
    resize(980, 640);

    // The same field rules are applied to the four free-text filters.
    for (QLineEdit* t : {txtCentro, txtResponsable, txtOficina, txtproveedor}) AplicarReglasCampo(t, tcLibre, 20, 0, ccMayusculas);
    connect(txtserie, &QLineEdit::editingFinished, this, [this] { txtserie->setText(compras::serieRellena(txtserie->text())); });
    // the last of code and description typed wins
    connect(txtArticulo, &QLineEdit::textEdited, txtDescripcion, &QLineEdit::clear);
    connect(txtDescripcion, &QLineEdit::textEdited, txtArticulo, &QLineEdit::clear);
    // A code picked in the search replaces the code box and clears the description, so the picked
    // code is what filters.
    connect(buscar, &QPushButton::clicked, this, [this] {
        compras::buscarArticulo(this, 3, [this](const QString& codigo) {
            txtArticulo->setText(codigo);
            txtDescripcion->clear();
            return true;
        });
    });

    connect(cmdBoton[0], &QPushButton::clicked, this, &frmNotaIngreso::nuevo);
    connect(cmdBoton[1], &QPushButton::clicked, this, &frmNotaIngreso::modificar);
    connect(cmdBoton[2], &QPushButton::clicked, this, &frmNotaIngreso::eliminar);
    connect(cmdBoton[3], &QPushButton::clicked, this, &frmNotaIngreso::ver);
    connect(cmdBoton[4], &QPushButton::clicked, this, &frmNotaIngreso::imprimir);
    connect(cmdBoton[5], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdBoton[6], &QPushButton::clicked, this, &frmNotaIngreso::limpiarFiltros);
    connect(cmdBoton[7], &QPushButton::clicked, this, [this] { fraAvanzada->setVisible(!fraAvanzada->isVisible()); });
    // The current row is remembered 1-based (0 when there is none) so the refresh can put the
    // cursor back on the same position.
    connect(cmdBoton[8], &QPushButton::clicked, this, [this] {
        filaRecordada_ = Grilla->grid()->filaActual() + 1;
        Recupera_Datos();
    });
    // Both on and off reset the combo to "(sin agrupar)" and drop any grouping; a later pick in
    // the combo groups again.
    connect(chkAgrupar, &QCheckBox::toggled, this, [this](bool on) {
        cboAgrupar->setCurrentIndex(0);
        cboAgrupar->setVisible(on);
        agruparPor(-1);
    });
    connect(cboAgrupar, &QComboBox::currentIndexChanged, this, [this] { agruparPor(cboAgrupar->currentData().toInt()); });
    // The detail grid always follows the current row of the list.
    connect(Grilla->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { llenarDetalle(); });
    connect(Grilla->grid(), &QAbstractItemView::doubleClicked, this, [this] { ver(); });
    // The button of a detail row opens the long description held in that row's hidden column.
    connect(GrillaDet, &widgets::ArrayGrid::ButtonClick, this, [this](int f, int) {
        frmDescLarga::Editar(this, GrillaDet->arreglo()->cell(f, kColDscLarga), 3);
    });

    // The default range runs from one month ago to today.
    const QDate hoy = QDate::currentDate();
    DTDesde->setFecha(hoy.addMonths(-1));
    DTHasta->setFecha(hoy);
    // A failure while filling the combos is reported, and the list still loads below.
    try {
        cboAlmacen->limpiar();
        cboAlmacen->agregar(QStringLiteral("Todos"), QString());
        db::Recordset rs;
        if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from Almacen"), rs, 0))
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                cboAlmacen->agregar(ValorTexto(rs[QStringLiteral("vDscAlmac")]), ValorTexto(rs[QStringLiteral("cCodAlmac")]));
        cboAlmacen->setCurrentIndex(0);
        compras::llenarCombo(cboTipoDoc, QStringLiteral("Select * from TipoDocumento"), "cAbrevDoc", "cIdTipDoc", true);
        // The leading entry of the document-type combo is shown blank.
        cboTipoDoc->setItemText(0, QString());
        cboTipoDoc->setCurrentIndex(0);
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
    // First load, with the default filters.
    Recupera_Datos();
}

// Every filter is read from the boxes as they stand, the hidden advanced ones included;
// porFechaIngreso is true only when "Fecha Ingreso" is chosen.
FiltrosIngreso frmNotaIngreso::filtros() const {
    FiltrosIngreso f;
    f.serie = txtserie->text();
    f.numero = TxtNumero->text();
    f.almacen = cboAlmacen->codigoActual();
    f.porFechaIngreso = optFechaIngreso->isChecked();
    f.desde = DTDesde->fecha();
    f.hasta = DTHasta->fecha();
    f.serieOC = txtSerieOC->text();
    f.numeroOC = txtNumeroOC->text();
    f.ruc = txtRUC->text();
    f.proveedor = txtproveedor->text();
    f.centro = txtCentro->text();
    f.responsable = txtResponsable->text();
    f.oficina = txtOficina->text();
    f.tipoDocRef = cboTipoDoc->codigoActual();
    f.serieDocRef = txtSerieRef->text();
    f.docRef = txtDocRef->text();
    f.articuloCodigo = txtArticulo->text();
    f.articuloDescripcion = txtDescripcion->text();
    return f;
}

// The progress bar and wait cursor are turned off after the catch, so they are restored even when
// the query throws. Each row is built in kColumnas order, so column positions match the table
// above.
void frmNotaIngreso::Recupera_Datos() {
    Grilla->iniciarProgreso();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Recordset rs;
        if (clsDBAdmin::EjecutarConsulta(gcnBD, consultaIngresos(filtros()), rs, 0)) {
            widgets::TableData t;
            for (const Columna& c : kColumnas) t.columns << QString::fromUtf8(c.titulo);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
                QVector<QVariant> fila;
                for (const Columna& c : kColumnas)
                    fila << (QByteArray(c.campo) == "#" ? codigoVisible(ValorTexto(rs[QStringLiteral("cCodMovAl")]))
                                                        : campoTexto(rs, c.campo));
                t.rows << fila;
            }
            Grilla->setTable(std::move(t));
            widgets::DataGrid* grid = Grilla->grid();
            // Zero-width columns are hidden; every other column gets 20 pixels beyond its listed
            // width.
            for (int i = 0; i < int(std::size(kColumnas)); ++i) {
                if (kColumnas[i].ancho == 0) grid->setColumnHidden(i, true);
                else grid->setColumnWidth(i, kColumnas[i].ancho + 20);
            }
            const int n = grid->tabla()->rowCount();
            // Restores the remembered row: with filaRecordada_ 5 and 7 rows, row 4 is selected;
            // with 5 and only 3 rows, or 0, row 0.
            if (n > 0) grid->setFilaActual(filaRecordada_ < 1 || filaRecordada_ > n ? 0 : filaRecordada_ - 1);
            // The new table comes in the query's order, so an active grouping is sorted again.
            if (grupo_ >= 0) agruparPor(grupo_);
            lblReg->setText(QString::number(n) + " Registro(s) encontrados");
        }
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
    Grilla->terminarProgreso();
    // Runs on every path, so the detail matches whatever row is current after the load, even when
    // the query failed.
    llenarDetalle();
}

// Reloads the lines of the selected document. With no selection the detail is emptied. A query
// error is swallowed and leaves only the lines read before it.
void frmNotaIngreso::llenarDetalle() {
    widgets::TextArray filas;
    const QString codigo = codigoSeleccionado();
    if (!codigo.isEmpty()) {
        try {
            db::Recordset rs;
            if (clsDBAdmin::EjecutarConsulta(gcnBD, consultaLineasIngreso(), {{QStringLiteral("@cod"), db::Value(codigo)}},
                                             rs, 0))
                for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
                    QStringList fila;
                    for (const ColumnaDet& c : kDetalle)
                        fila << (QByteArray(c.campo) == "*"
                                     ? (campoTexto(rs, "vDscLarga").isEmpty() ? QString() : QStringLiteral("*"))
                                     : campoTexto(rs, c.campo));
                    filas << fila;
                }
        } catch (const std::exception&) {
        }
    }
    GrillaDet->setArray(filas);
}

// Converts the code shown in column 0 back with codigoDeMostrado; no current row gives "".
QString frmNotaIngreso::codigoSeleccionado() const {
    const int f = Grilla->grid()->filaActual();
    return f < 0 ? QString() : compras::codigoDeMostrado(Grilla->grid()->tabla()->text(f, 0));
}

// A linear search over column 0 against the trimmed code. Returns false, without moving the
// cursor, when the code is not in the list, for example when the filters left it out.
bool frmNotaIngreso::seleccionarCodigo(const QString& codigo) {
    widgets::TableModel* t = Grilla->grid()->tabla();
    for (int i = 0; i < t->rowCount(); ++i)
        if (compras::codigoDeMostrado(t->text(i, 0)) == codigo.trimmed()) {
            Grilla->grid()->setFilaActual(i);
            return true;
        }
    return false;
}

// grupo_ is stored even for -1, so Recupera_Datos knows whether to sort again. With -1 the rows
// keep their present order and only the view is repainted.
void frmNotaIngreso::agruparPor(int columna) {
    grupo_ = columna;
    if (columna >= 0) {
        const QString codigo = codigoSeleccionado();
        // The sort moves rows, so the previously selected document is found again by its code.
        Grilla->grid()->tabla()->sortBy(columna, Qt::AscendingOrder);  // stable: the order within a group stays
        if (!codigo.isEmpty()) seleccionarCodigo(codigo);
    }
    Grilla->grid()->viewport()->update();
}

void frmNotaIngreso::limpiarFiltros() {
    for (QLineEdit* t : {TxtNumero, txtCentro, txtResponsable, txtOficina}) t->clear();
    cboAlmacen->setCurrentIndex(0);
}

// True means the caller must stop. When the check itself fails, the error is shown and the
// document counts as closed, so nothing proceeds; the caller's message is shown only for a
// document that really is closed.
bool frmNotaIngreso::cerrado(const QString& codigo, const QString& mensaje) {
    try {
        if (!documentoEnPeriodoCerrado(gcnBD, 1, codigo)) return false;
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return true;
    }
    MsgInfo(mensaje);
    return true;
}

// modo 0 is new, 1 modify, 3 view. Any mode but 0 needs a selected row and passes the
// closed-period check, so viewing a document of a closed period is refused too, with the modify
// message.
void frmNotaIngreso::abrirEditor(int modo) {
    const QString codigo = modo == 0 ? QString() : codigoSeleccionado();
    if (modo != 0 && codigo.isEmpty()) return;
    if (modo != 0 && cerrado(codigo, QStringLiteral("No puede modificar una nota de ingreso de un periodo cerrado"))) return;
    filaRecordada_ = Grilla->grid()->filaActual() + 1;
    QString guardado;
    try {
        frmNotaIngresoEdit ed(this);
        ed.Inicio(modo, codigo);
        MostrarModal(&ed);
        // codigoGuardado is "" when nothing was saved; in that case the list is left as it was.
        guardado = ed.codigoGuardado();
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
    if (guardado.isEmpty()) return;
    Recupera_Datos();
    // After the refresh the saved document is selected, which also places the cursor on a newly
    // created one.
    seleccionarCodigo(guardado);
}

void frmNotaIngreso::nuevo() { abrirEditor(0); }
void frmNotaIngreso::modificar() { abrirEditor(1); }
void frmNotaIngreso::ver() { abrirEditor(3); }

// The question defaults to No. The row is remembered before deleting so the cursor comes back to
// about the same place.
void frmNotaIngreso::eliminar() {
    const QString codigo = codigoSeleccionado();
    if (codigo.isEmpty()) return;
    if (cerrado(codigo, QStringLiteral("No puede eliminar una nota de ingreso de un periodo cerrado"))) return;
    if (MostrarMensaje({preguntaEliminar(codigo), MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Emitir"),
                        MsgAnswer::No, this}) != MsgAnswer::Yes)
        return;
    filaRecordada_ = Grilla->grid()->filaActual() + 1;
    try {
        eliminarMovimiento(gcnBD, 1, codigo);
    } catch (const db::Error& e) {
        MostrarMensaje({e.description(), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"), MsgAnswer::Ok, this});
    }
    Recupera_Datos();
}

void frmNotaIngreso::imprimir() {
    const QString codigo = codigoSeleccionado();
    if (codigo.isEmpty()) return;
    try {
        // The print header lines are loaded into gasCabecera before the ticket is built from them.
        // An empty code from leerTicket means the document was not found, and nothing is shown.
        CargarCabeceraImpresion();
        const DatosTicket t = leerTicket(gcnBD, 1, codigo);
        if (t.codigo.isEmpty()) return;
        imprimirTicket(this, lineasTicket(gasCabecera, t));
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

// Escape closes the list, and Enter or Return reaching the form works as Buscar; any other key
// goes on to QWidget.
void frmNotaIngreso::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdBoton[8]->click();
        return;
    }
    QWidget::keyPressEvent(e);
}
