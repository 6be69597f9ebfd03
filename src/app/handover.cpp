#include "handover.h"

#include "login/frmLogin.h"

void MostrarInicio() {
    // The login dialog shows the main window once a user gets in.
    frmLogin::mostrar();
}
