#include "carpeta_prueba.h"
#include "db/qt_print.h"

#include "db/command.h"
#include "db/connection.h"
#include "engine/registry.h"
#include "schema/datasource.h"
#include "support/pg_database.h"

#include <QFileInfo>

using db::Connection;

TEST(ConnectionText, PartsAreReadWhateverTheirCaseAndBlanks) {
    auto s = db::ConnectionSettings::parse(
        "Provider=SQLOLEDB.1;Persist Security Info=False;user id= sa ;PASSWORD=a=b;Initial Catalog=Kordalmen;"
        "Data Source= (Embedded) ");
    EXPECT_EQ(s.userId, "sa");
    EXPECT_EQ(s.password, "a=b");
    EXPECT_EQ(s.catalog, "Kordalmen");
    EXPECT_TRUE(db::isEmbeddedDataSource(s.dataSource));
    EXPECT_FALSE(db::isEmbeddedDataSource("SERVIDOR01"));
}

TEST(Connection, EmbeddedOpensTheCatalogueFileOfTheApplicationFolder) {
    CarpetaPrueba carpeta;
    Connection cn = carpeta.abrir();
    EXPECT_EQ(cn.State(), 1);
    db::Recordset rs = cn.Execute("select cCodParam, nmonto1 from Parametro where cCodParam = 'IGV'");
    ASSERT_TRUE(rs.isOpen());
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["CCODPARAM"].text().trimmed(), "IGV");
    EXPECT_TRUE(rs["nmonto1"].Value().isNumber());
    Connection copia = cn;  // the same connection, as a second reference
    cn.Close();
    EXPECT_EQ(copia.State(), 0);
    EXPECT_THROW(copia.Execute("select 1"), db::Error);
}

TEST(Connection, FailuresGiveTheDriverMessageAndCreateNothing) {
    CarpetaPrueba vacia(false);
    db::setApplicationFolder(vacia.path());
    struct Case { QString catalogue, server; int number; QString text; };
    const Case cases[] = {
        {"Kordalmen", "(embedded)", db::err::LoginFailed,
         "Cannot open database \"Kordalmen\" requested by the login. The login failed."},
        {"../Kordalmen", "(embedded)", db::err::LoginFailed,
         "Cannot open database \"../Kordalmen\" requested by the login. The login failed."},
        {"Kordalmen", "SERVIDOR01", db::err::ConnectionFailed,
         "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."},
        {"Kordalmen", "", db::err::ConnectionFailed,
         "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."},
    };
    for (const Case& c : cases) {
        Connection cn;
        try {
            cn.Open(CarpetaPrueba::conexion(c.catalogue, c.server));
            ADD_FAILURE() << "opened " << c.catalogue.toStdString() << " on " << c.server.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.text);
            EXPECT_EQ(cn.lastErrorDescription(), c.text);
        }
        EXPECT_EQ(cn.State(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(vacia.archivo("Kordalmen.db")));
}

TEST(Connection, PostgresSourceIsCheckedAndItsPasswordNeverShown) {
    struct Case { QString text; int number; QString part; };
    const Case cases[] = {
        {"Initial Catalog=Kordalmen;Data Source=pg:db01:70000", db::err::ConnectionFailed, "puerto '70000'"},
        {"Initial Catalog=Kordalmen;Data Source=pg:", db::err::ConnectionFailed, "falta el servidor"},
        {"Initial Catalog=;Data Source=pg:db01", db::err::LoginFailed, "Falta Initial Catalog"},
        // nothing listens on port 1: the login fails and names the database
        {"Initial Catalog=Kordalmen;Data Source=pg:127.0.0.1:1", db::err::LoginFailed,
         "Cannot open database \"Kordalmen\""},
    };
    for (const Case& c : cases) {
        Connection cn;
        try {
            cn.Open("User ID=ana;Password=Secreto-77;" + c.text);
            ADD_FAILURE() << "opened " << c.text.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.text.toStdString();
            EXPECT_TRUE(e.description().contains(c.part)) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains("Secreto-77"));
        }
        EXPECT_EQ(cn.State(), 0);
    }
}

TEST(Connection, PostgresSourceOpensTheNamedDatabase) {
    if (!kdmtest::pgConninfo()) GTEST_SKIP() << kdmtest::kNoPgServer;
    kdmtest::FreshPgDatabase base("kdm_db");
    engine::createPostgresApplicationDatabase(base.conninfo(), engine::Database::Main, "ADMIN", "Clave-Segura-2026");
    Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=%1;Password=;Initial Catalog=%2;Data Source=%3")
                .arg(QString::fromStdString(kdmtest::pgUser()), QString::fromStdString(base.name()),
                     QString::fromStdString(kdmtest::pgDataSource())));
    db::Recordset rs = cn.Execute("select cCodParam from Parametro where cCodParam = @c", {{"@c", "IGV"}});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).text().trimmed(), "IGV");
    cn.Close();
}

TEST(Connection, ServerErrorsKeepTheirText) {
    CarpetaPrueba carpeta;
    Connection cn = carpeta.abrir();
    try {
        cn.Execute("select * from TablaQueNoExiste");
        FAIL() << "must fail";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description(), "Invalid object name 'TablaQueNoExiste'.");
    }
    db::Recordset vacio = cn.Execute("select * from Parametro where cCodParam = 'NADA'");
    EXPECT_TRUE(vacio.isOpen());
    EXPECT_TRUE(vacio.Eof());
    EXPECT_FALSE(cn.Execute("update Parametro set nmonto1 = nmonto1 where 1 = 0").isOpen());  // no rows: closed
}

TEST(Connection, RollbackUndoesAndCommitKeeps) {
    CarpetaPrueba carpeta;
    Connection cn = carpeta.abrir();
    auto cuenta = [&] {
        return cn.Execute("select count(*) as n from Parametro where cCodParam in ('PRUEB1', 'PRUEB2')")["n"].toInt();
    };
    cn.BeginTrans();
    cn.Execute("insert into Parametro (cCodParam, nmonto1) values ('PRUEB1', 1)");
    EXPECT_EQ(cuenta(), 1);
    cn.RollbackTrans();
    EXPECT_EQ(cuenta(), 0);
    cn.BeginTrans();
    cn.Execute("insert into Parametro (cCodParam, nmonto1) values ('PRUEB2', 2)");
    cn.CommitTrans();
    Connection otra = carpeta.abrir();
    EXPECT_EQ(otra.Execute("select nmonto1 from Parametro where cCodParam = 'PRUEB2'")["nmonto1"].toDouble(), 2.0);
}

TEST(Connection, ManyRowsComeBackInOneRecordset) {
    CarpetaPrueba carpeta;
    Connection cn = carpeta.abrir();
    cn.BeginTrans();
    for (int i = 0; i < 300; ++i)
        cn.Execute(QStringLiteral("insert into Parametro (cCodParam, nmonto1) values ('Z%1', %1)").arg(i, 5, 10, QChar('0')));
    cn.CommitTrans();
    db::Recordset rs = cn.Execute("select cCodParam, nmonto1 from Parametro where cCodParam like 'Z%' order by nmonto1");
    EXPECT_EQ(rs.RecordCount(), 300);
    rs.SetPageSize(50);
    EXPECT_EQ(rs.PageCount(), 6);
    rs.MoveLast();
    EXPECT_EQ(rs["nmonto1"].toInt(), 299);
}
