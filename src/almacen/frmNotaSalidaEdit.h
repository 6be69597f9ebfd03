#pragma once
// "Vale de Salida": creates, modifies or shows one goods issue. A redemption
// ("05") takes a client card, spends its points on redeemable articles and
// is checked by the server's redemption rules before it is saved in both
// databases. What it decides lives in ReglasSalida and OperacionesSalida.
#include "OperacionesSalida.h"

#include "lineas/Busquedas.h"

#include <QDialog>

class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class ArrayGrid;
class CodeCombo;
}  // namespace widgets

class frmNotaSalidaEdit : public QDialog, public LlamadorBusqueda {
    Q_OBJECT
public:
    explicit frmNotaSalidaEdit(QWidget* parent = nullptr);

    // Grid columns used by the rules.
    enum Col {
        cItem = 0, cCodigo = 1, cF5 = 2, cDescripcion = 3, cMarcaLarga = 4, cMarca = 5, cCantidad = 6, cUM = 7, cPrecio = 8,
        cCosto = 9, cArticulo = 11, cDscLarga = 12, cUndEquiv = 18, cCanjeable = 19, cPuntos = 20, cStock = 21, cMoneda = 22,
        cPrecioOrig = 23, cIdCanje = 24, cCtrlStock = 25, kColumnas = 26
    };

    // 0 new, 1 modify, 3 view; codigo: the issue to load (modes 1 and 3).
    void Inicio(int modo, const QString& codigo = {});
    // "Grabar": validates and saves; true when saved (the window then closes).
    // A failing check shows a balloon at its field (several: the
    // "Consistencia" box).
    bool Grabar();
    // "Imprimir": the saved issue's ticket in a print preview (modify and
    // view; a new issue has nothing saved to print yet).
    void imprimir();
    // The ticket's lines of the issue as saved; empty for a new one.
    QStringList ticket() const;
    // The transaction chosen (code).
    void cambiarTransaccion();
    // Looks the card typed up (Enter in the card box).
    void buscarTarjeta();
    // Fills a row from a catalogue code (typed in "Código" or chosen in the search).
    bool Busca_Articulo(int fila, const QString& codigo);
    void agregarFila();
    void quitarFila();
    // Available points after the lines; shown in "Puntos Disp.".
    void Calcula_Puntos();
    void Calcula_TotalSalida();
    // The currency or the exchange rate changed: every price in the document's currency.
    void cambiarMoneda();

    int modo() const { return modo_; }
    QString codigoGuardado() const { return guardado_; }
    std::vector<almacen::LineaSalida> lineas() const;

    // LlamadorBusqueda (caller 1)
    int numero() const override { return 1; }
    QString almacenDescripcion() const override;
    bool recibirArticulo(const ArticuloElegido& a) override;
    bool recibirCliente(const ClienteElegido& c) override;

    QLineEdit *txtSerie, *TxtNumero, *TxtSerieRef, *TxtDocRef, *txtCentroCosto, *txtComentario;
    QLineEdit *txttarjeta, *txtLocal, *txtCliente, *TxtContacto, *txtpuntosdisp, *txttipocambio;
    QDateTimeEdit *txtfechatrans, *txtFecha;
    widgets::CodeCombo *ODCLTransaccion, *ODCLResponsable, *ODCLAlmacen, *ODCLAlmacen2, *ODCLMoneda, *ODCLTipoItem,
        *ODclTipDoc, *dcbLocal;
    QGroupBox* frmcliente;
    QLabel *lblTotal, *lblAlmacen2;
    widgets::ArrayGrid* TDBGrid1;
    QPushButton *cmdGrabar, *cmdImprimir, *cmdSalir, *cmdBuscarCliente, *cmdAgregar, *cmdQuitar;

protected:
    // A click on the line grid while it is disabled, creating: the balloon
    // that asks for the transaction first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void llenarCombos();
    QWidget* campo(almacen::CampoSalida c) const;
    void cargar(const QString& codigo);
    void buscarEnGrilla(int fila);
    void ponerFila(int fila, const almacen::LineaSalida& l);
    void tomarCliente(const almacen::ClienteTarjeta& c);
    bool esCanje() const;

    int modo_ = 0;
    int filaBusqueda_ = 0;
    QString guardado_;
    std::optional<almacen::ClienteTarjeta> cliente_;
};
