#include "clsDBAdmin.h"

#include "seams.h"

namespace {

// Error flag 1 hands the text back; any other flag shows it.
void informar(const QString& descripcion, const QString& sSQL, int iErrorFlag, QString& sError) {
    const QString texto = descripcion + QStringLiteral(" - ") + sSQL;
    if (iErrorFlag == 1) sError = texto;
    else MsgInfo(texto);
}

}  // namespace

bool clsDBAdmin::AbrirBD(db::Connection& Cnn, const QString& sConnectString) {
    try {
        Cnn = db::Connection();
        Cnn.SetConnectionString(sConnectString);
        Cnn.SetConnectionTimeout(60);
        Cnn.SetCommandTimeout(0);
        Cnn.Open();
        return true;
    } catch (const std::exception& e) {
        MsgInfo(QString::fromStdString(e.what()));
        return false;
    }
}

void clsDBAdmin::CerrarBD(db::Connection& Cnn) {
    try {
        if (Cnn.isOpen()) Cnn.Close();
    } catch (const std::exception&) {
        // Closing is silent whatever state the connection was in.
    }
    Cnn = db::Connection();
}

namespace {

bool consultar(db::Connection& Cnn, const QString& sSQL, const db::NamedValues& valores, db::Recordset& ADORS,
               int iErrorFlag, QString& sError) {
    sError.clear();
    ADORS = db::Recordset();
    try {
        Cnn.SetCursorLocation(db::Connection::adUseClient);
        ADORS.Open(sSQL, Cnn, valores);
        return true;
    } catch (const std::exception& e) {
        ADORS = db::Recordset();
        informar(QString::fromStdString(e.what()), sSQL, iErrorFlag, sError);
        return false;
    }
}

}  // namespace

bool clsDBAdmin::EjecutarConsulta(db::Connection& Cnn, const QString& sSQL, db::Recordset& ADORS, int iErrorFlag,
                                  QString& sError) {
    return consultar(Cnn, sSQL, {}, ADORS, iErrorFlag, sError);
}

bool clsDBAdmin::EjecutarConsulta(db::Connection& Cnn, const QString& sSQL, db::Recordset& ADORS, int iErrorFlag) {
    QString sError;
    return consultar(Cnn, sSQL, {}, ADORS, iErrorFlag, sError);
}

bool clsDBAdmin::EjecutarConsulta(db::Connection& Cnn, const QString& sSQL, const db::NamedValues& valores,
                                  db::Recordset& ADORS, int iErrorFlag) {
    QString sError;
    return consultar(Cnn, sSQL, valores, ADORS, iErrorFlag, sError);
}

bool clsDBAdmin::EjecutarSentencia(db::Connection& Cnn, const QString& sSQL, int iErrorFlag, QString& sError) {
    sError.clear();
    try {
        Cnn.SetCursorLocation(db::Connection::adUseClient);
        Cnn.Execute(sSQL);
        return true;
    } catch (const std::exception& e) {
        informar(QString::fromStdString(e.what()), sSQL, iErrorFlag, sError);
        return false;
    }
}

bool clsDBAdmin::EjecutarSentencia(db::Connection& Cnn, const QString& sSQL, int iErrorFlag) {
    QString sError;
    return EjecutarSentencia(Cnn, sSQL, iErrorFlag, sError);
}

db::Recordset AbrirRecordsetEstatico(const QString& sSQL, db::Connection& Cnn) {
    db::Recordset rs;
    rs.Open(sSQL, Cnn);
    return rs;
}
