#pragma once
// Read-only grid bound to a result set: one row per record, one column per
// field, a current row, header clicks reported to the owner.
#include "tablemodel.h"

#include <QTableView>

namespace widgets {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    TableModel* tabla() const { return model_; }
    void setTable(TableData data);

    int filaActual() const;              // shown row, -1 when none
    void setFilaActual(int shownRow);    // also scrolls to it
    int filaOrigenActual() const;        // the record (bookmark) of the current row, -1 when none

signals:
    void HeadClick(int column);

private:
    TableModel* model_;
};

}  // namespace widgets
