#pragma once
// What the kardex and stock report dialogs share: the "Generar Reporte" and
// "Salir" buttons with the progress bar, the warehouse list, the article
// filter (code box, search button, name, hidden internal code) and the run
// of a report: rows from the server, "No existen datos para su consulta."
// when there are none, otherwise the rows to the report runner.
#include "lineas/Busquedas.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace db {
class Recordset;
}

namespace rptkardex {

class BaseInforme : public QWidget, public DestinoBuscar {
    Q_OBJECT
public:
    explicit BaseInforme(const QString& nombre, const QString& titulo);

    // "&Generar Reporte": checks the filters and produces the report.
    virtual void Generar() = 0;

    // The search dialog's chosen row (article: internal code, catalogue code, name).
    void recibir(int consulta, const QStringList& columnas) override;
    // Enter in the code box or its button: the article whose code ends with
    // the text; an empty box opens the article search.
    void BuscarArticulo();

    QPushButton* cmdGenerar;
    QPushButton* cmdSalir;
    QProgressBar* barra;
    QLineEdit* txtCodigo;
    QToolButton* cmdBuscarArticulo;
    QLineEdit* txtNombre;
    QLineEdit* txtCodInterno;   // hidden

protected:
    // The first show centres the window in the main window's work area.
    void showEvent(QShowEvent* e) override;
    // The article filter's widgets, made by the base, for the subclass's layout.
    QWidget* filaArticulo();
    // The progress bar and the two buttons in a row.
    QHBoxLayout* filaBotones();
    // A frame with "all" (chosen) over "one:" and its control beside it; the
    // grid has room for more rows from row 2.
    QGroupBox* marcoEleccion(const QString& titulo, const QString& todos, const QString& uno, QRadioButton*& optTodos,
                             QRadioButton*& optUno, QWidget* control);
    // Distinct warehouse descriptions, upper case, first selected.
    void llenarAlmacenes(QComboBox* combo);
    // The code of the warehouse with that description; empty when the lookup fails.
    QString codigoAlmacen(const QString& descripcion);
    // Runs the call; with rows hands them to `entregar`. Buttons hidden and the
    // bar shown meanwhile, everything restored however it ends.
    void ejecutar(const QString& sql, const std::function<void(db::Recordset&)>& entregar);
    void avisar(const QString& texto);
    // Opens the search dialog of a kind (1 supplier, 2 client, 3 user, 4 article).
    void buscar(int consulta);
    virtual void recibirOtro(int consulta, const QStringList& columnas);

private:
    bool centrada_ = false;
};

}  // namespace rptkardex
