#include "icono.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {
// A crate seen from the front on a teal tile, with a "K" on it.
QImage dibujar(int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = lado / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x6f, 0x78));
    p.drawRoundedRect(QRectF(0, 0, lado, lado), 3 * u, 3 * u);
    const QRectF caja(3 * u, 3 * u, 10 * u, 10 * u);
    p.setBrush(QColor(0xe8, 0xb0, 0x5c));
    p.setPen(QPen(QColor(0x6b, 0x45, 0x16), qMax<qreal>(1, 0.6 * u)));
    p.drawRect(caja);
    QFont f;
    f.setBold(true);
    f.setPixelSize(qMax(6, int(8 * u)));
    p.setFont(f);
    p.setPen(QColor(0x6b, 0x45, 0x16));
    p.drawText(caja, Qt::AlignCenter, QStringLiteral("K"));
    return img;
}
}  // namespace

QIcon IconoKordalmen() {
    QIcon icono;
    for (int lado : {16, 24, 32, 48, 64, 128, 256}) icono.addPixmap(QPixmap::fromImage(dibujar(lado)));
    return icono;
}
