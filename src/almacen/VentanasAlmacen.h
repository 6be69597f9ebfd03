#pragma once
// The warehouse menu entries: "&Nota de Ingreso" opens the receipt list as a
// child of the main window, once.
void RegistrarVentanasAlmacen();
