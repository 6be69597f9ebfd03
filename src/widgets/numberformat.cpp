#include "numberformat.h"

#include "values/value.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace widgets {

namespace {

struct Pattern {
    bool group = false;
    int minInt = 0, minDec = 0, maxDec = 0;
};

Pattern pattern(const QString& format) {
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const QString ip = dot < 0 ? format : format.left(dot);
    const QString dp = dot < 0 ? QString() : format.mid(dot + 1);
    Pattern p;
    p.group = ip.contains(QLatin1Char(','));
    p.minInt = int(ip.count(QLatin1Char('0')));
    p.minDec = int(dp.count(QLatin1Char('0')));
    p.maxDec = p.minDec + int(dp.count(QLatin1Char('#')));
    return p;
}

// digits: the absolute value with p.maxDec decimals, already rounded.
QString shape(const QString& digits, bool negative, const Pattern& p) {
    QString intPart = digits, decPart;
    if (qsizetype d = digits.indexOf(QLatin1Char('.')); d >= 0) {
        intPart = digits.left(d);
        decPart = digits.mid(d + 1);
    }
    while (decPart.size() > p.minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
    if (intPart == QLatin1String("0") && p.minInt == 0) intPart.clear();
    while (intPart.size() < p.minInt) intPart.prepend(QLatin1Char('0'));
    if (p.group) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
    }
    QString out = intPart;
    if (!decPart.isEmpty()) out += QLatin1Char('.') + decPart;
    bool zero = true;
    for (QChar c : out)
        if (c.isDigit() && c != QLatin1Char('0')) zero = false;
    if (negative && !zero) out.prepend(QLatin1Char('-'));
    return out;
}

}  // namespace

QString formatearNumero(double value, const QString& format) {
    if (format.isEmpty()) return QString::number(value, 'g', 15);
    const Pattern p = pattern(format);
    return shape(QString::number(std::fabs(value), 'f', p.maxDec), value < 0, p);
}

QString formatearNumero(const engine::Decimal& value, const QString& format) {
    const engine::Decimal shown = value.rescaled(std::min(format.isEmpty() ? value.scale() : pattern(format).maxDec,
                                                          engine::Decimal::kMaxScale));
    QString digits = QString::fromStdString(shown.toString());
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits.remove(0, 1);
    if (format.isEmpty()) return (negative ? QStringLiteral("-") : QString()) + digits;
    return shape(digits, negative, pattern(format));
}

QString formatearTextoNumero(const QString& text, const QString& format) {
    if (format.isEmpty()) return text;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    // exact digits when the text is a plain decimal
    try {
        if (std::optional<engine::Decimal> d = engine::Decimal::parse(t.toStdString()))
            return formatearNumero(*d, format);
    } catch (const engine::SqlError&) {
    }
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok ? formatearNumero(v, format) : text;
}

}  // namespace widgets
