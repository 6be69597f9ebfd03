// A session of the embedded server: batches compiled once per distinct text
// and run statement by statement, transactions, server functions.
#include "session.h"

#include "storage/functions.h"
#include "storage/sqlite.h"
#include "values/quote.h"
#include "values/text.h"

#include <algorithm>

namespace engine {

namespace {

const Value* findParam(const Params& params, const std::string& name) {
    // Tries the exact spelling first, then scans every parameter comparing nameKey. A name written
    // differently is still found, at linear cost.
    auto it = params.find(name);
    if (it != params.end()) return &it->second;
    std::string k = nameKey(name);
    for (const auto& [n, v] : params)
        if (nameKey(n) == k) return &v;
    return nullptr;
}

// A stable fingerprint of a function's definition (FNV-1a), kept beside its
// name on the server so a changed definition is written again.
std::string definitionMark(const std::string& sql) {
    // The mark is the 64-bit hash written in decimal. Unsigned overflow wraps by definition, and
    // any change to the text, even in spacing, gives another mark.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : sql) h = (h ^ c) * 1099511628211ull;
    return std::to_string(h);
}

// The server functions on a PostgreSQL database: each one missing or changed
// is created (under an advisory lock, so stations opening at once take turns)
// and its mark kept in __kdm_functions. False when a transaction is open: it
// is done at the next chance.
bool installServerFunctions(storage::Connection& db, const std::vector<const ServerFunctionEntry*>& entries) {
    // Returning false leaves fnVersion_ unchanged in refreshFunctions, so the install is tried
    // again on a later batch.
    if (db.inTransaction() || db.readOnly()) return false;
    // A function needs writing when its mark is not among the stored marks. Entries with empty
    // postgresSql are skipped, and a missing __kdm_functions table means every other entry needs
    // writing.
    auto missing = [&] {
        std::vector<std::string> marks;
        auto exists = db.prepare("SELECT to_regclass('__kdm_functions') IS NOT NULL");
        if (exists->step() && exists->column(0, SqlType{"bit"}).asBool()) {
            auto st = db.prepare("SELECT mark FROM __kdm_functions");
            while (st->step()) marks.push_back(st->column(0, SqlType{"varchar"}).asText());
        }
        std::vector<const ServerFunctionEntry*> out;
        for (const ServerFunctionEntry* e : entries)
            if (!e->postgresSql.empty() && std::ranges::find(marks, definitionMark(e->postgresSql)) == marks.end())
                out.push_back(e);
        return out;
    };
    // This first check takes no lock, so a database whose functions are up to date costs no
    // transaction.
    if (missing().empty()) return true;
    db.begin();
    try {
        db.exec("SELECT pg_advisory_xact_lock(7240531)");
        db.exec("CREATE TABLE IF NOT EXISTS __kdm_functions (name text PRIMARY KEY, mark text NOT NULL)");
        // missing() runs again after the advisory lock, so a station that waited for another skips
        // the functions that station just wrote.
        for (const ServerFunctionEntry* e : missing()) {
            db.exec(e->postgresSql);
            const std::string name = quoteText(nameKey(e->name)), mark = quoteText(definitionMark(e->postgresSql));
            // The row is replaced by name, so a changed definition overwrites the old mark instead
            // of adding a second row.
            db.exec("INSERT INTO __kdm_functions VALUES (" + name + ", " + mark +
                    ") ON CONFLICT (name) DO UPDATE SET mark = EXCLUDED.mark");
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return true;
}

[[noreturn]] void undeclared(const std::string& name) {
    throw SqlError(137, "Must declare the scalar variable \"" + name + "\".");
}

// A batch variable takes a value (converted to its declared type).
void setVariable(Params& vars, const std::string& name, const Value& v, const SqlType& type) {
    Value converted = convertArg(v, type);
    // a text longer than the variable is cut to its length, as SQL Server does
    if (familyOf(type) == Family::Text && type.length > 0 && converted.kind() == Value::Kind::Text) {
        const std::string t = converted.asText();
        size_t chars = 0, at = 0;
        // Length is counted in UTF-8 characters: a byte not of the form 10xxxxxx starts one. For
        // varchar(3) and the text "año" followed by "b", the loop stops at the byte of "b"
        // (character index 3), so the text is cut to "año".
        for (; at < t.size(); ++at)
            if ((static_cast<unsigned char>(t[at]) & 0xC0) != 0x80 && chars++ == size_t(type.length)) break;
        if (at < t.size()) converted = Value(t.substr(0, at));
    }
    // An existing variable matched by nameKey keeps the spelling it was declared with. Otherwise
    // the name is added as given.
    std::string k = nameKey(name);
    for (auto& [n, old] : vars)
        if (nameKey(n) == k) {
            old = std::move(converted);
            return;
        }
    vars.emplace(name, std::move(converted));
}

std::string rowsMessage(int64_t n) { return n == 1 ? "(1 row affected)" : "(" + std::to_string(n) + " rows affected)"; }

}  // namespace

BatchResult SessionImpl::execute(std::string_view batch, const Params& params) {
    // Only the outermost call picks up newly registered server functions; batches run by
    // procedures inside it do not.
    if (depth_ == 0) refreshFunctions();
    // Held by shared_ptr, so the batch survives a cache clear that happens during its own run.
    std::shared_ptr<Cached> cb = compiled(batch);
    BatchResult out;
    // a batch with variables works on its own copy of the parameters
    Params local;
    Params* vars = nullptr;
    if (cb->variables) {
        local = params;
        vars = &local;
    }
    // depth_ counts nested execute calls. Each exit path below lowers it exactly once.
    ++depth_;
    size_t i = 0;
    try {
        for (; i < cb->batch.statements.size(); ++i) run(*cb, i, vars ? *vars : params, out, vars);
    } catch (SqlError& e) {
        --depth_;
        // The line of the batch where the failing statement starts: the
        // statements' texts found one after the other.
        size_t at = 0;
        for (size_t k = 0; k <= i && at != std::string_view::npos; ++k) {
            const std::string& src = cb->batch.statements[k].source;
            if (src.empty()) continue;
            size_t found = batch.find(src, at);
            at = found == std::string_view::npos || k == i ? found : found + src.size();
        }
        // An error that already names a procedure keeps its own line.
        if (at != std::string_view::npos && e.procedure.empty())
            e.line = 1 + int(std::count(batch.begin(), batch.begin() + at, '\n'));
        throw;
    } catch (...) {
        --depth_;
        throw;
    }
    --depth_;
    return out;
}

void SessionImpl::commit() {
    noTransactionsInProcedures();
    if (trancount_ == 0)
        throw SqlError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    // Only the outermost COMMIT finishes the work: deferred work runs first, inside the
    // transaction, and then storage commits. Inner COMMITs only lower the count. If either step
    // throws, trancount_ is not lowered.
    if (trancount_ == 1) {
        runDeferred();
        db_->commit();  // on failure the transaction stays open
        db_->setStatementRollback(false);
    }
    --trancount_;
}

void SessionImpl::rollback() {
    noTransactionsInProcedures();
    if (trancount_ == 0)
        throw SqlError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    // ROLLBACK ends every nesting level at once and drops all deferred state.
    trancount_ = 0;
    deferred_.clear();
    db_->setStatementRollback(false);
    db_->rollback();
    // A rolled-back DDL may have put the schema back, so the cookie is compared and the catalogue
    // reloaded if it moved.
    reloadCatalogIfChanged();
}

SessionImpl::SessionImpl(std::shared_ptr<ServerState> st) : st_(std::move(st)) {
    // Each session has its own storage connection, and its caches start at the current generation.
    db_ = openConnection(*st_, false);
    cacheGeneration_ = st_->generation;
    refreshFunctions();
}

void SessionImpl::reloadCatalogIfChanged() {
    // st_->mu serialises catalogue loads. Bumping generation makes every session drop its compiled
    // batches and stored statements at their next use.
    std::lock_guard lock(st_->mu);
    if (db_->schemaVersion() == st_->schemaCookie) return;
    st_->catalog.load(*db_);
    st_->schemaCookie = db_->schemaVersion();
    ++st_->generation;
}

// Runs the same check without taking the lock, so callers must hold st_->mu, as compiled() and
// prepareStored() do.
void SessionImpl::catalogUpToDate() {
    int cookie = db_->schemaVersion();
    if (cookie != st_->schemaCookie) {  // changed by another process
        st_->catalog.load(*db_);
        st_->schemaCookie = cookie;
        ++st_->generation;
    }
}

std::shared_ptr<SessionImpl::Cached> SessionImpl::compiled(std::string_view text) {
    // A schema change by any session bumps generation, which discards everything compiled against
    // the old catalogue.
    if (cacheGeneration_ != st_->generation) {
        cache_.clear();
        cacheGeneration_ = st_->generation;
    }
    auto it = cache_.find(text);
    if (it != cache_.end()) return it->second;
    auto cb = std::make_shared<Cached>();
    {
        std::lock_guard lock(st_->mu);
        catalogUpToDate();
        cb->batch = tsql::compile(text, st_->catalog);
    }
    // Gives each compiled statement one storage statement slot, filled lazily by use().
    cb->stmts.resize(cb->batch.statements.size());
    for (const tsql::CompiledStatement& st : cb->batch.statements) {
        // variables decides whether execute() copies the parameters. Any DECLARE, any assignment,
        // or any OUTPUT argument naming a variable sets it.
        if (st.kind == tsql::StmtKind::Declare || st.kind == tsql::StmtKind::Assign) cb->variables = true;
        for (const tsql::ExecArg& a : st.args)
            if (a.output && a.kind == tsql::ExecArg::Kind::Param) cb->variables = true;
    }
    // At 2000 batches the whole cache is dropped rather than single entries being evicted.
    if (cache_.size() >= 2000) cache_.clear();
    cache_.emplace(std::string(text), cb);
    return cb;
}

void SessionImpl::use(Cached& cb, size_t i, InUse& u) {
    std::unique_ptr<storage::Statement>& s = cb.stmts[i];
    // The kept statement is reused unless it is still stepping, as when the same batch runs again
    // inside a procedure it called. In that case a second statement is prepared for this use only
    // and owned by InUse.
    if (s && !s->busy()) {
        u.s = s.get();
        return;
    }
    const tsql::CompiledStatement& st = cb.batch.statements[i];
    const char* verb = st.kind == tsql::StmtKind::Dml ? tsql::verbName(st.verb) : nullptr;
    if (!s) {
        s = db_->prepare(st.sql, verb, true);
        u.s = s.get();
    } else {
        u.temp = db_->prepare(st.sql, verb, false);
        u.s = u.temp.get();
    }
}

void SessionImpl::bind(storage::Statement& s, const tsql::CompiledStatement& st, const Params& params) {
    // Placeholders are bound 1-based in paramNames order. A name absent from params ends with
    // error 137.
    for (size_t k = 0; k < st.paramNames.size(); ++k) {
        const Value* v = findParam(params, st.paramNames[k]);
        if (!v) undeclared(st.paramNames[k]);
        s.bind(int(k + 1), *v);
    }
}

void SessionImpl::run(Cached& cb, size_t i, const Params& params, BatchResult& out, Params* vars) {
    const tsql::CompiledStatement& st = cb.batch.statements[i];
    // the work procedures deferred is done before a statement of the caller reads
    if (procDepth_ == 0 && !deferred_.empty() && st.kind != tsql::StmtKind::Nothing &&
        st.kind != tsql::StmtKind::Rollback) {
        const ProcEntry* p =
            st.kind == tsql::StmtKind::Exec ? findProcedure(st_->options.database, st.procName) : nullptr;
        if (!p || !p->def.withDeferred) runDeferred();
    }
    switch (st.kind) {
    case tsql::StmtKind::Nothing: return;
    case tsql::StmtKind::Declare:
    case tsql::StmtKind::Assign: {
        // no row leaves a variable as it was; several rows: the last one counts
        std::vector<Value> last;
        // DECLARE sets its variables even when no row comes back, using default-constructed
        // Values. A SELECT assignment that gets no row leaves them unchanged.
        bool found = st.kind == tsql::StmtKind::Declare;
        last.assign(st.assignTo.size(), Value());
        if (!st.sql.empty()) {
            InUse u;
            use(cb, i, u);
            bind(*u.s, st, params);
            while (u.s->step()) {
                found = true;
                u.s->readRow(last, st.columns);
            }
        }
        if (found && vars)
            for (size_t c = 0; c < st.assignTo.size(); ++c) setVariable(*vars, st.assignTo[c], last[c], st.assignTypes[c]);
        return;
    }
    case tsql::StmtKind::BeginTran: return beginTransaction();
    case tsql::StmtKind::Commit: return commit();
    case tsql::StmtKind::Rollback: return rollback();
    case tsql::StmtKind::Query: {
        InUse u;
        use(cb, i, u);
        bind(*u.s, st, params);
        ResultSet rs;
        rs.columns = st.columns;
        int n = u.s->columnCount();
        // When storage reports a different column count, the list is resized to that count. Names
        // the compiler left empty take storage's column names.
        if (rs.columns.size() != size_t(n)) {
            rs.columns.resize(size_t(n));
            for (int c = 0; c < n; ++c)
                if (rs.columns[size_t(c)].name.empty()) rs.columns[size_t(c)].name = u.s->columnName(c);
        }
        while (u.s->step()) {
            std::vector<Value> row(static_cast<size_t>(n));
            u.s->readRow(row, rs.columns);
            rs.rows.push_back(std::move(row));
        }
        out.resultSets.push_back(std::move(rs));
        return;
    }
    case tsql::StmtKind::Dml: {
        // The write scope commits only after every row has been stepped and changes() read.
        // rowsAffected keeps the count of the last data-changing statement.
        WriteScope w(*db_);
        InUse u;
        use(cb, i, u);
        bind(*u.s, st, params);
        while (u.s->step()) {
        }
        out.rowsAffected = db_->changes();
        w.commit();
        out.messages.push_back(rowsMessage(out.rowsAffected));
        return;
    }
    case tsql::StmtKind::Ddl: {
        WriteScope w(*db_);
        try {
            db_->exec(st.sql);
            // The catalogue changes in the same write scope as the DDL. On failure both are
            // undone, and the catalogue is reloaded if the schema moved.
            if (st.uniqueIndex) st_->catalog.uniqueIndex(*db_, *st.uniqueIndex);
            if (st.createdTable || !st.droppedTable.empty()) {
                std::lock_guard lock(st_->mu);
                if (st.createdTable) st_->catalog.record(*db_, *st.createdTable);
                if (!st.droppedTable.empty()) st_->catalog.drop(*db_, st.droppedTable);
                db_->schemaChanged();
                // Bumping generation makes every session recompile against the new catalogue.
                ++st_->generation;
            }
            w.commit();
        } catch (...) {
            w.rollback();
            reloadCatalogIfChanged();
            throw;
        }
        std::lock_guard lock(st_->mu);
        // Recording the new cookie stops the next catalogUpToDate from taking this session's own
        // change for another process's.
        st_->schemaCookie = db_->schemaVersion();
        return;
    }
    case tsql::StmtKind::Exec: {
        std::vector<std::optional<Value>> args;
        for (const tsql::ExecArg& a : st.args) {
            // A DEFAULT argument is passed as nullopt so the procedure's declared default applies.
            // A variable argument must exist in params, or error 137 is raised.
            if (a.kind == tsql::ExecArg::Kind::Default) {
                args.emplace_back(std::nullopt);
            } else if (a.kind == tsql::ExecArg::Kind::Param) {
                const Value* v = findParam(params, a.param);
                if (!v) undeclared(a.param);
                args.emplace_back(*v);
            } else {
                args.emplace_back(a.literal);
            }
        }
        BatchResult r = callProcedure(st.procName, args);
        // "@v OUTPUT": the batch variable takes what the procedure left there
        if (vars) {
            // Outputs line up with arguments by position and are converted to the procedure's
            // declared parameter type. An unknown procedure, or a position past its signature,
            // uses a default SqlType.
            const ProcEntry* p = findProcedure(st_->options.database, st.procName);
            for (size_t k = 0; k < st.args.size() && k < r.outputs.size(); ++k) {
                const tsql::ExecArg& a = st.args[k];
                if (a.output && a.kind == tsql::ExecArg::Kind::Param) {
                    const SqlType t = p && k < p->signature.params.size() ? p->signature.params[k].type : SqlType{};
                    setVariable(*vars, a.param, r.outputs[k], t);
                }
            }
        }
        for (auto& rs : r.resultSets) out.resultSets.push_back(std::move(rs));
        // The outputs and the return value come from the last EXEC of the batch. The result sets
        // of every EXEC are kept in order.
        out.outputs = std::move(r.outputs);
        out.returnValue = r.returnValue;
        return;
    }
    }
}

// kPow10[p] is 10 to the power p, for p from 0 to 18. It is the exclusive bound on the scaled
// integer of a decimal with precision p.
constexpr uint64_t kPow10[19] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull,
                                 10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                                 100000000000000000ull, 1000000000000000000ull};

// A statement run many times: compiled once, its storage statement kept, its
// values bound by position in storage form.
class PreparedImpl : public Prepared {
public:
    PreparedImpl(SessionImpl& s, tsql::CompiledStatement st, std::vector<SqlType> types, std::vector<size_t> order)
        : s_(s), st_(std::move(st)), types_(std::move(types)), order_(std::move(order)) {
        for (const SqlType& t : types_) families_.push_back(familyOf(t));
        // The storage statement is prepared once here and reused by every run() and each().
        stmt_ = s_.db_->prepare(st_.sql, st_.kind == tsql::StmtKind::Dml ? tsql::verbName(st_.verb) : nullptr, true);
    }

    // changes() counts only for DML, so a query run this way returns 0. The Reset guard resets the
    // statement on every exit, so the next call binds afresh.
    int64_t run(std::span<const Value> values) override {
        SessionImpl::WriteScope w(*s_.db_);
        Reset r{*stmt_};
        bind(values);
        while (stmt_->step()) {
        }
        const int64_t n = st_.kind == tsql::StmtKind::Dml ? s_.db_->changes() : 0;
        w.commit();
        return n;
    }

    void each(std::span<const Value> values, const std::function<void(const std::vector<Value>&)>& row) override {
        Reset r{*stmt_};
        bind(values);
        // One row vector is reused across rows, so a callback that keeps a row must copy it.
        std::vector<Value> fila(size_t(stmt_->columnCount()));
        while (stmt_->step()) {
            stmt_->readRow(fila, st_.columns);
            row(fila);
        }
    }

private:
    struct Reset {
        storage::Statement& s;
        ~Reset() { s.reset(); }
    };

    // Each ?N takes its declared parameter's value converted to the declared
    // type, as the column of that type holds it.
    void bind(std::span<const Value> values) {
        // The count is checked against the declared parameters, not the placeholders, so a
        // declared parameter the statement never uses still needs a value.
        if (values.size() != types_.size())
            throw SqlError(50000, "The statement takes " + std::to_string(types_.size()) + " values, not " +
                                      std::to_string(values.size()) + ".");
        // order_ maps each placeholder to its declared parameter; a parameter used twice appears
        // twice.
        for (size_t k = 0; k < order_.size(); ++k) {
            const size_t i = order_[k];
            const Value& v = values[i];
            const SqlType& t = types_[i];
            const int at = int(k + 1);
            if (v.isNull()) {
                stmt_->bindNull(at);
                continue;
            }
            switch (families_[i]) {
            case Family::Numeric: {
                const Decimal* d = v.decimal();
                // A decimal already at the declared scale whose raw value has fewer digits than
                // the precision is bound as it is. For numeric(5,2), 123.45 has raw 12345 < 100000
                // and is bound directly, while 1234.50 (raw 123450) goes through convertArg.
                if (d && d->scale() == t.scale && t.precision > 0 && t.precision <= 18 &&
                    uint64_t(d->raw() < 0 ? -d->raw() : d->raw()) < kPow10[t.precision]) {
                    stmt_->bindInt(at, d->raw());
                } else {
                    stmt_->bindInt(at, convertArg(v, t).decimal()->raw());
                }
                break;
            }
            case Family::Int:
            case Family::Bit: stmt_->bindInt(at, convertArg(v, t).asInt()); break;
            case Family::Text: {
                // char(n) padded and any text checked against its length, as the column keeps it
                const std::string s = fitText(v.asText(), t.base == "char" || t.base == "nchar",
                                                       t.length > 0 ? t.length : -1);
                stmt_->bindText(at, s);
                break;
            }
            case Family::Date: {
                // A date value is bound as its text; a value of any other kind is converted to the
                // declared type first.
                const std::string iso = v.kind() == Value::Kind::Date ? v.asText() : convertArg(v, t).asText();
                stmt_->bindText(at, iso);
                break;
            }
            default: stmt_->bind(at, v);
            }
        }
    }

    SessionImpl& s_;
    tsql::CompiledStatement st_;
    std::vector<SqlType> types_;
    std::vector<size_t> order_;   // ?N -> index of its declared parameter
    std::vector<Family> families_;
    std::unique_ptr<storage::Statement> stmt_;
};

std::unique_ptr<Prepared> SessionImpl::prepareStored(std::string_view sql,
                                                     const std::vector<std::pair<std::string, SqlType>>& params) {
    if (depth_ == 0) refreshFunctions();
    // compiled once per text and declared types, like the batches
    std::string key(sql);
    std::vector<SqlType> types;
    for (const auto& [name, type] : params) {
        key += '\x01' + name + ' ' + type.base + ' ' + std::to_string(type.length) + ' ' +
               std::to_string(type.precision) + ' ' + std::to_string(type.scale);
        types.push_back(type);
    }
    // Cleared on a schema change, as the batch cache is.
    if (storedGeneration_ != st_->generation) {
        stored_.clear();
        storedGeneration_ = st_->generation;
    }
    auto it = stored_.find(key);
    if (it == stored_.end()) {
        tsql::CompiledBatch batch;
        {
            std::lock_guard lock(st_->mu);
            catalogUpToDate();
            batch = tsql::compileStored(sql, st_->catalog, params);
        }
        if (batch.statements.size() != 1 || (batch.statements[0].kind != tsql::StmtKind::Query &&
                                             batch.statements[0].kind != tsql::StmtKind::Dml))
            throw SqlError(50000, "Only one query or data-changing statement can be prepared.");
        StoredStatement stored{std::move(batch.statements[0]), {}};
        std::unordered_map<std::string, size_t> index;
        // Placeholder names are matched to declared parameters by nameKey. If two declared names
        // share a key, the first one wins, and a placeholder with no declared parameter ends with
        // error 137.
        for (size_t i = 0; i < params.size(); ++i) index.emplace(nameKey(params[i].first), i);
        for (const std::string& name : stored.statement.paramNames) {
            auto at = index.find(nameKey(name));
            if (at == index.end()) undeclared(name);
            stored.order.push_back(at->second);
        }
        // At 200 entries, all of them are dropped.
        if (stored_.size() >= 200) stored_.clear();
        it = stored_.emplace(std::move(key), std::move(stored)).first;
    }
    // The Prepared takes its own copy of the compiled statement and order, so a later clear of
    // stored_ does not affect it. It holds this session by reference and must not outlive it.
    return std::make_unique<PreparedImpl>(*this, it->second.statement, std::move(types), it->second.order);
}

void SessionImpl::callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* d = static_cast<FnData*>(sqlite3_user_data(ctx));
    try {
        std::vector<Value> args;
        for (int i = 0; i < argc; ++i) args.push_back(storage::fromSqlite(argv[i]));
        storage::toSqlite(ctx, d->entry->fn(*d->session, args));
    } catch (const SqlError& e) {
        std::string m = "#" + std::to_string(e.number()) + "#" + e.what();
        sqlite3_result_error(ctx, m.c_str(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void SessionImpl::refreshFunctions() {
    unsigned v = registryVersion();
    // Nothing happens until the registry's version changes.
    if (v == fnVersion_) return;
    // C++ server functions exist only inside the embedded engine's process
    // on a PostgreSQL server they are its own functions, written there by their SQL
    auto* lite = dynamic_cast<storage::SqliteConnection*>(db_.get());
    // On PostgreSQL, fnVersion_ advances only when installServerFunctions reports that it ran, so
    // a session in a transaction or on a read-only connection tries again later.
    if (!lite) {
        if (installServerFunctions(*db_, serverFunctions(st_->options.database))) fnVersion_ = v;
        return;
    }
    sqlite3* db = lite->handle();
    for (const ServerFunctionEntry* e : serverFunctions(st_->options.database)) {
        // Every current function is registered again, each with an FnData pairing this session
        // with the entry. The entry pointers stay valid because the registry retires replaced
        // entries.
        fnData_.push_back(std::make_unique<FnData>(FnData{this, e}));
        std::string name = serverFunctionSqlName(e->name);
        sqlite3_create_function_v2(db, name.c_str(), e->nargs, SQLITE_UTF8, fnData_.back().get(), callFunction,
                                   nullptr, nullptr, nullptr);
    }
    fnVersion_ = v;
    // Compiled batches and their storage statements are dropped, so they are prepared again
    // against the new function set.
    cache_.clear();
}

}  // namespace engine
