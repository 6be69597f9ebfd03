#include "db/carpeta_prueba.h"
#include "db/qt_print.h"
#include "support/seam_recorder.h"

#include "core/config.h"
#include "core/frmSplash.h"
#include "core/globals.h"
#include "core/inicio.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <sys/stat.h>

namespace {

QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Arranque {
    explicit Arranque(const QString& carpeta) {
        opciones.carpeta = carpeta;
        opciones.esperaSplashMs = 0;
        opciones.mostrarInicio = [this] {
            ++inicios;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmSplash" && w->isVisible()) splashVisible = true;
        };
    }
    ~Arranque() { TerminarAplicacion(); }
    bool main() { return Main(opciones); }
    OpcionesInicio opciones;
    int inicios = 0;
    bool splashVisible = false;
};

}  // namespace

TEST(Inicio, FirstStartWithoutConfigurationCreatesItAndEnds) {
    CarpetaPrueba carpeta(false);
    SeamRecorder rec;
    rec.answer(MsgAnswer::Ok).answer(MsgAnswer::Ok);
    {
        Arranque a(carpeta.path());
        EXPECT_FALSE(a.main());
        EXPECT_EQ(a.inicios, 0);
    }
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].text, "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.");
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(rec.shown[1].text, "No se puede conectar a la base de datos. Se cerrará el Sistema");
    EXPECT_EQ(rec.shown[1].icon, MsgIcon::None);
    EXPECT_EQ(gsArchivoCfg, carpeta.archivo("QAV.cfg"));
    EXPECT_EQ(QString::fromUtf8(contenido(gsArchivoCfg)),
              "[INICIO]\r\nUserName=\r\nPassWord=\r\nDataBase=\r\nDataServer=\r\nRutaBDCliente=\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(gsArchivoCfg).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(QFileInfo(carpeta.archivo("Temp")).isDir());
    EXPECT_EQ(gsConexion, "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=;Password=;Initial Catalog=;Data Source=");
    EXPECT_EQ(gcnBD.State(), 0);
}

TEST(Inicio, StartsOnTheEmbeddedDatabaseWithTrimmedValuesAndTheIgvRate) {
    CarpetaPrueba carpeta;
    const QString cfg = carpeta.archivo("QAV.cfg");
    EscribirConfig("INICIO", "PassWord", cfg, "   ");
    EscribirConfig("INICIO", "DataBase", cfg, "  Kordalmen  ");
    {
        db::setApplicationFolder(carpeta.path());
        db::Connection cn;
        cn.Open(CarpetaPrueba::conexion());
        cn.Execute("update Parametro set nmonto1 = 18.5 where cCodParam = 'IGV'");
    }
    gnIGV = engine::Decimal::fromRaw(99, 0);
    gsUsrRegPrecio.clear();
    SeamRecorder rec;
    Arranque a(carpeta.path());
    ASSERT_TRUE(a.main());
    EXPECT_EQ(a.inicios, 1);
    EXPECT_TRUE(a.splashVisible);
    EXPECT_EQ(gcnBD.State(), 1);
    EXPECT_EQ(gnIGV.toString(), "18.5000");   // nmonto1 is numeric(·,4): exact
    EXPECT_EQ(gsUsrRegPrecio, "000001");
    EXPECT_TRUE(gsConexion.contains(";Password=;Initial Catalog=Kordalmen;Data Source=(embedded)"));
    EXPECT_TRUE(gsConexionCliente.contains("Initial Catalog=KordalmenClientes;"));
    EXPECT_EQ(gsRutaBDCliente, LeerConfig("INICIO", "RutaBDCliente", cfg));
    EXPECT_EQ(LeerConfig("INICIO", "DataBase", cfg), "Kordalmen");  // written back as read
    EXPECT_EQ(LeerConfig("CLIENTE", "IdionaSQLServer", cfg), "Español");
    EXPECT_TRUE(rec.shown.empty());
}

TEST(Inicio, WithoutAnIgvRowTheRateIsZero) {
    CarpetaPrueba carpeta;
    {
        db::setApplicationFolder(carpeta.path());
        db::Connection cn;
        cn.Open(CarpetaPrueba::conexion());
        cn.Execute("delete from Parametro where cCodParam = 'IGV'");
    }
    SeamRecorder rec;
    Arranque a(carpeta.path());
    ASSERT_TRUE(a.main());
    EXPECT_EQ(gnIGV, engine::Decimal());
}

TEST(Inicio, ASecondCopyIsRefusedAndTouchesNothing) {
    CarpetaPrueba carpeta;
    QLockFile otraCopia(carpeta.archivo("kordalmen.lock"));  // held by a running copy
    ASSERT_TRUE(otraCopia.tryLock(0));
    EscribirConfig("INICIO", "UserName", carpeta.archivo("QAV.cfg"), "  intacto  ");
    const QByteArray antes = contenido(carpeta.archivo("QAV.cfg"));
    SeamRecorder rec;
    rec.answer(MsgAnswer::Ok);
    {
        Arranque a(carpeta.path());
        EXPECT_FALSE(a.main());
        EXPECT_EQ(a.inicios, 0);
    }
    EXPECT_EQ(rec.texts(), QStringList{"La aplicación ya se encuentra en uso"});
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(contenido(carpeta.archivo("QAV.cfg")), antes);
    EXPECT_TRUE(otraCopia.isLocked());

    otraCopia.unlock();  // the other copy ended: now this one starts
    Arranque b(carpeta.path());
    EXPECT_TRUE(b.main());
    rec.answer(MsgAnswer::Ok);
    Arranque c(carpeta.path());  // and a further start while it runs is refused
    EXPECT_FALSE(c.opciones.carpeta.isEmpty());
    EXPECT_FALSE(Main(c.opciones));
    EXPECT_EQ(gcnBD.State(), 1);  // the running copy keeps its connection
}

TEST(Inicio, SplashShowsTitleProjectAndVersion) {
    frmSplash s;
    EXPECT_EQ(s.lblProducto->text(), "Kordalmen");
    EXPECT_EQ(s.lblProyecto->text(), "Quorvanex");
    EXPECT_TRUE(s.lblProducto->font().italic());
    EXPECT_EQ(s.lblVersion->text(), QStringLiteral(" Versión %1").arg(KDM_VERSION));
    EXPECT_TRUE(s.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
}

TEST(Inicio, ApplicationFolderFromArgumentsEnvironmentOrExecutable) {
    struct Case { QStringList args; QString env; QString esperado; };
    const Case cases[] = {
        {{"kordalmen", "--home", "/datos/a"}, "/env", "/datos/a"},
        {{"kordalmen", "--home=/datos/b"}, "", "/datos/b"},
        {{"kordalmen"}, "/env", "/env"},
        {{"kordalmen"}, "  ", "/bin"},
        {{"kordalmen", "--home"}, "", "/bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolverCarpetaAplicacion(c.args, c.env, "/bin"), c.esperado);
}
