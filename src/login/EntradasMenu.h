#pragma once
// The one table of the main window's menu: every entry in order with its name,
// caption, shortcut, the functionality number whose right enables it and
// whether it is hidden. Windows plug in by entry name (see AperturasMenu.h).
#include <QString>
#include <QStringList>
#include <vector>

struct EntradaMenu {
    const char* padre;      // name of the menu that holds it; "" for the menu bar
    const char* nombre;     // object name; "-" for a separator
    const char* caption;
    const char* atajo;      // key sequence text, "" for none
    int funcionalidad;      // 1..24 when rights enable it, 0 when rights never touch it
    bool oculto;            // exists and takes rights, never shown
};

// Every entry, in menu order (top-level menus before their entries).
const std::vector<EntradaMenu>& EntradasMenu();

// Names of the entries that functionality n enables (two for 23, none outside 1..24).
QStringList EntradasDeFuncionalidad(int n);

// Names of every entry that rights enable or disable.
QStringList EntradasConDerechos();

// Toolbar button key -> the menu entry it stands for ("" for buttons of their own).
QString EntradaDeBoton(const QString& clave);
