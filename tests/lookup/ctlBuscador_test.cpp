// The search control: key, focus, zero-padding and lookup rules, its query
// texts and its events, against a real embedded database.
#include "fixture.h"
#include "lookup/consulta.h"
#include "lookup/ctlBuscador.h"
#include "lookup/frmBuscador.h"
#include "support/seam_recorder.h"
#include "core/campos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

void tecla(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
}

void escribir(QWidget* w, const QString& text) {
    for (QChar c : text) tecla(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : int(c.unicode()), c);
}

void foco(QWidget* w, QEvent::Type t) {
    QFocusEvent e(t, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Counts the events of one control.
struct Eventos {
    explicit Eventos(ctlBuscador& c) {
        QObject::connect(&c, &ctlBuscador::CodigoExiste, [this](db::Recordset& rs) {
            ++existe;
            filaExiste = rs.Eof() ? QStringList() : QStringList{rs.Fields(0).text().trimmed(), rs.Fields(1).text()};
            columnas = rs.FieldCount();
        });
        QObject::connect(&c, &ctlBuscador::CodigoNoExiste, [this] { ++noExiste; });
        QObject::connect(&c, &ctlBuscador::CodigoVacio, [this] { ++vacio; });
        QObject::connect(&c, &ctlBuscador::BotonClick, [this] { ++boton; });
        QObject::connect(&c, &ctlBuscador::KeyPress, [this](int& k) { teclas << k; });
    }
    int existe = 0, noExiste = 0, vacio = 0, boton = 0, columnas = 0;
    QStringList filaExiste;
    QList<int> teclas;
};

struct MsgCodNoExisteRestore {
    ~MsgCodNoExisteRestore() { ctlBuscador::setMsgCodNoExiste(true); }
};

}  // namespace

// --- no database needed ---------------------------------------------------------

TEST(ctlBuscador, QueryTextsOfALookup) {
    ctlBuscador c;
    c.setCodigoTipoTexto(2);
    c.setCodigoMaxLength(0);
    c.setCodigoText("01.02");
    struct Case { QString sp, sel, filtro, p1, p2, want; };
    const Case cases[] = {
        {"ZTKListadoSubLinea", "", "", "'01'", "'X'", "ZTKListadoSubLinea '0' , @codigo, '01', 'X'"},
        {"ZTKListadoLinea", "", "", "", "", "ZTKListadoLinea '0', @codigo"},
        {"ZTKListadoLinea", "", "", "", "'X'", "ZTKListadoLinea '0', @codigo"},
        {"ZTKListadoSubLinea", "", "", "'01'", "", "ZTKListadoSubLinea '0', @codigo,    '01'"},
        {"", "Select * from Linea where ", "cCodLinea", "and 1=1", "order by 1",
         "Select * from Linea where cCodLinea = @codigo and 1=1 order by 1"},
        {"", "Select * from Linea where", "cCodLinea", "and 1=1", "",
         "Select * from Linea where cCodLinea = @codigo and 1=1"},
        {"", "Select * from Linea", "cCodLinea", "", "", "Select * from Linea"},
    };
    for (const Case& k : cases) {
        c.StoreProcedure = k.sp;
        c.SelectGeneral = k.sel;
        c.SelectFiltro = k.filtro;
        c.Parametro1 = k.p1;
        c.Parametro2 = k.p2;
        EXPECT_EQ(c.TextoBusqueda(), k.want);
    }
}

TEST(ctlBuscador, KeysAreFilteredUpperCasedAndPassedOn) {
    ctlBuscador c;
    c.setCodigoMaxLength(10);
    Eventos ev(c);
    // Numeric code: letters dropped (after upper-casing), signs and digits kept.
    escribir(c.txtCodigo, "a1-b2");
    EXPECT_EQ(c.CodigoText(), "1-2");
    EXPECT_EQ(ev.teclas, (QList<int>{0, '1', '-', 0, '2'}));
    // Alphabetic code: digits dropped, letters upper-cased.
    c.setCodigoTipoTexto(1);
    EXPECT_EQ(c.CodigoText(), "");
    ev.teclas.clear();
    escribir(c.txtCodigo, "a9b");
    EXPECT_EQ(c.CodigoText(), "AB");
    EXPECT_EQ(ev.teclas, (QList<int>{'A', 0, 'B'}));
    // Any code: "a" gives "A".
    c.setCodigoTipoTexto(2);
    escribir(c.txtCodigo, "a9");
    EXPECT_EQ(c.CodigoText(), "A9");
    // The editor may change or drop the key.
    QObject::connect(&c, &ctlBuscador::KeyPress, [](int& k) { if (k == 'Z') k = 0; else if (k == 'Q') k = 'K'; });
    escribir(c.txtCodigo, "zq");
    EXPECT_EQ(c.CodigoText(), "A9K");
}

TEST(ctlBuscador, EnterOnEmptyCodePassesEnterWithoutLookup) {
    SeamRecorder rec;  // strict: any message box fails the test
    ctlBuscador c;
    c.Conexion = "Provider=SQLOLEDB.1;Initial Catalog=Nada;Data Source=(embedded)";
    c.StoreProcedure = "ZTKListadoLinea";
    Eventos ev(c);
    c.setCodigoText("  ");
    tecla(c.txtCodigo, Qt::Key_Return, "\r");
    EXPECT_EQ(ev.teclas, QList<int>{13});
    EXPECT_EQ(ev.existe + ev.noExiste, 0);
    EXPECT_TRUE(rec.shown.empty());
}

TEST(ctlBuscador, ZeroPaddingBeforeTheLookup) {
    SeamRecorder rec;
    ctlBuscador c;  // no connection: the lookup stops after padding
    c.setCodigoMaxLength(6);
    escribir(c.txtCodigo, "45");
    tecla(c.txtCodigo, Qt::Key_Return, "\r");
    EXPECT_EQ(c.CodigoText(), "000045");
    // Not padded: switched off, alphabetic codes, or no maximum length.
    c.CodigoCerosIzquierda = false;
    c.setCodigoText("45");
    c.RecuperaDatos();
    EXPECT_EQ(c.CodigoText(), "45");
    c.CodigoCerosIzquierda = true;
    c.setCodigoTipoTexto(2);
    c.setCodigoText("45");
    c.RecuperaDatos();
    EXPECT_EQ(c.CodigoText(), "45");
    c.setCodigoTipoTexto(0);
    c.setCodigoMaxLength(0);
    c.setCodigoText("45");
    c.RecuperaDatos();
    EXPECT_EQ(c.CodigoText(), "45");
    EXPECT_TRUE(rec.shown.empty());
}

TEST(ctlBuscador, PropertyChecks) {
    ctlBuscador c;
    c.setCodigoMaxLength(10);
    c.setCodigoText("12");
    try {
        c.setCodigoText("1a");
        FAIL() << "a letter in a numeric code was accepted";
    } catch (const ctlBuscadorError& e) {
        EXPECT_EQ(e.texto, "La propiedad 'CodigoTipoTexto' no permite 'a' como parte de la cadena");
    }
    EXPECT_EQ(c.CodigoText(), "12");
    c.setCodigoTipoTexto(1);
    EXPECT_THROW(c.setCodigoText("AB3"), ctlBuscadorError);
    c.setCodigoText("abc");
    EXPECT_EQ(c.CodigoText(), "ABC");
    EXPECT_THROW(c.setCodigoAppearance(2), ctlBuscadorError);
    c.setCodigoAppearance(0);
    EXPECT_EQ(c.CodigoAppearance(), 0);
    // Layout in twips (15 a pixel): caption 675 + 60 + code 720 + 60 + button 300 (+ 45 + description 2100).
    EXPECT_EQ(c.height(), 32);
    EXPECT_EQ(c.width(), 45 + 4 + 48 + 4 + 20 + 3 + 140);
    EXPECT_EQ(c.txtCodigo->x(), 49);
    EXPECT_EQ(c.cmdAyuda->x(), 101);
    c.setDescripcionVisible(false);
    EXPECT_EQ(c.width(), 45 + 4 + 48 + 4 + 20);
    c.setControlEnabled(false);
    EXPECT_FALSE(c.txtCodigo->isEnabled());
    EXPECT_FALSE(c.cmdAyuda->isEnabled());
}

TEST(ctlBuscador, MsgCodNoExisteIsSharedByAllControls) {
    MsgCodNoExisteRestore restore;
    ctlBuscador a, b;
    EXPECT_TRUE(ctlBuscador::MsgCodNoExiste());
    a.setMsgCodNoExiste(false);
    EXPECT_FALSE(b.MsgCodNoExiste());
    b.setMsgCodNoExiste(true);
    EXPECT_TRUE(a.MsgCodNoExiste());
}

TEST(ctlBuscador, BotonClickCallRaisesTheEventInsteadOfTheDialog) {
    SeamRecorder rec;
    ctlBuscador c;
    Eventos ev(c);
    c.BotonClickCall = true;
    c.cmdAyuda->click();
    EXPECT_EQ(ev.boton, 1);
    tecla(c.txtCodigo, Qt::Key_F3);  // the keys act as the button
    EXPECT_EQ(ev.boton, 2);
    EXPECT_TRUE(rec.modals.empty());
}

// --- against the embedded database -----------------------------------------------

class ctlBuscadorBD : public ::testing::Test {
protected:
    CarpetaDemo demo;
    MsgCodNoExisteRestore restore;
    ctlBuscador c;
    void SetUp() override {
        c.Conexion = demo.conexion;
        c.StoreProcedure = "ZTKListadoLinea";
        c.setCodigoMaxLength(2);
    }
};

TEST_F(ctlBuscadorBD, EnterOnAnExistingCodeShowsItsDescription) {
    SeamRecorder rec;
    Eventos ev(c);
    escribir(c.txtCodigo, "2");
    tecla(c.txtCodigo, Qt::Key_Return, "\r");
    EXPECT_EQ(c.CodigoText(), "02");
    EXPECT_EQ(c.DescripcionCaption(), "BEBIDAS");
    EXPECT_EQ(ev.existe, 1);
    EXPECT_EQ(ev.filaExiste, QStringList({"02", "BEBIDAS"}));
    EXPECT_EQ(ev.teclas, QList<int>{'2'});  // no KeyPress for the Enter
    EXPECT_EQ(c.txtCodigo->selectedText(), "02");
    // Editing the code clears the description and says so once.
    escribir(c.txtCodigo, "1");
    EXPECT_EQ(c.DescripcionCaption(), "");
    EXPECT_EQ(ev.vacio, 1);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(ctlBuscadorBD, MissingCodeOnEnterAsksAndOnLeavingShowsCodigoErrado) {
    SeamRecorder rec;
    Eventos ev(c);
    // Leaving the box: quiet lookup, red "Codigo Errado", no message, no event.
    c.setCodigoText("9");
    foco(c.txtCodigo, QEvent::FocusOut);
    EXPECT_EQ(c.CodigoText(), "09");
    EXPECT_EQ(c.DescripcionCaption(), "Codigo Errado");
    EXPECT_EQ(c.lblDescripcion->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(ev.noExiste + ev.existe, 0);
    EXPECT_TRUE(rec.shown.empty());
    // The same code with Enter: the message and the event; the description stays.
    rec.answer(MsgAnswer::Ok);
    tecla(c.txtCodigo, Qt::Key_Return, "\r");
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Codigo No existe");
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(rec.shown[0].title, "Servicio de Busqueda");
    EXPECT_EQ(ev.noExiste, 1);
    EXPECT_EQ(c.DescripcionCaption(), "Codigo Errado");
    // With the shared switch off (set by another control): event, no message.
    ctlBuscador otro;
    otro.setMsgCodNoExiste(false);
    c.RecuperaDatos();
    EXPECT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(ev.noExiste, 2);
}

TEST_F(ctlBuscadorBD, LeavingTheBoxLooksUpQuietlyUntilF2IsUsed) {
    SeamRecorder rec;
    Eventos ev(c);
    c.setCodigoText("1");
    foco(c.txtCodigo, QEvent::FocusIn);
    EXPECT_EQ(c.txtCodigo->palette().color(QPalette::Base), QColor(252, 253, 234));
    foco(c.txtCodigo, QEvent::FocusOut);
    EXPECT_EQ(c.txtCodigo->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(c.DescripcionCaption(), "ABARROTES");
    EXPECT_EQ(ev.existe, 1);
    // F2 once (dialog cancelled): from then on leaving never looks up.
    rec.onModal([](QDialog*) { return int(QDialog::Rejected); });
    tecla(c.txtCodigo, Qt::Key_F2);
    EXPECT_EQ(rec.modals.size(), 1u);
    c.setCodigoText("3");
    foco(c.txtCodigo, QEvent::FocusOut);
    EXPECT_EQ(c.DescripcionCaption(), "");
    EXPECT_EQ(ev.existe, 1);
}

TEST_F(ctlBuscadorBD, TypedQuotesNeverChangeTheStatement) {
    SeamRecorder rec;
    Eventos ev(c);
    c.setCodigoTipoTexto(2);
    c.setCodigoMaxLength(0);
    for (int i = 0; i < 6; ++i) rec.answer(MsgAnswer::Ok);
    // Through the list procedure and through a SELECT: hostile codes are
    // codes that do not exist, never a statement.
    const QString hostiles[] = {"X' OR '1'='1", "X'; DROP TABLE Marca --", "'; DELETE FROM Marca --"};
    for (const bool conProcedimiento : {true, false}) {
        c.StoreProcedure = conProcedimiento ? "ZTKListadoMarca" : "";
        c.SelectGeneral = "SELECT cIdtmarca, vDscmarca FROM Marca WHERE ";
        c.SelectFiltro = "cIdtmarca";
        c.Parametro1 = conProcedimiento ? "" : "AND 1 = 1";
        for (const QString& h : hostiles) {
            c.setCodigoText(h);
            c.RecuperaDatos();
        }
        // A real code still finds its row.
        c.setCodigoText("0004");
        c.RecuperaDatos();
        EXPECT_EQ(c.DescripcionCaption(), "D'ONOFRIO");
    }
    EXPECT_EQ(rec.texts(), QStringList(6, "Codigo No existe"));  // no SQL error among them
    EXPECT_EQ(ev.noExiste, 6);
    EXPECT_EQ(ev.existe, 2);
    // A value with a quote of its own is compared as it stands.
    c.SelectFiltro = "vDscmarca";
    c.setCodigoText("D'ONOFRIO");
    c.RecuperaDatos();
    EXPECT_EQ(ev.filaExiste.value(0), "0004");
    // Nothing was changed: the four brands are still there.
    EXPECT_EQ(lookup::AbrirConsultaPropia(demo.conexion, "SELECT count(*) FROM Marca").Fields(0).toInt(), 4);
}

TEST_F(ctlBuscadorBD, SubLineLookupIsRestrictedToTheLine) {
    SeamRecorder rec;
    c.StoreProcedure = "ZTKListadoSubLinea";
    c.setCodigoTipoTexto(2);
    c.setCodigoMaxLength(0);
    c.Parametro1 = "'02'";
    c.setCodigoText("01.02");
    rec.answer(MsgAnswer::Ok);
    c.RecuperaDatos();
    EXPECT_EQ(rec.texts(), QStringList{"Codigo No existe"});
    c.Parametro1 = "'01'";
    c.RecuperaDatos();
    EXPECT_EQ(c.DescripcionCaption(), "AZUCAR");
}

TEST_F(ctlBuscadorBD, DialogPickTakesTheFirstColumnAndLooksItUp) {
    SeamRecorder rec;
    Eventos ev(c);
    c.CaptionAyuda = "Búsqueda de Líneas";
    QString titulo;
    bool aproximada = true, exportar = false;
    rec.onModal([&](QDialog* d) {
        auto* f = static_cast<frmBuscador*>(d);
        titulo = f->windowTitle();
        aproximada = f->mnuAproximada->isEnabled();
        exportar = f->cmdConsultar->isEnabled();
        f->adgAyuda->setFilaActual(3);  // after line 000 of the reference data
        f->Aceptar();
        return int(f->result());
    });
    c.cmdAyuda->click();
    EXPECT_EQ(rec.modals, std::vector<QString>{"frmBuscador"});
    EXPECT_EQ(titulo, "Búsqueda de Líneas");
    EXPECT_FALSE(aproximada);
    EXPECT_TRUE(exportar);
    EXPECT_EQ(c.CodigoText(), "03");
    EXPECT_EQ(c.DescripcionCaption(), "CARNES");
    EXPECT_EQ(ev.existe, 1);
}

TEST_F(ctlBuscadorBD, DialogCancelledOrEmptyRaisesCodigoNoExiste) {
    SeamRecorder rec;
    Eventos ev(c);
    rec.onModal([](QDialog* d) {
        static_cast<frmBuscador*>(d)->Cancelar();
        return int(QDialog::Rejected);
    });
    // F2 with an empty code: the cancelled dialog raises it, and F2 raises it again.
    tecla(c.txtCodigo, Qt::Key_F2);
    EXPECT_EQ(ev.noExiste, 2);
    EXPECT_EQ(c.CodigoText(), "");
    // A list with no rows: the dialog is never shown.
    c.StoreProcedure = "ZTKListadoSubLinea";
    c.Parametro1 = "'03'";
    tecla(c.txtCodigo, Qt::Key_F3);
    EXPECT_EQ(rec.modals.size(), 1u);
    EXPECT_EQ(ev.noExiste, 3);
    // Without a procedure, export and "Ver Todo" are disabled.
    c.StoreProcedure.clear();
    c.Parametro1.clear();
    c.SelectGeneral = "SELECT cIdtmarca, vDscmarca FROM Marca";
    bool exportar = true, verTodo = true;
    rec.onModal([&](QDialog* d) {
        auto* f = static_cast<frmBuscador*>(d);
        exportar = f->cmdConsultar->isEnabled();
        verTodo = f->mnuVerTodo->isEnabled();
        return int(QDialog::Rejected);
    });
    c.CallBoton_Click();
    EXPECT_FALSE(exportar);
    EXPECT_FALSE(verTodo);
}

TEST_F(ctlBuscadorBD, ConnectionFailureGoesToTheErrorMessages) {
    SeamRecorder rec;
    Eventos ev(c);
    c.Conexion = "Provider=SQLOLEDB.1;User ID=sa;Password=;Initial Catalog=Kordalmen;Data Source=SRV-NADA";
    c.setCodigoText("1");
    rec.answer(MsgAnswer::Ok);
    c.RecuperaDatos();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_TRUE(rec.shown[0].text.startsWith("Ha ocurrido un error inesperado")) << rec.shown[0].text.toStdString();
    EXPECT_EQ(c.DescripcionCaption(), "");
    EXPECT_EQ(ev.existe + ev.noExiste, 0);
}

TEST_F(ctlBuscadorBD, LostFocusAutomaticMovesTwoControlsOn) {
    SeamRecorder rec;
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    auto* antes = new QLineEdit(&host);
    c.setParent(&host);
    auto* despues = new QLineEdit(&host);
    lay->addWidget(antes);
    lay->addWidget(&c);
    lay->addWidget(despues);
    host.show();
    QApplication::setActiveWindow(&host);
    c.CodigoSetFocus();
    ASSERT_EQ(QApplication::focusWidget(), c.txtCodigo);
    c.LostFocusAutomatic = true;
    c.setCodigoText("1");
    c.RecuperaDatos();
    EXPECT_EQ(c.DescripcionCaption(), "ABARROTES");
    EXPECT_EQ(QApplication::focusWidget(), despues);  // past the button
    c.setParent(nullptr);
}

TEST(ctlBuscador, SharedEnablingHelperReachesControlEnabled) {
    ctlBuscador c;
    HabilitarPorTipo(&c, false);
    EXPECT_FALSE(c.ControlEnabled());
    EXPECT_FALSE(c.txtCodigo->isEnabled());
    EXPECT_EQ(c.lblEtiqueta->palette().color(QPalette::WindowText), QColor(Qt::gray));
    HabilitarPorTipo(&c, true);
    EXPECT_TRUE(c.ControlEnabled());
    EXPECT_TRUE(c.cmdAyuda->isEnabled());
    EXPECT_EQ(c.txtCodigo->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Light));
}
