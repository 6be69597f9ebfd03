#pragma once
// Grid bound to a two-dimensional array of texts (rows x columns): columns
// may be locked, hidden, shown with a number format or carry a button; an
// edit raises BeforeColUpdate (which may cancel it) and then AfterColUpdate.
// No window holds one yet: it is the line grid of the article, request,
// order, goods receipt and goods issue editors and of the profile editor.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

namespace widgets {

struct ArrayColumn {
    QString caption = {};
    int width = 80;            // pixels
    bool locked = false;       // not editable
    bool hidden = false;
    bool button = false;       // a small button at the cell's right raises ButtonClick
    QString numberFormat = {}; // e.g. "0.00"; empty: the text as it stands
    int alignment = 0;         // 0 left, 1 right, 2 centre
};

using TextArray = QVector<QStringList>;  // rows of cells

class ArrayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArrayModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setColumns(QVector<ArrayColumn> columns);
    const QVector<ArrayColumn>& columns() const { return columns_; }
    ArrayColumn& column(int c) { return columns_[c]; }
    void setArray(TextArray rows);
    const TextArray& array() const { return rows_; }

    QString cell(int row, int col) const;
    // Writes a cell from code: no events.
    void setCell(int row, int col, const QString& text);
    void appendRow(const QStringList& row = {});
    void removeRowAt(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

signals:
    // A user edit: set cancel to true to refuse the new text (the cell keeps the old one).
    void BeforeColUpdate(int row, int col, const QString& oldValue, const QString& newValue, bool& cancel);
    void AfterColUpdate(int row, int col);

private:
    QVector<ArrayColumn> columns_;
    TextArray rows_;
};

class ArrayGrid : public QTableView {
    Q_OBJECT
public:
    explicit ArrayGrid(QWidget* parent = nullptr);

    ArrayModel* arreglo() const { return model_; }
    void setColumns(QVector<ArrayColumn> columns);
    void setArray(TextArray rows) { model_->setArray(std::move(rows)); }
    // Applies hidden flags and widths after a column was changed.
    void aplicarColumnas();
    // Acts as a click on the button of a cell (raises ButtonClick if the column has one).
    void pulsarBoton(int row, int col);

signals:
    void BeforeColUpdate(int row, int col, const QString& oldValue, const QString& newValue, bool& cancel);
    void AfterColUpdate(int row, int col);
    void ButtonClick(int row, int col);

private:
    ArrayModel* model_;
};

}  // namespace widgets
