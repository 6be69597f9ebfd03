#pragma once
// "Stock Mínimo": the articles whose stock is below their minimum, shown as a
// child of the main window when it opens; never shown when there are none.
#include <QWidget>

namespace widgets { class ReportList; }
class QPushButton;

class frmStockMinimo : public QWidget {
    Q_OBJECT
public:
    // Builds and fills the window. Null (the window closed at once) when the
    // list is empty or could not be filled; errors have been shown.
    static frmStockMinimo* crear();

    widgets::ReportList* lvwDatos = nullptr;
    QPushButton* cmdCerrar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    frmStockMinimo();
    // Fills lvwDatos; false when the query failed (the access layer showed why).
    bool llenar();
};
