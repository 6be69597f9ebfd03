// The search dialog: loading, header sorting, search, filter, accept/cancel,
// and the spreadsheet export read back from the .xlsx file.
#include "fixture.h"
#include "lookup/exportarexcel.h"
#include "lookup/frmBuscador.h"
#include "support/seam_recorder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
void tecla(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

QString leerZip(const QString& zip, const QString& member) {
    QProcess p;
    p.start("unzip", {"-p", zip, member});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST(frmBuscador, QueryTextsOfTheList) {
    struct Case { QString p, s, a, b, want; };
    const Case cases[] = {
        {"ZTKListadoSubLinea", "", "'01'", "'X'", "ZTKListadoSubLinea 0, '*' , '01' , 'X'"},
        {"ZTKListadoMarca", "", "", "'X'", "ZTKListadoMarca"},
        {"ZTKListadoSubLinea", "", "'01'", "", "ZTKListadoSubLinea 0, '*' , '01' "},
        {"", "Select * from Linea where ", "1=1", "order by 1", "Select * from Linea where 1=1 order by 1"},
        {"", "Select * from Linea", "", "x", "Select * from Linea"},
        {"", "Select * from Linea", "order by 2", "", "Select * from Linea order by 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(frmBuscador::TextoConsulta(c.p, c.s, c.a, c.b), c.want);
}

class frmBuscadorBD : public ::testing::Test {
protected:
    CarpetaDemo demo;
    frmBuscador f;
    void SetUp() override {
        ASSERT_TRUE(f.fuCargarFormulario(demo.conexion, "ZTKListadoMarca", "", "", ""));
    }
};

TEST_F(frmBuscadorBD, LoadsEveryColumnAndSelectsTheSecondField) {
    EXPECT_EQ(f.windowTitle(), "MAN - Búsqueda");
    EXPECT_EQ(f.lista()->rowCount(), 4);
    ASSERT_EQ(f.cmbCampo->count(), 2);
    EXPECT_EQ(f.cmbCampo->currentIndex(), 1);
    EXPECT_EQ(f.cmbCampo->itemText(0), f.lista()->fieldName(0));
    EXPECT_EQ(f.adgAyuda->columnWidth(0), int(f.lista()->fieldName(0).size()) * 10);
    EXPECT_EQ(f.adgAyuda->columnWidth(1), int(f.lista()->fieldName(1).size()) * 350 / 15);
    EXPECT_FALSE(f.mnuVerTodo->isEnabled());
    EXPECT_FALSE(f.mnuActualizar->isEnabled());
    EXPECT_TRUE(f.optLetraXLet->isChecked());
    EXPECT_FALSE(f.lblLeyenda->isVisibleTo(&f));
}

TEST_F(frmBuscadorBD, NoRowsOrErrorsMeanNoDialog) {
    SeamRecorder rec;
    frmBuscador g;
    EXPECT_FALSE(g.fuCargarFormulario(demo.conexion, "ZTKListadoSubLinea", "", "'03'", ""));
    EXPECT_TRUE(rec.shown.empty());
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(g.fuCargarFormulario(demo.conexion, "", "SELECT * FROM TablaQueNoExiste", "", ""));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_TRUE(rec.shown[0].text.contains("TablaQueNoExiste")) << rec.shown[0].text.toStdString();
}

TEST_F(frmBuscadorBD, HeaderClickSortsAscendingThenDescending) {
    widgets::TableModel* m = f.lista();
    const QString name = m->fieldName(1);
    emit f.adgAyuda->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(m->caption(1), "(a) " + name);
    EXPECT_EQ(m->text(0, 1), "COSTENO");
    emit f.adgAyuda->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(m->caption(1), "(d) " + name);
    EXPECT_EQ(m->text(0, 1), "INCA KOLA");
    // Another column: every caption back to its field name first.
    emit f.adgAyuda->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(m->caption(1), name);
    EXPECT_EQ(m->caption(0), "(a) " + m->fieldName(0));
    EXPECT_EQ(m->text(0, 0), "0001");
}

TEST_F(frmBuscadorBD, IncrementalSearchWhileTyping) {
    SeamRecorder rec;
    tecla(f.txtValor, Qt::Key_G, "g");  // upper-cased, then searched onwards
    EXPECT_EQ(f.txtValor->text(), "G");
    EXPECT_EQ(f.adgAyuda->filaActual(), 1);  // GLORIA
    f.txtValor->setText("KOLA");
    EXPECT_EQ(f.adgAyuda->filaActual(), 2);
    // Not found onwards: back to the top and found again from there.
    f.txtValor->setText("O");
    EXPECT_EQ(f.adgAyuda->filaActual(), 3);  // D'ONOFRIO after INCA KOLA
    tecla(f.txtValor, Qt::Key_Return, "\r");
    EXPECT_EQ(f.adgAyuda->filaActual(), 0);  // COSTENO, from the top
    f.txtValor->setText("ZZZ");
    EXPECT_EQ(f.adgAyuda->filaActual(), 0);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(frmBuscadorBD, ExactSearchAsksToStartAgain) {
    SeamRecorder rec;
    f.Option2->setChecked(true);
    f.txtValor->setText("gloria");  // no search while typing in exact mode
    EXPECT_EQ(f.adgAyuda->filaActual(), 0);
    tecla(f.txtValor, Qt::Key_Return, "\r");
    EXPECT_EQ(f.adgAyuda->filaActual(), 1);
    // Onwards from GLORIA finds nothing: answering No keeps the current row.
    rec.answer(MsgAnswer::No);
    tecla(f.txtValor, Qt::Key_Return, "\r");
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text,
              "No se encuentran valores que coincidan con el criterio de busqueda\nDesea buscar desde el principio ?");
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(rec.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(rec.shown[0].title, "Servicio de Busqueda");
    EXPECT_EQ(f.adgAyuda->filaActual(), 1);
    // Yes searches from the top again.
    f.adgAyuda->setFilaActual(3);
    rec.answer(MsgAnswer::Yes);
    f.BuscarEnResultado(false);
    EXPECT_EQ(f.adgAyuda->filaActual(), 1);
    // From the top, a value not in the list: a plain message.
    f.txtValor->setText("GLORI");
    rec.answer(MsgAnswer::Ok);
    f.mnuBuscar->trigger();
    EXPECT_EQ(rec.shown.back().text, "No se encuentran valores que coincidan con el criterio de busqueda");
    EXPECT_EQ(rec.shown.back().buttons, MsgButtons::Ok);
    EXPECT_EQ(f.adgAyuda->filaActual(), 1);
}

TEST_F(frmBuscadorBD, FilterTogglesAndRelabels) {
    tecla(f.txtValor, Qt::Key_F7);
    EXPECT_EQ(f.lblFiltrar->text(), "Filtrar");  // empty value: nothing
    f.Option2->setChecked(true);
    f.txtValor->setText("OS");
    f.cmdFiltrar->click();
    EXPECT_EQ(f.lblFiltrar->text(), "Inv Filtro");
    ASSERT_EQ(f.lista()->rowCount(), 1);
    EXPECT_EQ(f.lista()->text(0, 1), "COSTENO");
    // A number in the first column: rows whose code contains it.
    tecla(f.adgAyuda, Qt::Key_F7);
    EXPECT_EQ(f.lblFiltrar->text(), "Filtrar");
    EXPECT_EQ(f.txtValor->text(), "");
    EXPECT_EQ(f.lista()->rowCount(), 4);
    f.cmbCampo->setCurrentIndex(0);
    f.txtValor->setText("3");
    f.Filtrar();
    ASSERT_EQ(f.lista()->rowCount(), 1);
    EXPECT_EQ(f.lista()->text(0, 0), "0003");
}

TEST_F(frmBuscadorBD, AcceptAndCancel) {
    // A printable letter in the grid does not accept the row.
    tecla(f.adgAyuda, Qt::Key_A, "a");
    EXPECT_FALSE(f.blnOKCancel);
    f.adgAyuda->setFilaActual(2);
    tecla(f.adgAyuda, Qt::Key_Return, "\r");
    EXPECT_TRUE(f.blnOKCancel);
    EXPECT_EQ(f.valorAceptado(0), "0003");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Esc anywhere: no choice.
    tecla(f.cmbCampo, Qt::Key_Escape);
    EXPECT_FALSE(f.blnOKCancel);
    EXPECT_EQ(f.marcadorAceptado(), -1);
    // F5 accepts the current row after sorting: the accepted record is the one shown.
    f.OrdenarPorCabecera(1);
    f.OrdenarPorCabecera(1);  // descending: INCA KOLA first
    f.adgAyuda->setFilaActual(0);
    tecla(f.txtValor, Qt::Key_F5);
    EXPECT_EQ(f.valorAceptado(1), "INCA KOLA");
    // The close box hides without destroying.
    f.show();
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.blnOKCancel);
}

TEST_F(frmBuscadorBD, ExportWritesTheWorkbookLayout) {
    SeamRecorder rec;
    QString abierto;
    lookup::setAbridorArchivo([&](const QString& p) { abierto = p; return true; });
    f.setWindowTitle("Marcas");
    f.adgAyuda->setFilaActual(1);  // from GLORIA to the end
    tecla(f.adgAyuda, Qt::Key_F4);
    lookup::setAbridorArchivo({});
    ASSERT_FALSE(abierto.isEmpty());
    EXPECT_TRUE(QFileInfo(abierto).absolutePath().endsWith("/app/Temp"));
    EXPECT_TRUE(abierto.endsWith(".xlsx"));
    EXPECT_TRUE(QFile::exists(abierto));
    EXPECT_TRUE(rec.shown.empty());

    const QString hoja = leerZip(abierto, "xl/worksheets/sheet1.xml");
    const QString estilos = leerZip(abierto, "xl/styles.xml");
    const QString textos = leerZip(abierto, "xl/sharedStrings.xml");
    ASSERT_FALSE(hoja.isEmpty());
    // Caption in A1, bold Arial 12.
    EXPECT_TRUE(textos.contains("<t>Marcas</t>"));
    EXPECT_TRUE(estilos.contains("<font><b/><sz val=\"12\"/><color theme=\"1\"/><name val=\"Arial\"/>"))
        << estilos.toStdString();
    EXPECT_TRUE(hoja.contains("<c r=\"A1\" s=\"1\" t=\"s\">")) << hoja.toStdString();
    // Headers bold in row 3; data in row 3 + position, from the current row (2nd) on.
    EXPECT_TRUE(hoja.contains("<c r=\"A3\" s=\"2\" t=\"s\">"));
    EXPECT_FALSE(hoja.contains("<row r=\"4\""));
    EXPECT_TRUE(hoja.contains("<row r=\"5\""));
    EXPECT_TRUE(hoja.contains("<row r=\"7\""));
    EXPECT_FALSE(hoja.contains("<row r=\"8\""));
    EXPECT_TRUE(textos.contains("<t>GLORIA</t>"));
    EXPECT_FALSE(textos.contains("<t>COSTENO</t>"));
    EXPECT_TRUE(textos.contains("<t>D'ONOFRIO</t>") || textos.contains("<t>D&apos;ONOFRIO</t>"));
    // Fitted columns, page set-up and margins.
    EXPECT_TRUE(hoja.contains("<col min=\"1\" max=\"1\""));
    EXPECT_TRUE(hoja.contains("<pageSetUpPr fitToPage=\"1\"/>"));
    EXPECT_TRUE(hoja.contains("orientation=\"portrait\""));
    // One page wide and tall: fitToPage with the default 1 x 1 (left out when 1).
    EXPECT_FALSE(hoja.contains("fitToWidth=") && !hoja.contains("fitToWidth=\"1\""));
    EXPECT_FALSE(hoja.contains("fitToHeight=") && !hoja.contains("fitToHeight=\"1\""));
    EXPECT_TRUE(hoja.contains("<pageMargins left=\"0.5\" right=\"0.25\" top=\"0.5\" bottom=\"0.25\" "
                              "header=\"0.25\" footer=\"0.25\"/>"))
        << hoja.toStdString();
    EXPECT_TRUE(hoja.contains("<pageSetup paperSize=\"1\" orientation=\"portrait\""));
}

TEST_F(frmBuscadorBD, LaterResizesWidenColumnsByTheirFieldNames) {
    const QFontMetrics fm(f.adgAyuda->font());
    const int w0 = fm.horizontalAdvance(f.lista()->fieldName(0)), w1 = fm.horizontalAdvance(f.lista()->fieldName(1));
    f.resize(600, 400);  // the first resize keeps the load widths
    f.show();
    f.resize(700, 420);
    QApplication::processEvents();
    EXPECT_EQ(f.adgAyuda->columnWidth(0), 3 * w0);
    EXPECT_EQ(f.adgAyuda->columnWidth(1), 6 * w1);
    f.hide();
}
