#pragma once
// "Informe Kardex por Articulo Totales - KARDEX": one article's card in a
// warehouse month by month over twelve months (rptKardexTotal).
#include "BaseInforme.h"

class QComboBox;
class QDateEdit;

namespace rptkardex {

class frmRptKardexTotales : public BaseInforme {
    Q_OBJECT
public:
    frmRptKardexTotales();
    void Generar() override;

    QDateEdit* dtpFechaInicio;
    QDateEdit* DTPFechaFin;
    QComboBox* cboALmacen;
};

}  // namespace rptkardex
