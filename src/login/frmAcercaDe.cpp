#include "frmAcercaDe.h"

#include "core/frmSplash.h"
#include "core/icono.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAcercaDe::frmAcercaDe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAcercaDe"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("picIcon"));
    imagen->setPixmap(IconoKordalmen().pixmap(48, 48));

    auto* titulo = new QLabel(QStringLiteral("Kordalmen"), this);
    titulo->setObjectName(QStringLiteral("lblTitle"));
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    titulo->setFont(f);
    auto* version = new QLabel(frmSplash::TextoVersion(), this);  // the splash window's line
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("cmdOK"));
    salir->setDefault(true);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);

    auto* textos = new QVBoxLayout;
    textos->addWidget(titulo);
    textos->addWidget(version);
    textos->addStretch();
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(imagen, 0, Qt::AlignTop);
    arriba->addLayout(textos, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(salir);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(abajo);
    setFixedSize(sizeHint().expandedTo(QSize(360, 160)));
}
