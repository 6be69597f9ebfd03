#pragma once
// Opening and closing connections, running queries and statements, and the
// one way driver errors are reported: the driver's description, " - " and
// the SQL text, either returned (error flag 1) or shown (any other flag).
#include "db/connection.h"
#include "db/recordset.h"

#include <QString>

class clsDBAdmin {
public:
    // Replaces Cnn with a new connection and opens it (time-outs 60 and 0).
    // On failure shows the driver's message (information icon), returns false.
    static bool AbrirBD(db::Connection& Cnn, const QString& sConnectString);
    // Closes and releases Cnn; never reports anything.
    static void CerrarBD(db::Connection& Cnn);
    // Runs sSQL into a new static client-side ADORS; an empty result is success.
    static bool EjecutarConsulta(db::Connection& Cnn, const QString& sSQL, db::Recordset& ADORS, int iErrorFlag,
                                 QString& sError);
    static bool EjecutarConsulta(db::Connection& Cnn, const QString& sSQL, db::Recordset& ADORS, int iErrorFlag = 0);
    // The same with values for the @names of sSQL, bound by the server: the
    // way a value typed by a user or read from a row reaches a query.
    static bool EjecutarConsulta(db::Connection& Cnn, const QString& sSQL, const db::NamedValues& valores,
                                 db::Recordset& ADORS, int iErrorFlag = 0);
    // Runs sSQL without asking for rows.
    static bool EjecutarSentencia(db::Connection& Cnn, const QString& sSQL, int iErrorFlag, QString& sError);
    static bool EjecutarSentencia(db::Connection& Cnn, const QString& sSQL, int iErrorFlag = 0);
};

// Opens sSQL on Cnn into a static client-side result set. Errors (db::Error)
// go to the caller.
db::Recordset AbrirRecordsetEstatico(const QString& sSQL, db::Connection& Cnn);
