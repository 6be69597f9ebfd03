#include "sqltext.h"

#include "clsDBAdmin.h"
#include "globals.h"
#include "seams.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kConvert = QStringLiteral("CONVERT(DATETIME,'");

}  // namespace

QString LlenarPlantilla(const QString& sTemplate, const QList<db::Value>& valores) {
    if (sTemplate.size() > 32767) {
        MsgInfo(QStringLiteral("Desbordamiento"));
        return {};
    }
    QString r;
    r.reserve(sTemplate.size() + 16 * valores.size());
    qsizetype n = 0;
    for (qsizetype i = 0; i < sTemplate.size(); ++i) {
        const QChar c = sTemplate.at(i);
        if (c != QLatin1Char('$')) {
            r += c;
            continue;
        }
        if (n >= valores.size()) {
            MsgInfo(QStringLiteral("Subíndice fuera del intervalo"));
            return {};
        }
        const db::Value& v = valores.at(n++);
        if (!v.isNull()) {
            r += v.toString().trimmed();
            continue;
        }
        if (i >= kConvert.size() && QStringView(sTemplate).mid(i - kConvert.size(), kConvert.size()) == kConvert &&
            QStringView(sTemplate).mid(i + 1, 2) == QLatin1String("')")) {
            r.chop(kConvert.size());
            i += 2;
        } else if (i >= 1 && i + 1 < sTemplate.size() && sTemplate.at(i - 1) == QLatin1Char('\'') &&
                   sTemplate.at(i + 1) == QLatin1Char('\'')) {
            r.chop(1);
            i += 1;
        }
        r += QStringLiteral("Null");
    }
    return r;
}

QString ValorTexto(const db::Value& valor) { return valor.toString().trimmed(); }

QString ValorTexto(const db::Field& campo) {
    try {
        return ValorTexto(campo.Value());
    } catch (const std::exception& e) {
        MsgInfo(QString::fromStdString(e.what()));
        return {};
    }
}

QString ValorTexto(const QString& valor) { return valor.trimmed(); }
QString ValorTexto(const char* valor) { return QString::fromUtf8(valor).trimmed(); }

QString ComillaSQL(const QString& valor) {
    if (valor.trimmed().isEmpty()) return valor;
    QString r = valor;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}

QString ComillaSQL(const db::Value& valor) { return ComillaSQL(valor.toString()); }
QString ComillaSQL(const char* valor) { return ComillaSQL(QString::fromUtf8(valor)); }

QString RellenarIzquierda(const QString& sTexto, int nAncho, const QString& sRelleno) {
    const QChar relleno = sRelleno.isEmpty() ? QLatin1Char(' ') : sRelleno.at(0);
    if (sTexto.size() >= nAncho) return sTexto;
    return QString(nAncho - sTexto.size(), relleno) + sTexto;
}

engine::Decimal ValorParametro(const QString& sCodigo) {
    db::Recordset rs;
    engine::Decimal valor;
    if (!clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select nmonto1 from Parametro where cCodParam=@cCodParam"),
                                      {{QStringLiteral("@cCodParam"), sCodigo.trimmed()}}, rs))
        return valor;
    if (!rs.isOpen()) return valor;
    for (; !rs.Eof(); rs.MoveNext()) {
        const db::Value& v = rs["nmonto1"].Value();
        if (v.isNullOrEmpty()) throw db::Error(94, QStringLiteral("Uso no válido de Null"));
        valor = v.toDecimal();
    }
    return valor;
}

void CargarCabeceraImpresion() {
    try {
        db::Recordset rs;
        if (!clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral(" SELECT * FROM CABECERA_IMPRESION ORDER BY 1"), rs, 0))
            return;
        if (!rs.isOpen() || rs.RecordCount() == 0) return;
        QStringList lineas;
        for (; !rs.Eof(); rs.MoveNext()) lineas << ValorTexto(rs["sCabeDescripcion"]);
        lineas << QString();
        gasCabecera = lineas;
    } catch (const std::exception& e) {
        MsgInfo(QString::fromStdString(e.what()));
    }
}

bool ExisteArchivo(const db::Value& vRuta, const QString& sMensaje) {
    const QString ruta = vRuta.toString().trimmed();
    if (!ruta.isEmpty()) {
        const QFileInfo info(ruta);
        const QDir carpeta = info.dir();
        const bool comodin = info.fileName().contains(QLatin1Char('*')) || info.fileName().contains(QLatin1Char('?'));
        if (carpeta.exists() && !QFileInfo(carpeta.path()).isReadable()) {
            MsgInfo(QStringLiteral("Ruta no existe: ") + ruta);
            return false;
        }
        if (comodin) {
            if (!carpeta.entryList({info.fileName()}, QDir::Files | QDir::Hidden).isEmpty()) return true;
        } else if (info.isFile()) {
            return true;
        }
    }
    MsgInfo(sMensaje);
    return false;
}

QString QuitarEspaciosDobles(const QString& sTexto) {
    QString r = sTexto.trimmed();
    qsizetype p = 0;
    while ((p = r.indexOf(QLatin1String("  "), p)) >= 0) r.remove(p, 1);
    return r;
}
