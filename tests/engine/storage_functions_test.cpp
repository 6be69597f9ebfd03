// The TSQL collation and tsql_* functions on a plain SQLite connection, and
// the conversions of Value.
#include "engine/session.h"
#include "engine/storage/functions.h"
#include "engine/storage/sqlite.h"
#include "values/value.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

using namespace engine;

namespace {

class Functions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        registerTsqlFunctions(db_);
    }
    void TearDown() override { sqlite3_close(db_); }

    // The single value of a one-row query, as text ("NULL" for null).
    std::string eval(const std::string& expr) {
        storage::Stmt s(db_, "SELECT " + expr);
        EXPECT_TRUE(s.step());
        if (sqlite3_column_type(s.get(), 0) == SQLITE_NULL) return "NULL";
        return reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    }
    SqlError failure(const std::string& expr) {
        try {
            eval(expr);
        } catch (const SqlError& e) {
            return e;
        }
        ADD_FAILURE() << expr << " did not fail";
        return SqlError(0, "");
    }

    sqlite3* db_ = nullptr;
};

TEST_F(Functions, GiveSqlServerResults) {
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        // collation: case and trailing blanks ignored, accents kept, Ñ after N
        {"'abc' = 'ABC   ' COLLATE TSQL", "1"},
        {"'canon' = 'cañon' COLLATE TSQL", "0"},
        {"'cañon' = 'CAÑON' COLLATE TSQL", "1"},
        {"'ca' < 'Cb' COLLATE TSQL", "1"},
        {"'nz' < 'ña' COLLATE TSQL", "1"},
        {"'ña' < 'o' COLLATE TSQL", "1"},
        {"'áb' < 'ac' COLLATE TSQL", "1"},
        {"'abc' < 'abcd' COLLATE TSQL", "1"},
        // LIKE
        {"tsql_like('Perú', 'PER_')", "1"},
        {"tsql_like('PERU', 'perú')", "0"},
        {"tsql_like('b5', '[a-c][0-9]')", "1"},
        {"tsql_like('d5', '[a-c]%')", "0"},
        {"tsql_like('x', '[^x]')", "0"},
        {"tsql_like('10%', '10!%', '!')", "1"},
        {"tsql_like('abc  ', 'abc')", "1"},
        {"tsql_like('abc', 'abc ')", "0"},
        {"tsql_like(NULL, '%')", "NULL"},
        // text
        {"tsql_len('ñu  ')", "2"},
        {"tsql_upper('año')", "AÑO"},
        {"tsql_replace('Casa CASA', 'casa', 'x')", "x x"},
        {"tsql_charindex('a', 'banana', 3)", "4"},
        {"tsql_charindex('z', 'banana')", "0"},
        {"tsql_substring('ñandú', 2, 10)", "andú"},
        {"tsql_right('abc', 5)", "abc"},
        // conversions
        {"tsql_to_int(' -12 ')", "-12"},
        {"tsql_to_int('')", "0"},
        {"tsql_to_int(7.9)", "7"},
        // decimals come back as integers scaled by 10^scale: 2.68 is 268
        {"tsql_to_numeric('2.675', 18, 2)", "268"},
        {"tsql_to_numeric(1.005, 18, 2)", "101"},
        {"tsql_to_numeric('-0.125', 18, 2)", "-13"},
        {"tsql_to_numeric(-125, 18, 2, 3)", "-13"},
        {"tsql_to_numeric('12345678901234.5678', 20, 4)", "123456789012345678"},
        {"tsql_decimal('+', 150, 2, 5, 1, 2)", "200"},
        {"tsql_decimal('*', 125, 2, -5, 1, 3)", "-625"},
        {"tsql_decimal('*', 125, 2, -5, 1, 2)", "-63"},
        {"tsql_decimal('/', 20, 1, 3, 0, 6)", "666666"},
        {"tsql_decimal('/', -20, 1, 3, 0, 6)", "-666666"},
        {"tsql_decimal('%', 75, 1, 2, 0, 1)", "15"},
        {"tsql_decimal_text(-5, 2, 2)", "-0.05"},
        {"tsql_decimal_text(123456, 4, 2)", "12.35"},
        {"tsql_decimal_int(-159, 1, 'int')", "-15"},
        {"tsql_decimal_round(12345, 5, 3, 1)", "12300"},
        {"tsql_decimal_round(-12355, 5, 3, 2)", "-12360"},
        {"tsql_decimal_round(12355, 5, 3, 2, 1)", "12350"},
        {"tsql_decimal_floor(-15, 1)", "-2"},
        {"tsql_decimal_ceiling(-15, 1)", "-1"},
        {"tsql_decimal_key('12.5', 2)", "1250"},
        {"tsql_decimal_key('12.345', 2)", "1234.5"},
        {"tsql_decimal_key(1e30, 2) > 9223372036854775807", "1"},
        {"tsql_bigint('-', -9223372036854775807, 1)", "-9223372036854775808"},
        {"tsql_to_datetime('20261101 10:20:30.5')", "2026-11-01 10:20:30.500"},
        {"tsql_to_datetime('')", "1900-01-01 00:00:00"},
        {"tsql_to_datetime('20261101 10:20:30.998')", "2026-11-01 10:20:30.997"},
        {"tsql_to_datetime('20261101 10:20:30.002')", "2026-11-01 10:20:30.003"},
        {"tsql_to_datetime('2026-12-31 23:59:59.999')", "2027-01-01 00:00:00"},
        {"tsql_to_datetime('10/11/2026')", "2026-10-11 00:00:00"},
        {"tsql_to_datetime('10/11/2026', 103)", "2026-11-10 00:00:00"},
        {"tsql_to_datetime('2026-11-01 03:00PM')", "2026-11-01 15:00:00"},
        {"tsql_to_datetime(1)", "1900-01-02 00:00:00"},
        {"tsql_to_text('2026-11-01 00:00:00', 'varchar', 30, 0)", "Nov  1 2026 12:00AM"},
        {"tsql_to_text('2026-11-01 15:04:05', 'varchar', 30, 121)", "2026-11-01 15:04:05.000"},
        {"tsql_to_text('2026-11-01 00:00:00', 'varchar', 30)", "2026-11-01 00:00:00"},
        {"tsql_to_text(12345, 'char', 3)", "*"},
        {"tsql_to_text('abcdef', 'char', 3)", "abc"},
        {"tsql_to_text('ab', 'char', 4)", "ab  "},
        {"tsql_fit('ab', 'char', 4)", "ab  "},
        {"tsql_fit('ab    ', 'varchar', 3)", "ab "},
        {"tsql_fit(12, 'varchar', 5)", "12"},
        {"tsql_bit('TRUE')", "1"},
        {"tsql_bit(-3)", "1"},
        {"tsql_round(1234, -2)", "1200"},
        {"tsql_round(2.5, 0)", "3.0"},
        {"tsql_round(-2.55, 1, 1)", "-2.5"},
        // dates
        {"tsql_datepart('weekday', '2026-11-01')", "1"},   // a Sunday
        {"tsql_datepart('dy', '2026-02-01')", "32"},
        {"tsql_datepart('week', '2026-01-04')", "2"},
        {"tsql_dateadd('yy', 1, '2024-02-29')", "2025-02-28 00:00:00"},
        {"tsql_dateadd('hh', 25, '2026-12-31 00:00:00')", "2027-01-01 01:00:00"},
        {"tsql_datediff('week', '2026-11-07', '2026-11-08')", "1"},
        {"tsql_datediff('hour', '2026-11-01 10:59:59', '2026-11-01 11:00:00')", "1"},
        {"tsql_datediff('day', '2026-11-02', '2026-11-01')", "-1"},
        {"tsql_isdate('20261131')", "0"},
        {"tsql_isdate('2026.11.30')", "1"},
        {"tsql_isnumeric('1,000.5')", "1"},
        {"tsql_isnumeric('1e5')", "1"},
        {"tsql_isnumeric('12a')", "0"},
        {"tsql_isnumeric(NULL)", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
}

TEST_F(Functions, RaiseSqlServerErrors) {
    struct Case {
        const char* expr;
        int number;
        const char* message;
    } cases[] = {
        {"tsql_to_int('1.5')", 245, "Conversion failed when converting the varchar value '1.5' to data type int."},
        {"tsql_to_int('99999999999')", 248, "The conversion of the varchar value '99999999999' overflowed an int column."},
        {"tsql_to_int(300, 'tinyint')", 8115, "Arithmetic overflow error converting expression to data type tinyint."},
        {"tsql_to_numeric('abc', 18, 2)", 8114, "Error converting data type varchar to numeric."},
        {"tsql_to_numeric('1e3', 18, 2)", 8114, "Error converting data type varchar to numeric."},
        {"tsql_to_numeric('1000', 4, 2)", 8115, "Arithmetic overflow error converting varchar to data type numeric."},
        {"tsql_to_numeric(99999, 4, 1, 1)", 8115, "Arithmetic overflow error converting numeric to data type numeric."},
        {"tsql_decimal('*', 9223372036854775807, 0, 2, 0, 0)", 8115,
         "Arithmetic overflow error converting expression to data type numeric."},
        {"tsql_decimal('/', 1, 0, 0, 2, 6)", 8134, "Divide by zero error encountered."},
        {"tsql_decimal_int(30000000000, 1, 'int')", 8115, "Arithmetic overflow error converting expression to data type int."},
        {"tsql_bigint('+', 9223372036854775807, 1)", 8115,
         "Arithmetic overflow error converting expression to data type bigint."},
        {"tsql_to_float('x1')", 8114, "Error converting data type varchar to float."},
        {"tsql_to_datetime('2026-02-30')", 242,
         "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
        {"tsql_to_datetime('1752-12-31')", 242,
         "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
        {"tsql_to_datetime('1 de mayo')", 241, "Conversion failed when converting date and/or time from character string."},
        {"tsql_to_text('2026-11-01', 'varchar', 30, 99)", 281,
         "99 is not a valid style number when converting from datetime to a character string."},
        {"tsql_fit('abcd', 'varchar', 3)", 8152, "String or binary data would be truncated."},
        {"tsql_bit('si')", 245, "Conversion failed when converting the varchar value 'si' to data type bit."},
        {"tsql_substring('abc', 1, -1)", 537, "Invalid length parameter passed to the LEFT or SUBSTRING function."},
        {"tsql_right('abc', -1)", 536, "Invalid length parameter passed to the RIGHT function."},
        {"tsql_datepart('fortnight', '2026-11-01')", 155, "'fortnight' is not a recognized datepart option."},
        {"tsql_raise(50001, 'Mensaje propio')", 50001, "Mensaje propio"},
    };
    for (const Case& c : cases) {
        SqlError e = failure(c.expr);
        EXPECT_EQ(e.number(), c.number) << c.expr;
        EXPECT_STREQ(e.what(), c.message) << c.expr;
    }
}

TEST_F(Functions, GetdateIsLocalTimeWithMilliseconds) {
    std::string now = eval("tsql_getdate()");
    DateTime d;
    ASSERT_TRUE(DateTime::parse(now, d)) << now;
    EXPECT_EQ(now.size(), 23u);
    EXPECT_GE(d.year, 2024);
}

TEST(ValueConversion, FollowsSqlServer) {
    EXPECT_EQ(Value("  17 ").asInt(), 17);
    EXPECT_EQ(Value(9.99).asInt(), 9);
    EXPECT_DOUBLE_EQ(Value("2.5e1").asDouble(), 25.0);
    EXPECT_EQ(Value(0.1).asText(), "0.1");
    EXPECT_EQ(Value(true).asText(), "1");
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_EQ(Value().asText(), "");
    DateTime d;
    ASSERT_TRUE(DateTime::parse("2026-11-01 08:09:10.250", d));
    EXPECT_EQ(d.iso(), "2026-11-01 08:09:10.250");
    EXPECT_EQ(Value(d).asText(), "2026-11-01 08:09:10.250");
    EXPECT_FALSE(DateTime::parse("2026-13-01", d));
    EXPECT_FALSE(DateTime::parse("01/11/2026", d));
    try {
        (void)Value("doce").asInt();
        ADD_FAILURE() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.number(), 245);
    }
}

}  // namespace

// A database file's connections wait for the disk on every commit (FULL): an
// acknowledged transaction survives a power loss.
namespace {

TEST(Connection, CommitsReachTheDiskBeforeReturning) {
    const auto path = std::filesystem::temp_directory_path() / ("kdm_sync_" + std::to_string(::getpid()) + ".db");
    struct Caso {
        bool syncFull;
        int level;  // PRAGMA synchronous: 1 NORMAL, 2 FULL
    };
    for (const Caso& c : {Caso{OpenOptions{}.syncFull, 2}, Caso{false, 1}}) {
        ServerState st;
        st.path = path.string();
        st.uri = "file:" + st.path;
        st.options.create = true;
        st.options.syncFull = c.syncFull;
        auto db = openConnection(st, true);
        auto s = db->prepare("PRAGMA synchronous", nullptr, false);
        EXPECT_TRUE(s->step());
        EXPECT_EQ(s->column(0, SqlType{"int"}).asInt(), c.level) << c.syncFull;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace
