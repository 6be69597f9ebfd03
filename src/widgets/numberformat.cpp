#include "numberformat.h"

#include <cmath>

namespace widgets {

QString formatearNumero(double value, const QString& format) {
    if (format.isEmpty()) return QString::number(value, 'g', 15);
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const QString ip = dot < 0 ? format : format.left(dot);
    const QString dp = dot < 0 ? QString() : format.mid(dot + 1);
    const bool group = ip.contains(QLatin1Char(','));
    const int minInt = int(ip.count(QLatin1Char('0')));
    const int minDec = int(dp.count(QLatin1Char('0')));
    const int maxDec = minDec + int(dp.count(QLatin1Char('#')));

    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString intPart = digits, decPart;
    if (qsizetype p = digits.indexOf(QLatin1Char('.')); p >= 0) {
        intPart = digits.left(p);
        decPart = digits.mid(p + 1);
    }
    while (decPart.size() > minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
    if (intPart == QLatin1String("0") && minInt == 0) intPart.clear();
    while (intPart.size() < minInt) intPart.prepend(QLatin1Char('0'));
    if (group) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
    }
    QString out = intPart;
    if (!decPart.isEmpty()) out += QLatin1Char('.') + decPart;
    bool zero = true;
    for (QChar c : out)
        if (c.isDigit() && c != QLatin1Char('0')) zero = false;
    if (value < 0 && !zero) out.prepend(QLatin1Char('-'));
    return out;
}

QString formatearTextoNumero(const QString& text, const QString& format) {
    if (format.isEmpty()) return text;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok ? formatearNumero(v, format) : text;
}

}  // namespace widgets
