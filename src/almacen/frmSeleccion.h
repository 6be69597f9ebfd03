#pragma once
// The two pick-one dialogs of the receipt editor: "Ordenes de Compras
// Pendientes de Atencion" (frmCargarOC) and "Pendientes de Transferencia"
// (frmPendientesTransferencia). Each lists rows of a query and hands the
// chosen row's values back on "Aceptar".
#include "db/recordset.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
namespace widgets {
class DataGrid;
}

class frmSeleccion : public QDialog {
    Q_OBJECT
public:
    // Runs the query; shown columns are (field, caption) pairs, fields with an
    // empty caption are kept hidden. Returns the rows read (-1 when the query
    // failed: the access layer showed why).
    int cargar(const QString& sql, const db::NamedValues& valores, const QList<QPair<QString, QString>>& columnas);
    bool hayFilas() const { return filas_ > 0; }
    // The chosen row's values in the columns' order; empty until "Aceptar".
    const QStringList& elegida() const { return elegida_; }

    widgets::DataGrid* grilla;
    QPushButton *cmdAceptar, *cmdCancelar;

protected:
    frmSeleccion(const QString& titulo, const char* nombre, QWidget* parent);

private:
    int filas_ = 0;
    QStringList elegida_;
};

class frmCargarOC : public frmSeleccion {
    Q_OBJECT
public:
    explicit frmCargarOC(QWidget* parent = nullptr);
    // Pending orders; with none, "No hay registros de OC pendientes!".
    bool CargarPendientes();
};

class frmPendientesTransferencia : public frmSeleccion {
    Q_OBJECT
public:
    explicit frmPendientesTransferencia(QWidget* parent = nullptr);
    // Transfers addressed to the warehouse; with none, its message.
    bool CargarPendientes(const QString& sCodAlma);
    // The chosen issue and its origin warehouse ("" until chosen).
    QString sNroMovTransf() const { return elegida().value(0); }
    QString sCodAlmaOrigenTransf() const { return elegida().value(1); }
};
