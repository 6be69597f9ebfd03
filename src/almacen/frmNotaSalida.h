#pragma once
// "Vales de Salida - Mantenimiento": lists goods issues by the filters, shows
// the lines of the selected one, and creates, modifies, shows, deletes and
// prints them. The search text, the delete rules and the redemption clean-up
// live in ReglasSalida and OperacionesSalida.
#include "ReglasSalida.h"

#include "lineas/Busquedas.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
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
    // descending on a second click (within the groups while grouped).
    void ordenarPor(int columna);
    // "Agrupar": equal values of a column side by side, the value and its
    // count on each group's first row (-1: no grouping). A new search keeps it.
    void agruparPor(int columna);
    int columnaAgrupada() const { return grupo_; }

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
    QCheckBox* chkAgrupar;
    QComboBox* cboAgrupar;  // "(sin agrupar)" and the shown columns, while "Agrupar" is ticked
    QGroupBox* fraAvanzada;
    QProgressBar* prgAvance;
    widgets::ArrayGrid *Grilla, *GrillaDet;
    QLabel* lblReg;
    QPushButton* cmdBoton[9] = {};

private:
    void llenarDetalle();
    void abrirEditor(int modo);
    // Puts the rows (and their transactions) in the order given as indices.
    void aplicarOrden(const std::vector<int>& orden);
    std::vector<QStringList> filasMostradas() const;
    // The selected row's transaction; empty without a row.
    QString transaccionSeleccionada() const;
    QStringList transacciones_;
    int orden_ = -1;
    int grupo_ = -1;
    bool descendente_ = false;
};
