// Every SQL text the program sends compiles against the schema, for the
// embedded file and for a PostgreSQL server. Texts marked "(client-card db)"
// compile against the client-card database. A text that calls a procedure not
// written yet is listed as pending, not failed.
#include "engine/catalog.h"
#include "support/corpus_reader.h"
#include "support/target_catalog.h"
#include "schema/ddl.h"
#include "schema/schema.h"
#include "tsql/binder/types.h"
#include "tsql/compiler.h"
#include "tsql/dialect/dialect.h"
#include "tsql_fixture.h"
#include "values/quote.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// A database file with the schema, and the catalogue the runtime reads from it.
class SchemaFile {
public:
    explicit SchemaFile(engine::Database which) : catalog_(which) {
        char dir[] = "/tmp/kdm_corpus_XXXXXX";
        dir_ = mkdtemp(dir);
        path_ = dir_ + "/schema.db";
        engine::OpenOptions o;
        o.create = true;
        o.database = which;
        {
            auto server = engine::Server::open(path_, o);
            auto session = server->connect();
            engine::createSchema(*session, which);
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot reopen " + path_);
        catalog_.load(db);
        sqlite3_close_v2(db);
    }
    ~SchemaFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const engine::tsql::Catalog& catalog() const { return catalog_; }

private:
    std::string dir_, path_;
    engine::SchemaCatalog catalog_;
};

class CorpusOn : public ::testing::TestWithParam<engine::tsql::Target> {};

TEST_P(CorpusOn, EveryTextCompilesAgainstTheSchema) {
    const auto entries = kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql");
    ASSERT_GT(entries.size(), 400u) << "corpus not found or unreadable";
    SchemaFile mainFile(engine::Database::Main), cardsFile(engine::Database::ClientCard);
    kdmtest::TargetCatalog mainDb(mainFile.catalog(), GetParam()), cardsDb(cardsFile.catalog(), GetParam());
    std::vector<std::string> failed, pending;
    for (const kdmtest::CorpusEntry& e : entries) {
        try {
            engine::tsql::compile(e.sql, e.clientCard ? static_cast<const engine::tsql::Catalog&>(cardsDb) : mainDb);
        } catch (const engine::SqlError& err) {
            const std::string line = e.id + " (" + std::to_string(err.number()) + ") " + err.what();
            if (err.number() == 2812) pending.push_back(line);   // procedure not written yet
            else failed.push_back(line + "\n      " + e.sql.substr(0, 160));
        }
    }
    std::printf("[corpus] %zu texts, %zu compile, %zu pending on procedures, %zu fail\n", entries.size(),
                entries.size() - pending.size() - failed.size(), pending.size(), failed.size());
    for (const auto& p : pending) std::printf("[pending] %s\n", p.c_str());
    std::string all;
    for (const auto& f : failed) all += "  " + f + "\n";
    EXPECT_TRUE(failed.empty()) << failed.size() << " corpus texts do not compile:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusOn,
                         ::testing::Values(engine::tsql::Target::SQLite, engine::tsql::Target::PostgreSQL),
                         [](const auto& info) {
                             return info.param == engine::tsql::Target::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

namespace {

using engine::tsql::CompiledStatement;
using engine::tsql::StmtKind;
using engine::tsql::Target;

// A fresh database on the server KDM_PG_CONNINFO names, dropped at the end.
class FreshPostgres {
public:
    FreshPostgres(const std::string& conninfo, const std::string& name) : conninfo_(conninfo), name_(name) {
        admin_.reset(PQconnectdb(conninfo.c_str()));
        if (PQstatus(admin_.get()) != CONNECTION_OK)
            throw std::runtime_error("cannot connect: " + std::string(PQerrorMessage(admin_.get())));
        PQsetNoticeProcessor(admin_.get(), [](void*, const char*) {}, nullptr);
        exec(admin_.get(), "DROP DATABASE IF EXISTS " + name_);
        exec(admin_.get(), "CREATE DATABASE " + name_);
        db_.reset(PQconnectdb((conninfo + " dbname=" + name_).c_str()));
        if (PQstatus(db_.get()) != CONNECTION_OK)
            throw std::runtime_error("cannot connect: " + std::string(PQerrorMessage(db_.get())));
        PQsetNoticeProcessor(db_.get(), [](void*, const char*) {}, nullptr);
    }
    ~FreshPostgres() {
        db_.reset();
        PQclear(PQexec(admin_.get(), ("DROP DATABASE IF EXISTS " + name_).c_str()));
    }
    // Runs a statement; the server's message when it fails, else "".
    static std::string exec(PGconn* c, const std::string& sql) {
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c, sql.c_str()), PQclear);
        ExecStatusType st = PQresultStatus(r.get());
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? "" : PQerrorMessage(c);
    }
    // Prepares a statement without running it; the server's message when refused.
    std::string prepare(const std::string& sql) {
        std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQprepare(db_.get(), "", sql.c_str(), 0, nullptr), PQclear);
        return PQresultStatus(r.get()) == PGRES_COMMAND_OK ? "" : PQerrorMessage(db_.get());
    }
    PGconn* db() { return db_.get(); }

private:
    struct Close {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    std::string conninfo_, name_;
    std::unique_ptr<PGconn, Close> admin_, db_;
};

// The tables of a database made on the server by the PostgreSQL emitter: the
// schema's scripts, then the columns later steps add (as the catalogue of the
// embedded file holds them). Returns the statements the server refused.
std::vector<std::string> createTables(FreshPostgres& pg, const std::vector<const char*>& scripts,
                                      const engine::tsql::Catalog& full) {
    tsqltest::TestCatalog made;
    kdmtest::TargetCatalog target(made, Target::PostgreSQL);
    std::vector<std::string> refused;
    auto run = [&](const std::string& text) {
        for (const CompiledStatement& c : engine::tsql::compile(text, target).statements) {
            if (c.sql.empty()) continue;
            if (std::string err = FreshPostgres::exec(pg.db(), c.sql); !err.empty())
                refused.push_back(err + "      " + c.sql.substr(0, 200));
            if (c.createdTable) made.tables[tsqltest::TestCatalog::key(c.createdTable->name)] = *c.createdTable;
            if (!c.droppedTable.empty()) made.tables.erase(tsqltest::TestCatalog::key(c.droppedTable));
        }
    };
    for (const char* script : scripts)
        for (const std::string& batch : engine::splitBatches(script)) run(batch);
    for (const auto& [key, table] : std::map(made.tables)) {
        const engine::tsql::CatalogTable* now = full.findTable(table.name);
        if (!now) continue;
        for (const engine::tsql::CatalogColumn& c : now->columns) {
            bool have = false;
            for (const engine::tsql::CatalogColumn& o : table.columns) have = have || tsqltest::TestCatalog::key(o.name) == tsqltest::TestCatalog::key(c.name);
            if (!have) run("ALTER TABLE " + engine::quoteId(table.name) + " ADD " + engine::quoteId(c.name) + " " + engine::tsql::typeName(c.type) + " NULL");
        }
    }
    return refused;
}

TEST(CorpusOnPostgres, EveryStatementIsPreparedByTheServer) {
    const char* conninfo = std::getenv("KDM_PG_CONNINFO");
    if (!conninfo || !*conninfo) GTEST_SKIP() << "KDM_PG_CONNINFO is not set: no PostgreSQL server to prepare on";
    const auto entries = kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql");
    ASSERT_GT(entries.size(), 400u) << "corpus not found or unreadable";
    SchemaFile mainFile(engine::Database::Main), cardsFile(engine::Database::ClientCard);
    const std::string suffix = std::to_string(getpid());
    FreshPostgres mainPg(conninfo, "kdm_emit_main_" + suffix), cardsPg(conninfo, "kdm_emit_cards_" + suffix);
    std::vector<std::string> refused;
    for (FreshPostgres* pg : {&mainPg, &cardsPg})
        for (const engine::tsql::ServerDefinition& f : engine::tsql::postgresFunctions())
            if (std::string err = FreshPostgres::exec(pg->db(), std::string(f.sql)); !err.empty())
                refused.push_back(std::string(f.name) + ": " + err);
    ASSERT_TRUE(refused.empty()) << refused.front();
    using engine::schema::kMainDdl, engine::schema::kMainDdlV3, engine::schema::kMainDdlV6, engine::schema::kCardsDdl;
    refused = createTables(mainPg, {kMainDdl, kMainDdlV3, kMainDdlV6}, mainFile.catalog());
    for (std::string& r : createTables(cardsPg, {kCardsDdl}, cardsFile.catalog())) refused.push_back(std::move(r));
    std::string all;
    for (const std::string& r : refused) all += "  " + r + "\n";
    ASSERT_TRUE(refused.empty()) << refused.size() << " schema statements refused:\n" << all;

    kdmtest::TargetCatalog mainDb(mainFile.catalog(), Target::PostgreSQL), cardsDb(cardsFile.catalog(), Target::PostgreSQL);
    size_t prepared = 0;
    std::vector<std::string> failed;
    for (const kdmtest::CorpusEntry& e : entries) {
        engine::tsql::CompiledBatch batch;
        try {
            batch = engine::tsql::compile(e.sql, e.clientCard ? static_cast<const engine::tsql::Catalog&>(cardsDb) : mainDb);
        } catch (const engine::SqlError&) {
            continue;   // the compile test above reports these
        }
        for (const CompiledStatement& c : batch.statements) {
            if (c.sql.empty() || c.kind == StmtKind::Ddl) continue;
            std::string err = (e.clientCard ? cardsPg : mainPg).prepare(c.sql);
            if (err.empty()) ++prepared;
            else failed.push_back(e.id + ": " + err + "      " + c.sql.substr(0, 300));
        }
    }
    std::printf("[corpus on PostgreSQL] %zu statements prepared, %zu refused\n", prepared, failed.size());
    all.clear();
    for (const std::string& f : failed) all += "  " + f + "\n";
    EXPECT_TRUE(failed.empty()) << failed.size() << " statements refused by the server:\n" << all;
}

}  // namespace
