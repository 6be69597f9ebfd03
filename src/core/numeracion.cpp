#include "numeracion.h"

#include "clsDBAdmin.h"
#include "globals.h"
#include "sqltext.h"

namespace {

// The query of each kind, as the server receives it.
QString consulta(int iTipo) {
    const QString serie = QStringLiteral("Select right(cast(year(getdate()) as char(4)),3) as serie, ");
    const QString movimiento =
        serie + QStringLiteral("isnull(max(right(cCodMovAl,7)),0) as maxcod From Movalmacen  ") +
        QStringLiteral("where  isnull(left(cCodMovAl,3), right(cast(year(getdate()) as char(4)),3))= "
                       "right(cast(year(getdate()) as char(4)),3) and nTipMov=");
    switch (iTipo) {
    case 1:
        return serie + QStringLiteral("isnull(max(right(cCodSolInt,7)),0) as maxcod From SolicitudInterna ") +
               QStringLiteral("where  isnull(left(cCodSolInt,3), right(cast(year(getdate()) as char(4)),3))= "
                              "right(cast(year(getdate()) as char(4)),3)");
    case 2:
        return serie + QStringLiteral("isnull(max(right(cCodOComp,7)),0) as maxcod From OrdenCompra  ") +
               QStringLiteral("where  isnull(left(cCodOComp,3), right(cast(year(getdate()) as char(4)),3))= "
                              "right(cast(year(getdate()) as char(4)),3)");
    case 3: return movimiento + QStringLiteral("1");
    case 4: return movimiento + QStringLiteral("2");
    default: return {};
    }
}

}  // namespace

QString SiguienteCodigo(int iTipo) {
    db::Recordset rs;
    if (!clsDBAdmin::EjecutarConsulta(gcnBD, consulta(iTipo), rs, 0) || !rs.isOpen())
        throw db::Error(db::err::ObjectClosed, db::err::text(db::err::ObjectClosed));
    bool ok = false;
    const double maximo = rs["maxcod"].Value().toDouble(&ok);
    if (!ok)
        throw db::Error(db::err::WrongType,
                        QStringLiteral("El último código del año no es numérico: ") + rs["maxcod"].text());
    const qint64 siguiente = qint64(maximo) + 1;
    if (siguiente > 9999999)
        throw db::Error(db::err::WrongArguments,
                        QStringLiteral("Se agotó la numeración del año para este tipo de documento."));
    return ValorTexto(rs["serie"]) + RellenarIzquierda(QString::number(siguiente), 7, QStringLiteral("0"));
}
