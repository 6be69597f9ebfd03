#pragma once
// The Data Source of a connection text names the target: "(embedded)" is the
// engine in this process; "pg:HOST[:PORT]" is a PostgreSQL server reached
// through libpq, HOST a name, an address ([::1] for IPv6) or the folder of its
// unix socket. Anything else is a server this build cannot reach.
#include "engine/server.h"

#include <memory>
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

// Opens an existing PostgreSQL application database (libpq conninfo) and
// brings its schema up to date. Throws SqlError: 4060 when the server cannot
// be reached, 50000 when the database holds no Kordalmen schema.
std::shared_ptr<Server> openPostgresApplicationDatabase(const std::string& conninfo, Database which);

// Fills an existing, empty PostgreSQL database: collation, server-side
// functions, schema, reference data and, for the main database, the
// administrator. Refuses (SqlError) a database that is not empty.
std::shared_ptr<Server> createPostgresApplicationDatabase(const std::string& conninfo, Database which,
                                                          const std::string& adminLogin,
                                                          const std::string& adminPassword);

// Schema, reference data and, for the main database, the administrator, in a
// database just created (empty but for what its server prepared).
void fillNewDatabase(Server& server, Database which, const std::string& adminLogin, const std::string& adminPassword);

// The main database of an application folder when it lives on PostgreSQL
// (what QAV.cfg's INICIO section names): data source, database, login.
struct PostgresMain {
    DataSource source;
    std::string database;
    std::string user;
    std::string conninfo() const { return postgresConninfo(source, database, user, ""); }
};

}  // namespace engine
