#pragma once
// Inside the embedded server: what the sessions of one database share, a
// session (statements, compiled-text cache, transactions, server functions)
// and what a procedure body sees. Only the engine's own files include it.
#include "catalog.h"
#include "registry.h"
#include "storage/storage.h"
#include "server.h"
#include "tsql/compiler.h"
#include "values/text.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_context;
struct sqlite3_value;

namespace engine {

// What every session of one database shares.
struct ServerState {
    std::string path;
    std::string uri;       // the SQLite file's URI
    std::string conninfo;  // PostgreSQL's connection text
    tsql::Target target = tsql::Target::SQLite;
    OpenOptions options;
    std::mutex mu;                       // catalogue and compiler
    SchemaCatalog catalog{Database::Main};
    int schemaCookie = -1;               // schema_version the catalogue was read at
    std::atomic<uint64_t> generation{0}; // grows with every catalogue change
    std::unique_ptr<storage::Connection> keepAlive;  // holds an in-memory database open
};

class ServerImpl {
public:
    std::shared_ptr<ServerState> state;
};

// A connection to the database of st (on SQLite with the T-SQL functions registered).
std::unique_ptr<storage::Connection> openConnection(const ServerState& st, bool create);

// A value handed to a parameter of type t, converted as SQL Server converts
// an argument: "Error converting data type varchar to int." (8114) on bad text.
Value convertArg(const Value& v, const SqlType& t);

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
    std::unique_ptr<Prepared> prepare(std::string_view sql,
                                      const std::vector<std::pair<std::string, SqlType>>& params) override;
    ResultSet query(std::string_view sql, const Params& params) override {
        BatchResult r = exec(sql, params);
        return r.resultSets.empty() ? ResultSet{} : std::move(r.resultSets.front());
    }
    void addResultSet(ResultSet rs) override { results.push_back(std::move(rs)); }
    void setReturnValue(int v) override { returnValue = v; }
    std::string sessionUser() const override;
    void setSessionUser(std::string personalId) override;
    void progress(int64_t done, int64_t total) override;
    std::shared_ptr<void> deferred(std::string_view procedure,
                                   const std::function<std::shared_ptr<void>()>& make) override;
    std::shared_ptr<void> takeDeferred(std::string_view procedure) override;

    std::vector<ResultSet> results;
    int returnValue = 0;

private:
    size_t indexOf(std::string_view name) const {
        std::string k = nameKey(name);
        if (k.empty() || k[0] != '@') k = "@" + k;
        const auto& ps = proc_.signature.params;
        for (size_t i = 0; i < ps.size(); ++i)
            if (nameKey(ps[i].name) == k) return i;
        throw SqlError(50000, "Procedure " + proc_.def.name + " has no parameter " + std::string(name) + ".");
    }

    SessionImpl& session_;
    const ProcEntry& proc_;
    std::vector<Value>& values_;
};

class SessionImpl : public Session {
public:
    explicit SessionImpl(std::shared_ptr<ServerState> st);

    ~SessionImpl() override {
        cache_.clear();
        stored_.clear();
        quietRollback();
    }

    BatchResult execute(std::string_view batch, const Params& params) override;

    BatchResult call(std::string_view procedure, const std::vector<Value>& args) override;

    std::optional<std::vector<ProcParam>> procedureParams(std::string_view procedure) override;

    void beginTransaction() override {
        noTransactionsInProcedures();
        if (trancount_ == 0) {
            db_->begin();
            db_->setStatementRollback(true);
        }
        ++trancount_;
    }

    void commit() override;

    void rollback() override;

    bool inTransaction() const override { return trancount_ > 0; }

    BatchResult callProcedure(std::string_view name, const std::vector<std::optional<Value>>& args);

    // A statement compiled with its parameters in storage form (ProcContext::prepare).
    std::unique_ptr<Prepared> prepareStored(std::string_view sql,
                                            const std::vector<std::pair<std::string, SqlType>>& params);

    // Deferred work (ProcContext::deferred): each procedure's state, in the
    // order it was first left; runDeferred() calls the procedures.
    std::shared_ptr<void> deferred(std::string_view procedure, const std::function<std::shared_ptr<void>()>& make);
    std::shared_ptr<void> takeDeferred(std::string_view procedure);
    void runDeferred();

    const std::string& user() const { return user_; }
    void setUser(std::string personalId) { user_ = std::move(personalId); }

private:
    struct Cached {
        tsql::CompiledBatch batch;
        std::vector<std::unique_ptr<storage::Statement>> stmts;
        bool variables = false;  // DECLARE, SET, SELECT @v =, EXEC ... OUTPUT
    };

    // A statement in use: the cached one, or a fresh one while the cached one
    // is still running (a procedure or function re-entering the same text).
    struct InUse {
        storage::Statement* s = nullptr;
        std::unique_ptr<storage::Statement> temp;
        ~InUse() {
            if (s && !temp) s->reset();
        }
    };

    // A write outside a transaction is its own transaction.
    class WriteScope {
    public:
        explicit WriteScope(storage::Connection& db) : db_(db), own_(!db.inTransaction()) {
            if (own_) db_.begin();
        }
        void commit() {
            if (own_) db_.commit();
            own_ = false;
        }
        bool own() const { return own_; }
        void rollback() {
            if (own_) quietRollback(db_);
            own_ = false;
        }
        ~WriteScope() { rollback(); }

    private:
        storage::Connection& db_;
        bool own_;
    };

    // Undoes the open transaction, if any, where no error may leave (cleanup).
    static void quietRollback(storage::Connection& db) noexcept {
        try {
            db.rollback();
        } catch (...) {
        }
    }
    void quietRollback() noexcept { quietRollback(*db_); }

    void noTransactionsInProcedures() const {
        if (procDepth_ > 0)
            throw SqlError(50000, "A stored procedure runs as one unit and may not begin, commit or roll back "
                                  "transactions.");
    }

    // After a rollback: the catalogue again, when the schema changed under it.
    void reloadCatalogIfChanged();
    std::shared_ptr<Cached> compiled(std::string_view text);
    void use(Cached& cb, size_t i, InUse& u);
    void bind(storage::Statement& s, const tsql::CompiledStatement& st, const Params& params);
    // The catalogue read again when another connection changed the tables
    // (called with st_->mu held).
    void catalogUpToDate();
    void run(Cached& cb, size_t i, const Params& params, BatchResult& out, Params* vars);

    // Server functions of this database as SQLite functions of the connection.
    struct FnData {
        SessionImpl* session;
        const ServerFunctionEntry* entry;
    };

    static void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv);
    void refreshFunctions();

    friend class ProcContextImpl;
    friend class PreparedImpl;

    std::shared_ptr<ServerState> st_;
    std::unique_ptr<storage::Connection> db_;
    int trancount_ = 0;
    std::string user_;  // Personal_Id of the login accepted on this session
    std::vector<std::pair<std::string, std::shared_ptr<void>>> deferred_;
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
    // Statements of prepareStored(), by text and declared types.
    struct StoredStatement {
        tsql::CompiledStatement statement;
        std::vector<size_t> order;   // ?N -> index of its declared parameter
    };
    std::unordered_map<std::string, StoredStatement> stored_;
    uint64_t storedGeneration_ = 0;
};

}  // namespace engine
