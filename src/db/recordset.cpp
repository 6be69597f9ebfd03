#include "recordset.h"

#include "connection.h"
#include "values/value.h"

#include <QHash>
#include <algorithm>
#include <functional>

namespace db {

struct Recordset::Data {
    std::vector<ColumnInfo> columns;
    QHash<QString, int> byName;  // lower-case name -> first column of that name
    std::vector<db::Value> cells;  // row-major
    int rows = 0;

    void index() {
        for (int i = 0; i < int(columns.size()); ++i) {
            const QString key = columns[size_t(i)].name.toLower();
            if (!byName.contains(key)) byName.insert(key, i);
        }
    }
    const db::Value& at(int row, int col) const { return cells[size_t(row) * columns.size() + size_t(col)]; }
};

namespace {

ColumnInfo columnInfo(const engine::Column& c) {
    ColumnInfo info;
    info.name = QString::fromStdString(c.name);
    const std::string& b = c.type.base;
    if (b == "int") info.type = adInteger;
    else if (b == "smallint") info.type = adSmallInt;
    else if (b == "tinyint") info.type = adUnsignedTinyInt;
    else if (b == "bigint") info.type = adBigInt;
    else if (b == "bit") info.type = adBoolean;
    else if (b == "float") info.type = adDouble;
    else if (b == "real") info.type = adSingle;
    else if (b == "money" || b == "smallmoney") info.type = adCurrency;
    else if (b == "numeric" || b == "decimal") info.type = adNumeric;
    else if (b == "datetime" || b == "smalldatetime" || b == "date") info.type = adDBTimeStamp;
    else if (b == "char") info.type = adChar;
    else if (b == "nchar") info.type = adWChar;
    else if (b == "nvarchar") info.type = adVarWChar;
    else if (b == "text") info.type = adLongVarChar;
    else if (b == "ntext") info.type = adLongVarWChar;
    else info.type = adVarChar;
    if (info.type == adChar || info.type == adVarChar || info.type == adWChar || info.type == adVarWChar)
        info.definedSize = c.type.length;
    info.precision = c.type.precision;
    info.numericScale = c.type.scale;
    return info;
}

}  // namespace

// ---------------------------------------------------------------- Field

const QString& Field::Name() const { return rs_->d_->columns[size_t(col_)].name; }
int Field::Type() const { return rs_->d_->columns[size_t(col_)].type; }
int Field::DefinedSize() const { return rs_->d_->columns[size_t(col_)].definedSize; }

const db::Value& Field::Value() const {
    if (rs_->Eof() || rs_->Bof()) throw Error(err::NoCurrentRecord, err::text(err::NoCurrentRecord));
    return rs_->d_->at(rs_->rowAt(rs_->pos_), col_);
}

// ---------------------------------------------------------------- building

Recordset Recordset::fromResultSet(const engine::ResultSet& rs) {
    auto d = std::make_shared<Data>();
    d->columns.reserve(rs.columns.size());
    for (const auto& c : rs.columns) d->columns.push_back(columnInfo(c));
    d->rows = int(rs.rows.size());
    d->cells.reserve(rs.rows.size() * rs.columns.size());
    for (const auto& row : rs.rows)
        for (size_t c = 0; c < rs.columns.size(); ++c)
            d->cells.push_back(c < row.size() ? db::Value::fromEngine(row[c]) : db::Null);
    d->index();
    Recordset r;
    r.d_ = std::move(d);
    r.open_ = true;
    return r;
}

Recordset Recordset::fromRows(std::vector<ColumnInfo> columns, std::vector<std::vector<db::Value>> rows) {
    auto d = std::make_shared<Data>();
    d->columns = std::move(columns);
    d->rows = int(rows.size());
    d->cells.reserve(rows.size() * d->columns.size());
    for (auto& row : rows)
        for (size_t c = 0; c < d->columns.size(); ++c)
            d->cells.push_back(c < row.size() ? std::move(row[c]) : db::Null);
    d->index();
    Recordset r;
    r.d_ = std::move(d);
    r.open_ = true;
    return r;
}

void Recordset::Open(const QString& sql, Connection& connection, const NamedValues& params) {
    if (sql.trimmed().isEmpty()) throw Error(err::NoCommandText, err::text(err::NoCommandText));
    *this = connection.Execute(sql, params);
}

void Recordset::Close() {
    requireOpen();
    *this = Recordset();
}

void Recordset::requireOpen() const {
    if (!open_) throw Error(err::ObjectClosed, err::text(err::ObjectClosed));
}

// ---------------------------------------------------------------- fields

int Recordset::FieldCount() const {
    requireOpen();
    return int(d_->columns.size());
}

int Recordset::fieldIndex(const QString& name) const {
    requireOpen();
    return d_->byName.value(name.trimmed().toLower(), -1);
}

Field Recordset::Fields(int index) const {
    requireOpen();
    if (index < 0 || index >= int(d_->columns.size())) throw Error(err::ItemNotFound, err::text(err::ItemNotFound));
    return Field(this, index);
}

Field Recordset::Fields(const QString& name) const {
    int i = fieldIndex(name);
    if (i < 0) throw Error(err::ItemNotFound, err::text(err::ItemNotFound));
    return Field(this, i);
}

const ColumnInfo& Recordset::column(int index) const { return d_->columns.at(size_t(index)); }

QStringList Recordset::fieldNames() const {
    QStringList l;
    if (open_)
        for (const auto& c : d_->columns) l << c.name;
    return l;
}

const db::Value& Recordset::valueAt(int row, int col) const {
    requireOpen();
    if (row < 0 || row >= RecordCount() || col < 0 || col >= int(d_->columns.size()))
        throw Error(err::WrongArguments, err::text(err::WrongArguments));
    return d_->at(rowAt(row), col);
}

// ---------------------------------------------------------------- navigation
// pos_ is the visible position: -1 is BOF, RecordCount() is EOF.

int Recordset::rowAt(int viewPos) const { return view_ ? (*view_)[size_t(viewPos)] : viewPos; }

int Recordset::RecordCount() const {
    requireOpen();
    return view_ ? int(view_->size()) : d_->rows;
}

bool Recordset::Eof() const { return pos_ >= RecordCount(); }
bool Recordset::Bof() const {
    requireOpen();
    return pos_ < 0 || RecordCount() == 0;
}

void Recordset::MoveFirst() {
    requireOpen();
    pos_ = 0;
}
void Recordset::MoveLast() { pos_ = std::max(0, RecordCount() - 1); }

void Recordset::MoveNext() {
    if (Eof()) throw Error(err::NoCurrentRecord, err::text(err::NoCurrentRecord));
    ++pos_;
}

void Recordset::MovePrevious() {
    if (Bof()) throw Error(err::NoCurrentRecord, err::text(err::NoCurrentRecord));
    --pos_;
}

void Recordset::Move(int rows) {
    if (rows == 0) return;
    if ((Eof() && rows > 0) || (Bof() && rows < 0)) throw Error(err::NoCurrentRecord, err::text(err::NoCurrentRecord));
    pos_ = std::clamp(pos_ + rows, -1, RecordCount());
}

int Recordset::AbsolutePosition() const {
    if (RecordCount() == 0 || Bof()) return pos_ < 0 ? adPosBOF : adPosEOF;
    if (Eof()) return adPosEOF;
    return pos_ + 1;
}

void Recordset::SetAbsolutePosition(int position) {
    if (position < 1 || position > RecordCount()) throw Error(err::WrongArguments, err::text(err::WrongArguments));
    pos_ = position - 1;
}

void Recordset::SetPageSize(int size) {
    if (size < 1) throw Error(err::WrongArguments, err::text(err::WrongArguments));
    pageSize_ = size;
}

int Recordset::PageCount() const { return (RecordCount() + pageSize_ - 1) / pageSize_; }

int Recordset::AbsolutePage() const {
    if (RecordCount() == 0 || pos_ < 0) return pos_ < 0 ? adPosBOF : adPosEOF;
    if (Eof()) return adPosEOF;
    return pos_ / pageSize_ + 1;
}

void Recordset::SetAbsolutePage(int page) {
    if (page < 1 || page > PageCount()) throw Error(err::WrongArguments, err::text(err::WrongArguments));
    pos_ = (page - 1) * pageSize_;
}

Bookmark Recordset::GetBookmark() const {
    if (Eof() || Bof()) throw Error(err::NoCurrentRecord, err::text(err::NoCurrentRecord));
    return rowAt(pos_);
}

void Recordset::SetBookmark(Bookmark bookmark) {
    requireOpen();
    if (!view_) {
        if (bookmark < 0 || bookmark >= d_->rows) throw Error(err::WrongArguments, err::text(err::WrongArguments));
        pos_ = bookmark;
        return;
    }
    auto it = std::find(view_->begin(), view_->end(), bookmark);
    if (it == view_->end()) throw Error(err::WrongArguments, err::text(err::WrongArguments));
    pos_ = int(it - view_->begin());
}

// ---------------------------------------------------------------- filter

struct Recordset::Predicate {
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, And, Or };
    Op op = Op::Eq;
    int col = -1;
    db::Value value;
    QString pattern;  // LIKE, lower case
    std::unique_ptr<Predicate> left, right;

    static bool like(QStringView s, QStringView p) {
        // '*' and '%' match any run; every other character matches itself.
        qsizetype si = 0, pi = 0, star = -1, mark = 0;
        while (si < s.size()) {
            if (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) {
                star = pi++;
                mark = si;
            } else if (pi < p.size() && p[pi] == s[si]) {
                ++pi;
                ++si;
            } else if (star >= 0) {
                pi = star + 1;
                si = ++mark;
            } else {
                return false;
            }
        }
        while (pi < p.size() && (p[pi] == u'*' || p[pi] == u'%')) ++pi;
        return pi == p.size();
    }

    bool test(const Data& d, int row) const {
        switch (op) {
        case Op::And: return left->test(d, row) && right->test(d, row);
        case Op::Or: return left->test(d, row) || right->test(d, row);
        default: break;
        }
        const db::Value& v = d.at(row, col);
        if (value.isNull()) {
            if (op == Op::Eq) return v.isNullOrEmpty();
            if (op == Op::Ne) return !v.isNullOrEmpty();
            return false;
        }
        if (v.isNullOrEmpty()) return false;
        if (op == Op::Like) {
            QString s = v.toString().toLower();
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
            return like(s, pattern);
        }
        const int c = db::Value::compare(v, value);
        switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        default: return false;
        }
    }
};

namespace {

// Parses filter criteria into a predicate tree.
class CriteriaParser {
public:
    using P = std::unique_ptr<Recordset::Predicate>;
    CriteriaParser(const QString& text, std::function<int(const QString&)> column)
        : s_(text), column_(std::move(column)) {}

    P parse() {
        P p = orExpr();
        skip();
        if (i_ < s_.size()) fail();
        return p;
    }

private:
    [[noreturn]] void fail() { throw Error(err::WrongArguments, err::text(err::WrongArguments)); }
    void skip() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }
    bool keyword(const char* word) {
        skip();
        const QLatin1String w(word);
        if (s_.mid(i_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const qsizetype end = i_ + w.size();
        if (end < s_.size() && (s_[end].isLetterOrNumber() || s_[end] == u'_')) return false;
        i_ = end;
        return true;
    }
    P join(Recordset::Predicate::Op op, P l, P r) {
        auto p = std::make_unique<Recordset::Predicate>();
        p->op = op;
        p->left = std::move(l);
        p->right = std::move(r);
        return p;
    }
    P orExpr() {
        P l = andExpr();
        while (keyword("OR")) l = join(Recordset::Predicate::Op::Or, std::move(l), andExpr());
        return l;
    }
    P andExpr() {
        P l = factor();
        while (keyword("AND")) l = join(Recordset::Predicate::Op::And, std::move(l), factor());
        return l;
    }
    P factor() {
        skip();
        if (i_ < s_.size() && s_[i_] == u'(') {
            ++i_;
            P p = orExpr();
            skip();
            if (i_ >= s_.size() || s_[i_] != u')') fail();
            ++i_;
            return p;
        }
        return condition();
    }
    QString name() {
        skip();
        if (i_ < s_.size() && s_[i_] == u'[') {
            qsizetype end = s_.indexOf(u']', i_);
            if (end < 0) fail();
            QString n = s_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return n;
        }
        qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'.')) ++i_;
        if (start == i_) fail();
        return s_.mid(start, i_ - start);
    }
    P condition() {
        auto p = std::make_unique<Recordset::Predicate>();
        p->col = column_(name());
        if (p->col < 0) fail();
        skip();
        using Op = Recordset::Predicate::Op;
        auto take = [&](const char* t) {
            const QLatin1String w(t);
            if (s_.mid(i_, w.size()) != w) return false;
            i_ += w.size();
            return true;
        };
        if (take("<>")) p->op = Op::Ne;
        else if (take("<=")) p->op = Op::Le;
        else if (take(">=")) p->op = Op::Ge;
        else if (take("=")) p->op = Op::Eq;
        else if (take("<")) p->op = Op::Lt;
        else if (take(">")) p->op = Op::Gt;
        else if (keyword("LIKE")) p->op = Op::Like;
        else fail();
        p->value = literal();
        if (p->op == Op::Like) {
            if (p->value.kind() != db::Value::Kind::Text) fail();
            p->pattern = p->value.toString().toLower();
        }
        return p;
    }
    db::Value literal() {
        skip();
        if (i_ >= s_.size()) fail();
        const QChar q = s_[i_];
        if (q == u'\'' || q == u'#') {
            QString out;
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) fail();
                if (s_[i_] == q) {
                    if (q == u'\'' && i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                        out += q;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                out += s_[i_++];
            }
            if (q == u'\'') return out;
            bool ok = false;
            QDateTime d = parseDateText(out, &ok);
            if (!ok) fail();
            return d;
        }
        if (keyword("NULL")) return db::Null;
        if (keyword("TRUE")) return true;
        if (keyword("FALSE")) return false;
        qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.' || s_[i_] == u'-' || s_[i_] == u'+')) ++i_;
        const QString num = s_.mid(start, i_ - start);
        bool ok = false;
        if (qint64 n = num.toLongLong(&ok); ok) return n;
        double d = num.toDouble(&ok);
        if (!ok) fail();
        return d;
    }

    const QString& s_;
    std::function<int(const QString&)> column_;
    qsizetype i_ = 0;
};

}  // namespace

void Recordset::SetFilter(const QString& criteria) {
    requireOpen();
    const QString c = criteria.trimmed();
    if (!c.isEmpty() && c != QLatin1String("0")) {
        // Check the criteria before anything changes.
        CriteriaParser(c, [this](const QString& n) { return fieldIndex(n); }).parse();
    }
    filter_ = (c == QLatin1String("0")) ? QString() : c;
    rebuildView();
}

namespace {

// "col [ASC|DESC], ..." as (column name, descending) pairs.
std::vector<std::pair<QString, bool>> sortKeys(const QString& sort) {
    std::vector<std::pair<QString, bool>> keys;
    for (const QString& part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '));
        bool desc = false;
        if (words.size() == 2 && (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                                  words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)) {
            desc = words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            words.removeLast();
        }
        QString n = words.join(QLatin1Char(' '));
        if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2);
        keys.emplace_back(n, desc);
    }
    return keys;
}

}  // namespace

void Recordset::SetSort(const QString& sort) {
    requireOpen();
    for (const auto& key : sortKeys(sort))
        if (fieldIndex(key.first) < 0) throw Error(err::ItemNotFound, err::text(err::ItemNotFound));
    sort_ = sort.trimmed();
    rebuildView();
}

void Recordset::rebuildView() {
    const bool hasFilter = !filter_.isEmpty();
    const bool hasSort = !sort_.isEmpty();
    if (!hasFilter && !hasSort) {
        view_.reset();
        pos_ = 0;
        return;
    }
    auto v = std::make_shared<std::vector<int>>();
    if (hasFilter) {
        auto pred = CriteriaParser(filter_, [this](const QString& n) { return fieldIndex(n); }).parse();
        for (int r = 0; r < d_->rows; ++r)
            if (pred->test(*d_, r)) v->push_back(r);
    } else {
        v->resize(size_t(d_->rows));
        for (int r = 0; r < d_->rows; ++r) (*v)[size_t(r)] = r;
    }
    if (hasSort) {
        std::vector<std::pair<int, bool>> keys;  // column, descending
        for (const auto& [name, desc] : sortKeys(sort_)) keys.emplace_back(fieldIndex(name), desc);
        const Data& d = *d_;
        std::stable_sort(v->begin(), v->end(), [&](int a, int b) {
            for (const auto& [col, desc] : keys) {
                int c = db::Value::compare(d.at(a, col), d.at(b, col));
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    view_ = std::move(v);
    pos_ = 0;
}

void Recordset::Find(const QString& criterion, int skipRecords, bool forward) {
    requireOpen();
    auto pred = CriteriaParser(criterion, [this](const QString& n) { return fieldIndex(n); }).parse();
    const int n = RecordCount();
    int p = std::clamp(pos_, 0, n) + (forward ? skipRecords : -skipRecords);
    if (!forward && pos_ >= n) p = n - 1 - skipRecords;
    for (; p >= 0 && p < n; p += forward ? 1 : -1) {
        if (pred->test(*d_, rowAt(p))) {
            pos_ = p;
            return;
        }
    }
    pos_ = forward ? n : -1;
}

}  // namespace db
