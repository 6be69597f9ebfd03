/*
 * Registers one menu action per sales-report entry, and each action opens or reuses that entry's
 * report dialog. RegistrarVentanasRptVentas pairs each menu name with a Miembro value and
 * registers a lambda that calls mostrar. mostrar looks up the member's definition and searches
 * every live widget for a dialog with the definition's window name. If none is found it creates
 * one, inside the main window's MDI area unless the definition asks for its own window. It then
 * sets the mode and brings the window to the front.
 */
#include "VentanasRptVentas.h"

#include "ReglasVentas.h"
#include "frmRptVentas.h"

#include "login/AperturasMenu.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using rptventas::frmRptVentas;
using rptventas::Miembro;

// Matches by objectName across all application widgets and returns the first match, or nullptr
// when no dialog of that name is open.
frmRptVentas* abierta(const QString& nombre) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<frmRptVentas*>(w); f && f->objectName() == nombre) return f;
    return nullptr;
}

// A dialog already open is brought forward; otherwise made as a child of the
// main window, or as a window of its own. The cash-box dialog takes the
// entry's mode either way.
void mostrar(QWidget* principal, Miembro m) {
    const rptventas::DefinicionMiembro& d = rptventas::Definicion(m);
    frmRptVentas* f = abierta(QString::fromUtf8(d.ventana));
    if (!f) {
        f = new frmRptVentas(m);
        f->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog stays a top-level window when the definition wants its own window, when there
        // is no main window, or when the main window has no QMdiArea.
        QMdiArea* mdi = d.ventanaPropia || !principal ? nullptr : principal->findChild<QMdiArea*>();
        if (mdi) {
            QMdiSubWindow* sw = mdi->addSubWindow(f);
            // The sub-window frame is deleted on close as well, so closing it does not leave an
            // empty frame behind in the MDI area.
            sw->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    f->setModo(m);
    // Inside MDI, minimising, showing and raising act on the QMdiSubWindow frame, not on the form
    // inside it.
    QWidget* ventana = f->parentWidget() && f->parentWidget()->inherits("QMdiSubWindow") ? f->parentWidget() : f;
    if (ventana->isMinimized()) ventana->showNormal();
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

}  // namespace

void RegistrarVentanasRptVentas() {
    const std::pair<const char*, Miembro> entradas[] = {
        {"mnuInfVtaCaja", Miembro::VentasCaja},
        {"mnuInfDsctoVentas", Miembro::Descuentos},
        {"mnuInfVtaCajaResumen", Miembro::Resumen},
        {"mnuInfVtaCajaDetallado", Miembro::Detallado},
        {"mnuInfCierreResumen", Miembro::CierresResumen},
        {"mnuInfCierreDetallado", Miembro::CierresDetalle},
        {"mnuInfTotVtaProd", Miembro::TotalesProducto},
        {"mnuInfVtaSemanal", Miembro::Semanal},
        {"mnuInfFacturacion", Miembro::Facturacion},
        {"mnuInfVtaCliente", Miembro::VentasCliente},
        {"mnuInfVtaCostos", Miembro::VentasCostos},
        {"mnuInfTotCliProd", Miembro::ClienteProducto},
        {"mnuInfCliProdMensual", Miembro::ClienteMensual},
    };
    for (const auto& [entrada, m] : entradas)
        RegistrarAccion(QString::fromLatin1(entrada), [m = m](QWidget* principal) { mostrar(principal, m); });
}
