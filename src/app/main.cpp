// The desktop program's entry point.
#include "handover.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MostrarInicio();
    return app.exec();
}
