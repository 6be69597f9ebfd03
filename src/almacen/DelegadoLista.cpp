/*
 * Styles list cells at paint time: column 0 bold blue, column 1 centred, and in the grouped column
 * a group's first row bold with its count, the others blanked.
 */
#include "DelegadoLista.h"

#include "compras/PresentacionCompras.h"

namespace almacen {

void DelegadoLista::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
    QStyledItemDelegate::initStyleOption(o, i);
    if (i.column() == 1) o->displayAlignment = Qt::AlignCenter;
    if (i.column() == 0) {
        o->font.setBold(true);
        o->palette.setColor(QPalette::Text, QColor(0, 0, 255));
    }
    if (i.column() != *grupo_) return;
    const compras::Grupo g = compras::grupoDeFila(*i.model(), i.row(), i.column());
    if (!g.abre) {
        o->text.clear();
        return;
    }
    o->font.setBold(true);
    o->text += QStringLiteral(" (%1)").arg(g.filas);
}

}  // namespace almacen
