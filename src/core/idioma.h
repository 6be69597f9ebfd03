#pragma once
// Qt's own texts (standard buttons "Aceptar"/"Cancelar", context menus of the
// text boxes) in Spanish, from the translations installed with Qt.
class QCoreApplication;

// Installs Qt's Spanish translations into the application; false when they
// are not installed on this machine (Qt then keeps its English texts).
bool CargarTraduccionesQt(QCoreApplication& app);
