#pragma once
// Process-wide values every window reads: configuration, connections, the
// IGV rate, the logged-in user, the station and the rights levels.
#include "db/connection.h"
#include "db/value.h"

#include <QString>
#include <QStringList>
#include <array>

extern QString gsCarpetaAplicacion;  // the application folder
extern QString gsArchivoCfg;         // <application folder>/QAV.cfg
extern QString gsConexion;           // main connection text
extern QString gsConexionCliente;    // client-card connection text
extern QString gsRutaBDCliente;      // folder of the client-card database file
extern db::Connection gcnBD;         // the shared connection to the main database
extern db::Connection gcnCliente;    // client-card database, opened on demand
extern engine::Decimal gnIGV;               // IGV rate in percent (Parametro "IGV")
extern QString gsUsrRegPrecio;       // author of sale-price changes: "000001"
extern QString gsUsuario;            // login name of the logged-in user
extern QString gsPersonalId;         // Personal_Id of the logged-in user (6 characters)
extern QString gsNombreUsuario;      // display name of the logged-in user
extern db::Value gvAdministrador;    // lAdministrador of the user; 1 = administrator
extern std::array<short, 25> gnNivel;  // access level per functionality 1..24 (index 0 unused)
extern QString gsNumEstacion;        // work station number
extern QString gsCodigoRetorno;      // code created by the last modal editor
extern QStringList gasCabecera;      // print header lines (CargarCabeceraImpresion)
