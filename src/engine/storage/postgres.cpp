// libpq: statements prepared once per connection and run with text values;
// whole results fetched per run and read by the result columns' T-SQL types.
#include "postgres.h"

#include "values/datetime.h"
#include "values/decimal.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::storage {

namespace {

// Type oids of the built-in types a result column may have.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// Each diagnostic field the result lacks becomes an empty string, and r may be null. When there is
// no primary message, the connection's error text stands in, with trailing newlines and blanks
// cut. This gives pgError a message for its 50000 fallback.
PgErrorFields fieldsOf(const PGresult* r, PGconn* conn) {
    auto field = [&](int code) {
        const char* p = r ? PQresultErrorField(r, code) : nullptr;
        return std::string(p ? p : "");
    };
    PgErrorFields e{field(PG_DIAG_SQLSTATE), field(PG_DIAG_MESSAGE_PRIMARY), field(PG_DIAG_MESSAGE_DETAIL),
                    field(PG_DIAG_TABLE_NAME), field(PG_DIAG_COLUMN_NAME), field(PG_DIAG_CONSTRAINT_NAME)};
    if (e.message.empty() && conn) {
        e.message = PQerrorMessage(conn);
        while (!e.message.empty() && (e.message.back() == '\n' || e.message.back() == ' ')) e.message.pop_back();
    }
    return e;
}

// Reads leading decimal digits and stops at the first other character, so "12.5" gives 12 and
// empty text gives 0.
int64_t toInt(const char* p) { return std::strtoll(p, nullptr, 10); }

// A scaled decimal as the server returns it: bigint text, or a numeric
// with decimals from an average of scaled integers (rounded to a whole raw).
Decimal scaledDecimal(const char* p, int scale) {
    // Text without '.', 'e' or 'E' is already the scaled integer: "12345" at scale 2 is 123.45.
    // Other text is parsed at scale 0 and its raw value reused at the given scale. Text that will
    // not parse gives 0.
    std::string_view t(p);
    if (t.find_first_of(".eE") == std::string_view::npos) return Decimal::fromRaw(toInt(p), scale);
    std::optional<Decimal> d = Decimal::parse(t, 0);
    return Decimal::fromRaw(d ? d->raw() : 0, scale);
}

// The declared T-SQL family decides first. The server's column oid is consulted only for types
// that fall to the default branch. A NULL cell always gives an empty Value.
Value valueOf(const PGresult* r, int row, int col, const SqlType& type) {
    if (PQgetisnull(r, row, col)) return {};
    const char* p = PQgetvalue(r, row, col);
    const Oid oid = PQftype(r, col);
    switch (familyOf(type)) {
    // Only the first character counts: 't', 'T' or a digit 1 to 9 is true, and anything else is
    // false.
    case Family::Bit: return Value(p[0] == 't' || p[0] == 'T' || (p[0] >= '1' && p[0] <= '9'));
    case Family::Int:
        // An int column the server computed as float or numeric is truncated toward zero, so "2.9"
        // gives 2 and "-2.9" gives -2.
        if (oid == kFloat4 || oid == kFloat8 || oid == kNumeric) return Value(int64_t(std::strtod(p, nullptr)));
        return Value(toInt(p));
    // money and smallmoney are always read at scale 4, whatever scale the type carries.
    case Family::Numeric: return Value(scaledDecimal(p, type.base == "money" || type.base == "smallmoney" ? 4 : type.scale));
    case Family::Float: return Value(std::strtod(p, nullptr));
    case Family::Date: {
        DateTime d;
        // Text that parseIsoDateTime rejects is kept as plain text instead of failing the row.
        if (parseIsoDateTime(p, d)) return Value(d);
        return Value(std::string(p));
    }
    // The length comes from the server rather than from the terminating zero.
    case Family::Text: return Value(std::string(p, size_t(PQgetlength(r, row, col))));
    default: break;
    }
    switch (oid) {
    case kBool: return Value(p[0] == 't');
    case kInt2:
    case kInt4:
    case kInt8: return Value(toInt(p));
    case kFloat4:
    case kFloat8: return Value(std::strtod(p, nullptr));
    case kNumeric:
        // A numeric without a point becomes an integer. With a point it becomes a Decimal, and if
        // that parse fails, a double.
        if (std::string_view(p).find('.') == std::string_view::npos) return Value(toInt(p));
        if (std::optional<Decimal> d = Decimal::parse(p)) return Value(*d);
        return Value(std::strtod(p, nullptr));
    default: return Value(std::string(p, size_t(PQgetlength(r, row, col))));
    }
}

// Wraps one named server-side prepared statement. The first step after construction or reset runs
// it and fetches every row at once; later steps only move the cursor. reset frees the result so
// the next step runs again.
class PgStatement final : public Statement {
public:
    PgStatement(PgConnection& c, std::string name, const char* verb) : c_(c), name_(std::move(name)), verb_(verb) {
        PGresult* d = PQdescribePrepared(c_.handle(), name_.c_str());
        // On failure check clears d itself before throwing, and prepare then forgets the name.
        c_.check(d, nullptr);
        values_.resize(size_t(PQnparams(d)));
        for (int i = 0; i < PQnfields(d); ++i) names_.emplace_back(PQfname(d, i));
        PQclear(d);
    }
    ~PgStatement() override {
        PQclear(res_);
        c_.forget(std::move(name_));
    }

    // Parameters are 1-based, and an empty optional is sent as SQL NULL.
    void bindNull(int i) override { at(i).reset(); }
    void bindInt(int i, int64_t v) override { at(i) = std::to_string(v); }
    void bindText(int i, std::string_view v) override { at(i) = std::string(v); }
    void bind(int i, const Value& v) override {
        switch (v.kind()) {
        case Value::Kind::Null: at(i).reset(); break;
        // Doubles go out with 17 significant digits so the server reads back the same value. Kinds
        // not listed go as their text.
        case Value::Kind::Bool: at(i) = v.asBool() ? "1" : "0"; break;
        case Value::Kind::Int: at(i) = std::to_string(v.asInt()); break;
        case Value::Kind::Float: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", v.asDouble());
            at(i) = buf;
            break;
        }
        default: at(i) = v.asText();
        }
    }
    bool step() override {
        if (!busy_) {
            busy_ = true;
            res_ = c_.run(name_, values_, verb_);
            rows_ = PQntuples(res_);
            row_ = -1;
        }
        // With zero rows this returns false on the first call. After the last row it keeps
        // returning false until reset.
        return ++row_ < rows_;
    }
    int columnCount() const override { return int(names_.size()); }
    std::string columnName(int i) const override { return names_.at(size_t(i)); }
    Value column(int i, const SqlType& type) const override { return valueOf(res_, row_, i, type); }
    // Fills exactly row.size() values. Columns past the given list get a default SqlType, so their
    // oid decides how they are read.
    void readRow(std::vector<Value>& row, const std::vector<Column>& columns) const override {
        static const SqlType none;
        for (size_t c = 0; c < row.size(); ++c)
            row[c] = valueOf(res_, row_, int(c), c < columns.size() ? columns[c].type : none);
    }
    // Bindings are cleared as well, so every parameter must be bound again before the next step.
    void reset() override {
        PQclear(res_);
        res_ = nullptr;
        busy_ = false;
        for (auto& v : values_) v.reset();
    }
    bool busy() const override { return busy_; }

private:
    // Maps index 1 to values_[0]. Index 0, or one past the parameter count, throws 50000.
    std::optional<std::string>& at(int i) {
        if (i < 1 || size_t(i) > values_.size())
            throw SqlError(50000, "The statement has no parameter number " + std::to_string(i) + ".");
        return values_[size_t(i - 1)];
    }

    PgConnection& c_;
    std::string name_;
    const char* verb_;
    std::vector<std::optional<std::string>> values_;
    std::vector<std::string> names_;
    PGresult* res_ = nullptr;
    int rows_ = 0;
    int row_ = -1;
    bool busy_ = false;
};

}  // namespace

PgConnection::PgConnection(const std::string& conninfo, KeyLookup keys, int lockTimeoutMs) : keys_(std::move(keys)) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string why = PQerrorMessage(conn_);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        const char* db = PQdb(conn_);
        std::string name = db && *db ? db : "?";
        PQfinish(conn_);
        conn_ = nullptr;
        // The handle is finished before throwing because no destructor runs for a constructor that
        // throws.
        throw SqlError(4060, "Cannot open database \"" + name + "\" requested by the login. The login failed. (" +
                                 why + ")");
    }
    PQsetClientEncoding(conn_, "UTF8");
    // a lock held longer than the server's busy timeout ends the statement (1222), as on the embedded file
    execRaw("SET lock_timeout = " + std::to_string(std::max(1, lockTimeoutMs)) + "; SET client_min_messages = warning");
}

PgConnection::~PgConnection() { PQfinish(conn_); }

std::string PgConnection::database() const {
    const char* db = PQdb(conn_);
    return db ? db : "";
}

// Any status other than the three success ones, or no result at all, frees r and throws the
// translated error. Callers therefore clear r only on success.
void PgConnection::check(PGresult* r, const char* verb) {
    ExecStatusType st = PQresultStatus(r);
    if (r && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)) return;
    PgErrorFields e = fieldsOf(r, conn_);
    PQclear(r);
    throw pgError(e, verb, keys_);
}

void PgConnection::execRaw(const std::string& sql) { check(PQexec(conn_, sql.c_str()), nullptr); }

void PgConnection::exec(const std::string& sql) {
    // Inside a transaction, a failed statement would otherwise abort the whole PostgreSQL
    // transaction. The savepoint undoes only this statement, then the original error is rethrown.
    if (!statementRollback_ || !inTransaction()) return execRaw(sql);
    execRaw("SAVEPOINT kdm_statement");
    try {
        execRaw(sql);
    } catch (...) {
        execRaw("ROLLBACK TO SAVEPOINT kdm_statement; RELEASE SAVEPOINT kdm_statement");
        throw;
    }
    execRaw("RELEASE SAVEPOINT kdm_statement");
}

std::unique_ptr<Statement> PgConnection::prepare(std::string_view sql, const char* verb, bool) {
    // A per-connection counter gives unique names: kdm_1, kdm_2 and so on.
    std::string name = "kdm_" + std::to_string(++counter_);
    check(PQprepare(conn_, name.c_str(), std::string(sql).c_str(), 0, nullptr), verb);
    try {
        return std::make_unique<PgStatement>(*this, name, verb);
    } catch (...) {
        forget(name);
        throw;
    }
}

PGresult* PgConnection::run(const std::string& name, const std::vector<std::optional<std::string>>& values,
                            const char* verb) {
    std::vector<const char*> ptrs(values.size());
    // The pointers point into values, which must outlive PQexecPrepared. A null pointer sends
    // NULL.
    for (size_t i = 0; i < values.size(); ++i) ptrs[i] = values[i] ? values[i]->c_str() : nullptr;
    const bool guard = statementRollback_ && inTransaction();
    if (guard) execRaw("SAVEPOINT kdm_statement");
    PGresult* r = PQexecPrepared(conn_, name.c_str(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0);
    try {
        check(r, verb);
    } catch (...) {
        if (guard) execRaw("ROLLBACK TO SAVEPOINT kdm_statement; RELEASE SAVEPOINT kdm_statement");
        throw;
    }
    if (guard) execRaw("RELEASE SAVEPOINT kdm_statement");
    // PQcmdTuples is empty for commands without a row count, which toInt turns into 0.
    if (verb) changes_ = toInt(PQcmdTuples(r));
    return r;
}

int64_t PgConnection::lastIdentity() {
    // lastval() fails before any insert: asked inside a savepoint so a transaction survives
    const bool inside = inTransaction();
    // The savepoint is rolled back whether lastval succeeds or not, so the transaction stays
    // usable. Outside a transaction a failure simply leaves 0.
    if (inside) execRaw("SAVEPOINT kdm_identity");
    PGresult* r = PQexec(conn_, "SELECT lastval()");
    int64_t v = 0;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) v = toInt(PQgetvalue(r, 0, 0));
    PQclear(r);
    if (inside) execRaw("ROLLBACK TO SAVEPOINT kdm_identity; RELEASE SAVEPOINT kdm_identity");
    return v;
}

void PgConnection::begin() {
    // Deallocation works only outside a transaction, so begin drops before BEGIN while commit and
    // rollback drop after.
    dropUnused();
    execRaw("BEGIN");
}

void PgConnection::commit() {
    execRaw("COMMIT");
    dropUnused();
}

void PgConnection::rollback() {
    if (inTransaction()) execRaw("ROLLBACK");
    dropUnused();
}

bool PgConnection::inTransaction() const {
    PGTransactionStatusType t = PQtransactionStatus(conn_);
    // A failed transaction (INERROR) counts too, so rollback still issues ROLLBACK after an error.
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

int PgConnection::schemaVersion() {
    PGresult* r = PQexec(conn_, "SELECT v FROM __kdm_catalog_version");
    check(r, nullptr);
    // An empty version table reads as 0.
    int v = PQntuples(r) ? int(toInt(PQgetvalue(r, 0, 0))) : 0;
    PQclear(r);
    return v;
}

void PgConnection::schemaChanged() { execRaw("UPDATE __kdm_catalog_version SET v = v + 1"); }

void PgConnection::dropUnused() {
    // The list is cleared before running, and the batch's result is ignored, so a failed
    // DEALLOCATE is never retried.
    if (unused_.empty() || inTransaction()) return;
    std::string sql;
    for (const std::string& n : unused_) sql += "DEALLOCATE " + n + ";";
    unused_.clear();
    PQclear(PQexec(conn_, sql.c_str()));
}

}  // namespace engine::storage
