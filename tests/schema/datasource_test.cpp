#include "schema/datasource.h"

#include <gtest/gtest.h>

using engine::DataSource;
using Kind = DataSource::Kind;

namespace {

struct Caso {
    const char* text;
    Kind kind;
    const char* host;
    int port;
    const char* problem;  // part of the message; "" when usable
};

const Caso kCasos[] = {
    {"(embedded)", Kind::Embedded, "", 5432, ""},
    {" (Embedded) ", Kind::Embedded, "", 5432, ""},
    {"pg:db01", Kind::Postgres, "db01", 5432, ""},
    {"PG: db01.local : 5433 ", Kind::Postgres, "db01.local", 5433, ""},
    {"pg:127.0.0.1:65535", Kind::Postgres, "127.0.0.1", 65535, ""},
    {"pg:/tmp/kdm-pg.x:41234", Kind::Postgres, "/tmp/kdm-pg.x", 41234, ""},
    {"pg:[::1]:6000", Kind::Postgres, "::1", 6000, ""},
    {"pg:[fe80::2]", Kind::Postgres, "fe80::2", 5432, ""},
    {"pg:db01:0", Kind::Postgres, "db01", 5432, "puerto '0'"},
    {"pg:db01:65536", Kind::Postgres, "db01", 5432, "puerto '65536'"},
    {"pg:db01:54x2", Kind::Postgres, "db01", 5432, "puerto '54x2'"},
    {"pg:db01:", Kind::Postgres, "db01", 5432, "puerto ''"},
    {"pg:db01:-1", Kind::Postgres, "db01", 5432, "puerto '-1'"},
    {"pg:", Kind::Postgres, "", 5432, "falta el servidor"},
    {"pg::5432", Kind::Postgres, "", 5432, "falta el servidor"},
    {"pg:[::1", Kind::Postgres, "", 5432, "']'"},
    {"pg:[::1]x", Kind::Postgres, "", 5432, "':PUERTO'"},
    {"SERVIDOR01", Kind::Other, "", 5432, ""},
    {"", Kind::Other, "", 5432, ""},
    {"postgres:db01", Kind::Other, "", 5432, ""},
};

class DataSourceParse : public testing::TestWithParam<Caso> {};

TEST_P(DataSourceParse, NamesTheTargetOrSaysWhatIsWrong) {
    const Caso& c = GetParam();
    const DataSource d = DataSource::parse(c.text);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.host, c.host);
    EXPECT_EQ(d.port, c.port);
    if (*c.problem) {
        EXPECT_NE(d.problem.find(c.problem), std::string::npos) << d.problem;
        EXPECT_FALSE(d.usable());
    } else {
        EXPECT_EQ(d.problem, "");
        EXPECT_EQ(d.usable(), c.kind != Kind::Other);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, DataSourceParse, testing::ValuesIn(kCasos));

TEST(DataSource, ConninfoQuotesEveryValueAndLeavesAnEmptyPasswordToLibpq) {
    const DataSource d = DataSource::parse("pg:db 01:5433");
    EXPECT_EQ(engine::postgresConninfo(d, "Kordalmen", "ana", ""),
              "host='db 01' port=5433 dbname='Kordalmen' user='ana'");
    EXPECT_EQ(engine::postgresConninfo(d, "x' host='evil", "", "a\\b' c"),
              "host='db 01' port=5433 dbname='x\\' host=\\'evil' password='a\\\\b\\' c'");
    EXPECT_EQ(DataSource::parse("pg:[::1]").display(), "pg:[::1]:5432");
    EXPECT_EQ(d.display(), "pg:db 01:5433");
}

}  // namespace
