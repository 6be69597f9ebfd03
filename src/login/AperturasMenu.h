#pragma once
// What each menu entry opens, registered by entry name by the program that
// links the window families. An entry with nothing registered shows nothing.
#include <QString>
#include <functional>

class QWidget;

// A child window of the main window: made on first use, brought forward after.
using CrearVentana = std::function<QWidget*()>;
// Anything else (a modal dialog, a report dialog); gets the main window.
using AccionMenu = std::function<void(QWidget* principal)>;

void RegistrarVentana(const QString& entrada, CrearVentana crear);
void RegistrarAccion(const QString& entrada, AccionMenu accion);

CrearVentana VentanaRegistrada(const QString& entrada);
AccionMenu AccionRegistrada(const QString& entrada);
