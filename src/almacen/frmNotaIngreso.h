#pragma once
// "Notas de  Ingreso -  Mantenimiento": the receipts matching the filters
// (at most 100), the lines of the selected one, and the buttons that open
// the editor, delete a receipt (with its generated issue) and print its
// warehouse ticket.
#include "ListaIngresos.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace widgets {
class ArrayGrid;
class CodeCombo;
class DatePicker;
class DocumentGrid;
}  // namespace widgets

class frmNotaIngreso : public QWidget {
    Q_OBJECT
public:
    explicit frmNotaIngreso(QWidget* parent = nullptr);

    void Recupera_Datos();
    void limpiarFiltros();
    void nuevo();
    void modificar();
    void ver();
    void eliminar();
    void imprimir();
    // The selected receipt's code (10 characters); empty without one.
    QString codigoSeleccionado() const;
    bool seleccionarCodigo(const QString& codigo);
    almacen::FiltrosIngreso filtros() const;
    // "Agrupar": the rows ordered by a shown column (-1: none), each group's
    // first row showing the value and its count.
    void agruparPor(int columna);

    QLineEdit *txtserie, *TxtNumero, *txtSerieOC, *txtNumeroOC, *txtRUC, *txtproveedor, *txtCentro, *txtResponsable,
        *txtOficina, *txtSerieRef, *txtDocRef, *txtArticulo, *txtDescripcion;
    widgets::CodeCombo *cboAlmacen, *cboTipoDoc;
    QRadioButton *optFechaRegistro, *optFechaIngreso;
    widgets::DatePicker *DTDesde, *DTHasta;
    QCheckBox* chkAgrupar;
    QComboBox* cboAgrupar;
    QGroupBox* fraAvanzada;
    widgets::DocumentGrid* Grilla;
    widgets::ArrayGrid* GrillaDet;
    QLabel* lblReg;
    QPushButton* cmdBoton[9] = {};

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void abrirEditor(int modo);
    void llenarDetalle();
    // Refuses (with its message) a receipt of a closed period.
    bool cerrado(const QString& codigo, const QString& mensaje);

    int filaRecordada_ = 1;
    int grupo_ = -1;
};
