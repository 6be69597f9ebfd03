#pragma once
// "Contraseña": the login dialog. Checks the user name and password with the
// access procedure, remembers the name in QAV.cfg, loads the rights, shows
// the main window with its caption and closes. Exists once.
#include <QDialog>

class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // Shows the one login dialog; over the main window when given, modal.
    static frmLogin* mostrar(QWidget* sobre = nullptr);
    static frmLogin* instancia();

    QLineEdit* txtusuario = nullptr;
    QLineEdit* txtpassword = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // "&Aceptar" / Enter in the password box. True when the user got in.
    bool aceptar();
    // "&Cancelar" / Escape: closes; with no main window open the application ends.
    void cancelar();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The main window caption after login.
QString CaptionPrincipal();
