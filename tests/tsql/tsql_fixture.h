#pragma once
// A small catalogue and a raw SQLite connection with the T-SQL collation and
// functions, for running what the compiler emits.
#include "engine/storage/functions.h"
#include "engine/storage/sqlite.h"
#include "tsql/compiler.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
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

// Compiles batches against the catalogue, runs them on SQLite and records
// the tables they create, as the runtime does.
class Db {
public:
    Db() {
        sqlite3_open(":memory:", &db_);
        registerTsqlFunctions(db_);
    }
    ~Db() { sqlite3_close(db_); }
    TestCatalog catalog;

    // Runs a batch; returns the rows of the last query, values tab-separated.
    std::vector<std::string> run(const std::string& batch, const std::map<std::string, std::string>& params = {}) {
        CompiledBatch b = compile(batch, catalog);
        std::vector<std::string> rows;
        for (const CompiledStatement& st : b.statements) {
            if (st.kind == StmtKind::Exec || st.kind == StmtKind::Nothing || st.sql.empty()) continue;
            lastSql = st.sql;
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
