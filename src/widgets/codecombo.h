#pragma once
// Description combo: shows descriptions (with an optional icon each) and keeps
// a hidden parallel list of codes in the same order. Where the choice is
// optional the first entry is "Seleccionar" with an empty code.
// No window holds one yet: the editors' description combos and the list
// windows' filters will.
#include <QComboBox>
#include <QStringList>

namespace widgets {

class CodeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CodeCombo(QWidget* parent = nullptr);

    // Empties both lists; with the placeholder on, "Seleccionar" comes back first.
    void limpiar();
    void setSeleccionar(bool on);
    bool seleccionar() const { return seleccionar_; }

    void agregar(const QString& descripcion, const QString& codigo, const QIcon& icono = {});
    const QStringList& codigos() const { return codes_; }
    QString codigo(int index) const { return codes_.value(index); }

    // Code of the current entry ("" for the placeholder or no entry).
    QString codigoActual() const { return codes_.value(currentIndex()); }
    // Selects the entry with this code (trailing blanks ignored); false and the
    // placeholder (or no entry) when there is none.
    bool setCodigoActual(const QString& codigo);

private:
    QStringList codes_;
    bool seleccionar_ = false;
};

}  // namespace widgets
