// Every SQL text the program sends compiles against the schema. Texts marked
// "(client-card db)" compile against the client-card database. A text that
// calls a procedure no issue has brought yet is listed as pending, not failed.
#include "engine/catalog.h"
#include "support/corpus_reader.h"
#include "schema/schema.h"
#include "tsql/compiler.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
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

TEST(Corpus, EveryTextCompilesAgainstTheSchema) {
    const auto entries = kdmtest::readCorpus(KDM_SHARED_DIR "/sql-corpus/statements.sql");
    ASSERT_GT(entries.size(), 400u) << "corpus not found or unreadable";
    SchemaFile mainDb(engine::Database::Main), cardsDb(engine::Database::ClientCard);
    std::vector<std::string> failed, pending;
    for (const kdmtest::CorpusEntry& e : entries) {
        try {
            engine::tsql::compile(e.sql, e.clientCard ? cardsDb.catalog() : mainDb.catalog());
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

}  // namespace
