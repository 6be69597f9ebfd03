#include "inicio.h"

#include "clsDBAdmin.h"
#include "config.h"
#include "frmSplash.h"
#include "globals.h"
#include "seams.h"
#include "sqltext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLockFile>
#include <QThread>
#include <memory>

namespace {

std::unique_ptr<QLockFile> g_bloqueo;  // held while this copy runs

// Step 1: one running copy per application folder.
bool tomarBloqueo(const QString& carpeta) {
    QDir().mkpath(carpeta);
    auto bloqueo = std::make_unique<QLockFile>(QDir(carpeta).filePath(QStringLiteral("kordalmen.lock")));
    bloqueo->setStaleLockTime(0);  // only a lock whose process has ended is stale
    if (!bloqueo->tryLock(0)) return false;
    g_bloqueo = std::move(bloqueo);
    return true;
}

template <typename F>
void paso(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        MsgInfo(QString::fromStdString(e.what()));
    }
}

// Waits while the screen keeps repainting.
void esperar(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (!reloj.hasExpired(ms)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

}  // namespace

bool Main(const OpcionesInicio& opciones) {
    try {
        const QString carpeta = QDir(opciones.carpeta).absolutePath();
        // A start-up that already ran in this process counts as a running copy too.
        if (g_bloqueo || !tomarBloqueo(carpeta)) {
            MsgInfo(QStringLiteral("La aplicación ya se encuentra en uso"));
            return false;
        }
        QDir(carpeta).mkpath(QStringLiteral("Temp"));
        gsCarpetaAplicacion = carpeta;
        db::setApplicationFolder(carpeta);

        paso([&] {
            gsArchivoCfg = QDir(carpeta).filePath(QStringLiteral("QAV.cfg"));
            gsUsrRegPrecio = QStringLiteral("000001");
            gnIGV = {};
        });

        QString sUserName, sPassWord, sDataBase, sDataServer;
        paso([&] {
            const QString inicio = QStringLiteral("INICIO"), cliente = QStringLiteral("CLIENTE");
            sUserName = LeerConfig(inicio, QStringLiteral("UserName"), gsArchivoCfg);
            sPassWord = LeerConfig(inicio, QStringLiteral("PassWord"), gsArchivoCfg);
            sDataBase = LeerConfig(inicio, QStringLiteral("DataBase"), gsArchivoCfg);
            sDataServer = LeerConfig(inicio, QStringLiteral("DataServer"), gsArchivoCfg);
            gsRutaBDCliente = LeerConfig(inicio, QStringLiteral("RutaBDCliente"), gsArchivoCfg);
            gsConexion = LlenarPlantilla(kPlantillaConexion, {sUserName, sPassWord, sDataBase, sDataServer});
            gsConexionCliente = LlenarPlantilla(kPlantillaConexion, {LeerConfig(cliente, QStringLiteral("UserSQL"), gsArchivoCfg),
                                                                    LeerConfig(cliente, QStringLiteral("PwdUserSQL"), gsArchivoCfg),
                                                                    LeerConfig(cliente, QStringLiteral("BaseDatosSQL"), gsArchivoCfg),
                                                                    LeerConfig(cliente, QStringLiteral("ServidorSQL"), gsArchivoCfg)});
            LeerConfig(cliente, QStringLiteral("IdionaSQLServer"), gsArchivoCfg);  // read and kept, never used
        });

        paso([&] {
            const QString inicio = QStringLiteral("INICIO");
            EscribirConfig(inicio, QStringLiteral("UserName"), gsArchivoCfg, sUserName);
            EscribirConfig(inicio, QStringLiteral("PassWord"), gsArchivoCfg, sPassWord);
            EscribirConfig(inicio, QStringLiteral("DataBase"), gsArchivoCfg, sDataBase);
            EscribirConfig(inicio, QStringLiteral("DataServer"), gsArchivoCfg, sDataServer);
            EscribirConfig(inicio, QStringLiteral("RutaBDCliente"), gsArchivoCfg, gsRutaBDCliente);
        });

        if (!clsDBAdmin::AbrirBD(gcnBD, gsConexion)) {
            MsgRequest aviso;  // a plain box, no icon
            aviso.text = QStringLiteral("No se puede conectar a la base de datos. Se cerrará el Sistema");
            MostrarMensaje(aviso);
            TerminarAplicacion();
            return false;
        }

        db::Recordset rs;
        if (clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("select nmonto1  from parametro where cCodParam='IGV'"),
                                         rs, 0) &&
            rs.isOpen() && !rs.Eof())
            gnIGV = rs["nmonto1"].Value().toDecimal();  // a Null rate counts as 0

        auto splash = std::make_unique<frmSplash>();
        splash->show();
        QCoreApplication::processEvents();
        esperar(opciones.esperaSplashMs);
        if (opciones.mostrarInicio) opciones.mostrarInicio();
        QCoreApplication::processEvents();
        splash->close();
        splash.reset();
        if (QWidget* w = QApplication::activeWindow()) w->setFocus();
        return true;
    } catch (const std::exception& e) {
        MsgInfo(QString::fromStdString(e.what()));
        TerminarAplicacion();
        return false;
    }
}

void TerminarAplicacion() {
    clsDBAdmin::CerrarBD(gcnBD);
    clsDBAdmin::CerrarBD(gcnCliente);
    if (g_bloqueo) g_bloqueo->unlock();
    g_bloqueo.reset();
}

QString ResolverCarpetaAplicacion(const QStringList& argumentos, const QString& variableEntorno,
                                  const QString& carpetaEjecutable) {
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QLatin1String("--home") && i + 1 < argumentos.size()) return argumentos.at(i + 1);
        if (a.startsWith(QLatin1String("--home="))) return a.mid(7);
    }
    if (!variableEntorno.trimmed().isEmpty()) return variableEntorno;
    return carpetaEjecutable;
}
