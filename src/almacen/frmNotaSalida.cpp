/*
 * Shows the warehouse issue notes ("Vales de Salida") that match a set of filters, and the lines
 * of the selected note in a second grid below. Recupera_Datos turns the filter boxes into a query
 * through filtro() and sqlBuscarSalidas, then fills Grilla. It also fills transacciones_, which
 * holds each row's transaction type and stays index-aligned with the grid rows. Sorting and
 * grouping reorder both through aplicarOrden, and the selection is tracked by the note's code
 * without its dash, so it survives reloads and reorders. New, modify and view open
 * frmNotaSalidaEdit modally and reload on acceptance; delete and print act on the selected code.
 */
#include "frmNotaSalida.h"
#include "DelegadoLista.h"
#include "OperacionesSalida.h"
#include "TicketAlmacen.h"
#include "frmNotaSalidaEdit.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "lineas/frmBusquedaCliente.h"
#include "lineas/frmDescLarga.h"
#include "widgets/arraygrid.h"
#include "widgets/codecombo.h"
#include "widgets/datepicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace almacen;

namespace {

// One grid column: its title, its pixel width and the recordset field it shows. Width 0 is passed
// to ArrayColumn as its fourth flag, and only widths above 20 are offered for grouping.
struct Columna {
    const char* titulo;
    int ancho;
    const char* campo;  // "#": the shown code
    int escala = 2;     // decimals of a number
};
// The position of each entry is its grid column index. Column 0 ("#") shows the code as
// series-dash-number, and codigoSeleccionado and seleccionarCodigo read it back with the dash
// removed.
const Columna kColumnas[] = {
    {"Número", 95, "#"},          {"Fecha Reg.", 80, "dtfecharg"},     {"Transacción", 100, "cDscTrans"},
    {"Cliente", 220, "vContProv"}, {"Responsable", 170, "responsable"}, {"Fecha Salida", 100, "dtFechMov"},
    {"", 20, "vDscDocmt"},         {"Doc. Referecia", 80, "cDocRefer"},  {"Almacén", 0, "vDscAlmac"},
};
// Index 3 has no field and is the button column (columnas gets boton 3). It receives "*" when
// index 10 (vDscLarga) is not empty, and the button handler reads cell 10. The unit cost uses 4
// decimals; every other number uses the default 2.
const Columna kDetalle[] = {
    {"Item", 40, "nNmtItmMv"},      {"Código", 80, "CodArt"},         {"Descripción", 220, "DscArt"},
    {"", 20, ""},                   {"Marca", 90, "MkaArt"},          {"Cantidad", 70, "nQtdMovim"},
    {"U/M", 50, "UndMedArt"},       {"Precio Unit.", 80, "nPreciocom"}, {"Cant. Pedida", 0, "nQtdPedida"},
    {"codarticulo", 0, "cCodidart"}, {"dsclarga", 0, "vDscLarga"},    {"Costo Unit.", 80, "nCostoArt", 4},
    {"Puntos Canje", 80, "nPuntosCanje"},
};

// v.size() equals the index of the column being added, so the column at index boton gets the
// button flag. The default -1 matches no column.
template <size_t N>
void columnas(widgets::ArrayGrid* g, const Columna (&cs)[N], int boton = -1) {
    QVector<widgets::ArrayColumn> v;
    for (const Columna& c : cs) v.push_back({QString::fromUtf8(c.titulo), c.ancho, true, c.ancho == 0, v.size() == boton});
    g->setColumns(v);
}

// Returns an empty string when the recordset lacks the field, which is how the field-less detail
// column 3 stays blank. Dates come out as dd/MM/yyyy and decimals are rescaled, so escala 4 gives
// four decimals. Anything else is read as trimmed text.
QString celda(const db::Recordset& rs, const char* campo, int escala = 2) {
    const int i = rs.fieldIndex(QString::fromLatin1(campo));
    if (i < 0) return {};
    const db::Value& v = rs.Fields(i).Value();
    if (v.kind() == db::Value::Kind::Date) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.kind() == db::Value::Kind::Decimal) return QString::fromStdString(v.toDecimal().rescaled(escala).toString());
    return ValorTexto(v).trimmed();
}

// Shows an Ok-only message, as a warning unless another icon is given.
void aviso(const QString& texto, const QString& titulo = {}, MsgIcon icono = MsgIcon::Warning) {
    MostrarMensaje({texto, icono, MsgButtons::Ok, titulo});
}

}  // namespace

// Builds the filters, buttons and both grids, loads the combos from their tables, connects the
// signals, and ends with a first search using the default filters.
frmNotaSalida::frmNotaSalida(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmNotaSalida"));
    setWindowTitle(QStringLiteral("Vales de Salida - Mantenimiento"));
    auto caja = [this](const char* nombre, const QString& tip = {}) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setToolTip(tip);
        return t;
    };
    // The series has three characters; the editingFinished handler below left-pads a shorter entry
    // with zeros.
    txtSerie = caja("txtSerie");
    txtSerie->setMaxLength(3);
    txtNumero = caja("txtNumero");
    txtRUC = caja("txtRUC", QStringLiteral("Código del cliente"));
    txtproveedor = caja("txtproveedor", QStringLiteral("Nombre del cliente"));
    txtCentro = caja("txtCentro");
    txtPersona = caja("txtPersona");
    txtSerieRef = caja("txtSerieRef");
    txtNumeroRef = caja("txtNumeroRef");
    txtOficina = caja("txtOficina");
    txtArticulo = caja("txtArticulo");
    txtArticuloDsc = caja("txtArticuloDsc");
    cboAlmacen = new widgets::CodeCombo(this);
    cboTransaccion = new widgets::CodeCombo(this);
    cboTipoDoc = new widgets::CodeCombo(this);
    optRegistro = new QRadioButton(QStringLiteral("F. Registro"), this);
    optSalida = new QRadioButton(QStringLiteral("F. Salida"), this);
    optSalida->setChecked(true);
    DTDesde = new widgets::DatePicker(this);
    DTHasta = new widgets::DatePicker(this);
    // The default date range runs from one month ago up to today.
    DTDesde->setFecha(QDate::currentDate().addMonths(-1));
    DTHasta->setFecha(QDate::currentDate());

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    raiz->addLayout(filtros);
    // one row: the number, the warehouse (as wide as its longest name) and "Agrupar"
    auto* fila0 = new QHBoxLayout;
    txtSerie->setMaximumWidth(60);
    txtNumero->setMaximumWidth(110);
    cboAlmacen->setMinimumContentsLength(18);
    fila0->addWidget(new QLabel(QStringLiteral("V. Salida:"), this));
    fila0->addWidget(txtSerie);
    fila0->addWidget(txtNumero);
    fila0->addSpacing(12);
    fila0->addWidget(new QLabel(QStringLiteral("Almacén :"), this));
    fila0->addWidget(cboAlmacen);
    chkAgrupar = new QCheckBox(QStringLiteral("Agrupar"), this);
    chkAgrupar->setObjectName(QStringLiteral("chkAgrupar"));
    cboAgrupar = new QComboBox(this);
    cboAgrupar->setObjectName(QStringLiteral("cboAgrupar"));
    cboAgrupar->addItem(QStringLiteral("(sin agrupar)"), -1);
    // The combo's data is the kColumnas index, with -1 meaning no grouping. Columns 20 wide or
    // narrower, and the hidden "Almacén" column, are not offered.
    for (int c = 0; c < int(std::size(kColumnas)); ++c)
        if (kColumnas[c].ancho > 20) cboAgrupar->addItem(QString::fromUtf8(kColumnas[c].titulo), c);
    cboAgrupar->hide();
    fila0->addSpacing(12);
    fila0->addWidget(chkAgrupar);
    fila0->addWidget(cboAgrupar);
    fila0->addStretch();
    filtros->addLayout(fila0, 0, 0, 1, 4);
    auto* criterios = new QGroupBox(QStringLiteral(" Criterios de Selección "), this);
    auto* gc = new QGridLayout(criterios);
    gc->addWidget(optRegistro, 0, 0);
    gc->addWidget(optSalida, 0, 1);
    gc->addWidget(DTDesde, 0, 2);
    gc->addWidget(DTHasta, 0, 3);
    auto* lblCliente = new QLabel(QStringLiteral("Cliente:"), criterios);
    gc->addWidget(lblCliente, 1, 0);
    gc->addWidget(txtRUC, 1, 1);
    gc->addWidget(txtproveedor, 1, 2, 1, 2);
    gc->addWidget(new QLabel(QStringLiteral("Transac.:"), criterios), 2, 0);
    gc->addWidget(cboTransaccion, 2, 1, 1, 3);
    filtros->addWidget(criterios, 1, 0, 1, 4);
    // The client label and boxes are visible only when the CLIENT parameter equals 1; filtro()
    // applies the same test to decide whether to filter by client.
    const bool clientes = ValorParametro(QStringLiteral("CLIENT")) == engine::Decimal::fromInt(1);
    for (QWidget* w : {static_cast<QWidget*>(lblCliente), static_cast<QWidget*>(txtRUC), static_cast<QWidget*>(txtproveedor)})
        w->setVisible(clientes);

    fraAvanzada = new QGroupBox(QStringLiteral(" Búsqueda Avanzada"), this);
    auto* ga = new QGridLayout(fraAvanzada);
    auto* cmdArticulo = new QPushButton(QStringLiteral("..."), fraAvanzada);
    const std::pair<const char*, QWidget*> avanzados[] = {
        {"Centro Resp.:", txtCentro}, {"Resp.Log. :", txtPersona}, {"Doc. Ref:", cboTipoDoc},
        {"Serie:", txtSerieRef},      {"Número:", txtNumeroRef},   {"Oficina:", txtOficina},
        {"Artículo:", txtArticulo},   {"", txtArticuloDsc},
    };
    // Pairs go two per row: entry i takes grid row i/2, with its label in column (i%2)*2 and its
    // widget one column to the right. For example, entry 3 (Serie) lands in row 1, columns 2 and
    // 3. With eight entries i ends at 8, so the "..." button goes to row 4, column 4.
    int i = 0;
    for (const auto& [titulo, w] : avanzados) {
        ga->addWidget(new QLabel(QString::fromUtf8(titulo), fraAvanzada), i / 2, (i % 2) * 2);
        ga->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    ga->addWidget(cmdArticulo, i / 2, 4);
    fraAvanzada->hide();
    raiz->addWidget(fraAvanzada);

    auto* botones = new QHBoxLayout;
    const char* textos[] = {"&Nuevo", "&Modific.", "&Eliminar", "&Ver", "&Imprimir", "&Cerrar", "Limpiar filtros",
                            "Búsqueda Avanzada", "Ejecutar búsqueda"};
    // The connects below address the buttons by these array indexes. Button 8 (the search) is the
    // default button, so Enter runs the search.
    for (int b = 0; b < 9; ++b) {
        cmdBoton[b] = new QPushButton(QString::fromUtf8(textos[b]), this);
        botones->addWidget(cmdBoton[b]);
    }
    cmdBoton[8]->setDefault(true);
    raiz->addLayout(botones);
    prgAvance = new QProgressBar(this);
    prgAvance->hide();
    raiz->addWidget(prgAvance);
    Grilla = new widgets::ArrayGrid(this);
    Grilla->setObjectName(QStringLiteral("Grilla"));
    columnas(Grilla, kColumnas);
    Grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The delegate gets the address of grupo_, so it always sees the current grouping column
    // without being told of changes.
    Grilla->setItemDelegate(new DelegadoLista(&grupo_, Grilla));
    raiz->addWidget(Grilla, 2);
    lblReg = new QLabel(this);
    raiz->addWidget(lblReg);
    GrillaDet = new widgets::ArrayGrid(this);
    columnas(GrillaDet, kDetalle, 3);
    raiz->addWidget(GrillaDet, 1);

    // combos
    cboAlmacen->limpiar();
    // The first entry, with an empty code, is the one limpiarFiltros returns to by choosing index
    // 0.
    cboAlmacen->agregar(QStringLiteral("Todos"), QString());
    // The same recordset is reused for the three combo queries.
    db::Recordset rs;
    if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from Almacen"), rs, 0))
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) cboAlmacen->agregar(ValorTexto(rs["vDscAlmac"]).trimmed(), ValorTexto(rs["cCodAlmac"]).trimmed());
    cboTipoDoc->agregar(QString(), QString());
    if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from TipoDocumento"), rs, 0))
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) cboTipoDoc->agregar(ValorTexto(rs["cAbrevDoc"]).trimmed(), ValorTexto(rs["cIdTipDoc"]).trimmed());
    cboTransaccion->setSeleccionar(true);
    cboTransaccion->limpiar();
    if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from TipoTransaccion where nProceden=2"), rs, 0))
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) cboTransaccion->agregar(ValorTexto(rs["cDscTrans"]).trimmed(), ValorTexto(rs["cIdTipTra"]).trimmed());
    if (cboTransaccion->count() == 2) cboTransaccion->setCurrentIndex(1);

    connect(cmdBoton[0], &QPushButton::clicked, this, [this] { nuevo(); });
    connect(cmdBoton[1], &QPushButton::clicked, this, [this] { modificar(); });
    connect(cmdBoton[2], &QPushButton::clicked, this, [this] { eliminar(); });
    connect(cmdBoton[3], &QPushButton::clicked, this, [this] { ver(); });
    connect(cmdBoton[4], &QPushButton::clicked, this, [this] { imprimir(); });
    connect(cmdBoton[5], &QPushButton::clicked, this, [this] { close(); });
    connect(cmdBoton[6], &QPushButton::clicked, this, [this] { limpiarFiltros(); });
    connect(cmdBoton[7], &QPushButton::clicked, this, [this] { fraAvanzada->setVisible(!fraAvanzada->isVisible()); });
    connect(cmdBoton[8], &QPushButton::clicked, this, [this] { Recupera_Datos(); });
    // Turning grouping on or off always starts ungrouped. Index 0 carries -1, and agruparPor(-1)
    // is called explicitly as well, so grouping ends at -1 either way.
    connect(chkAgrupar, &QCheckBox::toggled, this, [this](bool on) {
        cboAgrupar->setCurrentIndex(0);
        cboAgrupar->setVisible(on);
        agruparPor(-1);
    });
    connect(cboAgrupar, &QComboBox::currentIndexChanged, this, [this] { agruparPor(cboAgrupar->currentData().toInt()); });
    // Pads a typed series on the left, so "7" becomes "007"; an empty box stays empty.
    connect(txtSerie, &QLineEdit::editingFinished, this, [this] {
        if (!txtSerie->text().trimmed().isEmpty()) txtSerie->setText(txtSerie->text().trimmed().rightJustified(3, '0'));
    });
    // This window is passed as the receiver of the search, and its recibirArticulo puts the chosen
    // article into the two article boxes used by filtro().
    connect(cmdArticulo, &QPushButton::clicked, this,
            [this] { frmBusquedaCliente::Buscar(this, QStringLiteral("Articulo"), kCanjeNinguno, *this); });
    connect(Grilla, &QAbstractItemView::doubleClicked, this, [this] { ver(); });
    // Clicking a header sorts by that column; clicking the same header again flips the direction.
    connect(Grilla->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarPor(c); });
    // the long description of a line, shown read-only
    connect(GrillaDet, &widgets::ArrayGrid::ButtonClick, this,
            [this](int r, int) { frmDescLarga::Editar(this, GrillaDet->arreglo()->cell(r, 10), 3); });
    // The detail grid follows the current row.
    connect(Grilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { llenarDetalle(); });
    Recupera_Datos();
}

// Takes a snapshot of every filter widget for sqlBuscarSalidas. The warehouse, document-type and
// transaction filters use the combos' codes, not their shown text.
FiltroSalidas frmNotaSalida::filtro() const {
    FiltroSalidas f;
    f.serie = txtSerie->text();
    f.numero = txtNumero->text();
    f.centroCosto = txtCentro->text();
    f.oficina = txtOficina->text();
    f.responsable = txtPersona->text();
    f.clienteNombre = txtproveedor->text();
    f.clienteCodigo = txtRUC->text();
    f.filtroCliente = ValorParametro(QStringLiteral("CLIENT")) == engine::Decimal::fromInt(1);
    f.almacen = cboAlmacen->codigoActual();
    f.porRegistro = optRegistro->isChecked();
    f.desde = DTDesde->fecha();
    f.hasta = DTHasta->fecha();
    f.tipoDocRef = cboTipoDoc->codigoActual();
    f.serieRef = txtSerieRef->text();
    f.numeroRef = txtNumeroRef->text();
    f.articuloCodigo = txtArticulo->text();
    f.articuloDescripcion = txtArticuloDsc->text();
    f.transaccion = cboTransaccion->codigoActual();
    return f;
}

// Remembers the selected code, reruns the search and rebuilds both the rows and transacciones_. It
// then reapplies any grouping and selects the same code again, or row 0 when that code is gone.
// Finally it refreshes the detail grid.
void frmNotaSalida::Recupera_Datos() {
    const QString antes = codigoSeleccionado();
    db::Recordset rs;
    widgets::TextArray filas;
    transacciones_.clear();
    if (clsDBAdmin::EjecutarConsulta(gcnBD, sqlBuscarSalidas(filtro()), rs, 0) && rs.isOpen()) {
        // The range is at least 1, so a zero or non-positive record count still gives the bar a
        // range of 0 to 1.
        prgAvance->setRange(0, std::max(1, rs.RecordCount()));
        prgAvance->show();
        for (int n = 0; !rs.Eof(); rs.MoveNext(), ++n) {
            QStringList r;
            for (const Columna& c : kColumnas) {
                const QString cod = celda(rs, "cCodMovAl");
                // Column 0 splits the code after its third character, so "0010000123" shows as
                // "001-0000123".
                r << (QLatin1String(c.campo) == QLatin1String("#") ? cod.left(3) + "-" + cod.mid(3) : celda(rs, c.campo));
            }
            filas.push_back(r);
            // This entry is appended at the same index as its row, which is what keeps
            // transaccionSeleccionada pointing at the right row.
            transacciones_ << celda(rs, "cIdTipTra");
            prgAvance->setValue(n + 1);
        }
        prgAvance->hide();
    }
    Grilla->setArray(filas);
    // A reload returns rows in query order, so any active grouping is applied again.
    if (grupo_ >= 0) aplicarOrden(ordenAgrupado(filasMostradas(), grupo_));
    // the whole code in bold, whatever the font
    Grilla->setColumnWidth(0, std::max(Grilla->columnWidth(0), static_cast<QAbstractItemView*>(Grilla)->sizeHintForColumn(0)));
    lblReg->setText(QStringLiteral("%1 registro(s)").arg(filas.size()));
    // selectRow(0) is only reached when the old code is not found and there is at least one row.
    if (!seleccionarCodigo(antes) && !filas.isEmpty()) Grilla->selectRow(0);
    llenarDetalle();
}

// The direction becomes descending only when the clicked column is the current one and the order
// was ascending. Clicking column 3 three times therefore gives ascending, then descending, then
// ascending. A new column always starts ascending.
void frmNotaSalida::ordenarPor(int columna) {
    descendente_ = columna == orden_ && !descendente_;
    orden_ = columna;
    const QString antes = codigoSeleccionado();
    aplicarOrden(ordenPorColumna(filasMostradas(), columna, descendente_));
    if (grupo_ >= 0) aplicarOrden(ordenAgrupado(filasMostradas(), grupo_));  // stable: the sort holds within a group
    seleccionarCodigo(antes);
}

// With -1 the rows keep their order and only grupo_ changes. The viewport repaint lets the
// delegate, which reads grupo_, draw the new state.
void frmNotaSalida::agruparPor(int columna) {
    grupo_ = columna;
    if (columna >= 0) {
        const QString antes = codigoSeleccionado();
        aplicarOrden(ordenAgrupado(filasMostradas(), columna));
        seleccionarCodigo(antes);
        Grilla->resizeColumnToContents(columna);  // room for the value and its count
    }
    Grilla->viewport()->update();
}

// Returns a copy of the grid's rows, so the sort helpers work on a snapshot while aplicarOrden
// rebuilds the grid.
std::vector<QStringList> frmNotaSalida::filasMostradas() const {
    const auto& a = Grilla->arreglo()->array();
    return {a.begin(), a.end()};
}

// orden lists old row indexes in their new order. With {2,0,1}, old row 2 becomes row 0. Rows and
// transacciones_ are permuted together; value() gives an empty type for an index outside the list.
void frmNotaSalida::aplicarOrden(const std::vector<int>& orden) {
    const auto& arreglo = Grilla->arreglo()->array();
    widgets::TextArray filas;
    QStringList transacciones;
    for (int r : orden) {
        filas.push_back(arreglo[r]);
        transacciones << transacciones_.value(r);
    }
    transacciones_ = transacciones;
    Grilla->setArray(filas);
}

// Resets only the series, number, center, responsible and office boxes plus the warehouse. Dates,
// client, transaction and the other advanced boxes keep their values.
void frmNotaSalida::limpiarFiltros() {
    for (QLineEdit* t : {txtSerie, txtNumero, txtCentro, txtPersona, txtOficina}) t->clear();
    cboAlmacen->setCurrentIndex(0);
}

// Returns an empty string when there is no current row or it lies outside the array. Every action
// checks for that empty result before doing anything.
QString frmNotaSalida::codigoSeleccionado() const {
    const int r = Grilla->currentIndex().row();
    if (r < 0 || r >= Grilla->arreglo()->rowCount()) return {};
    return Grilla->arreglo()->cell(r, 0).remove(QLatin1Char('-'));
}

// Reads by row index, which is valid only because transacciones_ is reordered together with the
// grid.
QString frmNotaSalida::transaccionSeleccionada() const {
    const int r = Grilla->currentIndex().row();
    return r >= 0 && r < transacciones_.size() ? transacciones_[r] : QString();
}

// Returns false for an empty code, so the caller can fall back to another row. The search is
// linear, comparing dash-free column-0 codes, and it sets both the selection and the current
// index.
bool frmNotaSalida::seleccionarCodigo(const QString& codigo) {
    if (codigo.isEmpty()) return false;
    for (int r = 0; r < Grilla->arreglo()->rowCount(); ++r)
        if (Grilla->arreglo()->cell(r, 0).remove(QLatin1Char('-')) == codigo) {
            Grilla->selectRow(r);
            Grilla->setCurrentIndex(Grilla->model()->index(r, 0));
            return true;
        }
    return false;
}

// Loads the lines of the selected note, joined with article, brand and unit names and ordered by
// item number. No selection gives an empty detail grid.
void frmNotaSalida::llenarDetalle() {
    widgets::TextArray filas;
    const QString cod = codigoSeleccionado();
    if (!cod.isEmpty()) {
        db::Recordset rs = gcnBD.Execute(
            QStringLiteral("SELECT d.*,a.cCodCatal as CodArt, a.vDscartic as DscArt, (Select m.vDscmarca from Marca m "
                           "where m.cIdtmarca=a.cIdtmarca) as MkaArt, u.vDscCrta as UndMedArt FROM MovAlmacend d "
                           "LEFT OUTER JOIN articulo a ON d.cCodidart = a.cCodArtic LEFT OUTER JOIN UnidadMedida U ON "
                           "d.cUndMedid = u.cUndMedid Where nTipMov=2 AND cCodMovAl = @c Order by d.nNmtItmMv"),
            {{"@c", cod}});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            QStringList r;
            for (const Columna& c : kDetalle) r << celda(rs, c.campo, c.escala);
            // Marks the button column only for lines that have a long description (column 10).
            r[3] = r[10].isEmpty() ? QString() : QStringLiteral("*");
            filas.push_back(r);
        }
    }
    GrillaDet->setArray(filas);
}

// Puts the chosen article's code and description into the advanced-search boxes.
bool frmNotaSalida::recibirArticulo(const ArticuloElegido& a) {
    txtArticulo->setText(a.codigo);
    txtArticuloDsc->setText(a.descripcion);
    return true;
}

// Mode 0 creates a note and needs no selection. Modes 1 and 3 need a selected note outside a
// closed period. A modify request for a transaction whose type is not modifiable is warned about
// and then opened in view mode (3). After an accepted dialog the list is reloaded and the saved
// code selected.
void frmNotaSalida::abrirEditor(int modo) {
    const QString cod = codigoSeleccionado();
    if (modo != 0) {
        if (cod.isEmpty()) return;
        if (documentoEnPeriodoCerrado(gcnBD, 2, cod))
            return aviso(QStringLiteral("No puede modificar una nota de salida de un periodo cerrado"));
        if (modo == 1 && !tipoSalida(transaccionSeleccionada()).modificable) {
            aviso(QStringLiteral("No se puede Modificar un Canje de Salida."));
            modo = 3;
        }
    }
    frmNotaSalidaEdit w(this);
    w.Inicio(modo, cod);
    if (MostrarModal(&w) == QDialog::Accepted) {
        Recupera_Datos();
        seleccionarCodigo(w.codigoGuardado());
    }
}

void frmNotaSalida::nuevo() { abrirEditor(0); }
void frmNotaSalida::modificar() { abrirEditor(1); }
void frmNotaSalida::ver() { abrirEditor(3); }

// Deletion is refused when motivoNoEliminar gives a reason, and it asks for confirmation with No
// as the default answer. For a canje transaction the client connection is opened first if needed,
// since eliminarNotaSalida gets it as well. Errors are shown, and the list reloads only after a
// successful delete.
void frmNotaSalida::eliminar() {
    const QString cod = codigoSeleccionado();
    if (cod.isEmpty()) return;
    const QString motivo = motivoNoEliminar(gcnBD, cod, transaccionSeleccionada());
    if (!motivo.isEmpty()) return aviso(motivo);
    if (MostrarMensaje({QStringLiteral("¿Desea Eliminar El Vale de Salida \r       Nro %1-%2  ?").arg(cod.left(3), cod.mid(3)),
                        MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Eliminar"), MsgAnswer::No}) != MsgAnswer::Yes)
        return;
    if (tipoSalida(transaccionSeleccionada()).canje && !gcnCliente.isOpen()) clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente);
    try {
        eliminarNotaSalida(gcnBD, &gcnCliente, cod);
    } catch (const CanjeRechazado& e) {
        return aviso(QString::fromUtf8(e.what()), QStringLiteral("Error"), MsgIcon::Critical);
    } catch (const db::Error& e) {
        return aviso(e.description(), QStringLiteral("Error"), MsgIcon::Critical);
    }
    Recupera_Datos();
}

// CargarCabeceraImpresion runs first because lineasTicket builds the ticket from gasCabecera
// together with the stored lines of this note.
void frmNotaSalida::imprimir() {
    const QString cod = codigoSeleccionado();
    if (cod.isEmpty()) return;
    CargarCabeceraImpresion();
    imprimirTicket(this, lineasTicket(gasCabecera, leerTicket(gcnBD, 2, cod)));
}
