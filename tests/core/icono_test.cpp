// The program's icon is its own drawing, at every usual size.
#include "core/icono.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(Icono, DrawnAtTheUsualSizesAndOpaqueWhereItShows) {
    const QIcon icono = IconoKordalmen();
    ASSERT_FALSE(icono.isNull());
    const QList<QSize> tamanos = icono.availableSizes();
    for (int lado : {16, 32, 48, 256}) {
        EXPECT_TRUE(tamanos.contains(QSize(lado, lado))) << lado;
        const QImage img = icono.pixmap(lado, lado).toImage();
        EXPECT_EQ(img.size(), QSize(lado, lado));
        // The tile fills the middle and the crate differs from the tile around it.
        const QColor centro = img.pixelColor(lado / 2, lado / 2);
        const QColor borde = img.pixelColor(lado / 2, lado / 16 + 1);
        EXPECT_EQ(centro.alpha(), 255) << lado;
        EXPECT_NE(centro.rgb(), borde.rgb()) << lado;
    }
}
