#pragma once
// "Vales de Salida - Mantenimiento": lists goods issues by the filters, shows
// the lines of the selected one, and creates, modifies, shows, deletes and
// prints them. The search text, the delete rules and the redemption clean-up
// live in ReglasSalida and OperacionesSalida.
#include "ReglasSalida.h"

#include "lineas/Busquedas.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace widgets {
class ArrayGrid;
class CodeCombo;
class DatePicker;
}  // namespace widgets

class frmNotaSalida : public QWidget, public LlamadorBusqueda {
    Q_OBJECT
public:
    explicit frmNotaSalida(QWidget* parent = nullptr);

    // "Ejecutar búsqueda".
    void Recupera_Datos();
    void limpiarFiltros();
    // The buttons, on the selected row.
    void nuevo();
    void modificar();
    void ver();
    void eliminar();
    void imprimir();

    // A click on a column title: the rows sorted by it, ascending, then
    // descending on a second click.
    void ordenarPor(int columna);

    QString codigoSeleccionado() const;
    bool seleccionarCodigo(const QString& codigo);
    almacen::FiltroSalidas filtro() const;

    // LlamadorBusqueda (caller 2: the article filter)
    int numero() const override { return 2; }
    bool recibirArticulo(const ArticuloElegido& a) override;

    QLineEdit *txtSerie, *txtNumero, *txtRUC, *txtproveedor, *txtCentro, *txtPersona, *txtSerieRef, *txtNumeroRef,
        *txtOficina, *txtArticulo, *txtArticuloDsc;
    widgets::CodeCombo *cboAlmacen, *cboTransaccion, *cboTipoDoc;
    QRadioButton *optRegistro, *optSalida;
    widgets::DatePicker *DTDesde, *DTHasta;
    QGroupBox* fraAvanzada;
    QProgressBar* prgAvance;
    widgets::ArrayGrid *Grilla, *GrillaDet;
    QLabel* lblReg;
    QPushButton* cmdBoton[9] = {};

private:
    void llenarDetalle();
    void abrirEditor(int modo);
    // The selected row's transaction; empty without a row.
    QString transaccionSeleccionada() const;
    QStringList transacciones_;
    int orden_ = -1;
    bool descendente_ = false;
};
