#pragma once
// Rights loading after a login: reads the user and the user's rights, fills
// the logged-in user's global values and enables the main window's entries.
#include <QString>

class Derechos;
class frmPrincipal;

// Personal_Id as the access procedure returned it. False when a query failed
// (the access layer showed the error; menus keep their state). Throws
// std::runtime_error when the user row is missing.
bool Habilita_menu(const QString& idpersonal);

// Applies decided rights to a main window's entries (hidden ones stay hidden).
void AplicarDerechos(const Derechos& derechos, frmPrincipal& principal);
