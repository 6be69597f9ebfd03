#pragma once
// The PostgreSQL server of the tests (KDM_PG_CONNINFO, a libpq conninfo that
// ./check sets for its private cluster): administrative statements and
// scratch databases made from template0 and dropped when done.
#include <libpq-fe.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

// The server's conninfo, "" when no server is named.
inline std::string pgTestConninfo() {
    const char* env = std::getenv("KDM_PG_CONNINFO");
    return env ? env : "";
}

// Runs one administrative statement on the server of an admin conninfo.
inline void pgAdmin(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
    std::string problem;
    if (PQstatus(c) != CONNECTION_OK) {
        problem = PQerrorMessage(c);
    } else {
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) problem = PQresultErrorMessage(r);
        PQclear(r);
    }
    PQfinish(c);
    if (!problem.empty()) throw std::runtime_error(sql + ": " + problem);
}

// An empty database of its own on the server, dropped at the end.
class PgScratchDatabase {
public:
    PgScratchDatabase(const std::string& admin, const std::string& prefix) : admin_(admin) {
        static int n = 0;
        name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++n);
        pgAdmin(admin_, "DROP DATABASE IF EXISTS \"" + name_ + "\"");
        pgAdmin(admin_, "CREATE DATABASE \"" + name_ + "\" TEMPLATE template0 ENCODING 'UTF8'");
    }
    ~PgScratchDatabase() {
        try {
            pgAdmin(admin_, "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
        } catch (const std::exception&) {
            // a database left behind goes with the cluster
        }
    }
    PgScratchDatabase(const PgScratchDatabase&) = delete;
    PgScratchDatabase& operator=(const PgScratchDatabase&) = delete;
    const std::string& name() const { return name_; }
    // A later keyword of a conninfo replaces an earlier one.
    std::string conninfo() const { return admin_ + " dbname=" + name_; }

private:
    std::string admin_, name_;
};
