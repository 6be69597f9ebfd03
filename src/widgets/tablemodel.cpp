#include "tablemodel.h"

#include "db/value.h"

#include <QDateTime>

#include <algorithm>

namespace widgets {

namespace {
bool isDecimal(const QVariant& v) { return v.metaType() == QMetaType::fromType<engine::Decimal>(); }
bool isNumber(const QVariant& v) {
    if (isDecimal(v)) return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}
}  // namespace

QString textoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (isDecimal(v)) return db::Value(v.value<engine::Decimal>()).toString();   // exact digits
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QString sinBlancosFinales(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace()) --n;
    return s.left(n);
}

int compararValores(const QVariant& a, const QVariant& b) {
    bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);  // Null first
    if (isNumber(a) && isNumber(b)) {
        if (isDecimal(a) || isDecimal(b)) return db::Value::compare(db::Value::fromVariant(a), db::Value::fromVariant(b));
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDate(a) && isDate(b)) {
        QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(textoValor(a), textoValor(b), Qt::CaseInsensitive);
}

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableModel::setTable(TableData data) {
    beginResetModel();
    data_ = std::move(data);
    captions_ = data_.columns;
    filter_ = {};
    order_.resize(data_.rows.size());
    for (int i = 0; i < order_.size(); ++i) order_[i] = i;
    endResetModel();
}

QString TableModel::fieldName(int column) const { return data_.columns.value(column); }
QString TableModel::caption(int column) const { return captions_.value(column); }

void TableModel::setCaption(int column, const QString& text) {
    if (column < 0 || column >= captions_.size()) return;
    captions_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::resetCaptions() {
    captions_ = data_.columns;
    if (!captions_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(captions_.size()) - 1);
}

void TableModel::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= data_.columns.size()) return;
    beginResetModel();
    std::stable_sort(order_.begin(), order_.end(), [&](int l, int r) {
        int c = compararValores(data_.rows[l].value(column), data_.rows[r].value(column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    endResetModel();
}

void TableModel::setFilter(RowFilter filter) {
    filter_ = std::move(filter);
    beginResetModel();
    rebuild();
    endResetModel();
}

void TableModel::rebuild() {
    order_.clear();
    for (int i = 0; i < data_.rows.size(); ++i)
        if (!filter_ || filter_(data_.rows[i])) order_.push_back(i);
}

int TableModel::sourceRow(int shownRow) const {
    return shownRow >= 0 && shownRow < order_.size() ? order_[shownRow] : -1;
}

int TableModel::shownRow(int sourceRow) const { return int(order_.indexOf(sourceRow)); }

QVariant TableModel::value(int shownRow, int column) const {
    int r = sourceRow(shownRow);
    return r < 0 ? QVariant() : data_.rows[r].value(column);
}

QString TableModel::text(int shownRow, int column) const { return textoValor(value(shownRow, column)); }

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(order_.size()); }
int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(data_.columns.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && isNumber(value(index.row(), index.column())))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return caption(section);
    return {};
}

}  // namespace widgets
