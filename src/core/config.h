#pragma once
// The configuration file QAV.cfg: Windows initialisation-file format
// ([section], key=value lines), section and key names ignore case.
#include <QString>

// One value: trimmed, at most 254 characters; "" when the file, section or
// key is missing.
QString LeerConfig(const QString& sSeccion, const QString& sClave, const QString& sArchivo);
// Writes one value, creating the file (mode 0600: it holds a password) or the
// section when needed. Line breaks in the value become blanks so that a value
// can never add keys. The outcome is not reported; returns false on failure.
bool EscribirConfig(const QString& sSeccion, const QString& sClave, const QString& sArchivo, const QString& sValor);
