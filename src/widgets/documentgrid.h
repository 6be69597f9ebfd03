#pragma once
// Sortable document grid of the list windows: a read-only grid whose header
// click sorts by that column (ascending, then descending), with the
// " Recuperando Datos... " progress frame animated by a 20 ms timer while
// the window fetches its rows.
// No window holds one yet: the article, request, order, goods receipt and
// goods issue lists will.
#include "datagrid.h"

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace widgets {

class DocumentGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntervaloProgreso = 20;  // ms

    explicit DocumentGrid(QWidget* parent = nullptr);

    DataGrid* grid() const { return grid_; }
    void setTable(TableData data) { grid_->setTable(std::move(data)); }

    // Sorts by a column; sorting the same column again reverses the order.
    void ordenarPorColumna(int column);
    int columnaOrden() const { return sortColumn_; }
    Qt::SortOrder sentidoOrden() const { return sortOrder_; }

    // Progress frame shown while rows are fetched.
    void iniciarProgreso();
    void terminarProgreso();
    // One step of the animation (what each timer tick does); wraps at the end.
    void avanzarProgreso();
    QFrame* marcoProgreso() const { return frame_; }
    QLabel* etiquetaProgreso() const { return label_; }
    QProgressBar* barraProgreso() const { return bar_; }
    QTimer* temporizador() const { return timer_; }

signals:
    void HeadClick(int column);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void centrarMarco();
    DataGrid* grid_;
    QFrame* frame_;
    QLabel* label_;
    QProgressBar* bar_;
    QTimer* timer_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace widgets
