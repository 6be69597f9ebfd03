/*
 * Tests the field-input rules. FiltrarTecla and FiltrarTeclaPorTipos take a key code by reference,
 * and the tables check what the key becomes, where 0 means dropped, along with the text left in
 * the box. The window tests put three line edits in a shown, active window. They send real key
 * presses and check the resulting text, which widget has focus and the palette colours. Enabling
 * and disabling are checked on edits, labels and a widget that carries a ControlEnabled property.
 */
#include "db/qt_print.h"
#include "support/seam_recorder.h"

#include "core/campos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Presses one key on the box as the keyboard would.
void pulsar(QWidget* w, int key, const QString& text = {}) {
    // sendEvent delivers the press at once; no key release is sent.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &e);
}

void escribir(QWidget* w, const QString& texto) {
    // Every character other than '.' is sent as Key_A, with the real character only in the event
    // text, so these tests pass only if the field reads the event text.
    for (QChar c : texto) pulsar(w, c == u'.' ? Qt::Key_Period : Qt::Key_A, QString(c));
}

}  // namespace

TEST(FiltrarTecla, TableOfKeys) {
    // Fields: starting text, whether it is all selected, field kind, maximum, decimals, case mode,
    // key sent, key expected back, text left. For example "123.4" of kind 1 with 3 and 2 has one
    // decimal so far, so '5' passes, while "123.45" drops '6'.
    struct Case { const char* texto; bool todo; int tipo, max, dec, caso; int tecla; int esperada; const char* queda; };
    const Case cases[] = {
        {"1234", false, 0, 4, 0, 0, '5', 0, "1234"},    // at the maximum: dropped
        {"1234", false, 0, 4, 0, 0, 8, 0, "1234"},      // Backspace too
        {"1234", false, 0, 4, 0, 0, 13, 0, "1234"},     // and Enter
        {"1234", true, 0, 4, 0, 0, '5', '5', ""},       // whole text selected: cleared, digit kept
        {"12", false, 0, 4, 0, 0, 'a', 0, "12"},
        {"12", false, 0, 4, 0, 0, 8, 8, "12"},
        {"123", false, 1, 3, 2, 0, '.', '.', "123"},
        {"123", false, 1, 3, 2, 0, '4', 0, "123"},      // integer digits full
        {"12.5", false, 1, 3, 2, 0, '.', 0, "12.5"},    // a second point
        {"123.4", false, 1, 3, 2, 0, '5', '5', "123.4"},
        {"123.45", false, 1, 3, 2, 0, '6', 0, "123.45"},  // decimals full
        {"12", false, 1, 3, 2, 0, '-', 0, "12"},
        {"abc", false, 2, 5, 0, 0, '1', 0, "abc"},       // no digits
        {"abcde", false, 2, 5, 0, 0, 'f', 0, "abcde"},
        {"abcde", false, 2, 0, 0, 0, 'f', 'f', "abcde"}, // no limit with maximum 0
        {"abc", false, 3, 3, 0, 0, 'd', 0, "abc"},
        {"ab", false, 3, 30, 0, 2, 'c', 'C', "ab"},      // upper case mode
        {"AB", false, 3, 30, 0, 1, 'C', 'c', "AB"},      // lower case mode
        {"ab", false, 3, 30, 0, 2, 0xF1, 0xD1, "ab"},    // ñ -> Ñ
        {"9999", false, 4, 2, 0, 0, '9', '9', "9999"},   // unfiltered
    };
    // One edit is reused, so text and selection are reset on each row; FiltrarTecla reads the
    // selection, and in the selected row it empties the text itself.
    QLineEdit txt;
    for (const Case& c : cases) {
        txt.setText(c.texto);
        if (c.todo) txt.selectAll();
        else txt.deselect();
        int k = c.tecla;
        FiltrarTecla(k, &txt, c.tipo, c.max, c.dec, c.caso);
        EXPECT_EQ(k, c.esperada) << c.texto << " kind " << c.tipo << " key " << c.tecla;
        EXPECT_EQ(txt.text(), c.queda) << c.texto << " kind " << c.tipo;
    }
}

TEST(FiltrarTeclaPorTipos, TableOfKeys) {
    // Each row gives a list of kinds, a key, and what the key must become; for {0, 2}, 'b' turns
    // into 'B' while '5' is dropped.
    struct Case { QList<int> tipos; int tecla; int esperada; };
    const Case cases[] = {
        {{5}, '7', '7'}, {{5}, 'a', 0}, {{5}, 13, 0}, {{5}, 8, 8}, {{5}, ' ', 0},
        {{4}, ' ', ' '}, {{4}, '.', 0}, {{4}, 13, 0},
        {{1}, '.', '.'}, {{1}, ' ', ' '}, {{1}, 'x', 0}, {{1}, 13, 0},
        {{0}, 0xF1, 0xF1}, {{0}, 0xC1, 0xC1}, {{0}, '1', 0}, {{0}, '.', '.'}, {{0}, 13, 0}, {{0}, '-', 0},
        {{2}, 'a', 'A'}, {{3}, 'A', 'a'}, {{2}, 13, 13},
        {{0, 2}, 'b', 'B'}, {{0, 2}, '5', 0}, {{5, 2}, 'x', 0},
    };
    SeamRecorder rec;
    for (const Case& c : cases) {
        int k = c.tecla;
        FiltrarTeclaPorTipos(k, c.tipos);
        EXPECT_EQ(k, c.esperada) << "key " << c.tecla << " first kind " << c.tipos.first();
    }
}

class Ventana : public ::testing::Test {
protected:
    // Showing the window, making it active and processing events lets a really hold focus before a
    // test sends keys, which the focus checks rely on.
    void SetUp() override {
        auto* l = new QVBoxLayout(&w);
        // Each edit is created, stored in a, b or c, and added to the layout on w, which owns it.
        for (QLineEdit** t : {&a, &b, &c}) l->addWidget(*t = new QLineEdit);
        w.show();
        QApplication::setActiveWindow(&w);
        a->setFocus();
        QApplication::processEvents();
    }
    QWidget w;
    QLineEdit *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Ventana, DecimalFieldTypedKeyByKey) {
    AplicarReglasCampo(a, tcDecimal, 3, 2);
    // With 3 integer digits and 2 decimals, the second point and the third decimal are dropped.
    escribir(a, "123.456.");
    EXPECT_EQ(a->text(), "123.45");
}

TEST_F(Ventana, EnterMovesOnAndEmptiesAHighlightedField) {
    AplicarReglasCampo(a, tcTexto, 30, 0, ccMayusculas);
    AplicarFiltroTipos(b, {5});
    escribir(a, "ab");
    EXPECT_EQ(a->text(), "AB");
    pulsar(a, Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_EQ(a->text(), "AB");
    pulsar(b, Qt::Key_Return, "\r");  // kind 5 drops Enter: nothing happens
    EXPECT_EQ(QApplication::focusWidget(), b);

    a->setFocus();  // back to a: highlighted and selected
    QApplication::processEvents();
    EXPECT_EQ(a->palette().color(QPalette::Base), ColorCampoActivo());
    EXPECT_EQ(b->palette().color(QPalette::Base), ColorCampoNormal());
    // Focusing a selected its whole text, and Enter on a fully selected field empties it and still
    // moves on to b.
    pulsar(a, Qt::Key_Return, "\r");
    EXPECT_EQ(a->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), b);
}

TEST_F(Ventana, EnablingByKindSetsStateAndColours) {
    // Expected colours come from the application palette taken before any change.
    const QPalette sistema = QApplication::palette();
    HabilitarPorTipo(a, false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(a->palette().color(QPalette::Base), sistema.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(a->palette().color(QPalette::Text), sistema.color(QPalette::Disabled, QPalette::Text));
    HabilitarPorTipo(a, true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(a->palette().color(QPalette::Base), sistema.color(QPalette::Active, QPalette::Base));

    QLabel lbl("x", &w);
    HabilitarPorTipo(&lbl, false);
    EXPECT_TRUE(lbl.isEnabled());  // labels only change colour
    EXPECT_EQ(lbl.palette().color(QPalette::WindowText), sistema.color(QPalette::Disabled, QPalette::Text));

    // For a widget with a ControlEnabled property, disabling changes that property and leaves the
    // widget itself enabled.
    QWidget buscador(&w);
    buscador.setProperty("ControlEnabled", true);
    HabilitarPorTipo(&buscador, false);
    EXPECT_FALSE(buscador.property("ControlEnabled").toBool());
    EXPECT_TRUE(buscador.isEnabled());

    DeshabilitarControl(c, true);
    EXPECT_FALSE(c->isEnabled());
    // DeshabilitarControl with true disables the edit and moves its background away from the
    // normal field colour; HabilitarControl enables it again.
    EXPECT_NE(c->palette().color(QPalette::Base), ColorCampoNormal());
    HabilitarControl(c, false);
    EXPECT_TRUE(c->isEnabled());
}
