#include "frmLogin.h"

#include "AccesoUsuario.h"
#include "Habilita_menu.h"
#include "frmPrincipal.h"

#include "core/seams.h"
#include "db/error.h"
#include "core/clsDBAdmin.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/sqltext.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

namespace {
QPointer<frmLogin> g_login;
}

QString CaptionPrincipal() {
    return QStringLiteral("Kordalmen - Usuario : ") + gsNombreUsuario + QStringLiteral(" - Estación Nº ") + gsNumEstacion;
}

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Contraseña"));

    txtusuario = new QLineEdit(this);
    txtusuario->setObjectName(QStringLiteral("txtusuario"));
    txtusuario->setToolTip(QStringLiteral("Ingrese su Usuario"));
    txtpassword = new QLineEdit(this);
    txtpassword->setObjectName(QStringLiteral("txtpassword"));
    txtpassword->setToolTip(QStringLiteral("Ingrese su contraseña"));
    txtpassword->setEchoMode(QLineEdit::Password);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter accepts through the default button; in the user box it moves on
    // to the password instead (keyPressEvent).
    CmdAceptar->setDefault(true);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { aceptar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &frmLogin::cancelar);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Usuario"), this), 0, 0);
    campos->addWidget(txtusuario, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Contraseña"), this), 1, 0);
    campos->addWidget(txtpassword, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);
    setFixedSize(sizeHint().expandedTo(QSize(300, 120)));
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    try {
        txtusuario->setText(LeerConfig(QStringLiteral("INICIO"), QStringLiteral("Usuario"), gsArchivoCfg));
    } catch (const std::exception& ex) {
        MsgInfo(QString::fromUtf8(ex.what()));
    }
    g_login = this;
}

frmLogin::~frmLogin() = default;

frmLogin* frmLogin::instancia() { return g_login.data(); }

frmLogin* frmLogin::mostrar(QWidget* sobre) {
    frmLogin* d = g_login.data();
    if (!d) {
        d = new frmLogin(sobre);
        d->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Over the main window it is modal: the session behind it waits.
    const Qt::WindowModality modalidad = sobre ? Qt::ApplicationModal : Qt::NonModal;
    if (d->windowModality() != modalidad) {
        d->hide();
        d->setWindowModality(modalidad);
    }
    d->show();
    d->raise();
    d->activateWindow();
    (d->txtusuario->text().isEmpty() ? d->txtusuario : d->txtpassword)->setFocus();
    return d;
}

bool frmLogin::aceptar() {
    const QString usuario = txtusuario->text().trimmed();
    // The password is taken exactly as typed: a blank is part of it.
    const QString pase = txtpassword->text();
    QString idPersonal;
    try {
        idPersonal = VerificarAcceso(gcnBD, usuario, pase);
    } catch (const db::Error& e) {
        // As the access layer reports a failed call; the password is never shown.
        MostrarMensaje({e.description() + QStringLiteral(" - usp_usuarioacceso"), MsgIcon::Information,
                        MsgButtons::Ok, {}, MsgAnswer::Ok, this});
        return false;
    }
    if (idPersonal.isEmpty()) {
        MostrarMensaje({QStringLiteral("Usuario y/o Contraseña incorrecto(s)."), MsgIcon::Critical, MsgButtons::Ok,
                        QStringLiteral("Error"), MsgAnswer::Ok, this});
        // Selected, so the retyped password replaces the wrong one.
        txtpassword->setFocus();
        txtpassword->selectAll();
        return false;
    }
    try {
        EscribirConfig(QStringLiteral("INICIO"), QStringLiteral("Usuario"), gsArchivoCfg, usuario);
        frmPrincipal* principal = frmPrincipal::instancia();
        if (!principal) principal = new frmPrincipal;
        // A failed rights read ends the attempt: nobody gets in with the
        // menus of whoever was there before.
        if (!Habilita_menu(idPersonal)) return false;
        principal->show();
        principal->setWindowTitle(CaptionPrincipal());
        close();
        return true;
    } catch (const db::Error& e) {
        MostrarMensaje({e.description(), MsgIcon::Information, MsgButtons::Ok, {}, MsgAnswer::Ok, this});
    } catch (const std::exception& e) {
        MostrarMensaje({QString::fromUtf8(e.what()), MsgIcon::Information, MsgButtons::Ok, {}, MsgAnswer::Ok, this});
    }
    return false;
}

void frmLogin::cancelar() {
    close();
    frmPrincipal* principal = frmPrincipal::instancia();
    if (!principal || !principal->isVisible()) frmPrincipal::finalizarAplicacion();
}

void frmLogin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        cancelar();
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && focusWidget() == txtusuario) {
        txtpassword->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}
