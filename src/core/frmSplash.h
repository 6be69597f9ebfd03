#pragma once
// The splash window of start-up: borderless, centred, above other windows;
// product title, project name, a picture and the version line.
#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    static QString TextoVersion();  // " Versión " + major.minor.revision

    QLabel* lblProducto;
    QLabel* lblProyecto;
    QLabel* lblVersion;
    QLabel* imgLogo;
};
