// Computed and added columns are kept in the catalogue on disk: after
// reopening the file, and on another connection whose cached texts predate
// the change, they read and refuse writes as when they were made.
#include "engine/server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AlteredTable : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() / ("kdm_altered_" + std::to_string(getpid()) + ".db")).string();
        server_ = Server::open(path_, {.create = true});
        s_ = server_->connect();
    }
    void TearDown() override {
        s_.reset();
        server_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    void reopen() {
        s_.reset();
        server_.reset();
        server_ = Server::open(path_);
        s_ = server_->connect();
    }
    std::vector<Value> row(const std::string& sql) { return s_->execute(sql).resultSets.at(0).rows.at(0); }
    int errorOf(Session& s, const std::string& sql) {
        try {
            s.execute(sql);
        } catch (const SqlError& e) {
            return e.number();
        }
        return 0;
    }

    std::string path_;
    std::shared_ptr<Server> server_;
    std::unique_ptr<Session> s_;
};

TEST_F(AlteredTable, ComputedAndAddedColumnsSurviveReopening) {
    s_->execute("CREATE TABLE p (cod char(2) NOT NULL PRIMARY KEY, cant int NOT NULL, doble AS cant * 2)");
    s_->execute("INSERT INTO p VALUES ('01', 4)");
    s_->execute("ALTER TABLE p ADD nota varchar(4) NULL, tope int NOT NULL DEFAULT 7");
    reopen();
    // without a column list the computed column still takes no value
    s_->execute("INSERT INTO p VALUES ('02', 5, 'ab', 1)");
    std::vector<Value> r = row("SELECT * FROM p WHERE cod = '02'");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[2], Value(10));
    EXPECT_EQ(r[3], Value("ab"));
    EXPECT_EQ(r[4], Value(1));
    EXPECT_EQ(row("SELECT doble, tope FROM p WHERE cod = '01'"), (std::vector<Value>{Value(8), Value(7)}));
    EXPECT_EQ(errorOf(*s_, "UPDATE p SET doble = 1"), 271);
    EXPECT_EQ(errorOf(*s_, "UPDATE p SET nota = 'abcde'"), 8152);
}

TEST_F(AlteredTable, OtherConnectionSeesTheAddedColumn) {
    auto other = server_->connect();
    s_->execute("CREATE TABLE q (a int NOT NULL PRIMARY KEY)");
    s_->execute("INSERT INTO q VALUES (1)");
    const char* text = "SELECT * FROM q";
    ASSERT_EQ(other->execute(text).resultSets.at(0).columns.size(), 1u);
    s_->execute("ALTER TABLE q ADD b AS a + 1");
    ResultSet rs = other->execute(text).resultSets.at(0);
    ASSERT_EQ(rs.columns.size(), 2u);
    EXPECT_EQ(rs.rows.at(0).at(1), Value(2));
    EXPECT_EQ(errorOf(*other, "INSERT INTO q (a, b) VALUES (2, 3)"), 271);
}

// A rolled-back ALTER leaves neither the column nor its catalogue entry.
TEST_F(AlteredTable, RolledBackAlterLeavesTheTableAsItWas) {
    s_->execute("CREATE TABLE t (a int NULL)");
    s_->beginTransaction();
    s_->execute("ALTER TABLE t ADD b int NULL");
    s_->rollback();
    EXPECT_EQ(errorOf(*s_, "SELECT b FROM t"), 207);
    EXPECT_EQ(s_->execute("SELECT * FROM t").resultSets.at(0).columns.size(), 1u);
}

}  // namespace
