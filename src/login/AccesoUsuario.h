#pragma once
// The login check: the access procedure called through a command with the
// user name and password as parameters, so quotes or anything else typed
// never change what is sent to the database.
#include <QString>

namespace db { class Connection; }

// Personal_Id of the accepted user (trimmed), or empty when the name and
// password are refused. Throws db::Error when the call itself fails.
QString VerificarAcceso(db::Connection& cn, const QString& usuario, const QString& pase);
