// The article list and editor on the demo folder, headless, through the
// message-box and modal seams: the list pages, filters and sorts; the editor
// fills every tab, refuses what is missing and saves through the procedures.
#include "articulos/frmManArticulo.h"
#include "articulos/frmManArticuloEdit.h"
#include "articulos/VentanasArticulos.h"
#include "articulos/frmEmpresaEdit.h"
#include "catalogos/frmCatalogoEdit.h"
#include "catalogos/frmCatalogoLista.h"
#include "lineas/ListaPaginada.h"
#include "lineas/frmBusquedaCliente.h"
#include "lineas/frmNuevoPrecioVta.h"
#include "login/AperturasMenu.h"
#include "support/demo_folder.h"
#include "support/seam_recorder.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "lookup/ctlBuscador.h"
#include "values/ruc.h"
#include "widgets/arraygrid.h"
#include "widgets/balloonhint.h"
#include "widgets/codecombo.h"
#include "widgets/reportlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print a QString in a failed expectation as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The demo folder is built once per suite, so data changed by one test is still there for the
// next.
class VentanasArticulo : public ::testing::Test {
protected:
    // The temporary directory lives until TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        CrearCarpetaDemo(dir->path().toStdString());
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Each test points the application folder and configuration file at the demo, opens gcnBD with
    // the embedded data source and sets the current user.
    void SetUp() override {
        db::setApplicationFolder(dir->path());
        gsArchivoCfg = dir->filePath("QAV.cfg");
        gsConexion = QStringLiteral(
            "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=kordalmen;Password=;Initial Catalog=Kordalmen;"
            "Data Source=(embedded)");
        // Each test needs an open connection; ASSERT stops the test when opening fails.
        ASSERT_TRUE(clsDBAdmin::AbrirBD(gcnBD, gsConexion));
        gsPersonalId = QStringLiteral("000001");
        gsUsuario = QStringLiteral("admin");
    }
    // Hiding the current balloon keeps BalloonHint::actual from carrying one test's hint into the
    // next.
    void TearDown() override {
        widgets::BalloonHint::ocultarActual();
        clsDBAdmin::CerrarBD(gcnBD);
    }
    // Returns the first column of the first row, trimmed, or an empty string when there is no row;
    // a failed query also fails the test.
    static QString uno(const QString& sql) {
        db::Recordset rs;
        EXPECT_TRUE(clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 0)) << sql.toStdString();
        return rs.isOpen() && !rs.Eof() ? rs.Fields(0).text().trimmed() : QString();
    }
    static QTemporaryDir* dir;
    // rec feeds queued answers to message boxes, records each box in shown, and runs the onModal
    // callback for each modal dialog it lists in modals.
    SeamRecorder rec;
};
QTemporaryDir* VentanasArticulo::dir = nullptr;

TEST_F(VentanasArticulo, ListaPaginaFiltraYOrdena) {
    // The menu entry opens the list already loaded.
    RegistrarVentanasArticulos();
    // The registered entry is a factory; calling it builds the window with its first page of 50
    // rows already loaded.
    std::unique_ptr<QWidget> abierta(VentanaRegistrada("mnu_articulo")());
    ASSERT_NE(qobject_cast<frmManArticulo*>(abierta.get()), nullptr);
    EXPECT_EQ(static_cast<frmManArticulo*>(abierta.get())->lvwDatos->filas(), 50);
    frmManArticulo w;
    w.Inicio();
    // The count leaves out discontinued articles, matching the list's default filters.
    const int total = uno("Select count(*) From Articulo Where isnull(bFlagDesc,0)=0").toInt();
    ASSERT_GT(total, 50) << "the demo has more than one page of articles";
    EXPECT_EQ(w.registros(), total);
    EXPECT_EQ(w.lvwDatos->filas(), 50);
    EXPECT_EQ(w.lblRegistros->text(), QString::number(total) + " Registro(s) encontrados");
    EXPECT_FALSE(w.cmdAnterior->isEnabled());
    EXPECT_TRUE(w.cmdSiguiente->isEnabled());
    // The purchase-unit combo is filled on Inicio.
    EXPECT_GT(w.cboUMCompra->count(), 1);

    // The last page holds the rest, and its forward buttons are off.
    w.cmdUltima->click();
    // (total + 49) / 50 rounds up: for 120 articles the last page is 3 and holds 120 - 2 * 50 = 20
    // rows.
    EXPECT_EQ(w.pagina(), (total + 49) / 50);
    EXPECT_EQ(w.lvwDatos->filas(), total - (w.pagina() - 1) * 50);
    EXPECT_FALSE(w.cmdSiguiente->isEnabled());
    EXPECT_FALSE(w.cmdUltima->isEnabled());
    EXPECT_EQ(w.txtPagina->text(), QString::number(w.pagina()));

    // Description twice: descending, on the same page number.
    w.cmdPrimera->click();
    // OrdenarPorColumna numbers columns from 1, so column 3 is header section 2, the description.
    w.OrdenarPorColumna(3);
    w.OrdenarPorColumna(3);
    EXPECT_EQ(w.orden().expresion(), "vDscartic  Desc , cCodCatal");
    EXPECT_EQ(w.lvwDatos->header()->sortIndicatorSection(), 2);
    EXPECT_EQ(w.lvwDatos->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Spanish order: Ñ is a letter of its own after N; accents do not count.
    auto clave = [](QString t) {
        t = t.toUpper();
        t.replace(QStringLiteral("Ñ"), QStringLiteral("N\x7f"));
        const QString con = QStringLiteral("ÁÉÍÓÚÜ"), sin = QStringLiteral("AEIOUU");
        for (int i = 0; i < con.size(); ++i) t.replace(con[i], sin[i]);
        return t;
    };
    // The order is descending, so each row's key is at least the next row's.
    for (int r = 1; r < w.lvwDatos->filas(); ++r)
        EXPECT_GE(QString::compare(clave(w.lvwDatos->texto(r - 1, 2)), clave(w.lvwDatos->texto(r, 2))), 0)
            << w.lvwDatos->texto(r - 1, 2).toStdString() << " | " << w.lvwDatos->texto(r, 2).toStdString();

    // A description filter keeps only matching articles; an impossible one empties the list.
    const QString palabra = uno("Select top 1 vDscartic From Articulo Order by cCodArtic").section(' ', 0, 0);
    w.txtDescripcion->setText(palabra);
    w.cmdBuscar->click();
    ASSERT_GT(w.lvwDatos->filas(), 0);
    for (int r = 0; r < w.lvwDatos->filas(); ++r)
        EXPECT_TRUE(w.lvwDatos->texto(r, 2).contains(palabra, Qt::CaseInsensitive)) << r;
    // Grouped by the sort column: every row hangs from the item of its description's value.
    w.chkAgrupar->setChecked(true);
    // Each top-level group is titled "Descripción: " plus the description value, and its first
    // child carries that same value.
    ASSERT_GT(w.lvwDatos->topLevelItemCount(), 0);
    for (int g = 0; g < w.lvwDatos->topLevelItemCount(); ++g) {
        QTreeWidgetItem* grupo = w.lvwDatos->topLevelItem(g);
        ASSERT_GT(grupo->childCount(), 0);
        EXPECT_EQ(grupo->text(0), "Descripción: " + grupo->child(0)->text(2));
    }
    w.chkAgrupar->setChecked(false);
    // An impossible text gives no rows, page text "0" and a disabled next button.
    w.txtDescripcion->setText("NO EXISTE NINGUN ARTICULO ASI");
    w.cmdBuscar->click();
    EXPECT_EQ(w.lvwDatos->filas(), 0);
    EXPECT_FALSE(w.cmdSiguiente->isEnabled());
    EXPECT_EQ(w.txtPagina->text(), "0");
    // No message box appears anywhere along this path.
    EXPECT_TRUE(rec.shown.empty());
}

// The pages of the same filters keep the count read with the first; a search
// counts again.
TEST_F(VentanasArticulo, ListaCuentaUnaVezPorBusqueda) {
    frmManArticulo w;
    w.Inicio();
    // antes is the count read on the first load.
    const int antes = w.registros();
    const QString codigo = w.lvwDatos->texto(0, 0);
    // Discontinuing the first listed article directly in the table makes the cached count stale on
    // purpose.
    ASSERT_TRUE(clsDBAdmin::EjecutarSentencia(gcnBD, "Update Articulo Set bFlagDesc=1 Where cCodArtic='" + codigo + "'", 0));
    // A page change keeps the earlier count, so the stale total is still shown.
    w.cmdSiguiente->click();
    EXPECT_EQ(w.registros(), antes);
    EXPECT_EQ(w.lblRegistros->text(), QString::number(antes) + " Registro(s) encontrados");
    // A search counts again: one article fewer, and it no longer heads the page.
    w.cmdBuscar->click();
    EXPECT_EQ(w.registros(), antes - 1);
    EXPECT_EQ(w.lblRegistros->text(), QString::number(antes - 1) + " Registro(s) encontrados");
    EXPECT_NE(w.lvwDatos->texto(0, 0), codigo);
    // Restoring the flag leaves the shared demo data as the later tests expect.
    ASSERT_TRUE(clsDBAdmin::EjecutarSentencia(gcnBD, "Update Articulo Set bFlagDesc=0 Where cCodArtic='" + codigo + "'", 0));
}

TEST_F(VentanasArticulo, EliminarRehusadoMuestraElErrorYConservaLaFila) {
    frmManArticulo w;
    w.Inicio();
    // An article with stock cannot be deleted.
    const QString conStock = uno("Select top 1 cCodArtic From ArticuloAlmacen Where nStockAl > 0 Order by cCodArtic");
    // Filtering by that internal code leaves exactly one row.
    w.txtInterno->setText(conStock);
    w.cmdBuscar->click();
    ASSERT_EQ(w.lvwDatos->filas(), 1);
    w.lvwDatos->setCurrentItem(w.lvwDatos->topLevelItem(0));
    // Yes answers the delete confirmation and Ok closes the error box.
    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    w.cmdEliminar->click();
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].text, "¿Desea Eliminar el artículo \r       Nro " + conStock + "  ?");
    EXPECT_EQ(rec.shown[0].title, "Eliminar");
    // The error text ends with the delete statement that was refused.
    EXPECT_TRUE(rec.shown[1].text.endsWith(" - dbo.ZTKMantArticulo 2, '" + conStock + "'")) << rec.shown[1].text.toStdString();
    // The article is still stored.
    EXPECT_EQ(uno("Select count(*) From Articulo Where cCodArtic='" + conStock + "'"), "1");
}

TEST_F(VentanasArticulo, EditorLlenaCadaPestana) {
    // plato is the first article that has recipe rows.
    const QString plato = uno("Select top 1 cCodArtic From ArticuloEnsamblado Order by cCodArtic");
    ASSERT_FALSE(plato.isEmpty());
    const int componentes = uno("Select count(*) From ArticuloEnsamblado Where cCodArtic='" + plato + "'").toInt();
    const int almacenes = uno("Select count(*) From ArticuloAlmacen Where cCodArtic='" + plato + "'").toInt();
    frmManArticuloEdit e;
    e.codigo = plato;
    // Mode 3 opens the editor read-only, with the title "Ver".
    e.Inicio(3);
    EXPECT_EQ(e.windowTitle(), "Mantenimiento Artículo - Ver");
    EXPECT_EQ(e.txtCodigo->text(), plato);
    EXPECT_EQ(e.txtDescripcion->text(), uno("Select vDscartic From Articulo Where cCodArtic='" + plato + "'"));
    EXPECT_EQ(e.txtCatalogo->text(), uno("Select cCodCatal From Articulo Where cCodArtic='" + plato + "'"));
    EXPECT_FALSE(e.ctlLinea->lblDescripcion->text().isEmpty());
    EXPECT_TRUE(e.chkEnsamblado->isChecked());
    EXPECT_TRUE(e.tabDatos->isTabVisible(e.tabDatos->indexOf(e.tabEnsamblado)));
    EXPECT_EQ(e.grdReceta->model()->rowCount(), componentes);
    for (int r = 0; r < componentes; ++r) {
        EXPECT_FALSE(e.grdReceta->arreglo()->cell(r, frmManArticuloEdit::rCodInterno).isEmpty()) << r;
        EXPECT_FALSE(e.grdReceta->arreglo()->cell(r, frmManArticuloEdit::rUM).isEmpty()) << r;
    }
    // The warehouse grid keeps at least one row, even for an article with no warehouses.
    EXPECT_EQ(e.grdAlmacen->model()->rowCount(), std::max(1, almacenes));
    EXPECT_TRUE(e.lblPrecioVta->text().startsWith("Precio de Venta Actual: S/. ")) << e.lblPrecioVta->text().toStdString();
    EXPECT_FALSE(e.lblPrecioCompra->text().isEmpty());
    // View mode: nothing can be changed or saved.
    EXPECT_FALSE(e.cmdGrabar->isVisibleTo(&e));
    EXPECT_FALSE(e.chkEnsamblado->isEnabled());
    // In view mode grabado() reports true.
    EXPECT_TRUE(e.grabado());
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(VentanasArticulo, EditorRehusaLoQueFaltaYGrabaUnNuevo) {
    frmManArticuloEdit e;
    e.Inicio(0);
    // Two items missing at least: one "Consistencia" box lists them.
    rec.answer(MsgAnswer::Ok);
    // A new, empty article fails validation with at least two missing items, and the queued Ok
    // closes the box that lists them.
    EXPECT_FALSE(e.Grabar());
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].title, "Consistencia");
    EXPECT_TRUE(rec.shown[0].text.contains("* Línea. "));
    EXPECT_TRUE(rec.shown[0].text.contains("* Cuenta contable compra "));

    // Everything but the purchase account: a balloon on it.
    const QString linea = uno("Select top 1 cCodLinea From Articulo Where isnull(vCodSubLn,'')<>'' Order by cCodArtic");
    // The line and sub-line are taken from an existing article, so the new catalogue number
    // continues that sub-line's series.
    const QString subLinea = uno("Select top 1 vCodSubLn From Articulo Where cCodLinea='" + linea +
                                 "' and isnull(vCodSubLn,'')<>'' Order by cCodArtic");
    e.ctlLinea->setCodigoText(linea);
    e.ctlSubLinea->setCodigoText(subLinea);
    e.txtDescripcion->setText("ARTICULO DE PRUEBA");
    e.txtDescCorta->setText("PRUEBA");
    // With a single item missing, no box is shown (shown stays at 1 to the end); a balloon points
    // at txtCtaCompra instead.
    EXPECT_FALSE(e.Grabar());
    ASSERT_NE(widgets::BalloonHint::actual(), nullptr);
    EXPECT_EQ(widgets::BalloonHint::actual()->texto(), "Debe ingresar una cta contable compra para el artículo.");
    EXPECT_EQ(widgets::BalloonHint::actual()->control(), e.txtCtaCompra);

    // Complete: saved with the next catalogue number of its sub-line and a warehouse row.
    e.txtCtaCompra->setText("60110100");
    // AgregarFila appends row 1 after the grid's initial row 0.
    e.AgregarFila(e.grdAlmacen);
    e.grdAlmacen->arreglo()->setCell(1, frmManArticuloEdit::aCodigo, "01");
    e.grdAlmacen->arreglo()->setCell(1, frmManArticuloEdit::aStockMin, "4.00");
    // A non-numeric edit is rejected without a box, and the cell keeps "4.00".
    e.grdAlmacen->arreglo()->setData(e.grdAlmacen->model()->index(1, frmManArticuloEdit::aStockMin), "abc", Qt::EditRole);
    EXPECT_EQ(e.grdAlmacen->arreglo()->cell(1, frmManArticuloEdit::aStockMin), "4.00");
    // A rental price, and a second one of amount 0 that is not sent.
    e.chkParaAlquiler->click();
    // Clicking Para Alquiler enables the rental grid and its first row.
    widgets::ArrayModel* alq = e.grdAlquiler->arreglo();
    alq->setCell(0, frmManArticuloEdit::qUnidad, "001");
    alq->setCell(0, frmManArticuloEdit::qMoneda, "N");
    alq->setCell(0, frmManArticuloEdit::qMonto, "1,250.50");
    // The added second row gets no amount and is not sent on save.
    e.AgregarFila(e.grdAlquiler);
    const int antes = uno("Select count(*) From Articulo Where isnull(vCodSubLn,'')='" + subLinea + "'").toInt();
    QString refrescado;
    // alGrabar receives the new code once the save succeeds.
    e.alGrabar = [&](const QString& c) { refrescado = c; };
    ASSERT_TRUE(e.Grabar()) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(rec.shown.size(), 1u) << rec.texts().join(" | ").toStdString();
    const QString nuevo = e.txtCodigo->text();
    EXPECT_EQ(refrescado, nuevo);
    EXPECT_EQ(uno("Select vDscartic From Articulo Where cCodArtic='" + nuevo + "'"), "ARTICULO DE PRUEBA");
    EXPECT_EQ(uno("Select cCodCatal From Articulo Where cCodArtic='" + nuevo + "'"), e.txtCatalogo->text());
    // The catalogue code is the sub-line, a dot and the next number, as CodigoCatalogo builds it.
    EXPECT_TRUE(e.txtCatalogo->text().startsWith(subLinea + "."));
    EXPECT_EQ(uno("Select count(*) From Articulo Where isnull(vCodSubLn,'')='" + subLinea + "'").toInt(), antes + 1);
    EXPECT_EQ(uno("Select nStockmin From ArticuloAlmacen Where cCodArtic='" + nuevo + "' and cCodAlmac='01'").toDouble(), 4.0);
    EXPECT_EQ(uno("Select count(*) From ArticuloPrecioAlquiler Where cCodArtic='" + nuevo + "'"), "1");
    EXPECT_EQ(uno("Select nMonto From ArticuloPrecioAlquiler Where cCodArtic='" + nuevo + "'").toDouble(), 1250.5);
}

TEST_F(VentanasArticulo, MarcaCreadaDesdeElEditorLlenaSuControl) {
    frmManArticuloEdit e;
    e.Inicio(0);
    // The brand dialog fills a description and accepts, which creates the brand.
    rec.onModal([](QDialog* d) {
        auto* marca = static_cast<frmCatalogoEdit*>(d);
        marca->txtDescripcion->setText("MARCA DE PRUEBA");
        marca->aceptar();
        return int(QDialog::Accepted);
    });
    e.cmdCrearMarca->click();
    ASSERT_EQ(rec.modals.size(), 1u);
    const QString codigo = uno("Select cIdtmarca From Marca Where vDscmarca='MARCA DE PRUEBA'");
    ASSERT_FALSE(codigo.isEmpty());
    // After the dialog, the editor's brand control holds the created code and description.
    EXPECT_EQ(e.ctlMarca->CodigoText(), codigo);
    EXPECT_EQ(e.ctlMarca->lblDescripcion->text(), "MARCA DE PRUEBA");
}

TEST_F(VentanasArticulo, ProveedoresSeListanYSeGuardan) {
    RegistrarVentanasArticulos();
    // The registered supplier entry opens a frmCatalogoLista.
    std::unique_ptr<QWidget> w(VentanaRegistrada("mnu_prove")());
    auto* lista = qobject_cast<frmCatalogoLista*>(w.get());
    ASSERT_NE(lista, nullptr);
    ASSERT_GT(lista->lvwDatos->filas(), 0);
    // The id is listed without its zeros and reaches the editor with them.
    const QString id = lista->lvwDatos->texto(0, 0);
    EXPECT_FALSE(id.startsWith('0')) << id.toStdString();
    // The listed id has its zeros removed; padding it back to 15 characters gives the id stored in
    // _Proveedor.
    const QString completo = QString(15 - id.size(), '0') + id;
    lista->lvwDatos->setCurrentItem(lista->lvwDatos->topLevelItem(0));
    lista->lvwDatos->topLevelItem(0)->setSelected(true);
    rec.onModal([&](QDialog* d) {
        auto* e = static_cast<frmEmpresaEdit*>(d);
        EXPECT_EQ(e->txtCodigo->text(), completo);
        EXPECT_FALSE(e->txtRuc->text().isEmpty());
        e->txtContacto->setText("ROSA PRUEBA");
        // Aceptar saves the edited contact and returns true.
        EXPECT_TRUE(e->Aceptar());
        return int(QDialog::Accepted);
    });
    lista->cmdModificar->click();
    ASSERT_EQ(rec.modals.size(), 1u);
    EXPECT_EQ(uno("Select cproveedor_nomb_contacto From _Proveedor Where cproveedor_id='" + completo + "'"), "ROSA PRUEBA");

    // A new supplier whose RUC carries a wrong check digit is refused; the editor stays open.
    frmEmpresaEdit nuevo;
    // A new-supplier editor driven directly, not as a modal.
    nuevo.Inicio(0);
    nuevo.txtNombre->setText("PROVEEDOR DE PRUEBA");
    nuevo.txtRuc->setText("20100047219");
    rec.answer(MsgAnswer::Ok);
    // A wrong check digit is refused with one box naming the RUC, and nothing is inserted.
    EXPECT_FALSE(nuevo.Aceptar());
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_TRUE(rec.shown[0].text.contains("RUC")) << rec.shown[0].text.toStdString();
    EXPECT_EQ(uno("Select count(*) From _Proveedor Where cproveedor_nombre='PROVEEDOR DE PRUEBA'"), "0");
    // With its check digit it is created, and the list refills.
    const QString base = "2060000001";
    // Ten digits plus the digit from rucDigitoVerificador make an 11-digit RUC that passes.
    nuevo.txtRuc->setText(base + QString::number(*engine::rucDigitoVerificador(base.toStdString())));
    int rellenos = 0;
    // alGrabar runs once per successful save; this is what refills the list.
    nuevo.alGrabar = [&] { ++rellenos; };
    EXPECT_TRUE(nuevo.Aceptar()) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(rellenos, 1);
    EXPECT_EQ(uno("Select cproveedor_ruc From _Proveedor Where cproveedor_nombre='PROVEEDOR DE PRUEBA'"),
              nuevo.txtRuc->text());
}

TEST_F(VentanasArticulo, RecetaYPrecioNuevoPorSusDialogos) {
    // An article for sale that is not assembled yet becomes assembled with one component and a new price.
    const QString codigo = uno("Select top 1 cCodArtic From Articulo Where bFlagVenta=1 and bSwEnsamb=0 "
                               "and isnull(bSwActivo,0)=0 and isnull(cCuentaContableVta,'')<>'' Order by cCodArtic");
    // The article is for sale, not assembled, not a fixed asset, and has a sale account, so once
    // it has a recipe nothing is missing.
    ASSERT_FALSE(codigo.isEmpty());
    // The component must differ from the article itself and must not be assembled.
    const QString componente = uno("Select top 1 cCodArtic From Articulo Where bSwEnsamb=0 and cCodArtic<>'" + codigo +
                                   "' and cCodLinea<>'000' Order by cCodArtic");
    frmManArticuloEdit e;
    e.codigo = codigo;
    // Mode 1 edits the stored article.
    e.Inicio(1);
    // Clicking Ensamblado enables the recipe frame.
    e.chkEnsamblado->click();
    EXPECT_TRUE(e.fraEnsamblado->isEnabled());
    QString elegido;
    // The search dialog, opened from row 0's description button, searches by the component's
    // catalogue code and takes the first row; column 2 of the result is what lands in rCodInterno.
    rec.onModal([&](QDialog* d) {
        auto* b = static_cast<frmBusquedaCliente*>(d);
        b->txtTexto->setText(uno("Select cCodCatal From Articulo Where cCodArtic='" + componente + "'"));
        b->Consultar();
        EXPECT_GT(b->lista->lvwDatos->filas(), 0);
        b->lista->lvwDatos->setCurrentItem(b->lista->lvwDatos->topLevelItem(0));
        elegido = b->lista->lvwDatos->texto(0, 2);
        EXPECT_TRUE(b->Seleccionar());
        return int(QDialog::Accepted);
    });
    // Pressing the description cell's button opens the search modal.
    e.grdReceta->pulsarBoton(0, frmManArticuloEdit::rDescripcion);
    ASSERT_EQ(e.grdReceta->arreglo()->cell(0, frmManArticuloEdit::rCodInterno), elegido);
    e.grdReceta->arreglo()->setData(e.grdReceta->model()->index(0, frmManArticuloEdit::rCantidad), "2.5", Qt::EditRole);
    // The unit button shows the unit list; the component's own unit chosen there fills the row's unit and code.
    e.grdReceta->pulsarBoton(0, frmManArticuloEdit::rUM);
    // The unit button shows lstUnidades.
    EXPECT_TRUE(e.lstUnidades->isVisible());
    const QString propia = e.grdReceta->arreglo()->cell(0, frmManArticuloEdit::rCodigoUMArtic);
    int indice = -1;
    // Unit codes are compared as integers, so "001" equals "1".
    for (int i = 0; i < e.lstUnidades->count(); ++i)
        if (e.lstUnidades->item(i)->data(Qt::UserRole).toString().toInt() == propia.toInt()) indice = i;
    ASSERT_GE(indice, 0) << propia.toStdString();
    // Choosing an item hides the list and fills the row's unit text and unit code.
    e.ElegirUnidad(0, indice);
    EXPECT_FALSE(e.lstUnidades->isVisible());
    EXPECT_EQ(e.grdReceta->arreglo()->cell(0, frmManArticuloEdit::rUM), e.lstUnidades->item(indice)->text());
    EXPECT_EQ(e.grdReceta->arreglo()->cell(0, frmManArticuloEdit::rCodigoUM), propia);
    // A letter in the quantity is refused with its warning.
    rec.answer(MsgAnswer::Ok);
    // A letter in the quantity raises one warning box, and the cell keeps 2.5.
    e.grdReceta->arreglo()->setData(e.grdReceta->model()->index(0, frmManArticuloEdit::rCantidad), "2a", Qt::EditRole);
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Ingrese Dígitos [ 0 - 9 ] únicamente ");
    EXPECT_EQ(e.grdReceta->arreglo()->cell(0, frmManArticuloEdit::rCantidad), "2.5");

    // Choosing dollars and 12.5 in the new-price dialog makes the label show "$".
    rec.onModal([](QDialog* d) {
        auto* p = static_cast<frmNuevoPrecioVta*>(d);
        p->optDolares->setChecked(true);
        p->txtPrecio->setText("12.5");
        EXPECT_TRUE(p->Aceptar());
        return int(QDialog::Accepted);
    });
    e.cmdNuevoPrecio->click();
    EXPECT_TRUE(e.lblPrecioVta->text().startsWith("Nuevo Precio de Venta: $ ")) << e.lblPrecioVta->text().toStdString();
    // precios counts the stored prices before the save; afterwards there is one more, and the
    // latest nNumitem has currency D.
    const int precios = uno("Select count(*) From ArticuloPrecioVenta Where cCodArtic='" + codigo + "'").toInt();
    ASSERT_TRUE(e.Grabar()) << rec.texts().join(" | ").toStdString();
    // The save shows no further box.
    EXPECT_EQ(rec.shown.size(), 1u) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(uno("Select count(*) From ArticuloEnsamblado Where cCodArtic='" + codigo + "' and cCodArtEn='" + elegido +
                  "'"), "1");
    EXPECT_EQ(uno("Select count(*) From ArticuloPrecioVenta Where cCodArtic='" + codigo + "'").toInt(), precios + 1);
    EXPECT_EQ(uno("Select top 1 cCodMonNew From ArticuloPrecioVenta Where cCodArtic='" + codigo +
                  "' Order by nNumitem desc"), "D");
}

TEST_F(VentanasArticulo, ModificarDesdeLaListaRefrescaLaPagina) {
    frmManArticulo w;
    w.Inicio();
    // Row 7 of the first page.
    const QString codigo = w.lvwDatos->texto(7, 0);
    w.lvwDatos->setCurrentItem(w.lvwDatos->topLevelItem(7));
    // Modificar opens the editor in modify mode on the selected code.
    rec.onModal([&](QDialog* d) {
        auto* e = static_cast<frmManArticuloEdit*>(d);
        EXPECT_EQ(e->windowTitle(), "Mantenimiento Artículo - Modificar");
        EXPECT_EQ(e->txtCodigo->text(), codigo);
        // The description has a run of three blanks.
        e->txtDescripcion->setText("DESCRIPCION   CAMBIADA");
        EXPECT_TRUE(e->Grabar()) << rec.texts().join(" | ").toStdString();
        return int(QDialog::Accepted);
    });
    w.lvwDatos->setCurrentItem(w.lvwDatos->topLevelItem(7));
    w.cmdModificar->click();
    ASSERT_EQ(rec.modals.size(), 1u);
    // Runs of blanks are reduced to one; the refreshed page shows it and keeps the article selected.
    EXPECT_EQ(uno("Select vDscartic From Articulo Where cCodArtic='" + codigo + "'"), "DESCRIPCION CAMBIADA");
    // After the save, the refreshed page keeps the same article current and shows the single-blank
    // description.
    ASSERT_NE(w.lvwDatos->currentItem(), nullptr);
    EXPECT_EQ(w.lvwDatos->currentItem()->text(0), codigo);
    EXPECT_EQ(w.lvwDatos->currentItem()->text(2), "DESCRIPCION CAMBIADA");
}

}  // namespace
