#pragma once
// A temporary application folder with real embedded databases (schema,
// reference data, administrator), made once per test program and copied for
// each test so that tests never share rows.
#include "db/connection.h"
#include "schema/appfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CarpetaPrueba {
public:
    // conBases false: an empty folder (no QAV.cfg, no database).
    explicit CarpetaPrueba(bool conBases = true) {
        if (!conBases) return;
        const QString molde = plantilla();
        for (const QString& f : QDir(molde).entryList(QDir::Files))
            QFile::copy(QDir(molde).filePath(f), dir_.filePath(f));
        QDir(dir_.path()).mkpath(QStringLiteral("Temp"));
        QFile::setPermissions(archivo(QStringLiteral("QAV.cfg")), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString path() const { return dir_.path(); }
    QString archivo(const QString& nombre) const { return dir_.filePath(nombre); }

    static QString conexion(const QString& catalogo = QStringLiteral("Kordalmen"),
                            const QString& servidor = QStringLiteral("(embedded)")) {
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=kordalmen;Password=;"
                              "Initial Catalog=%1;Data Source=%2")
            .arg(catalogo, servidor);
    }
    // An open connection to the folder's main database.
    db::Connection abrir(const QString& catalogo = QStringLiteral("Kordalmen")) const {
        db::setApplicationFolder(path());
        db::Connection c;
        c.Open(conexion(catalogo));
        return c;
    }

private:
    static QString plantilla() {
        static QTemporaryDir molde;
        static bool hecho = false;
        if (!hecho) {
            QDir(molde.path()).removeRecursively();
            engine::initApplicationFolder(molde.path().toStdString(), "admin", "Clave.Prueba1");
            hecho = true;
        }
        return molde.path();
    }
    QTemporaryDir dir_;
};
