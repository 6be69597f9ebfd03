// Writes the program's icon as a PNG of the given side, for the desktop entry
// of the Debian package; the icon itself is drawn in code (core/icono).
#include "core/icono.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("uso: kdm_icono ARCHIVO.png LADO\n", stderr);
        return 2;
    }
    const int lado = std::atoi(argv[2]);
    if (lado <= 0 || !IconoKordalmen().pixmap(lado, lado).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kdm_icono: no se pudo escribir %s\n", argv[1]);
        return 1;
    }
    return 0;
}
