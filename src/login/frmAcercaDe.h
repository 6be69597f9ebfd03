#pragma once
// "Acerca de ...": the product title, the version line, a picture and "&Salir".
#include <QDialog>

class frmAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit frmAcercaDe(QWidget* parent = nullptr);
};
