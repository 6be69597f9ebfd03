#include "MedidasVentana.h"

#include <QStringList>

namespace {
const int kMinimo = 40;  // smaller frames are not restored: they could not be seen

bool enteros(const QString& texto, QList<int>& valores) {
    valores.clear();
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        bool ok = false;
        const int v = parte.trimmed().toInt(&ok);
        if (!ok) return false;
        valores << v;
    }
    return true;
}
}  // namespace

QString MedidasVentana::texto() const {
    QString t = QStringLiteral("%1,%2,%3,%4").arg(marco.x()).arg(marco.y()).arg(marco.width()).arg(marco.height());
    for (const QList<int>& lista : columnas) {
        QStringList anchos;
        for (int a : lista) anchos << QString::number(a);
        t += QLatin1Char('|') + anchos.join(QLatin1Char(','));
    }
    return t;
}

bool MedidasVentana::leer(const QString& texto, MedidasVentana& medidas) {
    medidas = {};
    const QStringList partes = texto.split(QLatin1Char('|'));
    QList<int> m;
    if (!enteros(partes.first(), m) || m.size() != 4 || m[2] < kMinimo || m[3] < kMinimo) return false;
    MedidasVentana leidas;
    leidas.marco = QRect(m[0], m[1], m[2], m[3]);
    for (qsizetype i = 1; i < partes.size(); ++i) {
        QList<int> anchos;
        if (!enteros(partes[i], anchos)) return false;
        for (int a : anchos)
            if (a < 0) return false;
        leidas.columnas << anchos;
    }
    medidas = leidas;
    return true;
}

QString MedidasVentana::clave(const QString& usuario, const QString& ventana) {
    // Login names ignore case, so one user's windows share one key.
    return QString::fromLatin1(usuario.trimmed().toLower().toUtf8().toHex()) + QLatin1Char('.') + ventana;
}
