#include "frmBuscador.h"

#include "consulta.h"
#include "errorbusqueda.h"
#include "exportarexcel.h"

#include "core/seams.h"
#include "db/connection.h"
#include "db/value.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kTituloServicio = QStringLiteral("Servicio de Busqueda");
const QString kNoEncontrado = QStringLiteral("No se encuentran valores que coincidan con el criterio de busqueda");

QPushButton* boton(const QString& caption, const QString& hint, const QString& etiqueta, QLabel** label,
                   QHBoxLayout* strip, QWidget* parent) {
    auto* col = new QVBoxLayout;
    auto* l = new QLabel(etiqueta, parent);
    l->setAlignment(Qt::AlignCenter);
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    col->addWidget(l);
    col->addWidget(b);
    strip->addLayout(col);
    if (label) *label = l;
    return b;
}

bool pareceFechaONumero(const QString& v) {
    bool ok = false;
    QString t = v.trimmed();
    t.remove(QLatin1Char(','));
    t.toDouble(&ok);
    if (ok) return true;
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd", "yyyyMMdd"})
        if (QDate::fromString(v.trimmed(), QString::fromLatin1(f)).isValid()) return true;
    return false;
}

}  // namespace

frmBuscador::frmBuscador(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBuscador"));
    setWindowTitle(QStringLiteral("MAN - Búsqueda"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(true);

    auto* root = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);

    auto* strip = new QHBoxLayout;
    QLabel* dummy = nullptr;
    cmdConsultar = boton(QStringLiteral("F4"), QStringLiteral("Ver Todo"), QStringLiteral("Exportar"), &dummy, strip, this);
    cmdOkCancel[0] = boton(QStringLiteral("F5"), QStringLiteral("Aceptar"), QStringLiteral("Aceptar"), nullptr, strip, this);
    cmdMaximimar = boton(QStringLiteral("F6"), QStringLiteral("Ver Todo"), QStringLiteral("Ampliar"), nullptr, strip, this);
    cmdFiltrar = boton(QStringLiteral("F7"), QStringLiteral("Filtrar"), QStringLiteral("Filtrar"), &lblFiltrar, strip, this);
    cmdOkCancel[1] = boton(QStringLiteral("Esc"), QStringLiteral("Cancelar"), QStringLiteral("Salir"), nullptr, strip, this);
    cmdOkCancel[2] = boton(QStringLiteral("Ayuda"), QStringLiteral("Cancelar"), QStringLiteral("Ayuda"), nullptr, strip, this);
    lblFiltrar->setObjectName(QStringLiteral("lblFiltrar"));
    strip->addStretch(1);
    lblLeyenda = new QLabel(this);
    lblLeyenda->setFixedSize(14, 14);
    lblLeyenda->setFrameShape(QFrame::Box);
    lblLeyenda->setAutoFillBackground(true);
    lblLeyCaption = new QLabel(QStringLiteral("Eliminado"), this);
    strip->addWidget(lblLeyenda);
    strip->addWidget(lblLeyCaption);
    lblLeyenda->hide();
    lblLeyCaption->hide();
    root->addLayout(strip);

    auto* modos = new QHBoxLayout;
    optLetraXLet = new QRadioButton(QStringLiteral("Búsqueda Letra por Letra"), this);
    Option2 = new QRadioButton(QStringLiteral("Busqueda &Exacta"), this);
    optLetraXLet->setChecked(true);
    modos->addWidget(optLetraXLet);
    modos->addWidget(Option2);
    modos->addStretch(1);
    root->addLayout(modos);

    auto* busca = new QHBoxLayout;
    cmbCampo = new QComboBox(this);
    cmbCampo->setEditable(false);
    txtValor = new QLineEdit(this);
    busca->addWidget(cmbCampo, 1);
    busca->addWidget(txtValor, 2);
    root->addLayout(busca);

    adgAyuda = new widgets::DataGrid(this);
    root->addWidget(adgAyuda, 1);

    crearMenus(bar);

    connect(cmdConsultar, &QPushButton::clicked, this, [this] { Exportar(); });
    connect(cmdOkCancel[0], &QPushButton::clicked, this, &frmBuscador::Aceptar);
    connect(cmdOkCancel[1], &QPushButton::clicked, this, &frmBuscador::Cancelar);
    connect(cmdOkCancel[2], &QPushButton::clicked, this, &frmBuscador::Cancelar);
    connect(cmdMaximimar, &QPushButton::clicked, this, &frmBuscador::AlternarMaximizado);
    connect(cmdFiltrar, &QPushButton::clicked, this, &frmBuscador::Filtrar);
    connect(adgAyuda, &widgets::DataGrid::HeadClick, this, &frmBuscador::OrdenarPorCabecera);
    connect(adgAyuda, &QAbstractItemView::doubleClicked, this, [this] { Aceptar(); });
    connect(txtValor, &QLineEdit::textChanged, this, [this] {
        if (optLetraXLet->isChecked()) BuscarEnResultado(false);
    });

    // Keys are previewed by the window: every child reports to it first.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    adgAyuda->viewport()->installEventFilter(this);
    resize(560, 380);
}

void frmBuscador::crearMenus(QMenuBar* bar) {
    // Shortcut keys are shown in the menus and handled by the key preview.
    auto add = [this](QMenu* m, const QString& text, const QString& key, auto slot) {
        QAction* a = m->addAction(key.isEmpty() ? text : text + QLatin1Char('\t') + key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* archivo = bar->addMenu(QStringLiteral("&Archivo"));
    mnuAceptar = add(archivo, QStringLiteral("Aceptar"), QStringLiteral("F5"), [this] { Aceptar(); });
    mnuCancelar = add(archivo, QStringLiteral("Cancelar"), QString(), [this] { Cancelar(); });
    mnuExportar = add(archivo, QStringLiteral("&Exportar a Excel"), QStringLiteral("F4"), [this] { Exportar(); });
    mnuSalir = add(archivo, QStringLiteral("&Salir"), QStringLiteral("Ctrl+S"), [this] { Cancelar(); });
    QMenu* edicion = bar->addMenu(QStringLiteral("&Edicion"));
    mnuVerTodo = add(edicion, QStringLiteral("&Ver Todo"), QString(), [] {});
    mnuVerTodo->setEnabled(false);
    mnuAproximada = add(edicion, QStringLiteral("Búsqueda Aproximada"), QString(), [this] { optLetraXLet->setChecked(true); });
    mnuBuscar = add(edicion, QStringLiteral("&Buscar en Resultado"), QStringLiteral("Ctrl+B"), [this] { BuscarEnResultado(true); });
    mnuBuscarSiguiente = add(edicion, QStringLiteral("&Buscar Siguiente (En Resultado)"), QString(),
                             [this] { BuscarEnResultado(false); });
    mnuFiltrar = add(edicion, QStringLiteral("&Filtrar / Deshacer Filtro"), QStringLiteral("F7"), [this] { Filtrar(); });
    QMenu* ver = bar->addMenu(QStringLiteral("&Ver"));
    mnuActualizar = add(ver, QStringLiteral("&Actualizar"), QString(), [] {});
    mnuActualizar->setEnabled(false);
    mnuMaximizar = add(ver, QStringLiteral("Maximizar Ventana"), QStringLiteral("F6"), [this] { AlternarMaximizado(); });
}

QString frmBuscador::TextoConsulta(const QString& P, const QString& S, const QString& A, const QString& B) {
    const bool a = !A.isEmpty(), b = !B.isEmpty();
    if (!P.isEmpty()) {
        if (!a) return P;
        if (b) return P + QStringLiteral(" 0, '*' , ") + A + QStringLiteral(" , ") + B;
        return P + QStringLiteral(" 0, '*' , ") + A + QStringLiteral(" ");
    }
    if (!a) return S;
    if (b) return S + A + QStringLiteral(" ") + B;
    return S + QStringLiteral(" ") + A;
}

bool frmBuscador::fuCargarFormulario(const QString& cnConexion1, const QString& f_StoreProcedure,
                                     const QString& f_strSelectGeneral, const QString& f_strParam1,
                                     const QString& f_strParam2) {
    conexion_ = cnConexion1;
    procedimiento_ = f_StoreProcedure;
    select_ = f_strSelectGeneral;
    param1_ = f_strParam1;
    param2_ = f_strParam2;
    try {
        db::Recordset rs = lookup::AbrirConsultaPropia(
            conexion_, TextoConsulta(procedimiento_, select_, param1_, param2_));
        if (!rs.isOpen() || rs.RecordCount() == 0) return false;
        adgAyuda->setTable(lookup::aTabla(rs));
    } catch (const db::Error& e) {
        MostrarErrorBusqueda(objectName(), e.number(), e.description(), QStringLiteral("frmBuscador"));
        return false;
    } catch (const std::exception& e) {
        MostrarErrorBusqueda(objectName(), 0, QString::fromUtf8(e.what()), QStringLiteral("frmBuscador"));
        return false;
    }
    filtroActivo_ = false;
    lblFiltrar->setText(QStringLiteral("Filtrar"));
    ajustarColumnas();
    cmbCampo->clear();
    for (int c = 0; c < lista()->columnCount(); ++c) cmbCampo->addItem(lista()->fieldName(c));
    if (cmbCampo->count() >= 2) cmbCampo->setCurrentIndex(1);
    return true;
}

QString frmBuscador::valorAceptado(int column) const {
    if (marcador_ < 0) return {};
    const auto& rows = lista()->table().rows;
    return marcador_ < rows.size() ? widgets::textoValor(rows[marcador_].value(column)) : QString();
}

void frmBuscador::setLeyenda(const QString& texto, const QColor& color, bool visible) {
    lblLeyCaption->setText(texto);
    QPalette p = lblLeyenda->palette();
    p.setColor(QPalette::Window, color);
    lblLeyenda->setPalette(p);
    lblLeyenda->setVisible(visible);
    lblLeyCaption->setVisible(visible);
}

void frmBuscador::ajustarColumnas() {
    // 150 twips per character of the caption, 350 for the second column (15 twips a pixel).
    for (int c = 0; c < lista()->columnCount(); ++c) {
        const int chars = int(lista()->caption(c).size());
        adgAyuda->setColumnWidth(c, c == 1 ? chars * 350 / 15 : chars * 10);
    }
}

void frmBuscador::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (++redimensiones_ <= 1) return;
    const QFontMetrics fm(adgAyuda->font());
    for (int c = 0; c < lista()->columnCount(); ++c) {
        const int w = fm.horizontalAdvance(lista()->fieldName(c));
        adgAyuda->setColumnWidth(c, c == 1 ? w * 6 : w * 3);
    }
}

void frmBuscador::OrdenarPorCabecera(int column) {
    widgets::TableModel* m = lista();
    if (column < 0 || column >= m->columnCount()) return;
    const bool eraAscendente = m->caption(column).contains(QStringLiteral("(a)"), Qt::CaseInsensitive);
    m->resetCaptions();
    m->sortBy(column, eraAscendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    m->setCaption(column, (eraAscendente ? QStringLiteral("(d) ") : QStringLiteral("(a) ")) + m->fieldName(column));
    if (m->rowCount() > 0) adgAyuda->setFilaActual(0);
}

bool frmBuscador::coincide(int shownRow, int column, const QString& valor) const {
    const QString texto = lista()->text(shownRow, column);
    if (optLetraXLet->isChecked()) return texto.contains(valor, Qt::CaseInsensitive);
    const QVariant v = lista()->value(shownRow, column);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ||
        v.metaType() == QMetaType::fromType<engine::Decimal>()) {
        bool ok = false;
        const double d = valor.trimmed().toDouble(&ok);
        return ok && d == v.toDouble();
    }
    return QString::compare(widgets::sinBlancosFinales(texto), widgets::sinBlancosFinales(valor), Qt::CaseInsensitive) == 0;
}

int frmBuscador::buscarDesde(int shownRow, const QString& valor) const {
    const int column = cmbCampo->currentIndex();
    if (column < 0) return -1;
    for (int r = std::max(shownRow, 0); r < lista()->rowCount(); ++r)
        if (coincide(r, column, valor)) return r;
    return -1;
}

void frmBuscador::recargarLista() {
    lista()->setFilter({});
    filtroActivo_ = false;
    lblFiltrar->setText(QStringLiteral("Filtrar"));
    if (lista()->rowCount() > 0 && adgAyuda->filaActual() < 0) adgAyuda->setFilaActual(0);
}

void frmBuscador::BuscarEnResultado(bool desdeInicio) {
    const QString valor = txtValor->text();
    if (valor.isEmpty()) {
        recargarLista();
        return;
    }
    const int actual = adgAyuda->filaActual();
    if (actual >= lista()->rowCount()) return;  // end of list
    const int encontrado = buscarDesde(desdeInicio ? 0 : actual + 1, valor);
    if (encontrado >= 0) {
        adgAyuda->setFilaActual(encontrado);
        return;
    }
    adgAyuda->setFilaActual(actual);
    const bool exacta = Option2->isChecked();
    if (desdeInicio) {
        if (exacta) MostrarMensaje({kNoEncontrado, MsgIcon::Information, MsgButtons::Ok, kTituloServicio});
        return;
    }
    if (!exacta) {
        recargarLista();
        BuscarEnResultado(true);
        return;
    }
    MsgRequest q{kNoEncontrado + QStringLiteral("\nDesea buscar desde el principio ?"), MsgIcon::Information,
                 MsgButtons::YesNo, kTituloServicio, MsgAnswer::Yes, this};
    if (MostrarMensaje(q) == MsgAnswer::Yes) BuscarEnResultado(true);
}

void frmBuscador::Filtrar() {
    if (!filtroActivo_) {
        const QString valor = txtValor->text();
        if (valor.isEmpty()) return;
        const int column = cmbCampo->currentIndex();
        if (column < 0) return;
        lista()->setFilter({});
        // A date or number in the first two columns: rows whose column contains
        // the value; any other value: rows whose column starts with or contains it.
        const bool fechaNumero = pareceFechaONumero(valor) && column <= 1;
        lista()->setFilter([column, valor, fechaNumero](const QVector<QVariant>& row) {
            const QString t = widgets::textoValor(row.value(column));
            return fechaNumero ? t.contains(valor, Qt::CaseInsensitive)
                               : (t.startsWith(valor, Qt::CaseInsensitive) || t.contains(valor, Qt::CaseInsensitive));
        });
        filtroActivo_ = true;
        lblFiltrar->setText(QStringLiteral("Inv Filtro"));
    } else {
        QSignalBlocker block(txtValor);
        txtValor->clear();
        lista()->setFilter({});
        filtroActivo_ = false;
        lblFiltrar->setText(QStringLiteral("Filtrar"));
    }
    ajustarColumnas();
    if (lista()->rowCount() > 0) adgAyuda->setFilaActual(0);
}

void frmBuscador::Aceptar() {
    const int fila = adgAyuda->filaActual();
    if (fila < 0) return;
    marcador_ = lista()->sourceRow(fila);
    blnOKCancel = true;
    accept();
}

void frmBuscador::Cancelar() { ocultarSinEleccion(); }

void frmBuscador::ocultarSinEleccion() {
    blnOKCancel = false;
    marcador_ = -1;
    QDialog::reject();
}

void frmBuscador::reject() { ocultarSinEleccion(); }

void frmBuscador::closeEvent(QCloseEvent* e) {
    // The close box only hides: the opener discards the dialog.
    e->ignore();
    ocultarSinEleccion();
}

void frmBuscador::AlternarMaximizado() {
    if (isMaximized()) showNormal();
    else showMaximized();
}

QString frmBuscador::Exportar() {
    const QString ruta = lookup::RutaExportacion(db::applicationFolder());
    QString error;
    const int desde = std::max(adgAyuda->filaActual(), 0);
    if (!lookup::ExportarHojaCalculo(ruta, windowTitle(), *lista(), desde, &error)) {
        MostrarMensaje({error, MsgIcon::Critical, MsgButtons::Ok, QString(), MsgAnswer::Ok, this});
        return {};
    }
    lookup::AbrirArchivo(ruta);
    return ruta;
}

bool frmBuscador::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == cmbCampo) {
        auto* fe = static_cast<QFocusEvent*>(event);
        if (fe->reason() == Qt::TabFocusReason || fe->reason() == Qt::BacktabFocusReason)
            QMetaObject::invokeMethod(txtValor, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const bool enGrid = watched == adgAyuda || watched == adgAyuda->viewport();
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
    switch (ke->key()) {
    case Qt::Key_F4:
        if (cmdConsultar->isEnabled()) Exportar();
        return true;
    case Qt::Key_F5: Aceptar(); return true;
    case Qt::Key_F6: AlternarMaximizado(); return true;
    case Qt::Key_F7: Filtrar(); return true;
    case Qt::Key_Escape: Cancelar(); return true;
    case Qt::Key_B:
        if (mods == Qt::ControlModifier) { BuscarEnResultado(true); return true; }
        break;
    case Qt::Key_S:
        if (mods == Qt::ControlModifier) { Cancelar(); return true; }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enGrid) { Aceptar(); return true; }
        if (watched == txtValor) { BuscarEnResultado(false); return true; }
        break;
    case Qt::Key_Down:
        if (watched == txtValor) { adgAyuda->setFocus(); return true; }
        break;
    default: break;
    }
    if (watched == txtValor && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        const QString t = ke->text();
        if (t.size() == 1 && t[0].isLetter() && t != t.toUpper()) {
            txtValor->insert(t.toUpper());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
