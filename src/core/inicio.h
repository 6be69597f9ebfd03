#pragma once
// Start-up of the program.
#include <QString>
#include <QStringList>
#include <functional>

struct OpcionesInicio {
    QString carpeta;                      // the application folder
    int esperaSplashMs = 1000;            // how long the splash window shows alone
    std::function<void()> mostrarInicio;  // shows the login dialog (not modal)
};

// In order: refuses a second running copy of the same application folder
// ("La aplicación ya se encuentra en uso"), makes Temp/, sets the defaults,
// reads QAV.cfg and writes its five INICIO keys back, builds both connection
// texts, opens gcnBD, reads the IGV rate, shows the splash window, then the
// login dialog. Returns false when the application must end.
bool Main(const OpcionesInicio& opciones);

// Closes the shared connections and releases the running-copy lock; called
// when the application ends.
void TerminarAplicacion();

// The application folder: --home DIR (or --home=DIR) among the arguments,
// else the KORDALMEN_HOME value, else the executable's folder.
QString ResolverCarpetaAplicacion(const QStringList& argumentos, const QString& variableEntorno,
                                  const QString& carpetaEjecutable);

// The connection text template of both connections.
inline const QString kPlantillaConexion = QStringLiteral(
    "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=$;Password=$;Initial Catalog=$;Data Source=$");
