#include "documentgrid.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace widgets {

DocumentGrid::DocumentGrid(QWidget* parent)
    : QWidget(parent), grid_(new DataGrid(this)), frame_(new QFrame(this)),
      label_(new QLabel(QStringLiteral(" Recuperando Datos... "), frame_)),
      bar_(new QProgressBar(frame_)), timer_(new QTimer(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(grid_);

    frame_->setFrameShape(QFrame::Box);
    frame_->setAutoFillBackground(true);
    auto* fl = new QVBoxLayout(frame_);
    fl->addWidget(label_);
    fl->addWidget(bar_);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    frame_->resize(260, 60);
    frame_->hide();

    timer_->setInterval(kIntervaloProgreso);
    connect(timer_, &QTimer::timeout, this, &DocumentGrid::avanzarProgreso);
    connect(grid_, &DataGrid::HeadClick, this, [this](int c) {
        ordenarPorColumna(c);
        emit HeadClick(c);
    });
}

void DocumentGrid::ordenarPorColumna(int column) {
    if (column < 0 || column >= grid_->tabla()->columnCount()) return;
    if (column == sortColumn_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortOrder_ = Qt::AscendingOrder;
    sortColumn_ = column;
    grid_->tabla()->sortBy(column, sortOrder_);
    if (grid_->tabla()->rowCount() > 0) grid_->setFilaActual(0);
}

void DocumentGrid::iniciarProgreso() {
    bar_->setValue(0);
    centrarMarco();
    frame_->show();
    frame_->raise();
    timer_->start();
}

void DocumentGrid::terminarProgreso() {
    timer_->stop();
    frame_->hide();
}

void DocumentGrid::avanzarProgreso() {
    int v = bar_->value() + 1;
    bar_->setValue(v > bar_->maximum() ? bar_->minimum() : v);
}

void DocumentGrid::centrarMarco() {
    frame_->move(std::max(0, (width() - frame_->width()) / 2), std::max(0, (height() - frame_->height()) / 2));
}

void DocumentGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    centrarMarco();
}

}  // namespace widgets
