/*
 * Builds the price-list window, or the recipes window, on BaseInforme: a frame choosing all lines
 * or one line from a combo filled by the lines query, and a box for discontinued articles. The
 * base's article widgets are hidden. Generar reads the line choice and checks it with
 * ValidarLineaProductos. It then hands the SqlProductos query to ejecutar, whose callback prints
 * through cMANReporte with the definition and selection of the current mode.
 */
#include "frmRptListaPrecios.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/sqltext.h"
#include "reports/cMANReporte.h"
#include "widgets/codecombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rptkardex {

namespace {
QString t(const char* s) { return QString::fromUtf8(s); }
}

// The window name and caption are fixed here from the constructor's mode; setLista changes only
// lista_, so the caption stays as built.
frmRptListaPrecios::frmRptListaPrecios(ListaProductos lista)
    : BaseInforme(lista == ListaProductos::Recetas ? t("frmRptProductosRecetas") : t("frmRptListaPrecios"),
                  lista == ListaProductos::Recetas ? t("Informe de Productos con Recetas") : t("Informe de Lista de Precios")),
      lista_(lista) {
    cboLinea = new widgets::CodeCombo(this);
    auto* filtros = marcoEleccion(t("Filtros"), t("Todas las Lineas"), t("Linea:"), optTodas, optLinea, cboLinea);
    chkDescontinuados = new QCheckBox(t("Inc. Descontinuados"), filtros);
    // This relies on marcoEleccion giving the frame a QGridLayout; the box takes row 2 across both
    // columns.
    static_cast<QGridLayout*>(filtros->layout())->addWidget(chkDescontinuados, 2, 0, 1, 2);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(filtros);
    todo->addLayout(filaBotones());
    // This report filters by line only, so the base's article code, search button and name are
    // hidden.
    for (QWidget* w : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cmdBuscarArticulo),
                       static_cast<QWidget*>(txtNombre)})
        w->setVisible(false);

    // "Todas las Lineas" clears the choice and greys the combo
    connect(optTodas, &QRadioButton::toggled, this, [this](bool on) {
        cboLinea->setEnabled(!on);
        if (on) cboLinea->setCurrentIndex(-1);
    });
    // If loading the lines throws, the message is shown and the window still opens with whatever
    // entries were added.
    try {
        db::Recordset rs = AbrirRecordsetEstatico(SqlLineasLista(), gcnBD);
        for (; !rs.Eof(); rs.MoveNext())
            cboLinea->agregar(ValorTexto(rs.Fields(QStringLiteral("vDscLinea"))).trimmed(),
                              ValorTexto(rs.Fields(QStringLiteral("cCodLinea"))).trimmed());
    } catch (const std::exception& e) {
        avisar(QString::fromUtf8(e.what()));
    }
    // Whatever the load did, the combo starts greyed with no entry selected.
    cboLinea->setEnabled(false);
    cboLinea->setCurrentIndex(-1);
}

void frmRptListaPrecios::Generar() {
    // The choice is marked as specific only when optLinea is checked; the combo's code and text go
    // with it.
    const Eleccion linea{optLinea->isChecked(), cboLinea->codigoActual(), cboLinea->currentText()};
    const QString problema = ValidarLineaProductos(linea);
    if (!problema.isEmpty()) return avisar(problema);
    // The mode and the box state are copied here so the callback holds its own values.
    const ListaProductos lista = lista_;
    const bool inc = chkDescontinuados->isChecked();
    ejecutar(SqlProductos(lista, linea, gsUsuario), [lista, inc](db::Recordset& rs) {
        const QString def = DefinicionProductos(lista);
        reports::cMANReporte runner;
        // The one definition string serves as definition, name and title for the runner.
        runner.Imprimir_Reporte_sw(def, rs, SeleccionProductos(lista, inc), def, def, 1, 9, false);
    });
}

}  // namespace rptkardex
