#pragma once
// "Registrar Estación": records the work station's number in gsNumEstacion.
#include <QDialog>

class QLineEdit;
class QPushButton;

// Reads a typed station number: true with the number as a whole-number text
// (no leading zeros or blanks, fractions rounded), or false with the message
// to show ("Ingrese un número de estación" / "... válido").
bool LeerNumeroEstacion(const QString& texto, QString& numero, QString& mensaje);

class frmEstacion : public QDialog {
    Q_OBJECT
public:
    explicit frmEstacion(QWidget* parent = nullptr);
    QLineEdit* TxtNumEstacion = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void aceptar();
};
