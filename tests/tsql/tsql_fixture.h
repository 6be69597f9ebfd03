#pragma once
// A small catalogue and a raw connection with the T-SQL collation and
// functions, for running what the compiler emits: an in-memory SQLite
// database, or a fresh database on the PostgreSQL server KDM_PG_CONNINFO names.
#include "engine/storage/functions.h"
#include "engine/storage/sqlite.h"
#include "support/target_catalog.h"
#include "tsql/compiler.h"
#include "tsql/dialect/dialect.h"
#include "values/datetime.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tsqltest {

using namespace engine;
using namespace engine::tsql;

class TestCatalog : public Catalog {
public:
    std::map<std::string, CatalogTable> tables;
    std::map<std::string, ProcSignature> procs;
    std::map<std::string, SqlType> functions;

    static std::string key(std::string_view n) {
        std::string k = foldKey(n);
        if (k.rfind("dbo.", 0) == 0) k = k.substr(4);
        return k;
    }
    static std::string foldKey(std::string_view n) {
        std::string k(n);
        for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
        return k;
    }
    const CatalogTable* findTable(std::string_view name) const override {
        auto it = tables.find(key(name));
        return it == tables.end() ? nullptr : &it->second;
    }
    const ProcSignature* findProcedure(std::string_view name) const override {
        auto it = procs.find(key(name));
        return it == procs.end() ? nullptr : &it->second;
    }
    std::optional<SqlType> findFunction(std::string_view name) const override {
        auto it = functions.find(key(name));
        if (it == functions.end()) return std::nullopt;
        return it->second;
    }
    void addProc(const std::string& name, const std::string& params) {
        procs[key(name)] = parseProcParams(name, params);
    }
};

// The PostgreSQL server of the tests, or "" when the environment names none.
inline std::string postgresConninfo() {
    const char* c = std::getenv("KDM_PG_CONNINFO");
    return c ? c : "";
}

// A fresh database on the server with the T-SQL functions, dropped at the end.
class PgDatabase {
public:
    explicit PgDatabase(const std::string& conninfo) {
        static std::atomic<int> counter{0};
        name_ = "kdm_tsql_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        admin_ = PQconnectdb(conninfo.c_str());
        PQsetNoticeProcessor(admin_, [](void*, const char*) {}, nullptr);
        command(admin_, "CREATE DATABASE " + name_);
        db_ = PQconnectdb((conninfo + " dbname=" + name_).c_str());
        if (PQstatus(db_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db_));
        PQsetNoticeProcessor(db_, [](void*, const char*) {}, nullptr);
        for (const ServerDefinition& f : postgresFunctions()) command(db_, std::string(f.sql));
    }
    ~PgDatabase() {
        PQfinish(db_);
        PQclear(PQexec(admin_, ("DROP DATABASE IF EXISTS " + name_).c_str()));
        PQfinish(admin_);
    }
    PGconn* connection() const { return db_; }

private:
    static void command(PGconn* c, const std::string& sql) {
        PGresult* r = PQexec(c, sql.c_str());
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) throw std::runtime_error(std::string(PQerrorMessage(c)) + " in: " + sql.substr(0, 120));
    }
    std::string name_;
    PGconn* admin_ = nullptr;
    PGconn* db_ = nullptr;
};

// A value read back from the server's text in its T-SQL type, as the
// runtime reads it: decimals are scaled integers, dates ISO text.
inline Value pgValue(const char* text, const SqlType& type) {
    const std::string s(text);
    switch (familyOf(type)) {
    case Family::Bit: return Value(s == "1" || s == "t");
    case Family::Int: return Value(int64_t(std::stoll(s)));
    case Family::Numeric: return Value(Decimal::fromRaw(std::stoll(s), type.scale));
    case Family::Float: return Value(std::stod(s));
    case Family::Date: {
        DateTime d;
        if (parseIsoDateTime(s, d)) return Value(d);
        return Value(s);
    }
    default: return Value(s);
    }
}

// A "#number#message" error of the T-SQL functions as SqlError.
[[noreturn]] inline void rethrow(const std::string& err, const std::string& sql) {
    size_t at = err.find('#');
    if (at != std::string::npos && at + 1 < err.size() && std::isdigit(static_cast<unsigned char>(err[at + 1]))) {
        size_t end = err.find('#', at + 1);
        std::string message = err.substr(end + 1);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw SqlError(std::stoi(err.substr(at + 1, end - at - 1)), message);
    }
    throw std::runtime_error(err + " in: " + sql);
}

// Compiles batches against the catalogue, runs them on the target and
// records the tables they create, as the runtime does.
class Db {
public:
    explicit Db(Target target = Target::SQLite) : target_(target) {
        if (target == Target::PostgreSQL) {
            // without a server the test skips before running anything
            if (!postgresConninfo().empty()) pg_ = std::make_unique<PgDatabase>(postgresConninfo());
            return;
        }
        sqlite3_open(":memory:", &db_);
        registerTsqlFunctions(db_);
    }
    ~Db() {
        if (db_) sqlite3_close(db_);
    }
    TestCatalog catalog;

    // Runs a batch; returns the rows of the last query, values tab-separated.
    std::vector<std::string> run(const std::string& batch, const std::map<std::string, std::string>& params = {}) {
        kdmtest::TargetCatalog target(catalog, target_);
        CompiledBatch b = compile(batch, target);
        std::vector<std::string> rows;
        for (const CompiledStatement& st : b.statements) {
            if (st.kind == StmtKind::Exec || st.kind == StmtKind::Nothing || st.sql.empty()) continue;
            lastSql = st.sql;
            if (pg_) {
                runOnPostgres(st, params, rows);
                continue;
            }
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, st.sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
                throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + st.sql);
            for (size_t i = 0; i < st.paramNames.size(); ++i) {
                auto it = params.find(st.paramNames[i]);
                if (it != params.end()) sqlite3_bind_text(s, int(i + 1), it->second.c_str(), -1, SQLITE_TRANSIENT);
            }
            if (st.kind == StmtKind::Query) rows.clear();
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    if (c) row += '\t';
                    // read as the runtime reads it: decimals are scaled integers
                    SqlType type = size_t(c) < st.columns.size() ? st.columns[size_t(c)].type : SqlType{};
                    Value v = storage::columnValue(s, c, type);
                    row += v.isNull() ? "NULL" : v.asText();
                }
                rows.push_back(row);
            }
            std::string err = sqlite3_errmsg(db_);
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) {
                // the T-SQL functions report "#number#message"
                if (err.size() > 1 && err[0] == '#') {
                    size_t end = err.find('#', 1);
                    throw SqlError(std::stoi(err.substr(1, end - 1)), err.substr(end + 1));
                }
                throw std::runtime_error(err + " in: " + st.sql);
            }
            if (st.createdTable) catalog.tables[TestCatalog::key(st.createdTable->name)] = *st.createdTable;
            if (!st.droppedTable.empty()) catalog.tables.erase(TestCatalog::key(st.droppedTable));
            if (st.kind == StmtKind::Query) lastColumns = st.columns;
        }
        return rows;
    }
    std::string lastSql;
    std::vector<Column> lastColumns;

private:
    void runOnPostgres(const CompiledStatement& st, const std::map<std::string, std::string>& params,
                       std::vector<std::string>& rows) {
        std::vector<const char*> values;
        for (const std::string& name : st.paramNames) {
            auto it = params.find(name);
            values.push_back(it == params.end() ? nullptr : it->second.c_str());
        }
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(
            PQexecParams(pg_->connection(), st.sql.c_str(), int(values.size()), nullptr, values.data(), nullptr,
                         nullptr, 0),
            PQclear);
        ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) rethrow(PQerrorMessage(pg_->connection()), st.sql);
        if (st.kind == StmtKind::Query) {
            rows.clear();
            for (int i = 0; i < PQntuples(r.get()); ++i) {
                std::string row;
                for (int c = 0; c < PQnfields(r.get()); ++c) {
                    if (c) row += '\t';
                    SqlType type = size_t(c) < st.columns.size() ? st.columns[size_t(c)].type : SqlType{};
                    row += PQgetisnull(r.get(), i, c) ? "NULL" : pgValue(PQgetvalue(r.get(), i, c), type).asText();
                }
                rows.push_back(row);
            }
            lastColumns = st.columns;
        }
        if (st.createdTable) catalog.tables[TestCatalog::key(st.createdTable->name)] = *st.createdTable;
        if (!st.droppedTable.empty()) catalog.tables.erase(TestCatalog::key(st.droppedTable));
    }

    Target target_;
    std::unique_ptr<PgDatabase> pg_;
    sqlite3* db_ = nullptr;
};

// The SQL Server error number a batch raises at compile or run time (0: none).
inline int errorOf(Db& db, const std::string& batch, std::string* message = nullptr) {
    try {
        db.run(batch);
    } catch (const SqlError& e) {
        if (message) *message = e.what();
        return e.number();
    } catch (const std::exception& e) {
        if (message) *message = e.what();
        return -1;
    }
    return 0;
}

}  // namespace tsqltest
