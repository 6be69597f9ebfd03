#pragma once
// "Nota de Ingreso": creates, modifies or shows one goods receipt. Its lines
// come typed or found, from an approved purchase order ("OC") or from a
// pending transfer ("T"); unit costs, totals and checks come from
// ReglasIngreso, the save from MovimientoRegistro.
#include "CargasIngreso.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class ctlBuscador;
namespace widgets {
class ArrayGrid;
class CodeCombo;
class DatePicker;
}  // namespace widgets

class frmNotaIngresoEdit : public QDialog {
    Q_OBJECT
public:
    enum Col {
        cItem, cCodigo, cBoton, cDescripcion, cMarcador, cMarca, cCantidad, cUM, cPrecio, cCosto, cEquiv, cArticulo,
        cDscLarga, cUndEquivDsc, cPedida, cOrden, cItemOC, cUndCompra, cUndStock, cEquivalencia, kColumnas
    };

    explicit frmNotaIngresoEdit(QWidget* parent = nullptr);

    // modo 0 new, 1 modify, 3 view; codigo the receipt's (modes 1 and 3).
    void Inicio(int modo, const QString& codigo = {});
    // Fills the current line with the article typed or found; false when none fits.
    bool Busca_Articulo(const QString& sCodigo);
    // The lines of an approved order, of a pending transfer.
    bool cargarOrden(const QString& codigo);
    void cargarTransferencia(const QString& salida, const QString& origen);
    // The "OC" and "T" buttons: their dialog, then the load.
    void elegirOrden();
    void elegirTransferencia();
    // Recomputes one line (equivalent quantity, cost of a purchase), every line, the totals.
    void recalcularLinea(int fila);
    void recalcularTodo();
    void Calcula_TotalIngreso();
    // Checks, then saves; false when refused or failed (the window stays open).
    bool Grabar();
    const QString& codigoGuardado() const { return guardado_; }
    int modo() const { return modo_; }
    void agregarLinea();
    // The line of a grid row, and back.
    almacen::FilaIngreso fila(int f) const;
    void ponerFila(int f, const almacen::FilaIngreso& fi);

    QLineEdit *txtSerie, *TxtNumero, *txtFecha, *txtfechatrans, *TxtContacto, *TxtSerieOC, *TxtOrdenCompra,
        *TxtSerieRef, *TxtDocRef, *txtAnhopry, *txttipocambio;
    widgets::CodeCombo *ODCLTransaccion, *ODCLResponsable, *ODCLMoneda, *ODCLAlmacen, *ODclTipDoc, *ODCLTipoItem,
        *ODCLOficina, *ODCLGasto;
    ctlBuscador *ctlProveedor, *ctlbResponsabilidad, *ctlbProyecto;
    widgets::DatePicker* DTPFechaDocRef;
    QPlainTextEdit* txtComentario;
    QCheckBox *CHKIGV, *chkPercepcion;
    QPushButton *cmdOC, *cmdTransferencia;
    QLabel *lbltotal, *lbltotalsinigv, *lblTotalsoles, *LblTotalSolesSinIGV, *lblPercepcion, *lblproyecto;
    QLabel *lblTitTotal, *lblTitSinIgv, *lblTitSoles, *lblTitSolesSinIgv, *lblTipoCambio, *lblMoneda;
    QTabWidget* tabs;
    widgets::ArrayGrid* TDBGrid1;
    QPushButton* cmdBoton[4] = {};
    // The transfer issue chosen with "T" and its origin warehouse.
    QString sNroMovTransf, sCodAlmaOrigenTransf;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cargar(const QString& codigo);
    void cambioTransaccion(bool porUsuario);
    void cambioMoneda();
    bool validar();
    almacen::Conversion conversion() const;
    std::vector<almacen::LineaMovimiento> lineas() const;
    void reiniciarGrilla();
    QString simbolo() const;

    int modo_ = 0;
    QString codigo_, guardado_;
    QStringList simbolos_;
    bool guardaIgv_ = false;  // the editor itself changes the IGV box
    almacen::Totales totales_;
};
