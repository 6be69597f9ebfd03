#pragma once
// "Movimiento de Artículos - KARDEX ": the movements of a warehouse's cards
// in a period of months, filtered by movement and transaction type, client
// or supplier, user, line, sub-line, article and item type (rptKardexNew2).
// With `valorizado` the same frame set without client, user and sub-line
// filters gives "Reporte Kardex Valorizado" (rptKardexValorizado).
#include "BaseInforme.h"
#include "ReglasInformesStock.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
namespace widgets {
class CodeCombo;
}

namespace rptkardex {

class frmRptKardex : public BaseInforme {
    Q_OBJECT
public:
    explicit frmRptKardex(bool valorizado = false);

    void Generar() override;
    // The filters as the window holds them.
    FiltrosKardex Filtros() const;
    bool valorizado() const { return valorizado_; }

    QDateEdit* dtpFechaInicio;
    QDateEdit* dtpFechaFin;
    QComboBox* cboALmacen;
    QRadioButton* optMovTodos;
    QRadioButton* optIngresos;
    QRadioButton* optSalidas;
    widgets::CodeCombo* cboTipoTransaccion;
    QRadioButton* optCpTodos;
    QRadioButton* optCliente;
    QRadioButton* optProveedor;
    QToolButton* cmdCliente;
    QToolButton* cmdProveedor;
    QLineEdit* txtCodCliente;
    QLineEdit* txtNomCliente;
    QLineEdit* txtCodProveedor;
    QLineEdit* txtNomProveedor;
    QRadioButton* optUsrTodos;
    QRadioButton* optUsuario;
    QToolButton* cmdUsuario;
    QLineEdit* txtCodUsuario;
    QLineEdit* txtNomUsuario;
    QRadioButton* optLinTodas;
    QRadioButton* optLinea;
    widgets::CodeCombo* cboLinea;
    QRadioButton* optSubTodas;
    QRadioButton* optSubLinea;
    widgets::CodeCombo* cboSubLinea;
    QRadioButton* optArtTodos;
    QRadioButton* optArticulo;
    QCheckBox* chkDescontinuados;
    QRadioButton* optItemTodos;
    QRadioButton* optEnsamblado;
    QRadioButton* optEstandar;

private:
    void recibirOtro(int consulta, const QStringList& columnas) override;
    void cambiarMovimiento();
    void cambiarClienteProveedor();
    void habilitar();
    void listarLineas();
    void listarSubLineas();
    bool valorizado_;
};

}  // namespace rptkardex
