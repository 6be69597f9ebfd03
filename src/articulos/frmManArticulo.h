#pragma once
// "Artículos - Mantenimiento": the article list. Filters, a page of 50 rows
// from the listing procedure, sorting on the server by a header click, and
// the article editor opened in each action; the list refreshes after a save.
#include "ListadoArticulos.h"

#include <QWidget>

namespace widgets { class CodeCombo; class ReportList; }
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class frmManArticulo : public QWidget {
    Q_OBJECT
public:
    frmManArticulo();

    // Sets the window up and loads the first page (called before it is shown).
    void Inicio();
    // Loads the current page.
    void Recupera_Datos();

    // The filters as the controls hold them.
    articulos::FiltrosArticulo filtros() const;
    int pagina() const { return pagina_; }
    int paginas() const { return paginas_; }
    int registros() const { return registros_; }
    const articulos::OrdenListado& orden() const { return orden_; }

    // Actions of the buttons (also reached by tests).
    void Nuevo() { abrirEditor(0); }
    void Modificar() { abrirEditor(1); }
    void Ver() { abrirEditor(3); }
    void Eliminar();
    void LimpiarFiltros();
    void EjecutarBusqueda();
    void IrAPagina(int pagina);
    void OrdenarPorColumna(int columna);  // 1..12
    void AlternarAvanzada();

    QLineEdit *txtDescripcion, *txtLinea, *txtSubLinea, *txtCatalogo, *txtInterno, *txtMarca, *txtPagina;
    QComboBox* cboEstado;
    widgets::CodeCombo *cboEnsamb, *cboInvent, *cboUMCompra, *cboUMVenta;
    QCheckBox *chkDescontinuado, *chkAgrupar;
    QPushButton *cmdNuevo, *cmdModificar, *cmdEliminar, *cmdVer, *cmdImprimir, *cmdCerrar;
    QPushButton *cmdLimpiar, *cmdAvanzada, *cmdBuscar;
    QPushButton *cmdPrimera, *cmdAnterior, *cmdSiguiente, *cmdUltima;
    QGroupBox *fraAvanzada, *fraListado;
    QFrame* fraProgreso;
    QProgressBar* prgBarra;
    QLabel *lblProgreso, *lblRegistros;
    widgets::ReportList* lvwDatos;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void crearColumnas();
    void llenarUnidades(widgets::CodeCombo* combo, const QString& sql);
    void actualizarBotones();
    void abrirEditor(int accion);
    QString codigoSeleccionado() const;

    int pagina_ = 1, paginas_ = 0, registros_ = 0;
    articulos::ConteoListado conteo_;   // the count of the current filters, asked once
    articulos::OrdenListado orden_;
    bool columnasCreadas_ = false;
    QTimer* tmrProgreso_;
};
