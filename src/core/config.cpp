#include "config.h"

#include <QFile>
#include <QStringConverter>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's lines; UTF-8, or the 8-bit code page when it is not valid UTF-8.
QStringList leerLineas(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (utf8.hasError()) texto = QString::fromLatin1(bytes);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// The section name of a "[name]" line, or a null string.
QString seccionDe(const QString& linea) {
    const QString t = linea.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool mismaClave(const QString& linea, const QString& clave, QString* valor = nullptr) {
    const qsizetype eq = linea.indexOf(QLatin1Char('='));
    if (eq < 0 || linea.trimmed().startsWith(QLatin1Char(';'))) return false;
    if (linea.left(eq).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) != 0) return false;
    if (valor) *valor = linea.mid(eq + 1);
    return true;
}

// Writes the whole file anew through a temporary file readable by its owner
// only, then renames it over the old one.
bool escribirArchivo(const QString& archivo, const QStringList& lineas) {
    const QByteArray destino = QFile::encodeName(archivo);
    const QByteArray temporal = destino + ".tmp";
    int fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    const QByteArray datos = (lineas.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0) {
            ::close(fd);
            ::unlink(temporal.constData());
            return false;
        }
        hecho += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporal.constData(), destino.constData()) != 0) {
        ::unlink(temporal.constData());
        return false;
    }
    return true;
}

}  // namespace

QString LeerConfig(const QString& sSeccion, const QString& sClave, const QString& sArchivo) {
    bool dentro = false;
    for (const QString& linea : leerLineas(sArchivo)) {
        const QString s = seccionDe(linea);
        if (!s.isNull()) {
            if (dentro) break;  // the first section of that name holds the value
            dentro = s.compare(sSeccion.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString valor;
        if (dentro && mismaClave(linea, sClave, &valor)) {
            valor = valor.trimmed();
            // Values in double quotes come back without them, as the system's
            // initialisation-file reader gives them.
            if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
                valor = valor.mid(1, valor.size() - 2);
            return valor.left(254).trimmed();
        }
    }
    return {};
}

bool EscribirConfig(const QString& sSeccion, const QString& sClave, const QString& sArchivo, const QString& sValor) {
    QString valor = sValor;
    valor.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString nueva = sClave.trimmed() + QLatin1Char('=') + valor;
    QStringList lineas = leerLineas(sArchivo);
    qsizetype inicio = -1, fin = lineas.size();
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString s = seccionDe(lineas[i]);
        if (s.isNull()) continue;
        if (inicio >= 0) {
            fin = i;
            break;
        }
        if (s.compare(sSeccion.trimmed(), Qt::CaseInsensitive) == 0) inicio = i;
    }
    if (inicio < 0) {
        lineas << QLatin1Char('[') + sSeccion.trimmed() + QLatin1Char(']') << nueva;
        return escribirArchivo(sArchivo, lineas);
    }
    qsizetype ultima = inicio;  // last non-blank line of the section
    for (qsizetype i = inicio + 1; i < fin; ++i) {
        if (mismaClave(lineas[i], sClave)) {
            // The key keeps the spelling it already had in the file.
            lineas[i] = lineas[i].left(lineas[i].indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + valor;
            return escribirArchivo(sArchivo, lineas);
        }
        if (!lineas[i].trimmed().isEmpty()) ultima = i;
    }
    lineas.insert(ultima + 1, nueva);
    return escribirArchivo(sArchivo, lineas);
}
