#pragma once
// The sales report dialogs: one window class for the whole family, built
// from its member's row (ReglasVentas.h): the filter frames it shows, its
// checks, its call and its report. The cash-box sales dialog switches
// between sales and discount mode and prints its plain-text listing.
#include "rptkardex/BaseInforme.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace widgets {
class CodeCombo;
}

namespace rptventas {

enum class Miembro : int;
struct Filtros;

class frmRptVentas : public rptkardex::BaseInforme {
    Q_OBJECT
public:
    explicit frmRptVentas(Miembro m);

    Miembro miembro() const { return miembro_; }
    // Sales or discount mode of the cash-box dialog: its caption follows.
    void setModo(Miembro m);

    void Generar() override;
    // What the filters hold now.
    Filtros filtros() const;

    // Where the text listing goes (the default printer unless replaced).
    static void setImpresoraTexto(std::function<void(const QStringList&)> imprimir);

    QDateEdit* dtpInicio = nullptr;
    QDateEdit* dtpFin = nullptr;
    QComboBox* cboAnio = nullptr;
    QRadioButton* optSemestre1 = nullptr;
    QRadioButton* optSemestre2 = nullptr;
    QRadioButton* optCajaTodos = nullptr;
    QRadioButton* optCaja = nullptr;
    QComboBox* cboCaja = nullptr;
    QRadioButton* optDocTodos = nullptr;
    QRadioButton* optDoc = nullptr;
    widgets::CodeCombo* cboDoc = nullptr;
    QCheckBox* chkModoTexto = nullptr;
    QCheckBox* chkRangos = nullptr;
    QLineEdit* txtDesde = nullptr;
    QLineEdit* txtHasta = nullptr;
    QRadioButton* optLineaTodas = nullptr;
    QRadioButton* optLinea = nullptr;
    QComboBox* cboLinea = nullptr;
    QComboBox* cboSubLinea = nullptr;
    QRadioButton* optArtTodos = nullptr;
    QRadioButton* optArt = nullptr;
    QRadioButton* optItemTodos = nullptr;
    QRadioButton* optItemEnsamblado = nullptr;
    QRadioButton* optItemEstandar = nullptr;
    QRadioButton* optTipoCliTodos = nullptr;
    QRadioButton* optTipoCli = nullptr;
    widgets::CodeCombo* cboTipoCli = nullptr;
    QRadioButton* optCliTodos = nullptr;
    QRadioButton* optCli = nullptr;
    QLineEdit* txtTarjeta = nullptr;
    QToolButton* cmdBuscarCliente = nullptr;
    QLineEdit* txtNombreCliente = nullptr;
    QLineEdit* txtCodCliente = nullptr;   // hidden
    QLineEdit* txtLocal = nullptr;        // hidden
    QGroupBox* fraCliente = nullptr;
    QGroupBox* fraTipoCliente = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void recibirOtro(int consulta, const QStringList& columnas) override;

private:
    void construir();
    void llenarCombos();
    void elegirDocumento(bool especifico);
    void BuscarTarjeta();
    db::Recordset conNombresClientes(const db::Recordset& filas);
    void imprimirListado(const Filtros& f);
    bool tiene(unsigned filtro) const;

    Miembro miembro_;
    bool centrado_ = false;
};

}  // namespace rptventas
