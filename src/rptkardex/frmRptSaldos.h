#pragma once
// "Informe de Saldos de Productos X Familia": the balances of the articles
// with stock control in a period, by line (rptSaldos), or the same as a
// plain-text listing on the default printer.
#include "BaseInforme.h"
#include "ReglasInformesStock.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QPrinter;
class QRadioButton;
namespace widgets {
class CodeCombo;
}

namespace rptkardex {

class frmRptSaldos : public BaseInforme {
    Q_OBJECT
public:
    frmRptSaldos();
    void Generar() override;
    FiltrosSaldos Filtros() const;

    // Where the text listing goes; tests catch the lines here.
    static void setImpresoraTexto(std::function<void(const QStringList&)> imprimir);

    QRadioButton* optLinTodas;
    QRadioButton* optLinea;
    widgets::CodeCombo* lstLinea;
    QRadioButton* optAlmTodos;
    QRadioButton* optAlmacen;
    widgets::CodeCombo* lstAlmacen;
    QDateEdit* dtpFechaInicio;
    QDateEdit* dtpFechaFin;
    QCheckBox* chkDescontinuados;
    QCheckBox* chkModoTexto;
};

}  // namespace rptkardex
