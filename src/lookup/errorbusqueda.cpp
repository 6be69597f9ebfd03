#include "errorbusqueda.h"

MensajeErrorBusqueda TextoErrorBusqueda(const QString& source, qint64 number, const QString& description,
                                        const QString& context) {
    const QString contacte = QStringLiteral(", Contáctese con el Administrador de Sistema.   ");
    if (number == 3704) return {QStringLiteral("Error Nro 100") + contacte, MsgIcon::Information};
    if (number == 429)
        return {QStringLiteral("Error Nro 300 en ") + context + contacte, MsgIcon::Information};
    if (number == -2147206461) return {QStringLiteral("Error Nro 500") + contacte, MsgIcon::Information};

    const QString prefijo = description.left(9);
    auto verifique = [&](const QString& nro) {
        return MensajeErrorBusqueda{QStringLiteral("Error Nro ") + nro +
                                        QStringLiteral(", Verifique Los Datos Ingresados. \n"
                                                       "Si el error persiste Contáctese con el Administrador "
                                                       "de Sistema.\n\n") +
                                        context + QStringLiteral("\n") + source,
                                    MsgIcon::Information};
    };
    if (prefijo == QLatin1String("ORA-02291")) return verifique(QStringLiteral("200"));
    if (prefijo == QLatin1String("ORA-00001")) return verifique(QStringLiteral("700"));
    if (prefijo == QLatin1String("ORA-27500")) return {QStringLiteral("Error Nro 400") + contacte, MsgIcon::Information};
    // Eight characters compared with nine: only a description of exactly this text.
    if (prefijo == QLatin1String("ORA-2041")) return {QStringLiteral("Error Nro 600") + contacte, MsgIcon::Information};
    return {QStringLiteral("Ha ocurrido un error inesperado\n"
                           "Reporte el Siguiente Codigo al Administrador del Sistema : \n\n") +
                source + QStringLiteral("\n") + description,
            MsgIcon::None};
}

void MostrarErrorBusqueda(const QString& source, qint64 number, const QString& description,
                          const QString& context) {
    MensajeErrorBusqueda m = TextoErrorBusqueda(source, number, description, context);
    MsgRequest r;
    r.text = m.texto;
    r.icon = m.icono;
    MostrarMensaje(r);
}
