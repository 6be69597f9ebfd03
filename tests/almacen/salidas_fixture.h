#pragma once
// The demo folder of DosEstaciones with the client-card database open on
// gcnCliente too, for the goods issue tests.
#include "core/globals.h"
#include "support/dos_estaciones.h"

class CarpetaSalidas : public DosEstaciones {
protected:
    void SetUp() override {
        DosEstaciones::SetUp();
        gsConexionCliente = QString::fromLatin1(kCadena).replace(QLatin1String("Kordalmen;"), QLatin1String("KordalmenClientes;"));
        ASSERT_TRUE(clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente));
    }
    void TearDown() override {
        clsDBAdmin::CerrarBD(gcnCliente);
        DosEstaciones::TearDown();
    }
    // The first column of the first row, or Null.
    static db::Value leer(db::Connection& cn, const QString& sql, const db::NamedValues& p = {}) {
        db::Recordset rs = cn.Execute(sql, p);
        return rs.isOpen() && !rs.Eof() ? rs.Fields(0).Value() : db::Value(nullptr);
    }
};
