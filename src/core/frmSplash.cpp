#include "frmSplash.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A plain emblem: a stack of three boxes, drawn rather than loaded.
QPixmap emblema() {
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 90), 2));
    const QColor colores[] = {QColor(196, 150, 90), QColor(214, 170, 110), QColor(232, 190, 130)};
    const QRectF cajas[] = {QRectF(8, 52, 38, 34), QRectF(50, 52, 38, 34), QRectF(29, 14, 38, 34)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colores[i]);
        p.drawRoundedRect(cajas[i], 3, 3);
    }
    return pm;
}

QFont titulo(int puntos) {
    QFont f;
    f.setPointSize(puntos);
    f.setItalic(true);
    f.setBold(true);
    return f;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    imgLogo = new QLabel(this);
    imgLogo->setPixmap(emblema());
    lblProducto = new QLabel(QStringLiteral("Kordalmen"), this);
    lblProducto->setFont(titulo(28));
    lblProyecto = new QLabel(QStringLiteral("Quorvanex"), this);
    lblProyecto->setFont(titulo(20));
    lblVersion = new QLabel(TextoVersion(), this);
    lblVersion->setAlignment(Qt::AlignRight);

    auto* textos = new QVBoxLayout;
    textos->addWidget(lblProducto);
    textos->addWidget(lblProyecto);
    textos->addStretch();
    textos->addWidget(lblVersion);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(24, 24, 24, 16);
    fila->setSpacing(24);
    fila->addWidget(imgLogo, 0, Qt::AlignTop);
    fila->addLayout(textos);
    setFixedSize(sizeHint().expandedTo(QSize(460, 220)));

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

QString frmSplash::TextoVersion() {
    return QStringLiteral(" Versión %1.%2.%3").arg(KDM_VERSION_MAJOR).arg(KDM_VERSION_MINOR).arg(KDM_VERSION_PATCH);
}
