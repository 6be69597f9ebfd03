#include "db/carpeta_prueba.h"
#include "db/qt_print.h"

#include "core/config.h"

#include <QFile>
#include <sys/stat.h>

namespace {
void escribir(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(Config, ReadsTrimmedValuesWhateverTheCase) {
    CarpetaPrueba carpeta(false);
    const QString cfg = carpeta.archivo("QAV.cfg");
    escribir(cfg, "[inicio]\r\nUSERNAME = sa \r\nPassWord=   clave con blancos   \r\n; comentario\r\n"
                  "[Cliente]\r\nUserSQL=cli\r\n[INICIO]\r\nDataBase=otra\r\n");
    EXPECT_EQ(LeerConfig("INICIO", "UserName", cfg), "sa");
    EXPECT_EQ(LeerConfig("Inicio", "password", cfg), "clave con blancos");
    EXPECT_EQ(LeerConfig("CLIENTE", "UserSQL", cfg), "cli");
    EXPECT_EQ(LeerConfig("CLIENTE", "UserName", cfg), "");
    EXPECT_EQ(LeerConfig("INICIO", "NoHay", cfg), "");
    EXPECT_EQ(LeerConfig("INICIO", "UserName", carpeta.archivo("no-existe.cfg")), "");
}

TEST(Config, ValuesComeBackCutTo254Characters) {
    CarpetaPrueba carpeta(false);
    const QString cfg = carpeta.archivo("QAV.cfg");
    const QString largo = QString(250, 'a') + QString(50, 'b');
    EscribirConfig("INICIO", "RutaBDCliente", cfg, largo);
    EXPECT_EQ(LeerConfig("INICIO", "RutaBDCliente", cfg), largo.left(254));
}

TEST(Config, WritingCreatesAPrivateFileAndReplacesInPlace) {
    CarpetaPrueba carpeta(false);
    const QString cfg = carpeta.archivo("QAV.cfg");
    EscribirConfig("INICIO", "UserName", cfg, "sa");
    EscribirConfig("INICIO", "PassWord", cfg, "secreto");
    EscribirConfig("CLIENTE", "UserSQL", cfg, "cli");
    EscribirConfig("inicio", "USERNAME", cfg, "admin");
    EscribirConfig("INICIO", "DataBase", cfg, "linea1\nUserName=intruso");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cfg).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QString::fromUtf8(leer(cfg)), "[INICIO]\r\nUserName=admin\r\nPassWord=secreto\r\nDataBase=linea1 UserName=intruso\r\n"
                         "[CLIENTE]\r\nUserSQL=cli\r\n");
    EXPECT_EQ(LeerConfig("INICIO", "UserName", cfg), "admin");
}
