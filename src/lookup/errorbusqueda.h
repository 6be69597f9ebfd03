#pragma once
// Lookup errors turned into the fixed messages users see: chosen by the error
// number, then by the first nine characters of the description.
#include "core/seams.h"

#include <QString>

struct MensajeErrorBusqueda {
    QString texto;
    MsgIcon icono = MsgIcon::None;
};

MensajeErrorBusqueda TextoErrorBusqueda(const QString& source, qint64 number, const QString& description,
                                        const QString& context);
// Shows the message box; the search control passes the context
// "ControlAyuda", the search dialog "frmBuscador".
void MostrarErrorBusqueda(const QString& source, qint64 number, const QString& description,
                          const QString& context);
