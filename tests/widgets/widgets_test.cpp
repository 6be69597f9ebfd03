// Each shared widget on its own behaviour, headless.
#include "core/seams.h"
#include "db/value.h"
#include "widgets/arraygrid.h"
#include "widgets/balloonhint.h"
#include "widgets/codecombo.h"
#include "widgets/datagrid.h"
#include "widgets/datepicker.h"
#include "widgets/documentgrid.h"
#include "widgets/numberformat.h"
#include "widgets/reportlist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace widgets;

namespace {
TableData tabla3() {
    TableData t;
    t.columns = {"cCod", "vDsc", "nMonto"};
    t.rows = {{"02", "beta", 10.5}, {"01", "Alfa", 2}, {"03", "gamma", QVariant()}, {"04", "alfa", 7}};
    return t;
}
}  // namespace

// --- number formats ---------------------------------------------------------
TEST(NumberFormat, FormatsAsTheGridsShowThem) {
    struct Case { double v; const char* fmt; const char* want; };
    const Case cases[] = {
        {1234.5, "0.00", "1234.50"},
        {1234567.891, "###,###,##0.00", "1,234,567.89"},
        {0.5, "###,###,##0.00", "0.50"},
        {2.5, "0.000#", "2.500"},
        {2.12345, "0.000#", "2.1235"},
        {-1234.4, "#,##0", "-1,234"},
        {-0.001, "0.00", "0.00"},
        {0.25, "#.##", ".25"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatearNumero(c.v, c.fmt), QString(c.want)) << c.fmt << " " << c.v;
    EXPECT_EQ(formatearTextoNumero("1,500.5", "0.00"), "1500.50");
    // amounts keep their exact digits: a double would show 1.00 and ...0.00
    EXPECT_EQ(formatearTextoNumero("1.005", "0.00"), "1.01");
    EXPECT_EQ(formatearNumero(*engine::Decimal::parse("12345678901234.5678"), "###,###,##0.00"),
              "12,345,678,901,234.57");
    EXPECT_EQ(formatearNumero(*engine::Decimal::parse("-0.004"), "0.00"), "0.00");
    EXPECT_EQ(formatearTextoNumero("abc", "0.00"), "abc");
    EXPECT_EQ(formatearTextoNumero("12.5", ""), "12.5");
}

// --- description combo ------------------------------------------------------
TEST(CodeCombo, KeepsCodesParallelAndOptionalPlaceholder) {
    CodeCombo c;
    c.setSeleccionar(true);
    c.agregar("SOLES", "01");
    c.agregar("DOLARES", "02");
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.itemText(0), "Seleccionar");
    EXPECT_EQ(c.codigos(), QStringList({"", "01", "02"}));
    EXPECT_EQ(c.codigoActual(), "");
    EXPECT_TRUE(c.setCodigoActual("02  "));
    EXPECT_EQ(c.currentText(), "DOLARES");
    EXPECT_EQ(c.codigoActual(), "02");
    // An unknown code falls back to the placeholder, never to a wrong entry.
    EXPECT_FALSE(c.setCodigoActual("09"));
    EXPECT_EQ(c.currentIndex(), 0);
    c.limpiar();
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.codigos(), QStringList({""}));
    c.setSeleccionar(false);
    EXPECT_EQ(c.count(), 0);
    EXPECT_TRUE(c.codigos().isEmpty());
}

TEST(CodeCombo, WithoutPlaceholderUnknownCodeSelectsNothing) {
    CodeCombo c;
    QPixmap px(8, 8);
    px.fill(Qt::red);
    c.agregar("ALMACEN CENTRAL", "01", QIcon(px));
    c.agregar("COCINA", "02");
    EXPECT_FALSE(c.itemIcon(0).isNull());
    EXPECT_EQ(c.codigoActual(), "01");
    EXPECT_FALSE(c.setCodigoActual(""));
    EXPECT_EQ(c.currentIndex(), -1);
    EXPECT_EQ(c.codigoActual(), "");
}

// --- report list, InicializarLista, OrdenarListaPorColumna ------------------
TEST(ReportList, InicializarListaUsesAllButTheLastElement) {
    ReportList l;
    l.resize(400, 200);
    ListAdmin().InicializarLista(&l, {"Código", "Descripción", "Monto", "Estado", ""}, {0.2, 0.5, 0.15, 0.15, 0},
                                 {0, 0, 1, 2, 0}, ReportList::Reporte);
    ASSERT_EQ(l.columnCount(), 4);
    EXPECT_EQ(l.headerItem()->text(1), "Descripción");
    EXPECT_EQ(l.columnWidth(0), 80);
    EXPECT_EQ(l.columnWidth(1), 200);
    EXPECT_TRUE(l.headerItem()->textAlignment(2) & Qt::AlignRight);
    EXPECT_TRUE(l.headerItem()->textAlignment(3) & Qt::AlignHCenter);
    EXPECT_EQ(l.vista(), ReportList::Reporte);
    EXPECT_TRUE(l.fullRowSelect());
    EXPECT_EQ(l.selectionBehavior(), QAbstractItemView::SelectRows);
    // A second set-up replaces the columns.
    ListAdmin().InicializarLista(&l, {"A", "B", ""}, {0.5, 0.5, 0}, {0, 0, 0}, 3);
    EXPECT_EQ(l.columnCount(), 2);
}

TEST(ReportList, ColumnSharesFollowTheListsWidthUntilAColumnIsSized) {
    QWidget ventana;
    auto* l = new ReportList(&ventana);
    auto* lay = new QVBoxLayout(&ventana);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(l);
    ventana.resize(600, 300);
    ListAdmin().InicializarLista(l, {"Código", "Descripción", ""}, {0.25, 0.5, 0}, {0, 0, 0}, ReportList::Reporte);
    ventana.show();
    const int ancho = l->width();
    ASSERT_GT(ancho, 300);
    EXPECT_EQ(l->columnWidth(0), int(ancho * 0.25));
    EXPECT_EQ(l->columnWidth(1), int(ancho * 0.5));
    // A wider window widens the columns, as long as nobody sized one.
    ventana.resize(900, 300);
    QCoreApplication::sendPostedEvents();
    ASSERT_GT(l->width(), ancho);
    EXPECT_EQ(l->columnWidth(1), int(l->width() * 0.5));
    // The user's own column widths (or restored ones) are left alone.
    l->setColumnWidth(0, 40);
    ventana.resize(700, 300);
    ventana.hide();
    ventana.show();
    EXPECT_EQ(l->columnWidth(0), 40);
}

TEST(ReportList, CheckBoxesAndTexts) {
    ReportList l;
    l.agregarColumna("Funcionalidad", 100);
    l.agregarColumna("Nivel", 50, 1);
    l.agregarFila({"Articulos", "1"});
    l.setCheckboxes(true);
    l.agregarFila({"Compras", "0"});
    EXPECT_FALSE(l.marcado(0));
    l.setMarcado(1, true);
    EXPECT_TRUE(l.marcado(1));
    EXPECT_TRUE(l.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(l.texto(1, 1), "0");
    EXPECT_TRUE(l.topLevelItem(0)->textAlignment(1) & Qt::AlignRight);
}

TEST(ReportList, ColumnSortDirectionIsSharedByAllLists) {
    ReiniciarSentidoOrdenListas();
    ReportList a, b;
    for (ReportList* l : {&a, &b}) {
        l->agregarColumna("Código", 50);
        l->agregarColumna("Nombre", 100);
        for (auto [c, n] : {std::pair{"2", "beta"}, {"1", "Alfa"}, {"3", "gamma"}}) l->agregarFila({c, n});
    }
    int clicked = -1;
    QObject::connect(&a, &ReportList::ColumnClick, [&](int c) { clicked = c; });
    emit a.header()->sectionClicked(1);
    EXPECT_EQ(clicked, 1);
    // First click after start sorts descending.
    OrdenarListaPorColumna(&a, 1, 0);
    EXPECT_EQ(SentidoOrdenListas(), Qt::DescendingOrder);
    EXPECT_EQ(a.texto(0, 1), "gamma");
    EXPECT_EQ(a.texto(2, 1), "Alfa");
    // The next click, on another list, sorts ascending: one switch for all.
    OrdenarListaPorColumna(&b, 0, 0);
    EXPECT_EQ(b.texto(0, 0), "1");
    EXPECT_EQ(b.texto(2, 0), "3");
    EXPECT_EQ(b.columnaOrden(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Other kinds leave lists and the switch alone.
    OrdenarListaPorColumna(&a, 0, 1);
    EXPECT_EQ(SentidoOrdenListas(), Qt::AscendingOrder);
    EXPECT_EQ(a.texto(0, 1), "gamma");
}

TEST(ReportList, NumericColumnSortsByValue) {
    ReportList l;
    l.agregarColumna("Cantidad", 80, 1);
    l.agregarColumna("Texto", 80);
    for (const char* t : {"1,250.00", "2.50", "-3.00", "", "12,000.50", "10.00"}) l.agregarFila({t, t});
    auto columna = [&](int c) {
        QStringList t;
        for (int r = 0; r < l.filas(); ++r) t << l.texto(r, c);
        return t;
    };
    l.setColumnaNumerica(0);
    l.ordenar(0, Qt::AscendingOrder);
    EXPECT_EQ(columna(0), QStringList({"", "-3.00", "2.50", "10.00", "1,250.00", "12,000.50"}));
    l.ordenar(0, Qt::DescendingOrder);
    EXPECT_EQ(columna(0), QStringList({"12,000.50", "1,250.00", "10.00", "2.50", "-3.00", ""}));
    // Other columns keep comparing texts.
    l.ordenar(1, Qt::AscendingOrder);
    EXPECT_EQ(columna(1).first(), "");
    EXPECT_EQ(columna(1).at(1), "-3.00");
    EXPECT_EQ(columna(1).at(2), "1,250.00");
    // Columns set up anew are texts again.
    l.limpiarColumnas();
    l.agregarColumna("Cantidad", 80, 1);
    l.ordenar(0, Qt::AscendingOrder);
    EXPECT_EQ(columna(0).at(2), "1,250.00");
}

// --- array grid -------------------------------------------------------------
TEST(ArrayGrid, EditsRaiseBeforeAndAfterAndMayBeCancelled) {
    ArrayGrid g;
    g.setColumns({{.caption = "Código", .width = 60, .locked = true},
                  {.caption = "Cantidad", .numberFormat = "0.00", .alignment = 1},
                  {.caption = "Oculta", .hidden = true},
                  {.caption = "Detalle", .locked = true, .button = true}});
    g.setArray({{"000001", "3", "x", ""}, {"000002", "1500.5", "y", ""}});
    ArrayModel* m = g.arreglo();
    EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toString(), "1500.50");
    EXPECT_EQ(m->data(m->index(1, 1), Qt::EditRole).toString(), "1500.5");
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 0), "999999", Qt::EditRole));
    EXPECT_EQ(m->cell(0, 0), "000001");

    QStringList log;
    QObject::connect(&g, &ArrayGrid::BeforeColUpdate,
                     [&](int r, int c, const QString& oldV, const QString& newV, bool& cancel) {
                         log << QString("before %1,%2 %3->%4").arg(r).arg(c).arg(oldV, newV);
                         cancel = newV.toDouble() <= 0;
                     });
    QObject::connect(&g, &ArrayGrid::AfterColUpdate, [&](int r, int c) { log << QString("after %1,%2").arg(r).arg(c); });
    EXPECT_TRUE(m->setData(m->index(0, 1), "4", Qt::EditRole));
    EXPECT_FALSE(m->setData(m->index(0, 1), "-1", Qt::EditRole));
    EXPECT_EQ(m->cell(0, 1), "4");
    EXPECT_EQ(log, QStringList({"before 0,1 3->4", "after 0,1", "before 0,1 4->-1"}));
    EXPECT_EQ(m->array()[0], QStringList({"000001", "4", "x", ""}));
}

TEST(ArrayGrid, ButtonCellsRaiseButtonClick) {
    ArrayGrid g;
    g.setColumns({{.caption = "Código"}, {.caption = "Detalle", .locked = true, .button = true}});
    g.setArray({{"1", ""}, {"2", ""}});
    g.resize(300, 200);
    g.show();
    QList<std::pair<int, int>> clicks;
    QObject::connect(&g, &ArrayGrid::ButtonClick, [&](int r, int c) { clicks << std::pair{r, c}; });
    g.pulsarBoton(1, 0);  // no button in that column
    g.pulsarBoton(1, 1);
    // A real click on the button part of the cell.
    QRect cell = g.visualRect(g.arreglo()->index(0, 1));
    QPoint p(cell.right() - 4, cell.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, p, g.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, p, g.viewport()->mapToGlobal(p), Qt::LeftButton, {}, {});
    QApplication::sendEvent(g.viewport(), &press);
    QApplication::sendEvent(g.viewport(), &release);
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{1, 1}, {0, 1}}));
    g.arreglo()->appendRow({"3", ""});
    g.arreglo()->removeRowAt(0);
    EXPECT_EQ(g.arreglo()->rowCount(), 2);
    EXPECT_EQ(g.arreglo()->cell(1, 0), "3");
}

// --- read-only result grid --------------------------------------------------
TEST(DataGrid, ShowsValuesSortsAndFiltersKeepingRecords) {
    DataGrid g;
    g.setTable(tabla3());
    TableModel* m = g.tabla();
    EXPECT_EQ(g.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(g.filaActual(), 0);
    EXPECT_EQ(m->text(0, 2), "10.5");
    EXPECT_EQ(m->text(2, 2), "");
    m->sortBy(2, Qt::AscendingOrder);  // Null first, then by value
    EXPECT_EQ(m->text(0, 0), "03");
    EXPECT_EQ(m->text(1, 0), "01");
    EXPECT_EQ(m->text(3, 0), "02");
    m->sortBy(1, Qt::AscendingOrder);  // text without case, stable
    EXPECT_EQ(m->text(0, 0), "01");
    EXPECT_EQ(m->text(1, 0), "04");
    g.setFilaActual(1);
    EXPECT_EQ(g.filaOrigenActual(), 3);
    m->setFilter([](const QVector<QVariant>& r) { return r[1].toString().startsWith("g"); });
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->sourceRow(0), 2);
    m->setCaption(0, "(a) cCod");
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "(a) cCod");
    m->resetCaptions();
    EXPECT_EQ(m->caption(0), "cCod");
    EXPECT_EQ(textoValor(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), "04/03/2026");
    // amounts from the server: exact digits, ordered as numbers
    const QVariant grande = db::Value(*engine::Decimal::parse("12345678901234.57")).toVariant();
    const QVariant chico = db::Value(*engine::Decimal::parse("9.50")).toVariant();
    EXPECT_EQ(textoValor(grande), "12345678901234.57");
    EXPECT_EQ(textoValor(chico), "9.5");
    EXPECT_GT(compararValores(grande, chico), 0);
    EXPECT_LT(compararValores(chico, QVariant(10)), 0);
    EXPECT_EQ(chico.toDouble(), 9.5);
    EXPECT_EQ(textoValor(QDateTime(QDate(2026, 3, 4), QTime(10, 5, 1))), "04/03/2026 10:05:01");
}

// --- document grid ----------------------------------------------------------
TEST(DocumentGrid, HeaderClickSortsAscendingThenDescending) {
    DocumentGrid d;
    d.setTable(tabla3());
    int heads = 0;
    QObject::connect(&d, &DocumentGrid::HeadClick, [&](int) { ++heads; });
    emit d.grid()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(d.grid()->tabla()->text(0, 0), "01");
    emit d.grid()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(d.grid()->tabla()->text(0, 0), "04");
    EXPECT_EQ(d.sentidoOrden(), Qt::DescendingOrder);
    emit d.grid()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(d.sentidoOrden(), Qt::AscendingOrder);
    EXPECT_EQ(heads, 3);
}

TEST(DocumentGrid, ProgressFrameRunsOnTwentyMillisecondTimer) {
    DocumentGrid d;
    d.resize(400, 300);
    d.show();
    EXPECT_FALSE(d.marcoProgreso()->isVisible());
    d.iniciarProgreso();
    EXPECT_TRUE(d.marcoProgreso()->isVisible());
    EXPECT_EQ(d.etiquetaProgreso()->text(), " Recuperando Datos... ");
    EXPECT_TRUE(d.temporizador()->isActive());
    EXPECT_EQ(d.temporizador()->interval(), 20);
    int v0 = d.barraProgreso()->value();
    d.avanzarProgreso();
    EXPECT_EQ(d.barraProgreso()->value(), v0 + 1);
    d.barraProgreso()->setValue(d.barraProgreso()->maximum());
    d.avanzarProgreso();
    EXPECT_EQ(d.barraProgreso()->value(), d.barraProgreso()->minimum());
    d.terminarProgreso();
    EXPECT_FALSE(d.marcoProgreso()->isVisible());
    EXPECT_FALSE(d.temporizador()->isActive());
}

// --- date picker ------------------------------------------------------------
TEST(DatePicker, NeverTakesADateAfterTheLatestAllowed) {
    DatePicker p;
    p.setFechaMaxima(QDate(2026, 12, 14));
    p.setFecha(QDate(2026, 12, 1));
    EXPECT_EQ(p.fecha(), QDate(2026, 12, 1));
    p.setFecha(QDate(2027, 1, 5));
    EXPECT_EQ(p.fecha(), QDate(2026, 12, 14));
    EXPECT_EQ(p.fechaMaxima(), QDate(2026, 12, 14));
    p.setFechaMaxima(QDate());
    EXPECT_FALSE(p.fechaMaxima().isValid());
    p.setFecha(QDate(2027, 1, 5));
    EXPECT_EQ(p.fecha(), QDate(2027, 1, 5));
    EXPECT_EQ(p.displayFormat(), "dd/MM/yyyy");
    EXPECT_TRUE(p.calendarPopup());
}

// --- balloon hint -----------------------------------------------------------
TEST(BalloonHint, ShowsNextToControlAndHidesOnClickOrTimeout) {
    QWidget host;
    host.resize(300, 200);
    auto* edit = new QLineEdit(&host);
    auto* other = new QLineEdit(&host);
    other->move(0, 50);
    host.show();
    BalloonHint* b = BalloonHint::mostrar(edit, "Consistencia", "Ingrese la descripción", 60000);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->titulo(), "Consistencia");
    EXPECT_EQ(b->texto(), "Ingrese la descripción");
    EXPECT_EQ(b->control(), edit);
    EXPECT_TRUE(b->temporizador()->isActive());
    // A click inside the balloon keeps it; a click elsewhere hides it.
    QMouseEvent inside(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(b, &inside);
    EXPECT_TRUE(b->isVisible());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(other, &click);
    EXPECT_FALSE(b->isVisible());
    // Shown again with a short time-out: it hides on its own.
    EXPECT_EQ(BalloonHint::mostrar(other, "", "Otro", 1), b);
    EXPECT_TRUE(b->isVisible());
    QElapsedTimer t;
    t.start();
    while (b->isVisible() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(b->isVisible());
}

// The hint seam hears the balloon shown; typing in another field keeps the
// balloon; typing in its own field (the one being mended) hides it.
TEST(BalloonHint, HidesWhenItsFieldIsEdited) {
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* other = new QLineEdit(&host);
    host.show();
    std::vector<HintRequest> oidos;  // what the hint seam heard
    seams::setHintHandler([&](const HintRequest& h) { oidos.push_back(h); });
    BalloonHint* b = BalloonHint::mostrar(edit, "Validación", "Debe ingresar cantidad válida.", 60000);
    seams::setHintHandler({});
    ASSERT_EQ(oidos.size(), 1u);
    EXPECT_EQ(oidos[0].control, edit);
    EXPECT_EQ(oidos[0].title, "Validación");
    EXPECT_EQ(oidos[0].text, "Debe ingresar cantidad válida.");
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(other, &tecla);
    EXPECT_TRUE(b->isVisible());
    QApplication::sendEvent(edit, &tecla);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->temporizador()->isActive());
}
