#pragma once
// A real application folder with the embedded databases and a few rows for
// every list procedure, reached through a connection text as the editors use.
#include "db/connection.h"
#include "schema/appfolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class CarpetaDemo {
public:
    CarpetaDemo() {
        home = dir.path().toStdString() + "/app";
        engine::initApplicationFolder(home, "admin", "Clave-Prueba-1");
        auto server = engine::openApplicationDatabase(engine::embeddedDatabasePath(home, engine::kMainCatalogue),
                                                      engine::Database::Main);
        auto s = server->connect();
        s->execute(
            "INSERT INTO Linea (cCodLinea, vDscLinea, vDscCortaLinea) VALUES ('01', 'ABARROTES', 'ABAR');"
            "INSERT INTO Linea (cCodLinea, vDscLinea, vDscCortaLinea) VALUES ('02', 'BEBIDAS', 'BEB');"
            "INSERT INTO Linea (cCodLinea, vDscLinea, vDscCortaLinea) VALUES ('03', 'CARNES', 'CAR');"
            "INSERT INTO SubLinea (vCodSubLn, cCodLinea, vDscSubLn) VALUES ('01.01', '01', 'ARROZ');"
            "INSERT INTO SubLinea (vCodSubLn, cCodLinea, vDscSubLn) VALUES ('01.02', '01', 'AZUCAR');"
            "INSERT INTO SubLinea (vCodSubLn, cCodLinea, vDscSubLn) VALUES ('02.01', '02', 'GASEOSAS');"
            "INSERT INTO Marca (cIdtmarca, vDscmarca) VALUES ('0001', 'COSTENO');"
            "INSERT INTO Marca (cIdtmarca, vDscmarca) VALUES ('0002', 'GLORIA');"
            "INSERT INTO Marca (cIdtmarca, vDscmarca) VALUES ('0003', 'INCA KOLA');"
            "INSERT INTO Marca (cIdtmarca, vDscmarca) VALUES ('0004', 'D''ONOFRIO');"
            "INSERT INTO Personal (cCodPersonal, vNomPersonal) VALUES ('000001', 'QUISPE MAMANI, ROSA');"
            "INSERT INTO OEIMUNIDORG (UorgCCod, UorgTDescrip, UorgTSigla, UorgTEstad) VALUES ('0001', 'GERENCIA', 'GG', '1');"
            "INSERT INTO _proveedor (cproveedor_id, cproveedor_nombre, cproveedor_ruc) "
            "VALUES ('000000000000001', 'DISTRIBUIDORA NORTE SAC', '20100047218');"
            "INSERT INTO _proveedor (cproveedor_id, cproveedor_nombre, cproveedor_ruc) "
            "VALUES ('000000000000002', 'ALICORP SAA', '20100055237');"
            "INSERT INTO PCCosto (cid_ccosto, cnomb_cc, cccosto) VALUES ('000012', 'COCINA', '000012');"
            "INSERT INTO Proyecto (cAnioproy, cCodProyt, vDscProyt) VALUES ('2005', '000003', 'REMODELACION');"
            "INSERT INTO Proyecto (cAnioproy, cCodProyt, vDscProyt) VALUES ('2006', '000003', 'AMPLIACION');");
        db::setApplicationFolder(QString::fromStdString(home));
        conexion = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=kordalmen;Password=;"
                                  "Initial Catalog=Kordalmen;Data Source=(embedded)");
    }

    QTemporaryDir dir;
    std::string home;
    QString conexion;
};
