#pragma once
// "Informe de Lista de Precios": the articles by line with their price, or
// in inventory mode the sheet for a physical count; with `Recetas` the same
// window is "Informe de Productos con Recetas". Filters: all lines or one,
// and whether discontinued articles are listed.
#include "BaseInforme.h"
#include "ReglasInformesStock.h"

class QCheckBox;
class QRadioButton;
namespace widgets {
class CodeCombo;
}

namespace rptkardex {

class frmRptListaPrecios : public BaseInforme {
    Q_OBJECT
public:
    explicit frmRptListaPrecios(ListaProductos lista);
    void Generar() override;
    // The menu entry sets the mode each time it shows the window.
    void setLista(ListaProductos lista) { lista_ = lista; }
    ListaProductos lista() const { return lista_; }

    QRadioButton* optTodas;
    QRadioButton* optLinea;
    widgets::CodeCombo* cboLinea;
    QCheckBox* chkDescontinuados;

private:
    ListaProductos lista_;
};

}  // namespace rptkardex
