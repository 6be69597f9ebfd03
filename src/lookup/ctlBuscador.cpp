#include "ctlBuscador.h"

#include "consulta.h"
#include "errorbusqueda.h"
#include "frmBuscador.h"

#include "core/campos.h"
#include "core/seams.h"

#include <QApplication>
#include <QFocusEvent>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {
bool g_msgCodNoExiste = true;

constexpr int kAlto = 480;  // twips
constexpr int px(int twips) { return twips / 15; }

Qt::Alignment alineacion(int a) {
    return (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

void colorFondo(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

void colorTexto(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

void setDescripcion(QLabel* l, const QString& text, const QColor& color) {
    colorTexto(l, color);
    l->setText(text);
}
}  // namespace

ctlBuscador::ctlBuscador(QWidget* parent)
    : QWidget(parent), lblEtiqueta(new QLabel(QStringLiteral("Etiqueta :"), this)),
      txtCodigo(new QLineEdit(this)), cmdAyuda(new QToolButton(this)), lblDescripcion(new QLabel(this)) {
    setObjectName(QStringLiteral("ctlBuscador"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    txtCodigo->setFont(f);
    txtCodigo->setMaxLength(maxLength_);
    cmdAyuda->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdAyuda->setFocusPolicy(Qt::TabFocus);
    lblDescripcion->setFrameShape(QFrame::Box);
    lblDescripcion->setAutoFillBackground(true);
    lblEtiqueta->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusProxy(txtCodigo);

    txtCodigo->installEventFilter(this);
    cmdAyuda->installEventFilter(this);
    connect(cmdAyuda, &QToolButton::clicked, this, &ctlBuscador::CallBoton_Click);
    connect(txtCodigo, &QLineEdit::textChanged, this, [this] {
        if (!lblDescripcion->text().isEmpty()) {
            lblDescripcion->clear();
            emit CodigoVacio();
        }
    });
    setControlEnabled(true);
    Ajustar();
}

// --- properties -------------------------------------------------------------

QString ctlBuscador::validar(const QString& text, int tipo) {
    for (QChar ch : text) {
        const QChar u = ch.toUpper();
        const bool letra = u >= QLatin1Char('A') && u <= QLatin1Char('Z');
        if ((tipo == 0 && letra) || (tipo == 1 && ch.isDigit()))
            return QStringLiteral("La propiedad 'CodigoTipoTexto' no permite '") + ch +
                   QStringLiteral("' como parte de la cadena");
    }
    return {};
}

QString ctlBuscador::CodigoText() const { return txtCodigo->text(); }

void ctlBuscador::setCodigoText(const QString& text) {
    const QString error = validar(text, tipoTexto_);
    if (!error.isEmpty()) throw ctlBuscadorError(error);
    txtCodigo->setText(text.toUpper());
}

void ctlBuscador::setCodigoTipoTexto(int tipo) {
    tipoTexto_ = tipo;
    txtCodigo->clear();
    lblDescripcion->clear();
}

void ctlBuscador::setCodigoMaxLength(int n) {
    maxLength_ = std::max(n, 0);
    txtCodigo->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

bool ctlBuscador::MsgCodNoExiste() { return g_msgCodNoExiste; }
void ctlBuscador::setMsgCodNoExiste(bool on) { g_msgCodNoExiste = on; }

void ctlBuscador::setControlEnabled(bool on) {
    enabled_ = on;
    setEnabled(on);
    txtCodigo->setEnabled(on);
    cmdAyuda->setEnabled(on);
    const QPalette sys = QApplication::palette();
    if (on) {
        colorFondo(txtCodigo, sys.color(QPalette::Light));
        colorTexto(lblEtiqueta, sys.color(QPalette::ButtonText));
        colorTexto(lblDescripcion, sys.color(QPalette::ButtonText));
    } else {
        colorFondo(txtCodigo, sys.color(QPalette::Button));
        colorTexto(lblEtiqueta, Qt::gray);
        colorTexto(lblDescripcion, Qt::gray);
    }
    lblEtiqueta->setEnabled(on);
    lblDescripcion->setEnabled(on);
}

bool ctlBuscador::CodigoLoked() const { return txtCodigo->isReadOnly(); }
void ctlBuscador::setCodigoLoked(bool on) { txtCodigo->setReadOnly(on); }

QString ctlBuscador::EtiquetaCaption() const { return lblEtiqueta->text(); }
void ctlBuscador::setEtiquetaCaption(const QString& text) { lblEtiqueta->setText(text); }
void ctlBuscador::setEtiquetaWidth(int twips) { etiquetaW_ = std::max(twips, 0); Ajustar(); }
void ctlBuscador::setEtiquetaAlignment(int a) { lblEtiqueta->setAlignment(alineacion(a)); }
void ctlBuscador::setEtiquetaBackColor(const QColor& c) {
    lblEtiqueta->setAutoFillBackground(true);
    colorFondo(lblEtiqueta, c);
}
void ctlBuscador::setEtiquetaFont(const QFont& f) { lblEtiqueta->setFont(f); }
void ctlBuscador::setCodigoWidth(int twips) { codigoW_ = std::max(twips, 0); Ajustar(); }
void ctlBuscador::setCodigoAlignment(int a) { txtCodigo->setAlignment(alineacion(a)); }
void ctlBuscador::setCodigoBorderStyle(int style) { txtCodigo->setFrame(style != 0); }
void ctlBuscador::setCodigoAppearance(int a) {
    if (a < 0 || a > 1) throw ctlBuscadorError(QStringLiteral("El valor de esta propiedad debe ser 0 o 1"));
    codigoAppearance_ = a;
}
void ctlBuscador::setCodigoBackColor(const QColor& c) { colorFondo(txtCodigo, c); }
void ctlBuscador::setCodigoFont(const QFont& f) { txtCodigo->setFont(f); }
QString ctlBuscador::DescripcionCaption() const { return lblDescripcion->text(); }
void ctlBuscador::setDescripcionCaption(const QString& text) { lblDescripcion->setText(text); }
void ctlBuscador::setDescripcionVisible(bool on) {
    descVisible_ = on;
    lblDescripcion->setVisible(on);
    Ajustar();
}
void ctlBuscador::setDescripcionWidth(int twips) { descW_ = std::max(twips, 0); Ajustar(); }
void ctlBuscador::setDescripcionAlignment(int a) { lblDescripcion->setAlignment(alineacion(a)); }
void ctlBuscador::setDescripcionBorderStyle(int style) {
    lblDescripcion->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::Box);
}
void ctlBuscador::setDescripcionAppearance(int a) {
    lblDescripcion->setFrameShadow(a == 1 ? QFrame::Sunken : QFrame::Plain);
}
void ctlBuscador::setDescripcionBackColor(const QColor& c) { colorFondo(lblDescripcion, c); }
void ctlBuscador::setDescripcionFont(const QFont& f) { lblDescripcion->setFont(f); }
void ctlBuscador::setControlBackStyle(int style) { setAutoFillBackground(style == 1); }
void ctlBuscador::setBackColor(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}
void ctlBuscador::setControlFont(const QFont& f) { setFont(f); }

// --- layout -------------------------------------------------------------------

void ctlBuscador::Ajustar() {
    const int alto = px(kAlto);
    const int x1 = px(etiquetaW_) + px(60);
    const int x2 = x1 + px(codigoW_) + px(60);
    const int x3 = x2 + px(300) + px(45);
    const int hText = std::min(alto, std::max(txtCodigo->sizeHint().height(), 20));
    const int y = (alto - hText) / 2;
    lblEtiqueta->setGeometry(0, y, px(etiquetaW_), hText);
    txtCodigo->setGeometry(x1, y, px(codigoW_), hText);
    cmdAyuda->setGeometry(x2, (alto - px(315)) / 2, px(300), px(315));
    lblDescripcion->setGeometry(x3, y, px(descW_), hText);
    const int ancho = descVisible_ ? x3 + px(descW_) : x2 + px(300);
    setFixedSize(ancho, alto);
}

void ctlBuscador::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (height() != px(kAlto)) Ajustar();  // the height is forced back
}

// --- lookups ------------------------------------------------------------------

void ctlBuscador::rellenarCeros() {
    if (!CodigoCerosIzquierda || tipoTexto_ != 0 || maxLength_ <= 0) return;
    const QString code = txtCodigo->text().trimmed();
    if (code.isEmpty()) return;
    bool ok = false;
    const double n = code.toDouble(&ok);
    // Format(code, String(max, "0")): a number is printed with that many digits.
    QString padded = ok ? QString::number(qint64(std::llround(std::fabs(n)))) : code;
    while (padded.size() < maxLength_) padded.prepend(QLatin1Char('0'));
    if (ok && n < 0) padded.prepend(QLatin1Char('-'));
    if (padded != txtCodigo->text()) txtCodigo->setText(padded);
}

QString ctlBuscador::TextoBusqueda() const {
    const bool a = !Parametro1.isEmpty(), b = !Parametro2.isEmpty();
    if (!StoreProcedure.trimmed().isEmpty()) {
        if (!a) return StoreProcedure + QStringLiteral(" '0', @codigo");
        if (b) return StoreProcedure + QStringLiteral(" '0' , @codigo, ") + Parametro1 + QStringLiteral(", ") + Parametro2;
        return StoreProcedure + QStringLiteral(" '0', @codigo,    ") + Parametro1;
    }
    if (a && b)
        return SelectGeneral + SelectFiltro + QStringLiteral(" = @codigo ") + Parametro1 + QStringLiteral(" ") + Parametro2;
    if (a) return SelectGeneral + QStringLiteral(" ") + SelectFiltro + QStringLiteral(" = @codigo ") + Parametro1;
    // Neither procedure nor Parametro1: the SELECT alone, its first row taken.
    return SelectGeneral;
}

bool ctlBuscador::consultar(db::Recordset& rs) {
    try {
        rs = lookup::AbrirConsultaPropia(Conexion, TextoBusqueda(), {{QStringLiteral("@codigo"), txtCodigo->text()}});
        return true;
    } catch (const db::Error& e) {
        MostrarErrorBusqueda(objectName(), e.number(), e.description(), QStringLiteral("ControlAyuda"));
    } catch (const std::exception& e) {
        MostrarErrorBusqueda(objectName(), 0, QString::fromUtf8(e.what()), QStringLiteral("ControlAyuda"));
    }
    return false;
}

int ctlBuscador::buscarCodigo(db::Recordset& rs) {
    if (txtCodigo->text().isEmpty()) return -1;
    rellenarCeros();
    if (Conexion.isEmpty() || !consultar(rs)) return -1;
    if (!rs.isOpen() || rs.RecordCount() == 0) return 0;
    rs.MoveFirst();
    setDescripcion(lblDescripcion, rs.FieldCount() > 1 ? rs.Fields(1).text() : QString(),
                   QApplication::palette().color(QPalette::ButtonText));
    return 1;
}

void ctlBuscador::RecuperaDatos() {
    db::Recordset rs;
    const int r = buscarCodigo(rs);
    if (r < 0) return;
    if (r == 0) {
        if (g_msgCodNoExiste)
            MostrarMensaje({QStringLiteral("Codigo No existe"), MsgIcon::Information, MsgButtons::Ok,
                            QStringLiteral("Servicio de Busqueda")});
        if (enabled_) txtCodigo->selectAll();
        emit CodigoNoExiste();
        return;
    }
    emit CodigoExiste(rs);
    if (LostFocusAutomatic) tabDosVeces();
    else txtCodigo->selectAll();
}

void ctlBuscador::RecuperaDatosSimple() {
    db::Recordset rs;
    const int r = buscarCodigo(rs);
    if (r == 0) setDescripcion(lblDescripcion, QStringLiteral("Codigo Errado"), Qt::red);
    else if (r > 0) emit CodigoExiste(rs);
}

void ctlBuscador::tabDosVeces() {
    for (int i = 0; i < 2; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w) w = txtCodigo;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(w, &tab);
    }
}

void ctlBuscador::CodigoSetFocus() {
    if (enabled_ && txtCodigo->isEnabled()) txtCodigo->setFocus(Qt::OtherFocusReason);
}

void ctlBuscador::CallBoton_Click() {
    if (BotonClickCall) {
        emit BotonClick();
        return;
    }
    mostrarAyuda();
}

void ctlBuscador::mostrarAyuda() {
    QString codigo;
    bool tomado = false;
    try {
        frmBuscador dlg(window());
        dlg.mnuAproximada->setEnabled(false);
        if (StoreProcedure.trimmed().isEmpty()) {
            dlg.mnuVerTodo->setEnabled(false);
            dlg.cmdConsultar->setEnabled(false);
            dlg.mnuExportar->setEnabled(false);
        }
        if (dlg.fuCargarFormulario(Conexion, StoreProcedure.trimmed(), SelectGeneral.trimmed(), Parametro1.trimmed(),
                                   Parametro2.trimmed())) {
            if (!CaptionAyuda.trimmed().isEmpty()) dlg.setWindowTitle(CaptionAyuda);
            dlg.setLeyenda(CaptionLeyenda, ColorFila, !Ncol.trimmed().isEmpty() && !Condicion.trimmed().isEmpty());
            MostrarModal(&dlg);
            if (dlg.blnOKCancel && dlg.lista()->rowCount() > 0 && dlg.marcadorAceptado() >= 0) {
                codigo = dlg.valorAceptado(0).trimmed();  // char codes come padded
                tomado = true;
            }
        }
    } catch (const std::exception& e) {
        MostrarMensaje({QString::fromUtf8(e.what()), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Mostrar Ayuda")});
        return;
    }
    if (tomado) {
        txtCodigo->setText(codigo);
        RecuperaDatos();
    } else {
        if (g_msgCodNoExiste) emit CodigoNoExiste();
        txtCodigo->setFocus(Qt::OtherFocusReason);
    }
}

// --- keys and focus --------------------------------------------------------------

bool ctlBuscador::teclaEscrita(QKeyEvent* ke) {
    int k = 0;
    switch (ke->key()) {
    case Qt::Key_Backspace: k = 8; break;
    case Qt::Key_Escape: k = 27; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: k = 13; break;
    default: {
        const QString t = ke->text();
        if (t.size() != 1 || t[0].unicode() < 32 || (ke->modifiers() & Qt::ControlModifier)) return false;
        k = t[0].toUpper().unicode();
    }
    }
    if (k > 32) {
        const QChar ch(k);
        const bool letra = ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
        if ((tipoTexto_ == 0 && letra) || (tipoTexto_ == 1 && ch.isDigit())) k = 0;
    }
    emit KeyPress(k);
    if (k == 0 || k == 13) return true;
    if (k == 8 || k == 27) {
        if (k == 8) return false;  // the box deletes as usual
        return false;              // Esc goes on to the window
    }
    if (!txtCodigo->isReadOnly()) txtCodigo->insert(QString(QChar(k)));
    return true;
}

bool ctlBuscador::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCodigo) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !txtCodigo->text().trimmed().isEmpty()) {
                RecuperaDatos();
                return true;
            }
            if (ke->key() == Qt::Key_F2) {
                f2Usado_ = true;
                CallBoton_Click();
                if (txtCodigo->text().trimmed().isEmpty()) emit CodigoNoExiste();
                return true;
            }
            if (ke->key() == Qt::Key_F3) {
                CallBoton_Click();
                return true;
            }
            return teclaEscrita(ke);
        }
        case QEvent::FocusIn:
            ResaltarCampo(txtCodigo);
            break;
        case QEvent::FocusOut:
            NormalizarCampo(txtCodigo);
            if (!f2Usado_ && !txtCodigo->text().trimmed().isEmpty() && lblDescripcion->text().isEmpty())
                RecuperaDatosSimple();
            break;
        default: break;
        }
    } else if (watched == cmdAyuda && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        CallBoton_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
