#pragma once
// "Actualización Kardex": asks the server to rebuild the stock cards, average
// costs and stocks of a selection (warehouse, article, line, sub-line) with
// one call of usp_Procesa_Kardex, and says how it went.
#include "ProcesoKardex.h"
#include "lineas/Busquedas.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace widgets {
class CodeCombo;
}

class frmprocesakardex : public QDialog, public LlamadorBusqueda {
    Q_OBJECT
public:
    explicit frmprocesakardex(QWidget* parent = nullptr);

    // Sets the texts of the action (1 from the menu) and fills the combos.
    void Inicio(int aAccion);
    // "&Aceptar": checks, asks, calls the server; true when the run succeeded.
    bool Aceptar();
    // Enter in the code box: the article whose code ends with the text.
    void BuscarCodigo();
    // The filters as the window holds them.
    FiltrosKardex Filtros() const;

    // caller 8 of the article search
    int numero() const override { return 8; }
    bool recibirArticulo(const ArticuloElegido& a) override;

    QLabel* lblInfo[3];
    QCheckBox* chkAlmacen;
    widgets::CodeCombo* cboAlmacen;
    QCheckBox* chkArticulo;
    QLineEdit* txtCodigo;
    QToolButton* cmdBuscar;
    QLineEdit* txtNombre;
    QLineEdit* txtCodInterno;   // hidden
    QCheckBox* chkLinea;
    widgets::CodeCombo* cboLinea;
    QCheckBox* chkSubLinea;
    widgets::CodeCombo* cboSubLinea;
    QLabel* lblProcesando;
    QProgressBar* barProgreso;   // the server's progress while it works
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

private:
    void listarLineas();
    void listarSubLineas();
    bool llamarServidor(const LlamadaKardex& c);
    void habilitar();
    int accion_ = 0;
};
