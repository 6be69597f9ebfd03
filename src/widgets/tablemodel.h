#pragma once
// A read-only table of values (column names and rows) shown by the grids.
// Keeps the rows as loaded; sorting and filtering only change which rows are
// shown and in what order, so the source rows stay addressable (bookmarks).
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace widgets {

struct TableData {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
};

// The text a grid shows for a value: Null empty, dates as dd/MM/yyyy
// (with the time when it is not midnight), numbers without a fixed format,
// Booleans True/False (as the db layer writes them).
QString textoValor(const QVariant& v);
// The text without its trailing blanks (char codes come padded).
QString sinBlancosFinales(const QString& s);

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowFilter = std::function<bool(const QVector<QVariant>&)>;

    explicit TableModel(QObject* parent = nullptr);

    void setTable(TableData data);
    const TableData& table() const { return data_; }

    // Header captions start as the field names and may be changed.
    QString fieldName(int column) const;
    QString caption(int column) const;
    void setCaption(int column, const QString& text);
    void resetCaptions();

    // Stable sort of the shown rows by one column (numbers and dates by value,
    // text without regard to case).
    void sortBy(int column, Qt::SortOrder order);
    // Shows only the rows the filter accepts (in load order); an empty filter shows all.
    void setFilter(RowFilter filter);
    bool filtered() const { return bool(filter_); }

    int sourceRow(int shownRow) const;   // -1 when out of range
    int shownRow(int sourceRow) const;   // -1 when hidden
    QVariant value(int shownRow, int column) const;
    QString text(int shownRow, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    void rebuild();
    TableData data_;
    QStringList captions_;
    QVector<int> order_;
    RowFilter filter_;
};

// Compares two values as the grids sort them: negative, zero or positive.
int compararValores(const QVariant& a, const QVariant& b);

}  // namespace widgets
