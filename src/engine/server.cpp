// The embedded server: SQLite connections that take T-SQL batches (compiled
// once per distinct text) and stored-procedure calls.
#include "server.h"

#include "catalog.h"
#include "registry.h"
#include "values/convert.h"
#include "storage/functions.h"
#include "storage/sqlite.h"
#include "values/text.h"
#include "tsql/compiler.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace engine {

// What every session of one database shares.
struct ServerState {
    std::string path;
    std::string uri;
    OpenOptions options;
    std::mutex mu;                       // catalogue and compiler
    SchemaCatalog catalog{Catalog::Main};
    int schemaCookie = -1;               // schema_version the catalogue was read at
    std::atomic<uint64_t> generation{0}; // grows with every catalogue change
    sqlite3* keepAlive = nullptr;        // holds an in-memory database open

    ~ServerState() { sqlite3_close_v2(keepAlive); }
};

class ServerImpl {
public:
    std::shared_ptr<ServerState> state;
};

namespace {

using storage::Stmt;

int schemaVersionOf(sqlite3* db) {
    Stmt s(db, "PRAGMA schema_version");
    return s.step() ? sqlite3_column_int(s.get(), 0) : 0;
}

sqlite3* openConnection(const ServerState& st, bool create) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(st.uri.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw SqlError(4060, "Cannot open database \"" + st.path + "\" requested by the login. The login failed. (" +
                                 msg + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, st.options.busyTimeoutMs);
    try {
        storage::exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA recursive_triggers = OFF");
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    registerTsqlFunctions(db);
    return db;
}

// A value handed to a parameter of type t, converted as SQL Server converts
// an argument: "Error converting data type varchar to int." (8114) on bad text.
Value convertArg(const Value& v, const SqlType& t) {
    if (v.isNull()) return v;
    const std::string& b = t.base;
    auto badText = [&](const char* to) {
        return SqlError(8114, std::string("Error converting data type varchar to ") + to + ".");
    };
    using K = Value::Kind;
    const Family fam = familyOf(t);
    if (fam == Family::Int) {
        if (v.kind() == K::Date) throw SqlError(206, "Operand type clash: datetime is incompatible with " + b);
        int64_t i;
        if (v.kind() == K::Text) {
            try {
                i = storage::textToInt(v.asText(), "bigint");
            } catch (const SqlError&) {
                throw badText(b.c_str());
            }
        } else if (v.kind() == K::Float) {
            i = storage::doubleToInt(v.asDouble(), "bigint");
        } else {
            i = v.asInt();
        }
        storage::checkIntRange(i, b, "expression");
        return Value(i);
    }
    if (fam == Family::Bit) {
        if (v.kind() == K::Text) {
            try {
                return Value(storage::textToBit(v.asText()));
            } catch (const SqlError&) {
                throw badText("bit");
            }
        }
        if (v.kind() == K::Date) throw SqlError(206, "Operand type clash: datetime is incompatible with bit");
        return Value(v.asDouble() != 0);
    }
    if (fam == Family::Numeric) {
        int p = b == "money" ? 19 : b == "smallmoney" ? 10 : t.precision ? t.precision : 18;
        int s = b == "money" || b == "smallmoney" ? 4 : t.scale;
        if (v.kind() == K::Text) {
            if (storage::trimBlanks(v.asText()).empty()) throw badText("numeric");
            try {
                return Value(storage::textToNumeric(v.asText(), p, s));
            } catch (const SqlError& e) {
                if (e.number() == 8114) throw badText("numeric");
                throw;
            }
        }
        if (v.kind() == K::Date) throw SqlError(206, "Operand type clash: datetime is incompatible with numeric");
        if (const Decimal* d = v.decimal()) return Value(storage::toNumeric(*d, p, s, "numeric"));
        if (v.kind() == K::Float) return Value(storage::doubleToNumeric(v.asDouble(), p, s, "numeric"));
        return Value(storage::toNumeric(Decimal::fromRaw(v.asInt(), 0), p, s, "int"));
    }
    if (fam == Family::Float) {
        if (v.kind() == K::Text) {
            try {
                return Value(storage::textToFloat(v.asText()));
            } catch (const SqlError&) {
                throw badText("float");
            }
        }
        if (v.kind() == K::Date) return Value(storage::dateToNumber(*v.date()));
        return Value(v.asDouble());
    }
    if (fam == Family::Date) {
        if (v.kind() == K::Date) return v;
        if (v.kind() == K::Text) {
            try {
                return Value(storage::textToDateTime(v.asText()));
            } catch (const SqlError&) {
                throw badText("datetime");
            }
        }
        return Value(storage::numberToDateTime(v.asDouble()));
    }
    if (fam == Family::Text) {
        std::string s = v.asText();
        if ((b == "char" || b == "nchar") && t.length > 0) {
            size_t n = storage::decodeUtf8(s).size();
            if (n < size_t(t.length)) s.append(size_t(t.length) - n, ' ');
        }
        return Value(s);
    }
    return v;
}

const Value* findParam(const Params& params, const std::string& name) {
    auto it = params.find(name);
    if (it != params.end()) return &it->second;
    std::string k = storage::nameKey(name);
    for (const auto& [n, v] : params)
        if (storage::nameKey(n) == k) return &v;
    return nullptr;
}

[[noreturn]] void undeclared(const std::string& name) {
    throw SqlError(137, "Must declare the scalar variable \"" + name + "\".");
}

// A constraint error in the words SQL Server uses for this kind of statement.
SqlError forStatement(const SqlError& e, const std::string& sql) {
    std::string verb = sql.substr(0, sql.find(' '));
    for (auto& c : verb) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (verb != "INSERT" && verb != "UPDATE" && verb != "DELETE") return e;
    std::string msg = e.what();
    if (e.number() == 515 && verb == "UPDATE") {
        size_t at = msg.rfind("INSERT fails.");
        if (at != std::string::npos) msg.replace(at, 6, "UPDATE");
    } else if (e.number() == 547 && msg.find("FOREIGN KEY or REFERENCE") != std::string::npos) {
        msg = "The " + verb + " statement conflicted with the " +
              (verb == "DELETE" ? "REFERENCE" : "FOREIGN KEY") + " constraint.";
    } else {
        return e;
    }
    return SqlError(e.number(), msg, e.severity(), e.state());
}

std::string rowsMessage(int64_t n) { return n == 1 ? "(1 row affected)" : "(" + std::to_string(n) + " rows affected)"; }

}  // namespace

class SessionImpl;

// What a procedure body sees.
class ProcContextImpl : public ProcContext {
public:
    ProcContextImpl(SessionImpl& s, const ProcEntry& p, std::vector<Value>& values)
        : session_(s), proc_(p), values_(values) {}

    const Value& arg(size_t index) const override {
        if (index >= values_.size())
            throw SqlError(50000, "Procedure " + proc_.def.name + " has no parameter number " +
                                      std::to_string(index + 1) + ".");
        return values_[index];
    }
    const Value& arg(std::string_view name) const override { return values_[indexOf(name)]; }
    void setOutput(std::string_view name, Value v) override {
        size_t i = indexOf(name);
        values_[i] = convertArg(v, proc_.signature.params[i].type);
    }
    BatchResult exec(std::string_view sql, const Params& params) override;
    ResultSet query(std::string_view sql, const Params& params) override {
        BatchResult r = exec(sql, params);
        return r.resultSets.empty() ? ResultSet{} : std::move(r.resultSets.front());
    }
    void addResultSet(ResultSet rs) override { results.push_back(std::move(rs)); }
    void setReturnValue(int v) override { returnValue = v; }
    Session& session() override;

    std::vector<ResultSet> results;
    int returnValue = 0;

private:
    size_t indexOf(std::string_view name) const {
        std::string k = storage::nameKey(name);
        if (k.empty() || k[0] != '@') k = "@" + k;
        const auto& ps = proc_.signature.params;
        for (size_t i = 0; i < ps.size(); ++i)
            if (storage::nameKey(ps[i].name) == k) return i;
        throw SqlError(50000, "Procedure " + proc_.def.name + " has no parameter " + std::string(name) + ".");
    }

    SessionImpl& session_;
    const ProcEntry& proc_;
    std::vector<Value>& values_;
};

class SessionImpl : public Session {
public:
    explicit SessionImpl(std::shared_ptr<ServerState> st) : st_(std::move(st)) {
        db_ = openConnection(*st_, false);
        cacheGeneration_ = st_->generation;
        refreshFunctions();
    }

    ~SessionImpl() override {
        cache_.clear();
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }

    BatchResult execute(std::string_view batch, const Params& params) override {
        if (depth_ == 0) refreshFunctions();
        std::shared_ptr<Cached> cb = compiled(batch);
        BatchResult out;
        ++depth_;
        size_t i = 0;
        try {
            for (; i < cb->batch.statements.size(); ++i) run(*cb, i, params, out);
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

    BatchResult call(std::string_view procedure, const std::vector<Value>& args) override {
        std::vector<std::optional<Value>> a(args.begin(), args.end());
        if (depth_ == 0) refreshFunctions();
        ++depth_;
        try {
            BatchResult r = callProcedure(procedure, a);
            --depth_;
            return r;
        } catch (...) {
            --depth_;
            throw;
        }
    }

    std::optional<std::vector<ProcParam>> procedureParams(std::string_view procedure) override {
        const ProcEntry* p = findProcedure(st_->options.catalog, procedure);
        if (!p) return std::nullopt;
        std::vector<ProcParam> out;
        for (const auto& q : p->signature.params) out.push_back({q.name, q.type, q.output, q.hasDefault});
        return out;
    }

    void beginTransaction() override {
        noTransactionsInProcedures();
        if (trancount_ == 0) storage::exec(db_, "BEGIN IMMEDIATE");
        ++trancount_;
    }

    void commit() override {
        noTransactionsInProcedures();
        if (trancount_ == 0)
            throw SqlError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        if (trancount_ == 1) storage::exec(db_, "COMMIT");  // on failure the transaction stays open
        --trancount_;
    }

    void rollback() override {
        noTransactionsInProcedures();
        if (trancount_ == 0)
            throw SqlError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        trancount_ = 0;
        if (!sqlite3_get_autocommit(db_)) storage::exec(db_, "ROLLBACK");
        reloadCatalogIfChanged();
    }

    bool inTransaction() const override { return trancount_ > 0; }

    BatchResult callProcedure(std::string_view name, const std::vector<std::optional<Value>>& args);

private:
    struct Cached {
        tsql::CompiledBatch batch;
        std::vector<sqlite3_stmt*> stmts;
        ~Cached() {
            for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
        }
    };

    // A statement in use: the cached one, or a fresh one while the cached one
    // is still running (a procedure or function re-entering the same text).
    struct InUse {
        sqlite3_stmt* s = nullptr;
        bool temp = false;
        ~InUse() {
            if (temp) {
                sqlite3_finalize(s);
            } else if (s) {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        }
    };

    // A write outside a transaction is its own transaction.
    class WriteScope {
    public:
        explicit WriteScope(sqlite3* db) : db_(db), own_(sqlite3_get_autocommit(db) != 0) {
            if (own_) storage::exec(db_, "BEGIN IMMEDIATE");
        }
        void commit() {
            if (own_) storage::exec(db_, "COMMIT");
            own_ = false;
        }
        bool own() const { return own_; }
        ~WriteScope() {
            if (own_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }

    private:
        sqlite3* db_;
        bool own_;
    };

    void noTransactionsInProcedures() const {
        if (procDepth_ > 0)
            throw SqlError(50000, "A stored procedure runs as one unit and may not begin, commit or roll back "
                                  "transactions.");
    }

    // After a rollback: the catalogue again, when the schema changed under it.
    void reloadCatalogIfChanged() {
        std::lock_guard lock(st_->mu);
        if (schemaVersionOf(db_) == st_->schemaCookie) return;
        st_->catalog.load(db_);
        st_->schemaCookie = schemaVersionOf(db_);
        ++st_->generation;
    }

    std::shared_ptr<Cached> compiled(std::string_view text) {
        if (cacheGeneration_ != st_->generation) {
            cache_.clear();
            cacheGeneration_ = st_->generation;
        }
        auto it = cache_.find(text);
        if (it != cache_.end()) return it->second;
        auto cb = std::make_shared<Cached>();
        {
            std::lock_guard lock(st_->mu);
            int cookie = schemaVersionOf(db_);
            if (cookie != st_->schemaCookie) {  // changed by another process
                st_->catalog.load(db_);
                st_->schemaCookie = cookie;
                ++st_->generation;
            }
            cb->batch = tsql::compile(text, st_->catalog);
        }
        cb->stmts.assign(cb->batch.statements.size(), nullptr);
        if (cache_.size() >= 2000) cache_.clear();
        cache_.emplace(std::string(text), cb);
        return cb;
    }

    void use(Cached& cb, size_t i, InUse& u) {
        sqlite3_stmt*& s = cb.stmts[i];
        const std::string& sql = cb.batch.statements[i].sql;
        if (s && !sqlite3_stmt_busy(s)) {
            u.s = s;
            return;
        }
        sqlite3_stmt* fresh = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), s ? 0 : SQLITE_PREPARE_PERSISTENT, &fresh,
                                    nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(fresh);
            storage::throwLastError(db_, rc);
        }
        if (!s) {
            s = fresh;
            u.s = s;
        } else {
            u.s = fresh;
            u.temp = true;
        }
    }

    void bind(sqlite3_stmt* s, const tsql::CompiledStatement& st, const Params& params) {
        for (size_t k = 0; k < st.paramNames.size(); ++k) {
            const Value* v = findParam(params, st.paramNames[k]);
            if (!v) undeclared(st.paramNames[k]);
            storage::bindValue(s, int(k + 1), *v);
        }
    }

    void run(Cached& cb, size_t i, const Params& params, BatchResult& out) {
        const tsql::CompiledStatement& st = cb.batch.statements[i];
        switch (st.kind) {
        case tsql::StmtKind::Nothing: return;
        case tsql::StmtKind::BeginTran: return beginTransaction();
        case tsql::StmtKind::Commit: return commit();
        case tsql::StmtKind::Rollback: return rollback();
        case tsql::StmtKind::Query: {
            InUse u;
            use(cb, i, u);
            bind(u.s, st, params);
            ResultSet rs;
            rs.columns = st.columns;
            int n = sqlite3_column_count(u.s);
            if (rs.columns.size() != size_t(n)) {
                rs.columns.resize(size_t(n));
                for (int c = 0; c < n; ++c)
                    if (rs.columns[size_t(c)].name.empty()) rs.columns[size_t(c)].name = sqlite3_column_name(u.s, c);
            }
            for (;;) {
                int rc = sqlite3_step(u.s);
                if (rc == SQLITE_DONE) break;
                if (rc != SQLITE_ROW) storage::throwLastError(db_, rc);
                std::vector<Value> row(static_cast<size_t>(n));
                for (int c = 0; c < n; ++c) row[size_t(c)] = storage::columnValue(u.s, c, rs.columns[size_t(c)].type);
                rs.rows.push_back(std::move(row));
            }
            out.resultSets.push_back(std::move(rs));
            return;
        }
        case tsql::StmtKind::Dml: {
            WriteScope w(db_);
            InUse u;
            use(cb, i, u);
            bind(u.s, st, params);
            int rc;
            while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) throw forStatement(storage::lastError(db_, rc), st.sql);
            out.rowsAffected = sqlite3_changes64(db_);
            w.commit();
            out.messages.push_back(rowsMessage(out.rowsAffected));
            return;
        }
        case tsql::StmtKind::Ddl: {
            WriteScope w(db_);
            try {
                storage::exec(db_, st.sql);
                if (st.sql.rfind("CREATE UNIQUE INDEX ", 0) == 0) SchemaCatalog::uniqueIndex(db_, st.sql);
                if (st.createdTable || !st.droppedTable.empty()) {
                    std::lock_guard lock(st_->mu);
                    if (st.createdTable) st_->catalog.record(db_, *st.createdTable);
                    if (!st.droppedTable.empty()) st_->catalog.drop(db_, st.droppedTable);
                    ++st_->generation;
                }
                w.commit();
            } catch (...) {
                if (w.own()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                reloadCatalogIfChanged();
                throw;
            }
            std::lock_guard lock(st_->mu);
            st_->schemaCookie = schemaVersionOf(db_);
            return;
        }
        case tsql::StmtKind::Exec: {
            std::vector<std::optional<Value>> args;
            for (const tsql::ExecArg& a : st.args) {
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
            for (auto& rs : r.resultSets) out.resultSets.push_back(std::move(rs));
            out.outputs = std::move(r.outputs);
            out.returnValue = r.returnValue;
            return;
        }
        }
    }

    // Server functions of this database as SQLite functions of the connection.
    struct FnData {
        SessionImpl* session;
        const ServerFunctionEntry* entry;
    };

    static void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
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

    void refreshFunctions() {
        unsigned v = registryVersion();
        if (v == fnVersion_) return;
        for (const ServerFunctionEntry* e : serverFunctions(st_->options.catalog)) {
            fnData_.push_back(std::make_unique<FnData>(FnData{this, e}));
            std::string name = serverFunctionSqlName(e->name);
            sqlite3_create_function_v2(db_, name.c_str(), e->nargs, SQLITE_UTF8, fnData_.back().get(), callFunction,
                                       nullptr, nullptr, nullptr);
        }
        fnVersion_ = v;
        cache_.clear();
    }

    friend class ProcContextImpl;

    std::shared_ptr<ServerState> st_;
    sqlite3* db_ = nullptr;
    int trancount_ = 0;
    int procDepth_ = 0;
    int depth_ = 0;
    int savepoints_ = 0;
    unsigned fnVersion_ = ~0u;
    uint64_t cacheGeneration_ = 0;
    // Looked up by the batch text without copying it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<Cached>, TextHash, std::equal_to<>> cache_;
    std::vector<std::unique_ptr<FnData>> fnData_;
};

BatchResult ProcContextImpl::exec(std::string_view sql, const Params& params) { return session_.execute(sql, params); }
Session& ProcContextImpl::session() { return session_; }

BatchResult SessionImpl::callProcedure(std::string_view name, const std::vector<std::optional<Value>>& args) {
    const ProcEntry* p = findProcedure(st_->options.catalog, name);
    if (!p) throw SqlError(2812, "Could not find stored procedure '" + std::string(name) + "'.");
    const auto& params = p->signature.params;
    if (args.size() > params.size())
        throw SqlError(8144, "Procedure or function " + p->def.name + " has too many arguments specified.");
    std::vector<Value> values(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        if (i < args.size() && args[i]) values[i] = convertArg(*args[i], params[i].type);
        else if (p->defaults[i]) values[i] = convertArg(*p->defaults[i], params[i].type);
        else
            throw SqlError(201, "Procedure or function '" + p->def.name + "' expects parameter '" + params[i].name +
                                    "', which was not supplied.");
    }
    ProcContextImpl ctx(*this, *p, values);
    // The call is one unit: its own transaction, or a savepoint inside the
    // caller's, so a failure leaves the data as it was before the call.
    bool own = sqlite3_get_autocommit(db_) != 0;
    std::string sp = "kdm_call_" + std::to_string(++savepoints_);
    storage::exec(db_, own ? "BEGIN IMMEDIATE" : "SAVEPOINT " + sp);
    auto undo = [&] {
        if (own) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        else sqlite3_exec(db_, ("ROLLBACK TO " + sp + "; RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
        --savepoints_;
        reloadCatalogIfChanged();
    };
    ++procDepth_;
    try {
        p->def.body(ctx);
        --procDepth_;
    } catch (SqlError& e) {
        --procDepth_;
        undo();
        if (e.procedure.empty()) e.procedure = p->def.name;
        throw;
    } catch (const std::exception& e) {
        --procDepth_;
        undo();
        SqlError err(50000, e.what());
        err.procedure = p->def.name;
        throw err;
    }
    try {
        storage::exec(db_, own ? "COMMIT" : "RELEASE " + sp);
    } catch (...) {
        undo();
        throw;
    }
    --savepoints_;
    BatchResult r;
    r.resultSets = std::move(ctx.results);
    r.outputs = std::move(values);
    r.returnValue = ctx.returnValue;
    return r;
}

// ---- Server ----

namespace {

std::atomic<int> memoryCounter{0};

}  // namespace

std::shared_ptr<Server> Server::open(const std::string& path, const OpenOptions& options) {
    auto st = std::make_shared<ServerState>();
    st->path = path;
    st->options = options;
    st->catalog = SchemaCatalog(options.catalog);
    bool memory = path == ":memory:";
    if (memory) {
        st->uri = "file:kdm_memory_" + std::to_string(++memoryCounter) + "?mode=memory&cache=shared";
    } else {
        if (!options.create && !std::filesystem::exists(path))
            throw SqlError(4060, "Cannot open database \"" + path + "\" requested by the login. The login failed.");
        std::string uri = "file:";
        for (char c : path) {
            if (c == '?' || c == '#' || c == '%') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                uri += buf;
            } else {
                uri += c;
            }
        }
        st->uri = uri;
    }
    sqlite3* db = openConnection(*st, options.create || memory);
    try {
        if (!memory) storage::exec(db, "PRAGMA journal_mode = WAL");
        // The catalogue tables, written only when missing: a read-only file opens.
        Stmt has(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('__kdm_tables', '__kdm_columns')");
        if (has.step() && sqlite3_column_int(has.get(), 0) < 2) {
            has.reset();
            storage::exec(db, "BEGIN IMMEDIATE");
            SchemaCatalog::createMetadata(db);
            storage::exec(db, "COMMIT");
        }
        has.reset();
        // a file from before decimals were scaled integers: converted once
        if (SchemaCatalog::formatVersion(db) < SchemaCatalog::kFormat) {
            storage::exec(db, "BEGIN IMMEDIATE");
            try {
                SchemaCatalog::upgrade(db);
                storage::exec(db, "COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
        st->catalog.load(db);
        st->schemaCookie = schemaVersionOf(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    if (memory) st->keepAlive = db;
    else sqlite3_close_v2(db);
    std::shared_ptr<Server> server(new Server());
    server->impl_ = std::make_unique<ServerImpl>();
    server->impl_->state = std::move(st);
    return server;
}

Server::~Server() = default;

std::unique_ptr<Session> Server::connect() { return std::make_unique<SessionImpl>(impl_->state); }

const std::string& Server::path() const { return impl_->state->path; }

}  // namespace engine
