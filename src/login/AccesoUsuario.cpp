#include "AccesoUsuario.h"

#include "db/command.h"

namespace {
// The procedure takes at most this many characters per value; longer input
// cannot match any user.
constexpr int kLargoMaximo = 128;
}  // namespace

QString VerificarAcceso(db::Connection& cn, const QString& usuario, const QString& pase) {
    if (usuario.size() > kLargoMaximo || pase.size() > kLargoMaximo) return {};
    db::Command cmd;
    cmd.ActiveConnection = cn;
    cmd.CommandText = QStringLiteral("usp_usuarioacceso");
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Usuario"), db::adVarChar, db::adParamInput,
                                                kLargoMaximo, usuario));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Pase"), db::adVarChar, db::adParamInput,
                                                kLargoMaximo, pase));
    db::Recordset rs = cmd.Execute();
    if (!rs.isOpen() || rs.Eof()) return {};
    return rs.Fields(QStringLiteral("Personal_Id")).text().trimmed();
}
