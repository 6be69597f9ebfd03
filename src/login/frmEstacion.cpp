#include "frmEstacion.h"

#include "core/seams.h"
#include "core/globals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

bool LeerNumeroEstacion(const QString& texto, QString& numero, QString& mensaje) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        mensaje = QStringLiteral("Ingrese un número de estación");
        return false;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Rounded as a small integer conversion does: halves to the even neighbour.
    const double r = ok && std::isfinite(v) ? std::nearbyint(v) : 0.0;
    if (!ok || !std::isfinite(v) || r < -32768.0 || r > 32767.0) {
        mensaje = QStringLiteral("Ingrese un número de estación válido");
        return false;
    }
    numero = QString::number(int(r));
    return true;
}

frmEstacion::frmEstacion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEstacion"));
    setWindowTitle(QStringLiteral("Registrar Estación"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* etiqueta = new QLabel(QStringLiteral("Ingrese el número de la estación:"), this);
    TxtNumEstacion = new QLineEdit(this);
    TxtNumEstacion->setObjectName(QStringLiteral("TxtNumEstacion"));
    TxtNumEstacion->setMaxLength(10);
    TxtNumEstacion->setMaximumWidth(80);
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    connect(cmdAceptar, &QPushButton::clicked, this, &frmEstacion::aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(TxtNumEstacion);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(fila);
    todo->addLayout(botones);
}

void frmEstacion::aceptar() {
    QString numero, mensaje;
    if (!LeerNumeroEstacion(TxtNumEstacion->text(), numero, mensaje)) {
        MostrarMensaje({mensaje, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Mensaje"), MsgAnswer::Ok, this});
        TxtNumEstacion->setFocus();
        return;
    }
    gsNumEstacion = numero;
    accept();
}
