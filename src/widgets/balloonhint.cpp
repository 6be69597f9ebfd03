#include "balloonhint.h"

#include "core/seams.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace widgets {

namespace {
QPointer<BalloonHint> g_balloon;
}

BalloonHint::BalloonHint()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), title_(new QLabel(this)),
      text_(new QLabel(this)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("BalloonHint"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(p);
    QFont f = title_->font();
    f.setBold(true);
    title_->setFont(f);
    text_->setWordWrap(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->addWidget(title_);
    lay->addWidget(text_);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    qApp->installEventFilter(this);
}

BalloonHint* BalloonHint::mostrar(QWidget* control, const QString& titulo, const QString& texto, int tiempoMs) {
    if (!g_balloon) g_balloon = new BalloonHint();
    BalloonHint* b = g_balloon;
    b->control_ = control;
    b->title_->setText(titulo);
    b->title_->setVisible(!titulo.isEmpty());
    b->text_->setText(texto);
    b->adjustSize();
    if (control) b->move(control->mapToGlobal(QPoint(control->width() / 2, control->height())));
    b->show();
    b->raise();
    if (tiempoMs > 0) b->timer_->start(tiempoMs);
    else b->timer_->stop();
    seams::notifyHint({control, titulo, texto});
    return b;
}

BalloonHint* BalloonHint::actual() { return g_balloon; }

void BalloonHint::ocultarActual() {
    if (g_balloon) {
        g_balloon->timer_->stop();
        g_balloon->hide();
    }
}

QString BalloonHint::titulo() const { return title_->text(); }
QString BalloonHint::texto() const { return text_->text(); }

bool BalloonHint::eventFilter(QObject* watched, QEvent* event) {
    // typing in the control it points at: the field is being mended
    if (isVisible() && event->type() == QEvent::KeyPress && control_) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == control_ || control_->isAncestorOf(w))) {
            timer_->stop();
            hide();
        }
    }
    if (isVisible() && (event->type() == QEvent::MouseButtonPress ||
                        event->type() == QEvent::NonClientAreaMouseButtonPress)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != this && !isAncestorOf(w))) {
            timer_->stop();
            hide();
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace widgets
