#include "codecombo.h"

#include "tablemodel.h"

namespace widgets {

CodeCombo::CodeCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
}

void CodeCombo::limpiar() {
    clear();
    codes_.clear();
    if (seleccionar_) agregar(QStringLiteral("Seleccionar"), QString());
}

void CodeCombo::setSeleccionar(bool on) {
    if (on == seleccionar_) return;
    seleccionar_ = on;
    if (on) {
        insertItem(0, QStringLiteral("Seleccionar"));
        codes_.prepend(QString());
        setCurrentIndex(0);
    } else if (!codes_.isEmpty()) {
        removeItem(0);
        codes_.removeFirst();
    }
}

void CodeCombo::agregar(const QString& descripcion, const QString& codigo, const QIcon& icono) {
    codes_ << codigo;
    addItem(icono, descripcion);
}

bool CodeCombo::setCodigoActual(const QString& codigo) {
    const QString want = sinBlancosFinales(codigo);
    for (int i = 0; i < codes_.size(); ++i) {
        if (seleccionar_ && i == 0) continue;
        if (QString::compare(sinBlancosFinales(codes_[i]), want, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return true;
        }
    }
    setCurrentIndex(seleccionar_ && count() > 0 ? 0 : -1);
    return false;
}

}  // namespace widgets
