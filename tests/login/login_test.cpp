// Login, rights loading, station number and the minimum-stock window, on a
// real application folder made by the engine.
#include "login/AccesoUsuario.h"
#include "login/Habilita_menu.h"
#include "login/frmEstacion.h"
#include "login/frmLogin.h"
#include "login/frmPrincipal.h"
#include "login/frmStockMinimo.h"
#include "support/pg_database.h"
#include "support/seam_recorder.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "db/error.h"
#include "schema/appfolder.h"
#include "schema/datasource.h"
#include "schema/password.h"
#include "widgets/reportlist.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QToolBar>
#include <QRegularExpression>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable QString in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kConexion = QStringLiteral(
    "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=kordalmen;Password=;Initial Catalog=Kordalmen;"
    "Data Source=(embedded)");

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::initApplicationFolder(dir.path().toStdString(), "admin", "Adm1n-clave");
        db::setApplicationFolder(dir.path());
        gsArchivoCfg = dir.filePath("QAV.cfg");
        ASSERT_TRUE(clsDBAdmin::AbrirBD(gcnBD, kConexion));
        gsUsuario.clear();
        gsPersonalId.clear();
        gsNombreUsuario.clear();
        gsNumEstacion.clear();
        gvAdministrador = db::Value();
        gnNivel.fill(0);
        frmPrincipal::setFinalizador([this] { ++finales; });
        // A user who reads purchase orders and the print servers.
        agregarUsuario("000002", "ana", "s3creta", "Ana", "Quispe", nullptr, 0, {{14, 0}, {11, 0}, {23, -1}});
    }
    void TearDown() override {
        if (frmLogin* l = frmLogin::instancia()) delete l;
        delete frmPrincipal::instancia();
        frmPrincipal::setFinalizador({});
        clsDBAdmin::CerrarBD(gcnBD);
    }

    void ejecutar(const QString& sql, const engine::Params& params = {}) {
        gcnBD.session().execute(sql.toStdString(), params);
    }
    void agregarUsuario(const char* id, const QString& login, const QString& pase, const char* nombres,
                        const char* paterno, const char* materno, int admin,
                        const std::vector<std::pair<int, int>>& derechos, const char* validez = nullptr) {
        ejecutar("INSERT INTO usuario (Personal_Id, usuario, Pase, Nombres, Apellido_Paterno, Apellido_Materno, "
                 "lAdministrador, Validez) VALUES (@id, @u, @p, @n, @ap, @am, @adm, @val)",
                 {{"@id", engine::Value(id)},
                  {"@u", engine::Value(login.toStdString())},
                  {"@p", engine::Value(engine::hashPassword(pase.toStdString()))},
                  {"@n", engine::Value(nombres)},
                  {"@ap", engine::Value(paterno)},
                  {"@am", materno ? engine::Value(materno) : engine::Value()},
                  {"@adm", engine::Value(admin)},
                  {"@val", validez ? engine::Value(validez) : engine::Value()}});
        for (auto [f, n] : derechos)
            ejecutar("INSERT INTO FuncionalidadUsuario (Personal_Id, nFuncionalidad, nNivel) VALUES (@id, @f, @n)",
                     {{"@id", engine::Value(id)}, {"@f", engine::Value(f)}, {"@n", engine::Value(n)}});
    }
    QString configUsuario() {
        QFile f(gsArchivoCfg);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    // Logs in through the dialog as a person would.
    bool entrar(const QString& usuario, const QString& pase) {
        frmLogin* d = frmLogin::mostrar(frmPrincipal::instancia());
        d->txtusuario->setText(usuario);
        d->txtpassword->setText(pase);
        return d->aceptar();
    }

    QTemporaryDir dir;
    SeamRecorder rec;
    int finales = 0;
};

TEST_F(LoginTest, TrimmedNameLogsInIsRememberedAndNamesTheCaption) {
    ASSERT_TRUE(entrar("  ana  ", "s3creta"));
    EXPECT_TRUE(rec.shown.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmLogin::instancia(), nullptr);  // closed and gone
    frmPrincipal* p = frmPrincipal::instancia();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    // No maternal surname: the third part is empty and leaves a trailing blank.
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Kordalmen - Usuario : Ana Quispe  - Estación Nº "));
    EXPECT_EQ(gsUsuario, "ana");
    EXPECT_EQ(gsPersonalId, "000002");
    EXPECT_EQ(gvAdministrador.toInt(), 0);
    EXPECT_TRUE(configUsuario().contains(QRegularExpression("(?m)^Usuario=ana\\r?$"))) << configUsuario().toStdString();
    // The next start shows the same name.
    frmLogin otra;
    EXPECT_EQ(otra.txtusuario->text(), "ana");
}

TEST_F(LoginTest, RightsLoadedFromTheDatabase) {
    ASSERT_TRUE(entrar("ana", "s3creta"));
    frmPrincipal* p = frmPrincipal::instancia();
    EXPECT_EQ(gnNivel[14], 0);
    EXPECT_EQ(gnNivel[11], 0);
    EXPECT_EQ(gnNivel[23], 1);  // stored as -1
    EXPECT_TRUE(p->accion("mnu_OC")->isEnabled());
    EXPECT_TRUE(p->habilitada("mnuservidores"));
    EXPECT_FALSE(p->accion("mnuservidores")->isVisible());
    EXPECT_TRUE(p->accion("mnu_proc_kardex")->isEnabled());
    EXPECT_TRUE(p->accion("mnu_resincroniza")->isEnabled());
    EXPECT_FALSE(p->accion("mnu_NI")->isEnabled());
    EXPECT_FALSE(p->accion("mnu_seguridad")->isEnabled());
    EXPECT_TRUE(p->accion("mnu_atributos")->isEnabled());
}

TEST_F(LoginTest, WrongPasswordRefusedAndDialogStays) {
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(entrar("ana", "otra"));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Usuario y/o Contraseña incorrecto(s).");
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(rec.shown[0].title, "Error");
    ASSERT_NE(frmLogin::instancia(), nullptr);
    EXPECT_EQ(frmLogin::instancia()->txtpassword->text(), "otra");
    // Selected whole, so retyping replaces it instead of appending.
    EXPECT_EQ(frmLogin::instancia()->txtpassword->selectedText(), "otra");
    EXPECT_EQ(frmLogin::instancia()->focusWidget(), frmLogin::instancia()->txtpassword);
    EXPECT_EQ(frmPrincipal::instancia(), nullptr);
    EXPECT_TRUE(gsPersonalId.isEmpty());
    // Unlimited attempts: the right password still gets in.
    frmLogin::instancia()->txtpassword->setText("s3creta");
    EXPECT_TRUE(frmLogin::instancia()->aceptar());
}

TEST_F(LoginTest, PasswordIsTakenAsTypedBlanksIncluded) {
    rec.answer(MsgAnswer::Ok);
    // Blanks around the right password make it another password.
    EXPECT_FALSE(entrar("ana", " s3creta "));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Usuario y/o Contraseña incorrecto(s).");
    // A password that has blanks gets in only with them.
    agregarUsuario("000008", "luz", "  clave con blancos ", "Luz", "Mora", nullptr, 0, {});
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(entrar("luz", "clave con blancos"));
    EXPECT_EQ(rec.shown.size(), 2u);
    ASSERT_TRUE(entrar("luz", "  clave con blancos "));
    EXPECT_EQ(gsPersonalId, "000008");
}

TEST_F(LoginTest, QuotesInNameOrPasswordNeverReachTheSqlText) {
    agregarUsuario("000003", "o'brien", "it's\"q'", "Pat", "O'Brien", "D'Arcy", 0, {});
    ASSERT_TRUE(entrar("o'brien", "it's\"q'"));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(gsPersonalId, "000003");
    EXPECT_EQ(frmPrincipal::instancia()->windowTitle(), "Kordalmen - Usuario : Pat O'Brien D'Arcy - Estación Nº ");

    // Text that would have rewritten the statement is just a wrong name or password.
    const std::vector<std::pair<QString, QString>> intentos = {
        {"x' OR '1'='1", "x' OR '1'='1"},
        {"ana", "' OR 1=1 --"},
        {"ana'; DELETE FROM usuario --", "s3creta"},
        {QString(300, 'a'), "s3creta"},
    };
    for (const auto& [u, p] : intentos) {
        EXPECT_EQ(VerificarAcceso(gcnBD, u, p), QString()) << u.toStdString();
    }
    db::Recordset rs;
    ASSERT_TRUE(clsDBAdmin::EjecutarConsulta(gcnBD, "Select count(*) as n from usuario", rs, 0));
    EXPECT_EQ(rs["n"].toInt(), 3);
}

TEST_F(LoginTest, AccessProcedureChecksHashAndValidity) {
    agregarUsuario("000004", "vencido", "clave1", "Luis", "Rojas", nullptr, 0, {}, "2001-01-31 00:00:00");
    agregarUsuario("000005", "vigente", "clave2", "Rosa", "Diaz", nullptr, 0, {}, "2999-12-31 00:00:00");
    ejecutar("INSERT INTO usuario (Personal_Id, usuario, Pase) VALUES ('000006', 'plano', 'clave3')");
    EXPECT_EQ(VerificarAcceso(gcnBD, "vencido", "clave1"), QString());
    EXPECT_EQ(VerificarAcceso(gcnBD, "VIGENTE", "clave2"), "000005");  // names ignore case
    EXPECT_EQ(VerificarAcceso(gcnBD, "vigente", "CLAVE2"), QString());  // passwords do not
    EXPECT_EQ(VerificarAcceso(gcnBD, "plano", "clave3"), QString());    // a clear-text Pase never matches
    EXPECT_EQ(VerificarAcceso(gcnBD, "admin", "Adm1n-clave"), "000001");
    EXPECT_EQ(VerificarAcceso(gcnBD, "", ""), QString());
}

TEST_F(LoginTest, AdministratorWithoutRightsKeepsOnlySecurity) {
    agregarUsuario("000007", "jefe", "jefe1", "Carla", "Vega", "Paz", 1, {});
    ASSERT_TRUE(entrar("jefe", "jefe1"));
    frmPrincipal* p = frmPrincipal::instancia();
    EXPECT_TRUE(p->accion("mnu_seguridad")->isEnabled());
    for (const char* e : {"mnu_articulo", "mnu_OC", "mnu_proc_kardex", "mnuservidores"})
        EXPECT_FALSE(p->habilitada(e)) << e;
    EXPECT_EQ(gvAdministrador.toInt(), 1);
    EXPECT_EQ(gsNombreUsuario, "Carla Vega Paz");
}

TEST_F(LoginTest, MissingUserRowFailsTheAttemptWithItsDescription) {
    EXPECT_THROW(Habilita_menu("999999"), db::Error);
    EXPECT_TRUE(gsPersonalId.isEmpty());
}

TEST_F(LoginTest, RightsLoadingReadsTheIdAsAValue) {
    auto filas = [this] {
        db::Recordset rs;
        EXPECT_TRUE(clsDBAdmin::EjecutarConsulta(
            gcnBD, "Select (select count(*) from usuario) * 1000 + (select count(*) from FuncionalidadUsuario) as n",
            rs, 0));
        return rs["n"].toInt();
    };
    // An id with a quote of its own reads its own user and rights.
    agregarUsuario("O'B001", "obrien", "clave9", "Pat", "O'Brien", nullptr, 0, {{14, 0}, {23, -1}});
    const qint64 antes = filas();
    ASSERT_TRUE(Habilita_menu("O'B001"));
    EXPECT_EQ(gsPersonalId, "O'B001");
    EXPECT_EQ(gsNombreUsuario, "Pat O'Brien ");
    EXPECT_EQ(gnNivel[23], 1);
    // Ids that would rewrite the statement are ids of nobody and change nothing.
    for (const char* id : {"x' OR '1'='1", "'; DELETE FROM FuncionalidadUsuario --", "0'; DROP TABLE usuario --"})
        EXPECT_THROW(Habilita_menu(id), db::Error) << id;
    EXPECT_EQ(gsPersonalId, "O'B001");
    EXPECT_EQ(filas(), antes);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(LoginTest, ChangeOfUserReloadsRightsAndKeepsWindowsOpen) {
    ASSERT_TRUE(entrar("ana", "s3creta"));
    frmPrincipal* p = frmPrincipal::instancia();
    auto* abierta = new QWidget;
    p->agregarHija("prueba", abierta);
    const int hijas = int(p->area()->subWindowList().size());

    // While the dialog is up nothing of the main window can be used.
    auto usable = [p] {
        return p->menuBar()->isEnabled() && p->findChild<QToolBar*>("Toolbar1")->isEnabled() &&
               p->area()->isEnabled();
    };
    ASSERT_TRUE(usable());
    p->pulsarBoton("tb_changeuser");
    ASSERT_NE(frmLogin::instancia(), nullptr);
    EXPECT_TRUE(frmLogin::instancia()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), frmLogin::instancia());
    EXPECT_FALSE(usable());
    p->abrir("mnuAcercaDe");
    p->pulsarBoton("tb_Salir");
    EXPECT_TRUE(rec.modals.empty());
    EXPECT_EQ(finales, 0);
    // Cancelled: the current user stays logged in, with the window usable again.
    frmLogin::instancia()->cancelar();
    EXPECT_EQ(finales, 0);
    EXPECT_EQ(gsPersonalId, "000002");
    EXPECT_TRUE(usable());

    p->pulsarBoton("tb_changeuser");
    EXPECT_FALSE(usable());
    frmLogin::instancia()->txtusuario->setText("admin");
    frmLogin::instancia()->txtpassword->setText("Adm1n-clave");
    ASSERT_TRUE(frmLogin::instancia()->aceptar());
    EXPECT_EQ(frmPrincipal::instancia(), p);
    EXPECT_EQ(gsPersonalId, "000001");
    EXPECT_TRUE(p->windowTitle().startsWith("Kordalmen - Usuario : ADMINISTRADOR DEL SISTEMA - "));
    EXPECT_TRUE(p->accion("mnu_NI")->isEnabled());
    EXPECT_TRUE(p->accion("mnu_seguridad")->isEnabled());
    EXPECT_EQ(p->area()->subWindowList().size(), hijas);
    EXPECT_EQ(p->hija("prueba"), abierta);
    EXPECT_TRUE(usable());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LoginTest, EnterMovesToPasswordThenLogsInOnceAndEscapeCancels) {
    frmLogin* d = frmLogin::mostrar();
    d->txtusuario->setText("ana");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d->txtusuario, &enter);
    EXPECT_EQ(d->focusWidget(), d->txtpassword);
    // The keypad's Enter does the same.
    d->txtusuario->setFocus();
    QKeyEvent teclado(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(d->txtusuario, &teclado);
    EXPECT_EQ(d->focusWidget(), d->txtpassword);
    EXPECT_TRUE(rec.shown.empty());
    d->txtpassword->setText("mala");
    rec.answer(MsgAnswer::Ok);
    QCoreApplication::sendEvent(d->txtpassword, &enter);
    ASSERT_EQ(rec.shown.size(), 1u);  // one attempt, not one per handler
    EXPECT_EQ(rec.shown[0].text, "Usuario y/o Contraseña incorrecto(s).");
    EXPECT_EQ(finales, 0);
    // "&Aceptar" is the default button: Enter on it accepts, once.
    EXPECT_TRUE(d->CmdAceptar->isDefault());
    EXPECT_FALSE(d->cmdCancelar->isDefault());
    rec.answer(MsgAnswer::Ok);
    QCoreApplication::sendEvent(d->CmdAceptar, &enter);
    EXPECT_EQ(rec.shown.size(), 2u);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d, &escape);
    EXPECT_EQ(finales, 1);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(LoginTest, CancelWithoutMainWindowEndsTheApplication) {
    frmLogin* d = frmLogin::mostrar();
    d->cancelar();
    EXPECT_EQ(finales, 1);
}

TEST_F(LoginTest, StationNumberInCaption) {
    gsNumEstacion = "15";
    ASSERT_TRUE(entrar("ana", "s3creta"));
    EXPECT_EQ(frmPrincipal::instancia()->windowTitle(), QStringLiteral("Kordalmen - Usuario : Ana Quispe  - Estación Nº 15"));
}

// --- Minimum-stock window ---

TEST_F(LoginTest, MinimumStockWindowNeverShowsOnAnEmptyList) {
    EXPECT_EQ(frmStockMinimo::crear(), nullptr);
    EXPECT_TRUE(rec.shown.empty());
    // Nor when the main window opens.
    ASSERT_TRUE(entrar("ana", "s3creta"));
    EXPECT_TRUE(frmPrincipal::instancia()->area()->subWindowList().isEmpty());
}

TEST_F(LoginTest, MinimumStockWindowListsArticlesBelowTheirMinimum) {
    ejecutar("INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal) VALUES "
             "('000010', 'ACEITE VEGETAL', '01.1'), ('000011', 'AZUCAR RUBIA', '01.2'), ('000012', 'SAL', '01.3')");
    ejecutar("INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('02', 'ALMACEN NORTE')");
    ejecutar("INSERT INTO ArticuloAlmacen (cCodArtic, cCodAlmac, nStockAl, nStockmin) VALUES "
             "('000010', '01', 2.5, 10), ('000010', '02', 1250, 12000.5), ('000011', '01', 20, 10), "
             "('000012', '01', 5, 5)");
    ASSERT_TRUE(entrar("ana", "s3creta"));
    frmPrincipal* p = frmPrincipal::instancia();
    auto* w = qobject_cast<frmStockMinimo*>(p->hija("frmStockMinimo"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Stock Mínimo");
    QStringList titulos;
    for (int c = 0; c < w->lvwDatos->columnCount(); ++c) titulos << w->lvwDatos->headerItem()->text(c);
    EXPECT_EQ(titulos, QStringList({"Cód. Artículo", "Cód. Catálogo", "Descripción", "Almacén", "Stock Mínimo",
                                    "Stock Actual"}));
    // One row per warehouse below its minimum, the quantities grouped by thousands.
    auto filas = [w] {
        QStringList t;
        for (int r = 0; r < w->lvwDatos->filas(); ++r) {
            QStringList fila;
            for (int c = 0; c < 6; ++c) fila << w->lvwDatos->texto(r, c);
            t << fila.join('|');
        }
        return t;
    };
    EXPECT_EQ(filas(), QStringList({"000010|01.1|ACEITE VEGETAL|01|10.00|2.50",
                                    "000010|01.1|ACEITE VEGETAL|02|12,000.50|1,250.00"}));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(bool(w->lvwDatos->topLevelItem(0)->textAlignment(c) & Qt::AlignRight), c >= 4) << c;
    // A header click sorts by value (the first click descending), the next one back.
    ReiniciarSentidoOrdenListas();
    emit w->lvwDatos->header()->sectionClicked(5);
    EXPECT_EQ(w->lvwDatos->texto(0, 5), "1,250.00");
    emit w->lvwDatos->header()->sectionClicked(5);
    EXPECT_EQ(w->lvwDatos->texto(0, 5), "2.50");
    emit w->lvwDatos->header()->sectionClicked(3);
    EXPECT_EQ(w->lvwDatos->texto(0, 3), "02");
    // "&Cerrar" and Escape close the whole child window, frame included.
    w->cmdCerrar->click();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(p->hija("frmStockMinimo"), nullptr);
    EXPECT_TRUE(p->area()->subWindowList().isEmpty());
    p->abrirStockMinimo();
    ASSERT_EQ(p->area()->subWindowList().size(), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(p->hija("frmStockMinimo"), &escape);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(p->area()->subWindowList().isEmpty());
}

// The same login and minimum-stock window with the main database on a
// PostgreSQL server (skipped, saying why, without KDM_PG_CONNINFO).
TEST_F(LoginTest, MainDatabaseOnAServerLogsInAndListsTheMinimumStock) {
    if (!kdmtest::pgConninfo()) GTEST_SKIP() << kdmtest::kNoPgServer;
    kdmtest::FreshPgDatabase base("kdm_login");
    engine::createPostgresApplicationDatabase(base.conninfo(), engine::Database::Main, "admin", "Adm1n-clave");
    clsDBAdmin::CerrarBD(gcnBD);
    ASSERT_TRUE(clsDBAdmin::AbrirBD(
        gcnBD, QStringLiteral("Provider=SQLOLEDB.1;User ID=%1;Password=;Initial Catalog=%2;Data Source=%3")
                   .arg(QString::fromStdString(kdmtest::pgUser()), QString::fromStdString(base.name()),
                        QString::fromStdString(kdmtest::pgDataSource()))));
    agregarUsuario("000002", "ana", "s3creta", "Ana", "Quispe", nullptr, 0, {{14, 0}, {11, 0}, {23, -1}});
    ejecutar("INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal) VALUES "
             "('000010', 'ACEITE VEGETAL', '01.1'), ('000011', 'AZUCAR RUBIA', '01.2')");
    ejecutar("INSERT INTO ArticuloAlmacen (cCodArtic, cCodAlmac, nStockAl, nStockmin) VALUES "
             "('000010', '01', 2.5, 10), ('000011', '01', 20, 10)");
    rec.answer(MsgAnswer::Ok);
    EXPECT_FALSE(entrar("ana", "otra"));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Usuario y/o Contraseña incorrecto(s).");
    ASSERT_TRUE(entrar("ana ", "s3creta"));
    frmPrincipal* p = frmPrincipal::instancia();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Kordalmen - Usuario : Ana Quispe  - Estación Nº "));
    auto* w = qobject_cast<frmStockMinimo*>(p->hija("frmStockMinimo"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lvwDatos->filas(), 1);
    QStringList fila;
    for (int c = 0; c < 6; ++c) fila << w->lvwDatos->texto(0, c);
    EXPECT_EQ(fila.join('|'), "000010|01.1|ACEITE VEGETAL|01|10.00|2.50");
    // the windows and the connection go before the database does
    delete frmPrincipal::instancia();
    clsDBAdmin::CerrarBD(gcnBD);
}

// Each user finds a child window with the size and column widths left last time.
TEST_F(LoginTest, ChildWindowSizeAndColumnsAreRememberedPerUser) {
    ejecutar("INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal) VALUES ('000010', 'ACEITE VEGETAL', '01.1')");
    ejecutar("INSERT INTO ArticuloAlmacen (cCodArtic, cCodAlmac, nStockAl, nStockmin) VALUES ('000010', '01', 2, 10)");
    auto procesar = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    auto marco = [] { return frmPrincipal::instancia()->area()->subWindowList().first(); };
    auto lista = [] {
        return qobject_cast<frmStockMinimo*>(frmPrincipal::instancia()->hija("frmStockMinimo"))->lvwDatos;
    };
    ASSERT_TRUE(entrar("ana", "s3creta"));
    frmPrincipal* p = frmPrincipal::instancia();
    ASSERT_EQ(p->area()->subWindowList().size(), 1);
    const QRect inicial = marco()->geometry();
    const int anchoInicial = lista()->columnWidth(2);
    const QRect deAna(15, 25, 430, 210);
    marco()->setGeometry(deAna);
    lista()->setColumnWidth(2, 77);
    lista()->setColumnWidth(5, 33);
    qobject_cast<frmStockMinimo*>(p->hija("frmStockMinimo"))->cmdCerrar->click();
    procesar();
    ASSERT_TRUE(p->area()->subWindowList().isEmpty());

    auto abrir = [&] {
        p->abrirStockMinimo();
        return p->area()->subWindowList().size() == 1;
    };
    auto cerrarMarco = [&] {
        marco()->close();
        procesar();
    };
    auto cambiar = [&](const char* usuario, const char* pase) {
        p->pulsarBoton("tb_changeuser");
        frmLogin::instancia()->txtusuario->setText(usuario);
        frmLogin::instancia()->txtpassword->setText(pase);
        return frmLogin::instancia()->aceptar();
    };
    ASSERT_TRUE(abrir());
    EXPECT_EQ(marco()->geometry(), deAna);
    EXPECT_EQ(lista()->columnWidth(2), 77);
    EXPECT_EQ(lista()->columnWidth(5), 33);
    cerrarMarco();  // closing the frame keeps them as well

    // Another user gets the defaults, not ana's.
    ASSERT_TRUE(cambiar("admin", "Adm1n-clave"));
    ASSERT_TRUE(abrir());
    EXPECT_EQ(marco()->size(), inicial.size());
    EXPECT_EQ(lista()->columnWidth(2), anchoInicial);
    cerrarMarco();

    ASSERT_TRUE(cambiar("ANA", "s3creta"));
    ASSERT_TRUE(abrir());
    EXPECT_EQ(marco()->geometry(), deAna);
    EXPECT_EQ(lista()->columnWidth(2), 77);
}

TEST_F(LoginTest, MinimumStockErrorShowsTheProblem) {
    ejecutar("DROP TABLE ArticuloAlmacen");
    rec.strict = false;
    EXPECT_EQ(frmStockMinimo::crear(), nullptr);
    ASSERT_FALSE(rec.shown.empty());  // the access layer reports the failed query
    EXPECT_TRUE(rec.shown[0].text.contains("ZTKArticulosxDebajoStockMinimo"));
}

// --- Station number ---

struct CasoEstacion {
    const char* texto;
    bool valido;
    const char* resultado;  // stored number or the message
};

TEST(Estacion, TypedNumbers) {
    const CasoEstacion casos[] = {
        {" 15", true, "15"},
        {"007", true, "7"},
        {"-3", true, "-3"},
        {"2.5", true, "2"},
        {"3.5", true, "4"},
        {"32767", true, "32767"},
        {"", false, "Ingrese un número de estación"},
        {"   ", false, "Ingrese un número de estación"},
        {"12a", false, "Ingrese un número de estación válido"},
        {"32768", false, "Ingrese un número de estación válido"},
        {"-32769", false, "Ingrese un número de estación válido"},
        {"1e9", false, "Ingrese un número de estación válido"},
        {"inf", false, "Ingrese un número de estación válido"},
    };
    for (const auto& c : casos) {
        QString numero, mensaje;
        EXPECT_EQ(LeerNumeroEstacion(QString::fromUtf8(c.texto), numero, mensaje), c.valido) << c.texto;
        EXPECT_EQ(c.valido ? numero : mensaje, QString::fromUtf8(c.resultado)) << c.texto;
    }
}

TEST(Estacion, DialogStoresTheNumberOrStaysOpen) {
    SeamRecorder rec;
    gsNumEstacion.clear();
    frmEstacion d;
    EXPECT_EQ(d.windowTitle(), "Registrar Estación");
    d.show();
    d.TxtNumEstacion->setText("12a");
    rec.answer(MsgAnswer::Ok);
    d.cmdAceptar->click();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Ingrese un número de estación válido");
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(rec.shown[0].title, "Mensaje");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(gsNumEstacion.isEmpty());

    d.TxtNumEstacion->setText(" 15");
    d.cmdAceptar->click();
    EXPECT_EQ(gsNumEstacion, "15");
    EXPECT_EQ(d.result(), int(QDialog::Accepted));

    frmEstacion otro;
    otro.TxtNumEstacion->setText("99");
    otro.cmdCancelar->click();
    EXPECT_EQ(gsNumEstacion, "15");
}

}  // namespace
