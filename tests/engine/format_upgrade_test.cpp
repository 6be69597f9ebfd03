// A file written when decimals were stored as REAL opens with its numeric
// columns converted to scaled integers, once, in one transaction.
#include "engine/server.h"
#include "engine/storage/functions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The old form: numeric columns declared REAL, values and defaults unscaled,
// no __kdm_format table.
void writeOldFile(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    registerTsqlFunctions(db);
    const char* sql =
        "CREATE TABLE __kdm_tables(name TEXT PRIMARY KEY COLLATE NOCASE, pk_name TEXT, primary_key TEXT, "
        "unique_keys TEXT, is_view INTEGER);"
        "CREATE TABLE __kdm_columns(table_name TEXT COLLATE NOCASE, ordinal INTEGER, name TEXT, base TEXT, "
        "length INTEGER, precision INTEGER, scale INTEGER, nullable INTEGER, is_identity INTEGER, default_sql TEXT, "
        "PRIMARY KEY(table_name, ordinal));"
        "CREATE TABLE \"Precio\" (\"cod\" TEXT COLLATE TSQL NOT NULL, \"monto\" REAL NOT NULL DEFAULT (5.50), "
        "\"tasa\" REAL NULL, \"peso\" REAL NULL, PRIMARY KEY (\"cod\"));"
        "CREATE INDEX \"IX_monto\" ON \"Precio\" (\"monto\");"
        "INSERT INTO __kdm_tables VALUES ('Precio', 'PK_Precio', 'cod', '', 0);"
        "INSERT INTO __kdm_columns VALUES ('Precio', 0, 'cod', 'char', 2, 0, 0, 0, 0, '');"
        "INSERT INTO __kdm_columns VALUES ('Precio', 1, 'monto', 'numeric', 0, 18, 2, 0, 0, '5.50');"
        "INSERT INTO __kdm_columns VALUES ('Precio', 2, 'tasa', 'money', 0, 19, 4, 1, 0, '');"
        "INSERT INTO __kdm_columns VALUES ('Precio', 3, 'peso', 'float', 0, 53, 0, 1, 0, '');"
        "INSERT INTO Precio VALUES ('A ', 12.34, 0.1, 2.5);"
        "INSERT INTO Precio VALUES ('B ', 99999999999.99, NULL, NULL);"
        "INSERT INTO Precio VALUES ('C ', -0.05, 18.0, 0.125);";
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::vector<std::string> rows(Session& s, const std::string& sql) {
    std::vector<std::string> out;
    BatchResult r = s.execute(sql);
    for (const auto& row : r.resultSets.at(0).rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + (row[i].isNull() ? "NULL" : row[i].asText());
        out.push_back(line);
    }
    return out;
}

}  // namespace

TEST(FormatUpgrade, OldRealDecimalsBecomeScaledIntegersOnce) {
    std::string path = (fs::temp_directory_path() / ("kdm_upgrade_" + std::to_string(getpid()) + ".db")).string();
    writeOldFile(path);
    const std::vector<std::string> want = {"A |12.34|0.1000|2.5", "B |99999999999.99|NULL|NULL",
                                           "C |-0.05|18.0000|0.125"};
    for (int open = 0; open < 2; ++open) {   // the second opening finds nothing to do
        auto server = Server::open(path, {});
        auto s = server->connect();
        EXPECT_EQ(rows(*s, "SELECT cod, monto, tasa, peso FROM Precio ORDER BY cod"), want);
        EXPECT_EQ(rows(*s, "SELECT sum(monto), count(*) FROM Precio WHERE monto > 0"),
                  std::vector<std::string>{"100000000012.33|2"});
    }
    {
        auto server = Server::open(path, {});
        auto s = server->connect();
        s->execute("INSERT INTO Precio (cod) VALUES ('D')");   // the default, scaled too
        EXPECT_EQ(rows(*s, "SELECT monto FROM Precio WHERE cod = 'D'"), std::vector<std::string>{"5.50"});
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    registerTsqlFunctions(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT (SELECT version FROM __kdm_format), typeof(monto), typeof(peso) FROM Precio "
                           "WHERE cod = 'A '", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "integer");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "real");   // float stays float
    sqlite3_finalize(st);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
}
