// Texts built to break the compiler: deep nesting ends in error 191 instead of
// exhausting the stack, long flat chains compile and run.
#include "tsql_fixture.h"

using namespace tsqltest;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * size_t(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// "<head> t <sep> t <sep> ... t" with n terms
std::string chain(const std::string& term, const std::string& sep, int n) {
    std::string out = term;
    for (int i = 1; i < n; ++i) out += sep + term;
    return out;
}

TEST(Hostile, DeepNestingIsError191) {
    const std::string tooDeep =
        "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.";
    struct Case { std::string name, sql; } cases[] = {
        {"parentheses", "SELECT " + repeat("(", 10000) + "1" + repeat(")", 10000)},
        {"NOT", "SELECT 1 WHERE " + repeat("NOT ", 10000) + "1 = 1"},
        {"CASE", "SELECT " + repeat("CASE WHEN 1 = 1 THEN ", 20000) + "1" + repeat(" END", 20000)},
        {"minus signs", "SELECT " + repeat("- ", 10000) + "x FROM (SELECT 1 AS x) t"},
        {"subqueries", "SELECT " + repeat("(SELECT ", 5000) + "1" + repeat(")", 5000)},
        {"plus chain", "SELECT " + chain("'a'", " + ", 20000)},
    };
    for (const Case& c : cases) {
        Db db;
        std::string msg;
        EXPECT_EQ(errorOf(db, c.sql, &msg), 191) << c.name << ": " << msg.substr(0, 200);
        EXPECT_EQ(msg, tooDeep) << c.name;
    }
}

TEST(Hostile, NestingWithinTheLimitStillRuns) {
    Db db;
    EXPECT_EQ(db.run("SELECT " + repeat("(", 50) + "1 + 1" + repeat(")", 50)), std::vector<std::string>{"2"});
    // each scalar subquery is emitted once, not twice per level: 32 levels
    // compile at once (SQLite's parser itself holds about five)
    EXPECT_NO_THROW(compile("SELECT " + repeat("(SELECT ", 32) + "7" + repeat(")", 32), db.catalog));
    EXPECT_EQ(db.run("SELECT " + repeat("(SELECT ", 5) + "7" + repeat(")", 5)), std::vector<std::string>{"7"});
    EXPECT_EQ(db.run("SELECT CASE WHEN " + repeat("NOT ", 30) + "1 = 2 THEN 'no' ELSE 'yes' END"),
              std::vector<std::string>{"yes"});
}

TEST(Hostile, LongFlatChainsCompileAndRun) {
    Db db;
    db.run("CREATE TABLE t (n int, s varchar(10), f float, d numeric(5,2))");
    db.run("INSERT INTO t VALUES (7, 'x', 0.5, 1.25)");
    // 500 OR terms, the last one true; 500 AND terms, all true
    EXPECT_EQ(db.run("SELECT n FROM t WHERE " + chain("n = 1", " OR ", 499) + " OR n = 7"),
              std::vector<std::string>{"7"});
    EXPECT_EQ(db.run("SELECT n FROM t WHERE " + chain("n > 0", " AND ", 500)), std::vector<std::string>{"7"});
    EXPECT_EQ(db.run("SELECT count(*) FROM t WHERE " + chain("n = 1", " OR ", 8000)), std::vector<std::string>{"0"});
    // set operators past SQLite's 500 members in one compound SELECT
    EXPECT_EQ(db.run("SELECT count(*) FROM (" + chain("SELECT n FROM t", " UNION ALL ", 2000) + ") u"),
              std::vector<std::string>{"2000"});
    EXPECT_EQ(db.run("SELECT count(*) FROM (" + chain("SELECT n FROM t", " UNION ", 1000) + " UNION ALL SELECT 8) u"),
              std::vector<std::string>{"2"});
    // 300 + terms of text, floats, ints and decimals (exact plain sums while
    // 18 digits hold them, checked steps after)
    EXPECT_EQ(db.run("SELECT " + chain("d", " + ", 300) + " - d * 2 FROM t"), std::vector<std::string>{"372.50"});
    EXPECT_EQ(db.run("SELECT len(" + chain("s", " + ", 300) + ") FROM t"), std::vector<std::string>{"300"});
    EXPECT_EQ(db.run("SELECT " + chain("f", " + ", 300) + " FROM t"), std::vector<std::string>{"150"});
    EXPECT_EQ(db.run("SELECT " + chain("n", " + ", 300) + " - n * 2 FROM t"), std::vector<std::string>{"2086"});
    // each step of an int chain is checked: the sum passes int before it comes back
    EXPECT_EQ(errorOf(db, "SELECT 2147483640 + " + chain("n", " + ", 200) + " - 2000 FROM t"), 8115);
    EXPECT_EQ(db.run("SELECT 2147483640 - 2000 + " + chain("n", " + ", 200) + " FROM t"),
              std::vector<std::string>{"2147483040"});
}

}  // namespace
