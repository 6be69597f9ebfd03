#include "command.h"

#include "engine/server.h"

#include <cmath>
#include <optional>

namespace db {

struct Parameter::Data {
    QString name;
    int type = adVarChar;
    int direction = adParamInput;
    int size = 0;
    int precision = 0;
    int scale = 0;
    db::Value value;
};

Parameter::Parameter(const QString& name, int type, int direction, int size, const db::Value& value)
    : d_(std::make_shared<Data>()) {
    d_->name = name;
    d_->type = type;
    d_->direction = direction;
    d_->size = size;
    d_->value = value;
}

const QString& Parameter::Name() const { return d_->name; }
int Parameter::Type() const { return d_->type; }
int Parameter::Direction() const { return d_->direction; }
int Parameter::Size() const { return d_->size; }
int Parameter::Precision() const { return d_->precision; }
int Parameter::NumericScale() const { return d_->scale; }
const db::Value& Parameter::Value() const { return d_->value; }
void Parameter::SetValue(const db::Value& v) { d_->value = v; }
void Parameter::SetPrecision(int p) { d_->precision = p; }
void Parameter::SetNumericScale(int s) { d_->scale = s; }
void Parameter::SetSize(int s) { d_->size = s; }

namespace {

bool isText(int type) {
    return type == adChar || type == adVarChar || type == adLongVarChar || type == adWChar || type == adVarWChar ||
           type == adLongVarWChar;
}

bool isWhole(int type) {
    return type == adSmallInt || type == adInteger || type == adTinyInt || type == adUnsignedTinyInt ||
           type == adBigInt;
}

bool isDecimal(int type) {
    return type == adDouble || type == adSingle || type == adCurrency || type == adNumeric;
}

}  // namespace

engine::Value Parameter::toEngine() const {
    const Data& p = *d_;
    const db::Value& v = p.value;
    if (p.direction == adParamOutput || v.isNullOrEmpty()) return {};
    auto wrong = [&](const QString& what) -> Error {
        return Error(err::WrongType, QStringLiteral("El valor '%1' no es válido para el parámetro %2 (%3).")
                                         .arg(v.toString(), p.name, what));
    };
    if (isText(p.type)) {
        QString text = v.kind() == db::Value::Kind::Date
                           ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : v.toString();
        if (p.size > 0 && text.size() > p.size)
            throw Error(err::ParameterImproper,
                        QStringLiteral("El valor del parámetro %1 tiene %2 caracteres y el parámetro admite %3.")
                            .arg(p.name)
                            .arg(text.size())
                            .arg(p.size));
        return engine::Value(text.toStdString());
    }
    if (isWhole(p.type)) {
        if (v.kind() == db::Value::Kind::Date) throw wrong(QStringLiteral("número entero"));
        bool ok = true;
        double d = v.kind() == db::Value::Kind::Bool ? (v.toBool() ? 1 : 0) : v.toDouble(&ok);
        if (!ok || !std::isfinite(d)) throw wrong(QStringLiteral("número entero"));
        const double r = std::round(d);
        double lo = -2147483648.0, hi = 2147483647.0;
        if (p.type == adSmallInt) lo = -32768, hi = 32767;
        if (p.type == adTinyInt || p.type == adUnsignedTinyInt) lo = 0, hi = 255;
        if (p.type == adBigInt) lo = -9.2e18, hi = 9.2e18;
        if (r < lo || r > hi) throw wrong(QStringLiteral("fuera de rango"));
        if (v.kind() == db::Value::Kind::Int) return engine::Value(int64_t(v.toInt()));
        return engine::Value(int64_t(r));
    }
    if (isDecimal(p.type)) {
        // exact where the value is: a decimal, a whole number or its text
        if (v.kind() == db::Value::Kind::Date) throw wrong(QStringLiteral("número"));
        if (const engine::Decimal* d = v.decimal()) return engine::Value(*d);
        if (v.kind() == db::Value::Kind::Int) return engine::Value(engine::Decimal::fromRaw(v.toInt(), 0));
        if (v.kind() == db::Value::Kind::Bool) return engine::Value(engine::Decimal::fromRaw(v.toBool() ? 1 : 0, 0));
        if (v.kind() == db::Value::Kind::Text) {
            std::optional<engine::Decimal> d;
            try {
                d = engine::Decimal::parse(v.toString().trimmed().toStdString());
            } catch (const engine::SqlError&) {
            }
            if (d) return engine::Value(*d);
        }
        bool ok = true;
        double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d)) throw wrong(QStringLiteral("número"));
        return engine::Value(d);
    }
    if (p.type == adDate || p.type == adDBTimeStamp) {
        bool ok = false;
        QDateTime t = v.toDateTime(&ok);
        if (!ok) throw wrong(QStringLiteral("fecha"));
        return db::Value(t).toEngine();
    }
    if (p.type == adBoolean) {
        if (v.kind() == db::Value::Kind::Text) {
            const QString t = v.toString().trimmed();
            bool ok = false;
            double d = t.toDouble(&ok);
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return engine::Value(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return engine::Value(false);
            if (!ok) throw wrong(QStringLiteral("verdadero o falso"));
            return engine::Value(d != 0);
        }
        if (v.kind() == db::Value::Kind::Date) throw wrong(QStringLiteral("verdadero o falso"));
        return engine::Value(v.toBool());
    }
    return v.toEngine();
}

Parameter& Parameters::operator[](int index) {
    if (index < 0 || index >= int(list_.size())) throw Error(err::ItemNotFound, err::text(err::ItemNotFound));
    return list_[size_t(index)];
}

Parameter& Parameters::operator[](const QString& name) {
    for (auto& p : list_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return p;
    throw Error(err::ItemNotFound, err::text(err::ItemNotFound));
}

Recordset Command::Execute() {
    engine::Session& session = ActiveConnection.session();
    std::vector<engine::Value> args;  // in the order the procedure receives them
    for (auto& p : params_) args.push_back(ActiveConnection.guarded([&] { return p.toEngine(); }));
    const std::string name = CommandText.trimmed().toStdString();
    const engine::BatchResult r = ActiveConnection.guarded([&] { return session.call(name, args); });
    for (int i = 0; i < params_.Count() && size_t(i) < r.outputs.size(); ++i) {
        Parameter& p = params_[i];
        if (p.Direction() == adParamOutput || p.Direction() == adParamInputOutput)
            p.SetValue(db::Value::fromEngine(r.outputs[size_t(i)]));
    }
    if (r.resultSets.empty()) return {};
    return Recordset::fromResultSet(r.resultSets.front());
}

}  // namespace db
