#include "datagrid.h"

#include <QHeaderView>

namespace widgets {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new TableModel(this)) {
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::HeadClick);
}

void DataGrid::setTable(TableData data) {
    model_->setTable(std::move(data));
    if (model_->rowCount() > 0) setFilaActual(0);
}

int DataGrid::filaActual() const {
    QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setFilaActual(int shownRow) {
    if (shownRow < 0 || shownRow >= model_->rowCount()) return;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    QModelIndex i = model_->index(shownRow, col);
    setCurrentIndex(i);
    selectRow(shownRow);
    scrollTo(i);
}

int DataGrid::filaOrigenActual() const { return model_->sourceRow(filaActual()); }

}  // namespace widgets
