// Text read as a datetime, and datetime written in each CONVERT style, answer
// alike on the embedded file and on a PostgreSQL server: the same value or the
// same error for every form the reader takes apart (dates with numbers or
// month names, times, separators, two-digit years, out-of-range parts). The
// texts are bound parameters, so both servers read them at run time. Skipped,
// saying why, without KDM_PG_CONNINFO.
#include "engine/server.h"
#include "support/pg_database.h"
#include "values/datetime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What a batch gives: its first value as text, or its error's number and text.
std::string outcome(Session& s, const std::string& sql, const Params& params = {}) {
    try {
        BatchResult r = s.execute(sql, params);
        const Value& v = r.resultSets.at(0).rows.at(0).at(0);
        return v.isNull() ? "NULL" : v.asText();
    } catch (const SqlError& e) {
        return "error " + std::to_string(e.number()) + " " + e.what();
    }
}

class DateTexts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kdmtest::pgConninfo()) GTEST_SKIP() << kdmtest::kNoPgServer;
        path_ = (fs::temp_directory_path() / ("kdm_date_texts_" + std::to_string(getpid()) + ".db")).string();
        embedded_ = Server::open(path_, {.create = true});
        database_ = std::make_unique<kdmtest::FreshPgDatabase>("kdm_date_texts");
        server_ = Server::openPostgres(database_->conninfo(), {.create = true});
        e_ = embedded_->connect();
        p_ = server_->connect();
    }
    void TearDown() override {
        e_.reset();
        p_.reset();
        embedded_.reset();
        server_.reset();
        database_.reset();
        if (!path_.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    // Runs sql on both targets; returns how many answers differed.
    int compare(const std::string& sql, const Params& params, const std::string& what) {
        const std::string a = outcome(*e_, sql, params), b = outcome(*p_, sql, params);
        EXPECT_EQ(a, b) << what << ": " << sql;
        return a == b ? 0 : 1;
    }

    std::string path_;
    std::shared_ptr<Server> embedded_, server_;
    std::unique_ptr<kdmtest::FreshPgDatabase> database_;
    std::unique_ptr<Session> e_, p_;
};

TEST_F(DateTexts, ReadAlikeOnBothTargets) {
    const char* dates[] = {"20261105",    "261105",        "2026-11-05",        "2026/11/5",     "2026.11.05",
                           "11/05/26",    "05.11.2026",    "5-11-2026",         "26.11.05",      "1/2/03",
                           "11/05/026",   "Nov 5 2026",    "November 05, 2026", "5 nov 2026",    "05 Nov 26",
                           "nov 5, 26",   "Novem 5 2026",  "Nov 052026",        "2026-02-29",    "2024-02-29",
                           "1752-12-31",  "9999-12-31",    "2026-13-01",        "2026-11",       "2026-11-05x",
                           "12",          "123",           "12345",             "1234567",       "202611051",
                           "2026-11/05",  "2026-11-05Z",   "0000-01-01"};
    const char* times[] = {"",        " 14:30",        "T14:30:15.999", " 2:30PM",  " 12:00am", " 13:00PM",
                           " 10:61",  " 10 AM",        " 10",           " 14:30:15:250", " 14:30:15.1234",
                           " 10:00 x", "  23:59:59.998  "};
    const char* alone[] = {"",        "   ",    "abc",   "-5",    "14:30", "10:00:00.999", "2:30PM", "12:00AM",
                           "25:00",   "10:",    "10",    ":30",   "10:00:00:5", "10:00 PMx"};
    std::vector<std::string> texts(std::begin(alone), std::end(alone));
    for (const char* d : dates)
        for (const char* t : times) texts.push_back(std::string(d) + t);
    const char* reads[] = {
        "SELECT convert(varchar(23), convert(datetime, @t), 121)",
        "SELECT convert(varchar(23), convert(datetime, @t, 3), 121)",
        "SELECT convert(varchar(23), convert(datetime, @t, 111), 121)",
        "SELECT convert(varchar(23), convert(datetime, @t, 127), 121)",
        "SELECT convert(varchar(23), convert(datetime, @t, 99), 121)",
        "SELECT convert(varchar(23), convert(smalldatetime, @t), 121)",
        "SELECT isdate(@t)",
        "SELECT datepart(dayofyear, @t)",
    };
    int differ = 0;
    for (const std::string& t : texts)
        for (const char* sql : reads) differ += compare(sql, {{"@t", Value(t)}}, "'" + t + "'");
    EXPECT_EQ(differ, 0) << "of " << texts.size() * std::size(reads) << " reads";
}

TEST_F(DateTexts, WriteAlikeInEveryStyle) {
    const char* values[] = {"2026-11-05 14:30:15.250", "2026-01-09 00:05:00", "1999-12-31 12:00:00.997",
                            "1753-01-01 23:59:59"};
    std::vector<int> styles{99, 130};
    for (const DateStyleRow& r : dateStyleRows()) styles.push_back(r.number);
    for (const char* v : values)
        for (int style : styles)
            compare("SELECT convert(varchar(40), convert(datetime, @t), " + std::to_string(style) + ")",
                    {{"@t", Value(v)}}, v);
}

}  // namespace
