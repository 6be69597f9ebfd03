#pragma once
// The Data Source of a connection text names the target: "(embedded)" is the
// engine in this process; "pg:HOST[:PORT]" is a PostgreSQL server reached
// through libpq, HOST a name, an address ([::1] for IPv6) or the folder of its
// unix socket. Anything else is a server this build cannot reach.
#include <string>
#include <string_view>

namespace engine {

inline constexpr const char* kPostgresPrefix = "pg:";
inline constexpr int kPostgresDefaultPort = 5432;

struct DataSource {
    enum class Kind { Embedded, Postgres, Other };
    Kind kind = Kind::Other;
    std::string host;  // Postgres only
    int port = kPostgresDefaultPort;
    std::string problem;  // why a "pg:" text cannot be used (Spanish, for the user); empty when it can

    static DataSource parse(std::string_view dataSource);
    bool usable() const { return kind != Kind::Other && problem.empty(); }
    // "pg:HOST:PORT" as the user wrote it back, for messages.
    std::string display() const;
};

// The libpq conninfo of a PostgreSQL data source: host, port, dbname and,
// when given, user and password, each value quoted by libpq's rules so a
// blank or quote in them stays part of the value. An empty password is left
// out: libpq then finds it in ~/.pgpass or uses peer authentication.
std::string postgresConninfo(const DataSource& source, std::string_view database, std::string_view user,
                             std::string_view password);

// One libpq conninfo value, quoted: 'a b' -> 'a b', it's -> 'it\'s'.
std::string quoteConninfoValue(std::string_view value);

}  // namespace engine
