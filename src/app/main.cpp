// The desktop program's entry point: start-up on the application folder
// (--home DIR, KORDALMEN_HOME, or the executable's folder, or the user's data
// folder when the program is installed in a system folder), then the windows.
#include "almacen/VentanasAlmacen.h"
#include "almacen/VentanasSalidas.h"
#include "articulos/VentanasArticulos.h"
#include "atributos/VentanasAtributos.h"
#include "catalogos/VentanasCatalogos.h"
#include "compras/VentanasCompras.h"
#include "core/globals.h"
#include "core/icono.h"
#include "core/idioma.h"
#include "core/inicio.h"
#include "handover.h"
#include "kardex/VentanasKardex.h"
#include "lineas/VentanasLineas.h"
#include "procedures/procedures.h"
#include "reports/cMANReporte.h"
#include "rptkardex/VentanasRptKardex.h"
#include "rptventas/VentanasRptVentas.h"
#include "schema/appfolder.h"
#include "seguridad/VentanasSeguridad.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CargarTraduccionesQt(app);         // Qt's standard buttons in Spanish
    QApplication::setWindowIcon(IconoKordalmen());
    engine::registerAllProcedures();   // the embedded server's procedures
    RegistrarVentanasCatalogos();        // each window family's menu entries
    RegistrarVentanasLineas();
    RegistrarVentanasArticulos();
    RegistrarVentanasCompras();
    RegistrarVentanasSeguridad();
    RegistrarVentanasKardex();
    RegistrarVentanasAtributos();
    RegistrarVentanasRptKardex();
    RegistrarVentanasAlmacen();
    RegistrarVentanasSalidas();
    RegistrarVentanasRptVentas();
    QApplication::setApplicationName(QStringLiteral("Kordalmen"));
    OpcionesInicio opciones;
    opciones.carpeta = ResolverCarpetaAplicacion(QApplication::arguments(), qEnvironmentVariable("KORDALMEN_HOME"),
                                                 QString::fromStdString(engine::defaultApplicationFolder(
                                                     QApplication::applicationDirPath().toStdString())));
    opciones.mostrarInicio = MostrarInicio;
    if (!Main(opciones)) return 1;
    reports::LimpiarTemporales(gsCarpetaAplicacion);   // report files older than a week
    const int resultado = QApplication::exec();
    TerminarAplicacion();
    return resultado;
}
