#include "value.h"

#include "values/value.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <optional>

namespace db {

namespace {

// Text compared the way the server compares it: case ignored, trailing
// blanks ignored.
int compareText(const QString& a, const QString& b) {
    auto end = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
        return n;
    };
    QStringView va = QStringView(a).left(end(a));
    QStringView vb = QStringView(b).left(end(b));
    int c = va.compare(vb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T>
int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// QVariant::toString() and toDouble() of a decimal, for code that takes any number.
[[maybe_unused]] const bool decimalConverters = [] {
    QMetaType::registerConverter<engine::Decimal, QString>(
        [](const engine::Decimal& d) { return db::Value(d).toString(); });
    QMetaType::registerConverter<engine::Decimal, double>([](const engine::Decimal& d) { return d.toDouble(); });
    return true;
}();

}  // namespace

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid()) return {};
    if (v.isNull() && v.metaType() == QMetaType::fromType<std::nullptr_t>()) return Null;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar: return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime();
    default:
        if (v.metaType() == QMetaType::fromType<Value>()) return v.value<Value>();
        if (v.metaType() == QMetaType::fromType<engine::Decimal>()) return v.value<engine::Decimal>();
        return v.toString();
    }
}

Value Value::fromEngine(const engine::Value& v) {
    switch (v.kind()) {
    case engine::Value::Kind::Null: return Null;
    case engine::Value::Kind::Int: return v.asInt();
    case engine::Value::Kind::Float: return v.asDouble();
    case engine::Value::Kind::Decimal: return *v.decimal();
    case engine::Value::Kind::Bool: return v.asBool();
    case engine::Value::Kind::Text: return QString::fromStdString(v.asText());
    case engine::Value::Kind::Date: {
        const engine::DateTime& d = *v.date();
        return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second, d.millisecond));
    }
    }
    return Null;
}

engine::Value Value::toEngine() const {
    switch (kind()) {
    case Kind::Empty:
    case Kind::Null: return engine::Value();
    case Kind::Int: return engine::Value(int64_t(std::get<qint64>(v_)));
    case Kind::Double: return engine::Value(std::get<double>(v_));
    case Kind::Decimal: return engine::Value(std::get<engine::Decimal>(v_));
    case Kind::Bool: return engine::Value(std::get<bool>(v_));
    case Kind::Text: return engine::Value(std::get<QString>(v_).toStdString());
    case Kind::Date: {
        const QDateTime& t = std::get<QDateTime>(v_);
        engine::DateTime d;
        d.year = t.date().year();
        d.month = t.date().month();
        d.day = t.date().day();
        d.hour = t.time().hour();
        d.minute = t.time().minute();
        d.second = t.time().second();
        d.millisecond = t.time().msec();
        return engine::Value(d);
    }
    }
    return engine::Value();
}

QString Value::toString() const {
    switch (kind()) {
    case Kind::Empty:
    case Kind::Null: return {};
    case Kind::Int: return QString::number(std::get<qint64>(v_));
    case Kind::Double: {
        double d = std::get<double>(v_);
        if (d == 0) return QStringLiteral("0");
        return QString::number(d, 'g', 15);
    }
    case Kind::Bool: return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Decimal: {
        QString t = QString::fromStdString(std::get<engine::Decimal>(v_).toString());
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return t == QLatin1String("-0") ? QStringLiteral("0") : t;
    }
    case Kind::Text: return std::get<QString>(v_);
    case Kind::Date: {
        const QDateTime& t = std::get<QDateTime>(v_);
        if (t.time() == QTime(0, 0)) return t.date().toString(QStringLiteral("dd/MM/yyyy"));
        return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    }
    return {};
}

double Value::toDouble(bool* ok) const {
    if (ok) *ok = true;
    switch (kind()) {
    case Kind::Int: return double(std::get<qint64>(v_));
    case Kind::Double: return std::get<double>(v_);
    case Kind::Decimal: return std::get<engine::Decimal>(v_).toDouble();
    case Kind::Bool: return std::get<bool>(v_) ? -1 : 0;  // as the driver's Boolean
    case Kind::Text: {
        bool good = false;
        double d = std::get<QString>(v_).trimmed().toDouble(&good);
        if (ok) *ok = good;
        return good ? d : 0;
    }
    case Kind::Date:
    case Kind::Empty:
    case Kind::Null: break;
    }
    if (ok) *ok = kind() != Kind::Date;
    return 0;
}

qint64 Value::toInt(bool* ok) const {
    if (kind() == Kind::Int) {
        if (ok) *ok = true;
        return std::get<qint64>(v_);
    }
    if (kind() == Kind::Decimal) {
        if (ok) *ok = true;
        return std::get<engine::Decimal>(v_).round(0).truncated();
    }
    double d = toDouble(ok);
    return qint64(std::llround(d));
}

engine::Decimal Value::toDecimal(bool* ok) const {
    if (ok) *ok = true;
    switch (kind()) {
    case Kind::Decimal: return std::get<engine::Decimal>(v_);
    case Kind::Int: return engine::Decimal::fromRaw(std::get<qint64>(v_), 0);
    case Kind::Bool: return engine::Decimal::fromRaw(std::get<bool>(v_) ? -1 : 0, 0);
    case Kind::Empty:
    case Kind::Null: return {};
    default: break;
    }
    std::optional<engine::Decimal> d;
    try {
        if (kind() == Kind::Double) {
            double x = std::get<double>(v_);
            char buf[400];
            auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);   // shortest
            if (std::isfinite(x) && r.ec == std::errc()) d = engine::Decimal::parse(std::string_view(buf, size_t(r.ptr - buf)));
        } else if (kind() == Kind::Text) {
            d = engine::Decimal::parse(std::get<QString>(v_).trimmed().toStdString());
        }
    } catch (const engine::SqlError&) {
        d.reset();
    }
    if (ok) *ok = d.has_value();
    return d ? *d : engine::Decimal();
}

bool Value::toBool() const {
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::Text: {
        QString t = std::get<QString>(v_).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        return toDouble() != 0;
    }
    default: return toDouble() != 0;
    }
}

QDateTime Value::toDateTime(bool* ok) const {
    if (ok) *ok = true;
    if (kind() == Kind::Date) return std::get<QDateTime>(v_);
    if (kind() == Kind::Text) return parseDateText(std::get<QString>(v_), ok);
    if (ok) *ok = false;
    return {};
}

QVariant Value::toVariant() const {
    switch (kind()) {
    case Kind::Empty: return {};
    case Kind::Null: return QVariant::fromValue(nullptr);
    case Kind::Int: return QVariant(std::get<qint64>(v_));
    case Kind::Double: return QVariant(std::get<double>(v_));
    case Kind::Decimal: return QVariant::fromValue(std::get<engine::Decimal>(v_));
    case Kind::Bool: return QVariant(std::get<bool>(v_));
    case Kind::Text: return QVariant(std::get<QString>(v_));
    case Kind::Date: return QVariant(std::get<QDateTime>(v_));
    }
    return {};
}

int Value::compare(const Value& a, const Value& b) {
    const bool an = a.isNullOrEmpty(), bn = b.isNullOrEmpty();
    if (an || bn) return an && bn ? 0 : (an ? -1 : 1);
    const Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::Text && kb == Kind::Text) return compareText(std::get<QString>(a.v_), std::get<QString>(b.v_));
    if (ka == Kind::Int && kb == Kind::Int) return cmp(std::get<qint64>(a.v_), std::get<qint64>(b.v_));
    if ((ka == Kind::Decimal || ka == Kind::Int) && (kb == Kind::Decimal || kb == Kind::Int)) {
        auto exact = [](const Value& v) {
            return v.kind() == Kind::Int ? engine::Decimal::fromRaw(std::get<qint64>(v.v_), 0)
                                         : std::get<engine::Decimal>(v.v_);
        };
        auto c = exact(a) <=> exact(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ka == Kind::Date || kb == Kind::Date) {
        bool oka = false, okb = false;
        QDateTime da = a.toDateTime(&oka), dbt = b.toDateTime(&okb);
        if (oka && okb) return cmp(da, dbt);
        return compareText(a.toString(), b.toString());
    }
    bool oka = false, okb = false;
    double da = a.toDouble(&oka), dbl = b.toDouble(&okb);
    if (oka && okb) return cmp(da, dbl);
    return compareText(a.toString(), b.toString());
}

QDateTime parseDateText(const QString& text, bool* ok) {
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})[-/.]?(\d{2})[-/.]?(\d{2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
    static const QRegularExpression dmy(QStringLiteral(
        R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?: (\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
    const QString t = text.trimmed();
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch mt = iso.match(t);
    if (mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        mt = dmy.match(t);
        if (mt.hasMatch()) {
            d = mt.captured(1).toInt();
            m = mt.captured(2).toInt();
            y = mt.captured(3).toInt();
        }
    }
    QDate date(y, m, d);
    QTime time(mt.captured(4).toInt(), mt.captured(5).toInt(), mt.captured(6).toInt(),
               mt.captured(7).leftJustified(3, QLatin1Char('0')).toInt());
    const bool good = mt.hasMatch() && date.isValid() && time.isValid();
    if (ok) *ok = good;
    return good ? QDateTime(date, time) : QDateTime();
}

}  // namespace db
