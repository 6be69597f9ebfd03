#pragma once
// The cells of the receipt and issue lists: the code column in blue bold, the
// date centred, and in the grouped column ("Agrupar") the value with its
// count on the group's first row only.
#include <QStyledItemDelegate>

namespace almacen {

class DelegadoLista : public QStyledItemDelegate {
public:
    // grupo: the grouped column (-1 none), read at each paint.
    DelegadoLista(const int* grupo, QObject* padre) : QStyledItemDelegate(padre), grupo_(grupo) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;

private:
    const int* grupo_;
};

}  // namespace almacen
