#pragma once
// A fresh, empty database on the PostgreSQL server of KDM_PG_CONNINFO (libpq's
// connection text), dropped at the end. Tests that run on both targets ask
// pgConninfo() first and skip, saying why, when no server is given.
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kdmtest {

inline const char* pgConninfo() {
    const char* ci = std::getenv("KDM_PG_CONNINFO");
    return ci && *ci ? ci : nullptr;
}

inline constexpr const char* kNoPgServer = "KDM_PG_CONNINFO is not set: no PostgreSQL server to run on";

class FreshPgDatabase {
public:
    // prefix: what the database's name starts with (the test's own word).
    explicit FreshPgDatabase(const std::string& prefix) {
        static std::atomic<int> counter{0};
        name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        admin("CREATE DATABASE " + name_);
    }
    ~FreshPgDatabase() {
        try {
            drop();
        } catch (...) {
        }
    }
    FreshPgDatabase(const FreshPgDatabase&) = delete;
    FreshPgDatabase& operator=(const FreshPgDatabase&) = delete;

    const std::string& name() const { return name_; }
    std::string conninfo() const { return std::string(pgConninfo()) + " dbname=" + name_; }
    // Drops it now, even with connections still open.
    void drop() {
        if (dropped_) return;
        dropped_ = true;
        admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }

private:
    static void admin(const std::string& sql) {
        PGconn* c = PQconnectdb(pgConninfo());
        PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(c, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string why = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error(sql + ": " + why);
    }

    std::string name_;
    bool dropped_ = false;
};

// One keyword's value of a simple conninfo ("host=/tmp/x port=5433 user=u"), "" when absent.
inline std::string pgConninfoValue(const std::string& conninfo, const std::string& key) {
    const std::string k = key + "=";
    for (size_t at = conninfo.find(k); at != std::string::npos; at = conninfo.find(k, at + 1)) {
        if (at > 0 && conninfo[at - 1] != ' ') continue;
        const size_t from = at + k.size();
        return conninfo.substr(from, conninfo.find(' ', from) - from);
    }
    return "";
}

// The server of KDM_PG_CONNINFO as a connection text's Data Source, "pg:HOST[:PORT]",
// and the login it names ("" when it names none).
inline std::string pgDataSource() {
    const std::string c = pgConninfo() ? pgConninfo() : "", port = pgConninfoValue(c, "port");
    return "pg:" + pgConninfoValue(c, "host") + (port.empty() ? "" : ":" + port);
}
inline std::string pgUser() { return pgConninfo() ? pgConninfoValue(pgConninfo(), "user") : ""; }

}  // namespace kdmtest
