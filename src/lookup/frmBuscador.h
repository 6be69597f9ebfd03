#pragma once
// The search dialog: shows the full list behind a search control and lets the
// user find, filter, sort, export and pick a row. The opener creates it, loads
// it with fuCargarFormulario, shows it modally and reads blnOKCancel and the
// accepted row; hiding is how the dialog ends (the close box never destroys it).
#include "widgets/datagrid.h"

#include <QColor>
#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmBuscador : public QDialog {
    Q_OBJECT
public:
    explicit frmBuscador(QWidget* parent = nullptr);

    // Loads the list; false when it fails (the error is shown) or finds no rows.
    bool fuCargarFormulario(const QString& cnConexion1, const QString& f_StoreProcedure,
                            const QString& f_strSelectGeneral, const QString& f_strParam1, const QString& f_strParam2);
    // The query text the dialog sends for a procedure P or a SELECT S with the parameters A and B.
    static QString TextoConsulta(const QString& P, const QString& S, const QString& A, const QString& B);

    // Outcome: true only when the user accepted a row.
    bool blnOKCancel = false;
    // The accepted row (its bookmark in the loaded list), -1 when none.
    int marcadorAceptado() const { return marcador_; }
    // A value of the accepted row ("" when none).
    QString valorAceptado(int column) const;

    void setLeyenda(const QString& texto, const QColor& color, bool visible);

    // Actions (also reached through the keys and menus).
    void Aceptar();
    void Cancelar();
    void BuscarEnResultado(bool desdeInicio);
    void Filtrar();
    void OrdenarPorCabecera(int column);
    void AlternarMaximizado();
    // Writes the list from the current row to a spreadsheet in Temp/ and opens it.
    // Returns the file written ("" on failure, the error shown).
    QString Exportar();

    widgets::TableModel* lista() const { return adgAyuda->tabla(); }

    // Controls, named as the windows refer to them.
    QPushButton* cmdConsultar;
    QPushButton* cmdOkCancel[3];
    QPushButton* cmdMaximimar;
    QPushButton* cmdFiltrar;
    QLabel* lblFiltrar;
    QRadioButton* optLetraXLet;
    QRadioButton* Option2;
    QLabel* lblLeyenda;
    QLabel* lblLeyCaption;
    QComboBox* cmbCampo;
    QLineEdit* txtValor;
    widgets::DataGrid* adgAyuda;

    QAction* mnuAceptar;
    QAction* mnuCancelar;
    QAction* mnuExportar;
    QAction* mnuSalir;
    QAction* mnuVerTodo;
    QAction* mnuAproximada;
    QAction* mnuBuscar;
    QAction* mnuBuscarSiguiente;
    QAction* mnuFiltrar;
    QAction* mnuActualizar;
    QAction* mnuMaximizar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void crearMenus(class QMenuBar* bar);
    void ajustarColumnas();
    void recargarLista();
    bool coincide(int shownRow, int column, const QString& valor) const;
    int buscarDesde(int shownRow, const QString& valor) const;
    void ocultarSinEleccion();

    QString conexion_, procedimiento_, select_, param1_, param2_;
    bool filtroActivo_ = false;
    int marcador_ = -1;
    int redimensiones_ = 0;
};
