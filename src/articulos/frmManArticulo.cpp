#include "frmManArticulo.h"

#include "Controles.h"
#include "frmManArticuloEdit.h"

#include "core/campos.h"
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "widgets/codecombo.h"
#include "widgets/numberformat.h"
#include "widgets/reportlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace articulos;

namespace {
// Columns: key, header, width share, alignment (0 left, 1 right, 2 centre).
struct Columna {
    const char* campo;   // column of the listing
    const char* titulo;
    double ancho;
    int alineacion;
};
// Stock is right-aligned like every quantity of the program.
constexpr Columna kColumnas[] = {
    {"cCodArtic", "Interno", 50, 1},      {"cCodCatal", "Cód. Catálogo", 80, 0}, {"vDscartic", "Descripción", 200, 0},
    {"Linea", "Linea", 80, 1},            {"SubLinea", "SubLinea", 80, 0},       {"Stock", "Stock", 50, 1},
    {"bSwActivo", "Activo", 30, 0},       {"bSwInvent", "Invent.", 30, 0},       {"bSwEnsamb", "Ensamb.", 30, 0},
    {"UMVta", "UM.Vta", 30, 0},           {"UMCom", "UM.Comp", 30, 0},           {"vDscmarca", "Marca", 100, 0},
};
constexpr int kPrimeraBandera = 6, kUltimaBandera = 8;

QLineEdit* caja(QWidget* padre, const char* nombre, int largo, bool mayusculas) {
    return Caja(padre, nombre, largo, mayusculas ? ccMayusculas : ccSinCambio);
}

QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre, const char* icono = nullptr) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    if (icono) b->setIcon(QIcon::fromTheme(QString::fromLatin1(icono)));
    return b;
}

// A small tool button: its icon, or its words when the icon theme lacks it.
QPushButton* herramienta(QWidget* padre, const QString& texto, const char* nombre, const char* icono) {
    QPushButton* b = boton(padre, QString(), nombre, icono);
    b->setToolTip(texto);
    if (b->icon().isNull()) b->setText(texto);
    return b;
}

void llenarSiNo(widgets::CodeCombo* c) {
    c->limpiar();
    c->agregar(QStringLiteral("Todos"), QString());
    c->agregar(QStringLiteral("Sí"), QStringLiteral("1"), QIcon::fromTheme(QStringLiteral("emblem-default")));
    c->agregar(QStringLiteral("No"), QStringLiteral("0"), QIcon::fromTheme(QStringLiteral("process-stop")));
    c->setCurrentIndex(0);
}

int codigoCombo(const widgets::CodeCombo* c) {
    const QString codigo = c->codigoActual();
    return codigo.isEmpty() ? -1 : codigo.toInt();
}
}  // namespace

frmManArticulo::frmManArticulo() {
    setObjectName(QStringLiteral("frmManArticulo"));
    setWindowTitle(QStringLiteral("Artículos - Mantenimiento"));

    auto* barra = new QHBoxLayout;
    cmdNuevo = boton(this, QStringLiteral("&Nuevo"), "cmdNuevo", "document-new");
    cmdModificar = boton(this, QStringLiteral("&Modific."), "cmdModificar", "document-edit");
    cmdEliminar = boton(this, QStringLiteral("&Eliminar"), "cmdEliminar", "edit-delete");
    cmdVer = boton(this, QStringLiteral("&Ver"), "cmdVer", "document-open");
    cmdImprimir = boton(this, QStringLiteral("&Imprimir"), "cmdImprimir", "document-print");
    cmdCerrar = boton(this, QStringLiteral("&Cerrar"), "cmdCerrar", "window-close");
    for (QPushButton* b : {cmdNuevo, cmdModificar, cmdEliminar, cmdVer, cmdImprimir, cmdCerrar}) barra->addWidget(b);
    cmdImprimir->setEnabled(false);  // the list has no printout
    barra->addStretch();

    // Criteria.
    auto* criterios = new QGroupBox(QStringLiteral(" Criterios de Selección "), this);
    txtDescripcion = caja(criterios, "txtDescripcion", 150, true);
    txtLinea = caja(criterios, "txtLinea", 100, true);
    txtSubLinea = caja(criterios, "txtSubLinea", 100, true);
    cboEstado = new QComboBox(criterios);
    cboEstado->setObjectName(QStringLiteral("cboEstado"));
    cboEstado->addItem(QStringLiteral("Todos"));
    cboEstado->setVisible(false);  // the state filter always stays on "Todos"
    auto* gc = new QHBoxLayout(criterios);
    gc->addWidget(new QLabel(QStringLiteral("Descripción:"), criterios));
    gc->addWidget(txtDescripcion, 3);
    gc->addWidget(new QLabel(QStringLiteral("Línea:"), criterios));
    gc->addWidget(txtLinea, 2);
    gc->addWidget(new QLabel(QStringLiteral("SubLínea:"), criterios));
    gc->addWidget(txtSubLinea, 2);
    gc->addWidget(cboEstado);

    auto* herramientas = new QHBoxLayout;
    txtCatalogo = caja(this, "txtCatalogo", 50, true);
    chkDescontinuado = new QCheckBox(QStringLiteral("Inc. Descontinuado"), this);
    chkDescontinuado->setObjectName(QStringLiteral("chkDescontinuado"));
    chkAgrupar = new QCheckBox(QStringLiteral("Agrupar"), this);
    chkAgrupar->setObjectName(QStringLiteral("chkAgrupar"));
    cmdLimpiar = herramienta(this, QStringLiteral("Limpiar filtros"), "cmdLimpiar", "edit-clear");
    cmdAvanzada = herramienta(this, QStringLiteral("Búsqueda Avanzada"), "cmdAvanzada", "edit-find-replace");
    cmdBuscar = herramienta(this, QStringLiteral("Ejecutar búsqueda"), "cmdBuscar", "edit-find");
    cmdBuscar->setDefault(true);
    herramientas->addWidget(new QLabel(QStringLiteral("Cód. Cátalogo:"), this));
    herramientas->addWidget(txtCatalogo);
    herramientas->addWidget(chkDescontinuado);
    herramientas->addWidget(chkAgrupar);
    herramientas->addStretch();
    for (QPushButton* b : {cmdLimpiar, cmdAvanzada, cmdBuscar}) herramientas->addWidget(b);

    // Advanced search.
    fraAvanzada = new QGroupBox(QStringLiteral(" Búsqueda Avanzada"), this);
    fraAvanzada->setObjectName(QStringLiteral("fraAvanzada"));
    txtInterno = caja(fraAvanzada, "txtInterno", 6, false);
    cboEnsamb = new widgets::CodeCombo(fraAvanzada);
    cboInvent = new widgets::CodeCombo(fraAvanzada);
    cboUMCompra = new widgets::CodeCombo(fraAvanzada);
    cboUMVenta = new widgets::CodeCombo(fraAvanzada);
    txtMarca = caja(fraAvanzada, "txtMarca", 30, true);
    auto* ga = new QHBoxLayout(fraAvanzada);
    const std::pair<const char*, QWidget*> avanzados[] = {
        {"Interno:", txtInterno}, {"Ensamb.:", cboEnsamb},    {"Invent.:", cboInvent},
        {"UM. Compra:", cboUMCompra}, {"UM. Venta:", cboUMVenta}, {"Marca:", txtMarca}};
    for (const auto& [etiqueta, control] : avanzados) {
        ga->addWidget(new QLabel(QString::fromUtf8(etiqueta), fraAvanzada));
        ga->addWidget(control, 1);
    }
    fraAvanzada->setVisible(false);
    connect(txtInterno, &QLineEdit::editingFinished, this,
            [this] { txtInterno->setText(CodigoInterno(txtInterno->text())); });

    // The list, its progress frame and the pages.
    fraListado = new QGroupBox(QStringLiteral(" Listado "), this);
    lvwDatos = new widgets::ReportList(fraListado);
    lvwDatos->setObjectName(QStringLiteral("lvwDatos"));
    lvwDatos->setFullRowSelect(true);
    fraProgreso = new QFrame(fraListado);
    fraProgreso->setObjectName(QStringLiteral("fraProgreso"));
    fraProgreso->setFrameShape(QFrame::StyledPanel);
    lblProgreso = new QLabel(QStringLiteral(" Recuperando Datos... "), fraProgreso);
    prgBarra = new QProgressBar(fraProgreso);
    prgBarra->setRange(0, 100);
    auto* gp = new QHBoxLayout(fraProgreso);
    gp->addWidget(lblProgreso);
    gp->addWidget(prgBarra, 1);
    fraProgreso->setVisible(false);
    auto* gl = new QVBoxLayout(fraListado);
    gl->addWidget(fraProgreso);
    gl->addWidget(lvwDatos, 1);
    tmrProgreso_ = new QTimer(this);
    tmrProgreso_->setInterval(20);
    connect(tmrProgreso_, &QTimer::timeout, this, [this] {
        prgBarra->setValue(std::min(prgBarra->maximum(), prgBarra->value() + 5));
        prgBarra->setFormat(QString::number(prgBarra->value()) + QStringLiteral("%"));
        if (prgBarra->value() >= prgBarra->maximum()) {
            fraProgreso->setVisible(false);
            tmrProgreso_->stop();
        }
    });

    auto* paginas = new QHBoxLayout;
    cmdPrimera = boton(this, QStringLiteral("<<"), "cmdPrimera");
    cmdAnterior = boton(this, QStringLiteral("<"), "cmdAnterior");
    txtPagina = new QLineEdit(this);
    txtPagina->setObjectName(QStringLiteral("txtPagina"));
    txtPagina->setReadOnly(true);
    txtPagina->setMaximumWidth(60);
    txtPagina->setAlignment(Qt::AlignCenter);
    cmdSiguiente = boton(this, QStringLiteral(">"), "cmdSiguiente");
    cmdUltima = boton(this, QStringLiteral(">>"), "cmdUltima");
    lblRegistros = new QLabel(QStringLiteral("0 Registro(s) encontrado(s)"), this);
    lblRegistros->setObjectName(QStringLiteral("lblRegistros"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrimera, cmdAnterior, txtPagina, cmdSiguiente, cmdUltima})
        paginas->addWidget(w);
    paginas->addStretch();
    paginas->addWidget(lblRegistros);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(barra);
    todo->addWidget(criterios);
    todo->addLayout(herramientas);
    todo->addWidget(fraAvanzada);
    todo->addWidget(fraListado, 1);
    todo->addLayout(paginas);
    resize(1000, 560);

    connect(cmdNuevo, &QPushButton::clicked, this, &frmManArticulo::Nuevo);
    connect(cmdModificar, &QPushButton::clicked, this, &frmManArticulo::Modificar);
    connect(cmdVer, &QPushButton::clicked, this, &frmManArticulo::Ver);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmManArticulo::Eliminar);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdLimpiar, &QPushButton::clicked, this, &frmManArticulo::LimpiarFiltros);
    connect(cmdAvanzada, &QPushButton::clicked, this, &frmManArticulo::AlternarAvanzada);
    connect(cmdBuscar, &QPushButton::clicked, this, &frmManArticulo::EjecutarBusqueda);
    connect(cmdPrimera, &QPushButton::clicked, this, [this] { IrAPagina(1); });
    connect(cmdAnterior, &QPushButton::clicked, this, [this] { IrAPagina(pagina_ - 1); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { IrAPagina(pagina_ + 1); });
    connect(cmdUltima, &QPushButton::clicked, this, [this] { IrAPagina(paginas_); });
    connect(lvwDatos, &widgets::ReportList::ColumnClick, this, [this](int c) { OrdenarPorColumna(c + 1); });
    // Double click or Enter on a row does "&Ver".
    connect(lvwDatos, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* it) {
        if (it && !it->text(0).trimmed().isEmpty()) Ver();
    });
    connect(chkAgrupar, &QCheckBox::toggled, this, [this] { Recupera_Datos(); });
    for (QLineEdit* t : {txtDescripcion, txtLinea, txtSubLinea, txtCatalogo, txtInterno, txtMarca})
        connect(t, &QLineEdit::returnPressed, this, &frmManArticulo::EjecutarBusqueda);
}

void frmManArticulo::Inicio() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fraAvanzada->setVisible(false);
    llenarSiNo(cboEnsamb);
    llenarSiNo(cboInvent);
    llenarUnidades(cboUMCompra, QStringLiteral("dbo.ZTKListadoUM 0, '', '', '', '', 1"));
    llenarUnidades(cboUMVenta, QStringLiteral("dbo.ZTKListadoUM 0, '', '', '', '', NULL, 1"));
    LimpiarFiltros();
    orden_ = OrdenListado();
    pagina_ = 1;
    Recupera_Datos();
    actualizarBotones();
    QApplication::restoreOverrideCursor();
}

void frmManArticulo::llenarUnidades(widgets::CodeCombo* combo, const QString& sql) {
    combo->limpiar();
    combo->agregar(QStringLiteral("Todos"), QString());
    db::Recordset rs;
    if (clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 0))
        for (; !rs.Eof(); rs.MoveNext())
            combo->agregar(ValorTexto(rs[QStringLiteral("vDscCrta")]),
                           QString::number(rs[QStringLiteral("cUndmedid")].toInt()));
    combo->setCurrentIndex(0);
}

FiltrosArticulo frmManArticulo::filtros() const {
    FiltrosArticulo f;
    f.interno = txtInterno->text();
    f.descripcion = txtDescripcion->text();
    f.inventariable = codigoCombo(cboInvent);
    f.ensamblado = codigoCombo(cboEnsamb);
    f.undCompra = codigoCombo(cboUMCompra);
    f.undVenta = codigoCombo(cboUMVenta);
    f.marca = txtMarca->text();
    f.incDescontinuado = chkDescontinuado->isChecked();
    f.catalogo = txtCatalogo->text();
    f.linea = txtLinea->text();
    f.subLinea = txtSubLinea->text();
    return f;
}

void frmManArticulo::crearColumnas() {
    QStringList titulos;
    QList<double> anchos;
    QList<int> alineaciones;
    double total = 0;
    for (const Columna& c : kColumnas) total += c.ancho;
    for (const Columna& c : kColumnas) {
        titulos << QString::fromUtf8(c.titulo);
        anchos << c.ancho / total;
        alineaciones << c.alineacion;
    }
    titulos << QString();
    anchos << 0;
    alineaciones << 0;
    ListAdmin().InicializarLista(lvwDatos, titulos, anchos, alineaciones, widgets::ReportList::Reporte);
    lvwDatos->setFullRowSelect(true);
    columnasCreadas_ = true;
}

void frmManArticulo::Recupera_Datos() {
    setUpdatesEnabled(false);
    if (!columnasCreadas_) crearColumnas();
    lvwDatos->clear();
    lvwDatos->setRootIsDecorated(chkAgrupar->isChecked());
    // Grouped: the rows of a page hang from one item per value of the sort column.
    const int grupo = orden_.ultimaColumna() > 0 ? orden_.ultimaColumna() - 1 : 1;
    QHash<QString, QTreeWidgetItem*> grupos;
    auto agregarFila = [&](const QStringList& textos) -> QTreeWidgetItem* {
        if (!chkAgrupar->isChecked()) return lvwDatos->agregarFila(textos);
        QTreeWidgetItem*& padre = grupos[textos.value(grupo)];
        if (!padre) {
            padre = new QTreeWidgetItem(lvwDatos, {QString()});
            padre->setText(0, QString::fromUtf8(kColumnas[grupo].titulo) + QStringLiteral(": ") + textos.value(grupo));
            padre->setFirstColumnSpanned(true);
            padre->setExpanded(true);
        }
        return new QTreeWidgetItem(padre, textos);
    };
    fraProgreso->setVisible(true);
    prgBarra->setMaximum(100);
    prgBarra->setValue(0);
    tmrProgreso_->start();
    db::Recordset rs;
    const FiltrosArticulo f = filtros();
    const int conocido = conteo_.conocido(f);
    if (clsDBAdmin::EjecutarConsulta(gcnBD, TextoListado(f, orden_.expresion(), pagina_, conocido), rs, 0)) {
        const bool conTotal = rs.fieldIndex(QStringLiteral("nRegistros")) >= 0;
        registros_ = conTotal && conocido >= 0 ? conocido
                     : rs.Eof()               ? 0
                     : conTotal               ? int(rs[QStringLiteral("nRegistros")].toInt())
                                              : rs.RecordCount();
        if (conTotal) conteo_.recordar(f, registros_);
        paginas_ = PaginasDe(registros_);
        if (!conTotal && !rs.Eof()) {
            // A listing without pages: the page is cut here.
            rs.SetPageSize(kFilasPagina);
            rs.SetAbsolutePage(std::clamp(pagina_, 1, std::max(1, rs.PageCount())));
        }
        prgBarra->setMaximum(kFilasPagina);
        prgBarra->setValue(0);
        for (int n = 0; n < kFilasPagina && !rs.Eof(); ++n, rs.MoveNext()) {
            QStringList textos;
            for (int c = 0; c < int(std::size(kColumnas)); ++c) {
                const QString campo = QString::fromLatin1(kColumnas[c].campo);
                if (c == 5)
                    textos << widgets::formatearNumero(rs[campo].Value().toDecimal(), QStringLiteral("#,##0.00"));
                else if (c >= kPrimeraBandera && c <= kUltimaBandera)
                    textos << QString();
                else
                    textos << ValorTexto(rs[campo]);
            }
            QTreeWidgetItem* it = agregarFila(textos);
            QFont negrita = it->font(1);
            negrita.setBold(true);
            it->setFont(1, negrita);
            it->setForeground(1, QColor(0, 0, 255));
            it->setToolTip(2, it->text(2));  // a long description is elided in its column
            for (int c = kPrimeraBandera; c <= kUltimaBandera; ++c)
                it->setCheckState(c, rs[QString::fromLatin1(kColumnas[c].campo)].toBool() ? Qt::Checked : Qt::Unchecked);
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            prgBarra->setValue(n + 1);
        }
        QPalette p = lvwDatos->palette();
        p.setColor(QPalette::Base, QColor(252, 253, 234));
        lvwDatos->setPalette(p);
        lblRegistros->setText(QString::number(registros_) + QStringLiteral(" Registro(s) encontrados"));
    }
    fraProgreso->setVisible(false);
    tmrProgreso_->stop();
    setUpdatesEnabled(true);
}

void frmManArticulo::actualizarBotones() {
    const BotonesPagina b = EstadoPaginas(pagina_, paginas_);
    cmdPrimera->setEnabled(b.primera);
    cmdAnterior->setEnabled(b.anterior);
    cmdSiguiente->setEnabled(b.siguiente);
    cmdUltima->setEnabled(b.ultima);
    txtPagina->setText(QString::number(b.pagina));
}

void frmManArticulo::IrAPagina(int pagina) {
    pagina_ = std::max(1, pagina);
    Recupera_Datos();
    actualizarBotones();
}

void frmManArticulo::EjecutarBusqueda() {
    conteo_.olvidar();
    IrAPagina(1);
}

void frmManArticulo::OrdenarPorColumna(int columna) {
    orden_.click(columna);
    Recupera_Datos();
    // The server sorts; the header shows by which column and which way.
    lvwDatos->header()->setSortIndicatorShown(true);
    lvwDatos->header()->setSortIndicator(columna - 1, orden_.sufijo().isEmpty() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmManArticulo::LimpiarFiltros() {
    for (QLineEdit* t : {txtDescripcion, txtLinea, txtSubLinea, txtCatalogo, txtInterno, txtMarca}) t->clear();
    for (QComboBox* c : std::initializer_list<QComboBox*>{cboEstado, cboEnsamb, cboInvent, cboUMCompra, cboUMVenta})
        if (c->count() > 0) c->setCurrentIndex(0);
    chkDescontinuado->setChecked(false);
}

void frmManArticulo::AlternarAvanzada() { fraAvanzada->setVisible(fraAvanzada->isHidden()); }

QString frmManArticulo::codigoSeleccionado() const {
    QTreeWidgetItem* it = lvwDatos->currentItem();
    if (!it || it->childCount() > 0 || it->text(0).trimmed().isEmpty()) return {};
    return CodigoInterno(it->text(0));
}

void frmManArticulo::abrirEditor(int accion) {
    QString codigo;
    if (accion != 0) {
        codigo = codigoSeleccionado();
        if (codigo.isEmpty()) return;
    }
    try {
        frmManArticuloEdit editor(this);
        editor.codigo = codigo;
        editor.alGrabar = [this](const QString& guardado) {
            conteo_.olvidar();
            Recupera_Datos();
            // The saved article stays selected when it is on the page.
            for (QTreeWidgetItemIterator it(lvwDatos); *it; ++it)
                if ((*it)->childCount() == 0 && CodigoInterno((*it)->text(0)) == guardado) lvwDatos->setCurrentItem(*it);
        };
        editor.Inicio(accion);
        MostrarModal(&editor);
    } catch (const db::Error& e) {
        MsgInfo(e.description());
    } catch (const std::exception& e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

void frmManArticulo::Eliminar() {
    const QString codigo = codigoSeleccionado();
    if (codigo.isEmpty()) return;
    MsgRequest r;
    r.text = PreguntaEliminar(codigo);
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNo;
    r.title = QStringLiteral("Eliminar");
    r.defaultAnswer = MsgAnswer::Yes;
    r.parent = this;
    if (MostrarMensaje(r) != MsgAnswer::Yes) return;
    if (!clsDBAdmin::EjecutarSentencia(gcnBD, TextoEliminar(codigo), 0)) return;
    conteo_.olvidar();
    Recupera_Datos();
    actualizarBotones();
}

void frmManArticulo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
