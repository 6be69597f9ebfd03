/*
 * Builds the kardex filter window and turns its state into a FiltrosKardex, which the rules in
 * ReglasInformesStock check and convert into the query, selection formula and parameters. The
 * constructor lays out the frames, wires the option buttons to handlers that clear or enable
 * dependent controls, then loads warehouses, lines and sub-lines from gcnBD. Generar reads
 * Filtros, resolves the warehouse description to its code, validates, runs the query through
 * ejecutar and prints with cMANReporte. The valorizado flag, fixed at construction, switches the
 * titles, the line query, the hidden frames, the validator and the report.
 */
#include "frmRptKardex.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "kardex/ProcesoKardex.h"
#include "reports/cMANReporte.h"
#include "widgets/codecombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rptkardex {

namespace {
// Turns a UTF-8 literal into a QString so accented captions such as "Almacén" keep their letters.
QString t(const char* s) { return QString::fromUtf8(s); }

// A month/year picker: the day of d stays in the date but is not shown, so the user only chooses
// month and year.
QDateEdit* selectorMes(QWidget* padre, const QDate& d) {
    auto* e = new QDateEdit(d, padre);
    e->setDisplayFormat(QStringLiteral("MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// An ancho of 0 leaves the width unlimited; a positive value caps it, as the 110 used for the code
// fields.
QLineEdit* soloLectura(QWidget* padre, int ancho = 0) {
    auto* e = new QLineEdit(padre);
    e->setReadOnly(true);
    if (ancho) e->setMaximumWidth(ancho);
    return e;
}

QToolButton* botonBuscar(QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setText(QStringLiteral("..."));
    return b;
}

// A frame of options side by side, the first one chosen; what follows them
// (a control or a stretch) is the caller's.
QGroupBox* marcoOpciones(QWidget* padre, const char* titulo, std::initializer_list<QRadioButton**> opciones,
                         std::initializer_list<const char*> textos) {
    auto* g = new QGroupBox(t(titulo), padre);
    auto* h = new QHBoxLayout(g);
    auto* grupo = new QButtonGroup(g);
    // Each option takes the next text in order, so textos needs at least as many entries as
    // opciones.
    auto texto = textos.begin();
    for (QRadioButton** o : opciones) {
        *o = new QRadioButton(t(*texto++), g);
        // The shared QButtonGroup makes the options exclusive: checking one unchecks the others.
        grupo->addButton(*o);
        h->addWidget(*o);
    }
    (*opciones.begin())[0]->setChecked(true);
    return g;
}

// Fills a code combo from sql, with column 1 as the shown text and column 0, trimmed, as the code.
// The combo is cleared only once the query has opened, so a failing query leaves the old entries
// and shows "frmRptKardex.<lista> - Error de Consulta:" with the error number and description.
void llenarCombo(widgets::CodeCombo* combo, const QString& sql, const char* lista) {
    try {
        db::Recordset rs = AbrirRecordsetEstatico(sql, gcnBD);
        combo->limpiar();
        for (; !rs.Eof(); rs.MoveNext()) combo->agregar(ValorTexto(rs.Fields(1)), ValorTexto(rs.Fields(0)).trimmed());
    } catch (const db::Error& e) {
        MsgRequest r;
        r.text = t("frmRptKardex.") + t(lista) + t(" - Error de Consulta:") + QLatin1Char('\n') +
                 QString::number(e.number()) + t("-") + e.description();
        r.icon = MsgIcon::Information;
        MostrarMensaje(r);
    }
}
}  // namespace

// The flag picks the window name and title passed to BaseInforme and is kept in valorizado_ for
// the later choices.
frmRptKardex::frmRptKardex(bool valorizado)
    : BaseInforme(valorizado ? t("frmRptKardexValorizadoN") : t("frmRptKardex"),
                  valorizado ? t("Reporte Kardex Valorizado") : t("Movimiento de Artículos - KARDEX ")),
      valorizado_(valorizado) {
    const QDate hoy = QDate::currentDate();
    auto* fechas = new QGroupBox(t("Filtro de Fechas"), this);
    // The period defaults to January of the current year through the current month; on 17 May 2024
    // the pickers show 01/2024 and 05/2024.
    dtpFechaInicio = selectorMes(fechas, QDate(hoy.year(), 1, 1));
    dtpFechaFin = selectorMes(fechas, hoy);
    auto* gf = new QGridLayout(fechas);
    gf->addWidget(new QLabel(t("Periodo de Inicio:"), fechas), 0, 0);
    gf->addWidget(dtpFechaInicio, 0, 1);
    gf->addWidget(new QLabel(t("Periodo de Fin:"), fechas), 0, 2);
    gf->addWidget(dtpFechaFin, 0, 3);

    auto* almacen = new QGroupBox(t("Filtro de Almacen"), this);
    cboALmacen = new QComboBox(almacen);
    auto* ga = new QHBoxLayout(almacen);
    ga->addWidget(new QLabel(t("Almacén:"), almacen));
    ga->addWidget(cboALmacen, 1);

    auto* movimiento = marcoOpciones(this, "Filtro Tipo de Movimiento", {&optMovTodos, &optIngresos, &optSalidas},
                                     {"Todos", "Ingresos", "Salidas"});
    // The stretch keeps the three options packed to the left of the frame.
    static_cast<QHBoxLayout*>(movimiento->layout())->addStretch();
    auto* transaccion = new QGroupBox(t("Filtro Tipo Transacción"), this);
    cboTipoTransaccion = new widgets::CodeCombo(transaccion);
    // its blank "all" entry must not widen the window
    cboTipoTransaccion->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboTipoTransaccion->setMinimumContentsLength(24);
    (new QHBoxLayout(transaccion))->addWidget(cboTipoTransaccion);

    // Built by hand rather than with marcoOpciones because the client and supplier rows each carry
    // a search button and read-only code and name fields laid out in a grid.
    auto* cp = new QGroupBox(t("Filtro Cliente/Proveedor"), this);
    auto* gcp = new QGridLayout(cp);
    auto* grupoCp = new QButtonGroup(cp);
    optCpTodos = new QRadioButton(t("Todos"), cp);
    optCliente = new QRadioButton(t("Cliente:"), cp);
    optProveedor = new QRadioButton(t("Proveedor:"), cp);
    for (QRadioButton* o : {optCpTodos, optCliente, optProveedor}) grupoCp->addButton(o);
    optCpTodos->setChecked(true);
    cmdCliente = botonBuscar(cp);
    cmdProveedor = botonBuscar(cp);
    txtCodCliente = soloLectura(cp, 110);
    txtNomCliente = soloLectura(cp);
    txtCodProveedor = soloLectura(cp, 110);
    txtNomProveedor = soloLectura(cp);
    gcp->addWidget(optCpTodos, 0, 0);
    gcp->addWidget(optCliente, 1, 0);
    gcp->addWidget(cmdCliente, 1, 1);
    gcp->addWidget(txtCodCliente, 1, 2);
    gcp->addWidget(txtNomCliente, 1, 3);
    gcp->addWidget(optProveedor, 2, 0);
    gcp->addWidget(cmdProveedor, 2, 1);
    gcp->addWidget(txtCodProveedor, 2, 2);
    gcp->addWidget(txtNomProveedor, 2, 3);

    cmdUsuario = botonBuscar(this);
    txtCodUsuario = soloLectura(this, 110);
    txtNomUsuario = soloLectura(this);
    auto* filaUsuario = new QWidget(this);
    auto* hu = new QHBoxLayout(filaUsuario);
    hu->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(cmdUsuario), static_cast<QWidget*>(txtCodUsuario)}) hu->addWidget(w);
    hu->addWidget(txtNomUsuario, 1);
    auto* usuario = marcoEleccion(t("Filtro Usuario"), t("Todos"), t("Usuario:"), optUsrTodos, optUsuario, filaUsuario);
    auto* linea = marcoOpciones(this, "Filtro Linea", {&optLinTodas, &optLinea}, {"Todas", "Linea:"});
    cboLinea = new widgets::CodeCombo(linea);
    static_cast<QHBoxLayout*>(linea->layout())->addWidget(cboLinea, 1);
    auto* sublinea = marcoOpciones(this, "Filtro SubLinea", {&optSubTodas, &optSubLinea}, {"Todas", "SubLinea"});
    cboSubLinea = new widgets::CodeCombo(sublinea);
    static_cast<QHBoxLayout*>(sublinea->layout())->addWidget(cboSubLinea, 1);
    cboSubLinea->setMinimumWidth(160);

    auto* articulo = marcoOpciones(this, "Filtro Artículo", {&optArtTodos, &optArticulo}, {"Todos", "Artículo:"});
    static_cast<QHBoxLayout*>(articulo->layout())->addWidget(filaArticulo(), 1);
    // The checkbox sits in the article frame because habilitar only enables it while all articles
    // are listed.
    chkDescontinuados = new QCheckBox(t("Inc. Descontinuados"), articulo);
    articulo->layout()->addWidget(chkDescontinuados);
    auto* item = marcoOpciones(this, "Filtro Tipo de Item", {&optItemTodos, &optEnsamblado, &optEstandar},
                               {"Todos", "Ensamblado", "Estandar"});
    static_cast<QHBoxLayout*>(item->layout())->addStretch();

    auto* todo = new QGridLayout(this);
    todo->addWidget(fechas, 0, 0);
    todo->addWidget(almacen, 0, 1);
    todo->addWidget(movimiento, 1, 0);
    todo->addWidget(transaccion, 1, 1);
    todo->addWidget(cp, 2, 0, 1, 2);
    todo->addWidget(usuario, 3, 0, 1, 2);
    todo->addWidget(linea, 4, 0);
    todo->addWidget(sublinea, 4, 1);
    todo->addWidget(articulo, 5, 0, 1, 2);
    todo->addWidget(item, 6, 0, 1, 2);
    todo->addLayout(filaBotones(), 7, 0, 1, 2);
    if (valorizado) {
        cp->setVisible(false);
        usuario->setVisible(false);
        sublinea->setVisible(false);
    }

    // toggled fires both for the button losing the check and for the one gaining it; reacting only
    // to on runs the handler once per change.
    for (QRadioButton* o : {optMovTodos, optIngresos, optSalidas})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) cambiarMovimiento();
        });
    for (QRadioButton* o : {optCpTodos, optCliente, optProveedor})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) cambiarClienteProveedor();
        });
    // habilitar ignores the direction and runs on every toggle. It only reads the current checks,
    // so the last call leaves the controls matching the final choice.
    for (QRadioButton* o : {optUsrTodos, optUsuario, optLinTodas, optLinea, optSubTodas, optSubLinea, optArtTodos,
                            optArticulo})
        connect(o, &QRadioButton::toggled, this, [this] { habilitar(); });
    // Going back to all users drops the chosen user, so a later Usuario: choice starts empty.
    connect(optUsrTodos, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        txtCodUsuario->clear();
        txtNomUsuario->clear();
    });
    // The search results come back through recibirOtro under the same query id.
    connect(cmdCliente, &QToolButton::clicked, this, [this] { buscar(kClientes); });
    connect(cmdProveedor, &QToolButton::clicked, this, [this] { buscar(kProveedores); });
    connect(cmdUsuario, &QToolButton::clicked, this, [this] { buscar(kUsuarios); });
    // activated fires only on a user choice, so the programmatic setCurrentIndex(-1) below does
    // not reload sub-lines; that is why listarSubLineas is called explicitly after it.
    connect(cboLinea, qOverload<int>(&QComboBox::activated), this, [this] { listarSubLineas(); });

    llenarAlmacenes(cboALmacen);
    listarLineas();
    // With no line current, listarSubLineas passes an empty code and every sub-line is listed.
    cboLinea->setCurrentIndex(-1);
    listarSubLineas();
    // Running the handlers once applies the defaults: with all movements the transaction combo is
    // empty and disabled, and with all clients and suppliers both search buttons are off.
    cambiarMovimiento();
    cambiarClienteProveedor();
    habilitar();
}

void frmRptKardex::listarLineas() {
    // The valorizado list uses SqlLineasLista; the plain kardex uses the kardex update's
    // SqlLineasKardex.
    if (valorizado_) llenarCombo(cboLinea, SqlLineasLista(), "listarLineas");
    else llenarCombo(cboLinea, SqlLineasKardex(), "listarLineas");
}

void frmRptKardex::listarSubLineas() {
    // The valorizado window hides the sub-line frame, so it never loads sub-lines.
    if (valorizado_) return;
    llenarCombo(cboSubLinea, SqlSubLineasCombo(cboLinea->codigoActual()), "listarSubLineas");
}

void frmRptKardex::cambiarMovimiento() {
    // The combo is cleared on every movement change, so transactions of the previous type never
    // remain.
    cboTipoTransaccion->limpiar();
    const int mov = optIngresos->isChecked() ? kMovIngresos : optSalidas->isChecked() ? kMovSalidas : kMovTodos;
    cboTipoTransaccion->setEnabled(mov != kMovTodos);
    if (mov == kMovTodos) return;
    // A blank first entry with code "00" stands for all transactions of the chosen movement.
    cboTipoTransaccion->agregar(QString(200, QLatin1Char(' ')), QStringLiteral("00"));
    try {
        db::Recordset rs = AbrirRecordsetEstatico(SqlTransacciones(mov), gcnBD);
        for (; !rs.Eof(); rs.MoveNext())
            cboTipoTransaccion->agregar(ValorTexto(rs.Fields(QStringLiteral("cDscTrans"))),
                                        ValorTexto(rs.Fields(QStringLiteral("cIdTipTra"))).trimmed());
    } catch (const std::exception& e) {
        // A failed load is reported but keeps the blank entry, so the report can still run for all
        // transactions.
        avisar(QString::fromUtf8(e.what()));
    }
    // The combo starts on the blank "all" entry.
    cboTipoTransaccion->setCurrentIndex(0);
}

void frmRptKardex::cambiarClienteProveedor() {
    // Clearing the fields of each option not chosen means Filtros never carries a code from a
    // deselected option, because the fields are only filled through the search button, which is
    // enabled only for the chosen option.
    if (!optCliente->isChecked()) {
        txtCodCliente->clear();
        txtNomCliente->clear();
    }
    if (!optProveedor->isChecked()) {
        txtCodProveedor->clear();
        txtNomProveedor->clear();
    }
    cmdCliente->setEnabled(optCliente->isChecked());
    cmdProveedor->setEnabled(optProveedor->isChecked());
}

void frmRptKardex::habilitar() {
    cmdUsuario->setEnabled(optUsuario->isChecked());
    cboLinea->setEnabled(optLinea->isChecked());
    cboLinea->setStyleSheet(optLinea->isChecked() ? QStringLiteral("background: white") : QString());
    cboSubLinea->setEnabled(optSubLinea->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cmdBuscarArticulo)})
        w->setEnabled(optArticulo->isChecked());
    // Discontinued articles can only be included when all articles are listed; once one article is
    // chosen, the box is disabled.
    chkDescontinuados->setEnabled(optArtTodos->isChecked());
}

// Column positions differ by lookup: clients give their code and name in columns 1 and 2,
// suppliers and users in columns 0 and 1. value returns an empty string for a missing column.
void frmRptKardex::recibirOtro(int consulta, const QStringList& columnas) {
    if (consulta == kClientes) {
        txtCodCliente->setText(columnas.value(1).trimmed());
        txtNomCliente->setText(columnas.value(2).trimmed());
    } else if (consulta == kProveedores) {
        txtCodProveedor->setText(columnas.value(0).trimmed());
        txtNomProveedor->setText(columnas.value(1).trimmed());
    } else if (consulta == kUsuarios) {
        txtCodUsuario->setText(columnas.value(0).trimmed());
        txtNomUsuario->setText(columnas.value(1).trimmed());
    }
}

FiltrosKardex frmRptKardex::Filtros() const {
    FiltrosKardex f;
    f.inicio = dtpFechaInicio->date();
    f.fin = dtpFechaFin->date();
    // A currentIndex of -1 (no warehouse loaded) gives empty text. The code itself stays empty
    // here and is resolved in Generar.
    f.almacenTexto = cboALmacen->currentIndex() >= 0 ? cboALmacen->currentText() : QString();
    f.movimiento = optIngresos->isChecked() ? kMovIngresos : optSalidas->isChecked() ? kMovSalidas : kMovTodos;
    // codigoActual gives the code stored beside the shown entry, which is "00" for the blank one.
    f.transaccion = cboTipoTransaccion->codigoActual();
    f.transaccionTexto = cboTipoTransaccion->currentIndex() >= 0 ? cboTipoTransaccion->currentText() : QString();
    f.clienteProveedor = optCliente->isChecked() ? kCpCliente : optProveedor->isChecked() ? kCpProveedor : kCpTodos;
    f.cliente = txtCodCliente->text();
    f.clienteNombre = txtNomCliente->text();
    f.proveedor = txtCodProveedor->text();
    f.proveedorNombre = txtNomProveedor->text();
    f.usuario = {optUsuario->isChecked(), txtCodUsuario->text(), txtNomUsuario->text()};
    // elegido reflects only the option, so a ticked line with no entry gives elegido true with an
    // empty code and text.
    f.linea = {optLinea->isChecked(), cboLinea->codigoActual(),
               cboLinea->currentIndex() >= 0 ? cboLinea->currentText() : QString()};
    f.sublinea = {optSubLinea->isChecked(), cboSubLinea->codigoActual(),
                  cboSubLinea->currentIndex() >= 0 ? cboSubLinea->currentText() : QString()};
    // The article is identified by its internal code, not by the code typed in txtCodigo.
    f.articulo = {optArticulo->isChecked(), txtCodInterno->text(), txtNombre->text()};
    f.incDescontinuados = chkDescontinuados->isChecked();
    f.tipoItem = optEnsamblado->isChecked() ? kItemEnsamblado : optEstandar->isChecked() ? kItemEstandar : kItemTodos;
    return f;
}

void frmRptKardex::Generar() {
    FiltrosKardex f = Filtros();
    // the code of the chosen description; a failed lookup ends the generation
    if (!f.almacenTexto.isEmpty()) {
        try {
            f.almacen = codigoAlmacen(f.almacenTexto);
        } catch (const std::exception& e) {
            avisar(QString::fromUtf8(e.what()));
            return;
        }
    }
    // Validation runs only after the warehouse code is known, so the validators see f.almacen
    // filled.
    const QString problema = valorizado_ ? ValidarKardexValorizado(f) : ValidarKardex(f);
    if (!problema.isEmpty()) return avisar(problema);
    // Each branch pairs its own query with its own selection formula and report; only
    // rptKardexNew2 also receives ParametrosKardex.
    if (valorizado_) {
        ejecutar(SqlKardexValorizado(f), [&](db::Recordset& rs) {
            reports::cMANReporte runner;
            runner.Imprimir_Reporte_sw(QStringLiteral("rptKardexValorizado"), rs, SeleccionKardexValorizado(f),
                                       QStringLiteral("rptKardexValorizado"), QStringLiteral("rptKardexValorizado"), 2,
                                       9, false);
        });
    } else {
        ejecutar(SqlKardex(f), [&](db::Recordset& rs) {
            reports::cMANReporte runner;
            runner.Imprimir_Reporte_sw(QStringLiteral("rptKardexNew2"), rs, SeleccionKardex(f),
                                       QStringLiteral("rptKardexNew2"), QStringLiteral("rptKardexNew2"), 1, 9, true,
                                       ParametrosKardex(f));
        });
    }
}

}  // namespace rptkardex
