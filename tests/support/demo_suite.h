#pragma once
// A demo folder made once per test suite, with the program's connection
// (gcnBD) open on its main database, as the report dialogs find it.
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "db/connection.h"
#include "schema/appfolder.h"
#include "support/demo_folder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class DemoCompartida : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        CrearCarpetaDemo(dir_->path().toStdString());
        gsCarpetaAplicacion = dir_->path();
        db::setApplicationFolder(dir_->path());
        ASSERT_TRUE(clsDBAdmin::AbrirBD(
            gcnBD, QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=%1;Data Source=(embedded)")
                       .arg(engine::kMainCatalogue)));
    }
    static void TearDownTestSuite() {
        clsDBAdmin::CerrarBD(gcnBD);
        gsCarpetaAplicacion.clear();
        delete dir_;
        dir_ = nullptr;
    }
    static inline QTemporaryDir* dir_ = nullptr;
};
