#include "handover.h"

#include <QMainWindow>

void MostrarInicio() {
    auto* w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Kordalmen "));
    w->resize(1024, 700);
    w->show();
}
