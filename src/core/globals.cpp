#include "globals.h"

QString gsCarpetaAplicacion;
QString gsArchivoCfg;
QString gsConexion;
QString gsConexionCliente;
QString gsRutaBDCliente;
db::Connection gcnBD;
db::Connection gcnCliente;
engine::Decimal gnIGV;
QString gsUsrRegPrecio = QStringLiteral("000001");
QString gsUsuario;
QString gsPersonalId;
QString gsNombreUsuario;
db::Value gvAdministrador;
std::array<short, 25> gnNivel{};
QString gsNumEstacion;
QString gsCodigoRetorno;
QStringList gasCabecera;
