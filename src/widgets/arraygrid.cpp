#include "arraygrid.h"

#include "numberformat.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace widgets {

namespace {
constexpr int kAnchoBoton = 18;

QRect rectBoton(const QRect& cell) {
    return QRect(cell.right() - kAnchoBoton + 1, cell.top(), kAnchoBoton, cell.height());
}

// Draws the button of button columns and turns a click on it into ButtonClick.
class ButtonDelegate : public QStyledItemDelegate {
public:
    ButtonDelegate(ArrayGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
        bool button = grid_->arreglo()->columns().value(idx.column()).button;
        QStyleOptionViewItem o = opt;
        if (button) o.rect.setRight(o.rect.right() - kAnchoBoton);
        QStyledItemDelegate::paint(p, o, idx);
        if (!button) return;
        QStyleOptionButton b;
        b.rect = rectBoton(opt.rect);
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
    }

    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& opt,
                     const QModelIndex& idx) override {
        if (e->type() == QEvent::MouseButtonRelease && grid_->arreglo()->columns().value(idx.column()).button) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (rectBoton(opt.rect).contains(me->position().toPoint())) {
                grid_->pulsarBoton(idx.row(), idx.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, m, opt, idx);
    }

private:
    ArrayGrid* grid_;
};
}  // namespace

void ArrayModel::setColumns(QVector<ArrayColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void ArrayModel::setArray(TextArray rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString ArrayModel::cell(int row, int col) const {
    return row >= 0 && row < rows_.size() ? rows_[row].value(col) : QString();
}

void ArrayModel::setCell(int row, int col, const QString& text) {
    if (row < 0 || row >= rows_.size() || col < 0) return;
    QStringList& r = rows_[row];
    while (r.size() <= col) r << QString();
    r[col] = text;
    emit dataChanged(index(row, col), index(row, col));
}

void ArrayModel::appendRow(const QStringList& row) {
    beginInsertRows({}, int(rows_.size()), int(rows_.size()));
    rows_.push_back(row);
    endInsertRows();
}

void ArrayModel::removeRowAt(int row) {
    if (row < 0 || row >= rows_.size()) return;
    beginRemoveRows({}, row, row);
    rows_.remove(row);
    endRemoveRows();
}

int ArrayModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int ArrayModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant ArrayModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ArrayColumn& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole: return formatearTextoNumero(cell(index.row(), index.column()), c.numberFormat);
    case Qt::EditRole: return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int((c.alignment == 1 ? Qt::AlignRight : c.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    default: return {};
    }
}

bool ArrayModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || columns_[index.column()].locked) return false;
    const QString old = cell(index.row(), index.column());
    const QString now = value.toString();
    if (old == now) return false;
    bool cancel = false;
    emit BeforeColUpdate(index.row(), index.column(), old, now, cancel);
    if (cancel) return false;
    setCell(index.row(), index.column(), now);
    emit AfterColUpdate(index.row(), index.column());
    return true;
}

Qt::ItemFlags ArrayModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && !columns_[index.column()].locked) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ArrayModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role == Qt::DisplayRole && o == Qt::Horizontal) return columns_.value(section).caption;
    if (role == Qt::DisplayRole && o == Qt::Vertical) return section + 1;
    return {};
}

ArrayGrid::ArrayGrid(QWidget* parent) : QTableView(parent), model_(new ArrayModel(this)) {
    setModel(model_);
    setItemDelegate(new ButtonDelegate(this));
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    connect(model_, &ArrayModel::BeforeColUpdate, this, &ArrayGrid::BeforeColUpdate);
    connect(model_, &ArrayModel::AfterColUpdate, this, &ArrayGrid::AfterColUpdate);
}

void ArrayGrid::setColumns(QVector<ArrayColumn> columns) {
    model_->setColumns(std::move(columns));
    aplicarColumnas();
}

void ArrayGrid::aplicarColumnas() {
    const auto& cols = model_->columns();
    for (int c = 0; c < cols.size(); ++c) {
        setColumnHidden(c, cols[c].hidden);
        setColumnWidth(c, cols[c].width);
    }
}

void ArrayGrid::pulsarBoton(int row, int col) {
    if (model_->columns().value(col).button && row >= 0 && row < model_->rowCount()) emit ButtonClick(row, col);
}

}  // namespace widgets
