// kdm_sqlcase [--target sqlite|pg] <dir|file>...: runs SQL case files (*.test)
// against the embedded server, each file on a fresh database file of its own,
// or (--target pg) on the PostgreSQL server of KDM_PG_CONNINFO, each file on a
// fresh database of its own, dropped afterwards. Without KDM_PG_CONNINFO the
// pg run is skipped with exit code 77 and says so.
//
// Format (in the style of sqllogictest); records are separated by blank lines:
//
//   # comment                      a line starting with # is ignored
//
//   load schema main               creates the full schema of the main (or, with
//   load schema cards              "cards", the client-card) database
//
//   statement ok                   the SQL below (one batch, any number of
//   <sql>                          lines) must run without error
//
//   statement error <text>         the SQL below must fail, with <text> as a
//   <sql>                          part of the message, or <text> being the
//                                  error number
//
//   query [rowsort]                the SQL below, up to a line "----", must
//   <sql>                          return exactly the rows below that line:
//   ----                           one line per row, values separated by one
//   <row>                          tab; NULL for null, (empty) for an empty
//                                  text; dates in ISO form, bits 1/0, numeric
//                                  with its scale. rowsort sorts both sides.
//                                  Only the first result set is compared.
//
// Every failure is printed as file:line with the expected and actual result;
// the exit code is 1 when anything failed. A record that has no answer within
// kRecordSeconds ends the run with its file:line, so a hang fails instead of
// blocking (a crash ends it as well).
#include "engine/registry.h"
#include "schema/schema.h"
#include "engine/server.h"
#include "engine/shell.h"

#include "support/pg_database.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// ---- the time limit of one record ----

constexpr unsigned kRecordSeconds = 60;
char runningRecord[512];   // "file:line", read by the alarm handler

extern "C" void recordTimedOut(int) {
    static const char tail[] = ": no answer within the time limit\n";
    ssize_t ignored = write(STDOUT_FILENO, runningRecord, std::strlen(runningRecord));
    ignored = write(STDOUT_FILENO, tail, sizeof tail - 1);
    (void)ignored;
    _exit(1);
}

void startRecord(const std::string& where) {
    std::strncpy(runningRecord, where.c_str(), sizeof runningRecord - 1);
    std::signal(SIGALRM, recordTimedOut);
    alarm(kRecordSeconds);
}

// ---- procedures that exist only for the case files ----

void registerTestProcedures() {
    // Returns its arguments as one row: conversion to the declared types and
    // the defaults of trailing parameters.
    registerProcedure(Database::Main, {"kdm_test_eco",
                                      "@nEntero int, @vTexto varchar(10) = 'def', @nMonto numeric(18,2) = NULL, "
                                      "@dFecha datetime = NULL, @bMarca bit = 0",
                                      [](ProcContext& ctx) {
                                          ResultSet rs;
                                          rs.columns = {{"nEntero", {"int"}},
                                                        {"vTexto", {"varchar", 10}},
                                                        {"nMonto", {"numeric", 0, 18, 2}},
                                                        {"dFecha", {"datetime"}},
                                                        {"bMarca", {"bit"}}};
                                          rs.rows.push_back({ctx.arg(0), ctx.arg("@vTexto"), ctx.arg("nMonto"),
                                                             ctx.arg(3), ctx.arg(4)});
                                          ctx.addResultSet(rs);
                                      }});
    // A result set from its own query with a bound parameter.
    registerProcedure(Database::Main, {"kdm_test_lista", "@cPrefijo varchar(10) = ''", [](ProcContext& ctx) {
                                          ctx.addResultSet(ctx.query(
                                              "SELECT id, nombre FROM kt WHERE nombre LIKE @p + '%' ORDER BY id",
                                              {{"@p", ctx.arg(0)}}));
                                      }});
    // Writes a row and fails afterwards: the call must leave no trace.
    registerProcedure(Database::Main, {"kdm_test_falla", "@nId int, @vNombre varchar(20)", [](ProcContext& ctx) {
                                          ctx.exec("INSERT INTO kt (id, nombre) VALUES (@id, @n)",
                                                   {{"@id", ctx.arg(0)}, {"@n", ctx.arg(1)}});
                                          ctx.exec("UPDATE kt SET nombre = 'cambiado'");
                                          throw SqlError(50000, "Falla a mitad del procedimiento.");
                                      }});
}

// ---- case files ----

struct Record {
    int line = 0;
    std::string kind;      // "statement ok", "statement error", "query", "load"
    std::string arg;       // error text, "rowsort", schema name
    std::string sql;
    std::vector<std::string> expected;
};

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

std::vector<Record> parse(const fs::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(trimRight(l));
    std::vector<Record> out;
    size_t i = 0;
    while (i < lines.size()) {
        const std::string& head = lines[i];
        if (head.empty() || head[0] == '#') {
            ++i;
            continue;
        }
        Record r;
        r.line = int(i + 1);
        if (head == "statement ok") {
            r.kind = head;
        } else if (head.rfind("statement error", 0) == 0) {
            r.kind = "statement error";
            r.arg = head.size() > 16 ? head.substr(16) : "";
        } else if (head == "query" || head == "query rowsort") {
            r.kind = "query";
            r.arg = head.size() > 6 ? head.substr(6) : "";
        } else if (head.rfind("load schema ", 0) == 0) {
            r.kind = "load";
            r.arg = head.substr(12);
            out.push_back(r);
            ++i;
            continue;
        } else {
            problems.push_back(file.string() + ":" + std::to_string(i + 1) + ": unknown record '" + head + "'");
            while (i < lines.size() && !lines[i].empty()) ++i;
            continue;
        }
        ++i;
        while (i < lines.size() && !lines[i].empty() && !(r.kind == "query" && lines[i] == "----"))
            r.sql += lines[i++] + "\n";
        if (r.kind == "query") {
            if (i >= lines.size() || lines[i] != "----") {
                problems.push_back(file.string() + ":" + std::to_string(r.line) + ": query without ----");
            } else {
                ++i;
                while (i < lines.size() && !lines[i].empty()) r.expected.push_back(lines[i++]);
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::string> rowsOf(const ResultSet& rs) {
    std::vector<std::string> out;
    for (const auto& row : rs.rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            std::string v = formatValue(row[c], c < rs.columns.size() ? rs.columns[c].type : SqlType{});
            if (v.empty() && !row[c].isNull()) v = "(empty)";
            line += (c ? "\t" : "") + v;
        }
        out.push_back(trimRight(line));
    }
    return out;
}

std::string show(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += "    " + r + "\n";
    return s.empty() ? "    (no rows)\n" : s;
}

struct Totals {
    int files = 0, records = 0, failures = 0;
};

constexpr int kSkipped = 77;  // CTest's SKIP_RETURN_CODE for the pg run without a server

// Where one file runs: a fresh SQLite file, or a fresh database on the
// PostgreSQL server (made from template0, dropped at the end).
class Scratch {
public:
    explicit Scratch(bool onPostgres) {
        static int n = 0;
        if (onPostgres) {
            pg_ = std::make_unique<kdmtest::FreshPgDatabase>("kdm_sqlcase");
            return;
        }
        file_ = (fs::temp_directory_path() /
                 ("kdm_sqlcase_" + std::to_string(getpid()) + "_" + std::to_string(++n) + ".db"))
                    .string();
    }
    ~Scratch() {
        std::error_code ec;
        if (!pg_)
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_ + suffix, ec);
    }
    std::shared_ptr<Server> open(Database which) const {
        OpenOptions opts;
        opts.create = true;
        opts.database = which;
        return pg_ ? Server::openPostgres(pg_->conninfo(), opts) : Server::open(file_, opts);
    }

private:
    std::unique_ptr<kdmtest::FreshPgDatabase> pg_;
    std::string file_;
};

void runFile(const fs::path& file, bool onPostgres, Totals& totals) {
    std::vector<std::string> problems;
    std::vector<Record> records = parse(file, problems);
    bool cards = std::any_of(records.begin(), records.end(),
                             [](const Record& r) { return r.kind == "load" && r.arg == "cards"; });
    const Scratch scratch(onPostgres);
    ++totals.files;
    auto fail = [&](const Record& r, const std::string& what) {
        ++totals.failures;
        std::cout << file.string() << ":" << r.line << ": " << what << "\n";
    };
    for (const std::string& p : problems) {
        ++totals.failures;
        std::cout << p << "\n";
    }
    {
        std::shared_ptr<Server> server = scratch.open(cards ? Database::ClientCard : Database::Main);
        std::unique_ptr<Session> session = server->connect();
        for (const Record& r : records) {
            ++totals.records;
            startRecord(file.string() + ":" + std::to_string(r.line));
            try {
                if (r.kind == "load") {
                    createSchema(*session, r.arg == "cards" ? Database::ClientCard : Database::Main);
                } else if (r.kind == "statement ok") {
                    session->execute(r.sql);
                } else if (r.kind == "statement error") {
                    session->execute(r.sql);
                    fail(r, "expected an error containing '" + r.arg + "', but the statement succeeded");
                } else {
                    BatchResult res = session->execute(r.sql);
                    std::vector<std::string> actual = res.resultSets.empty() ? std::vector<std::string>{}
                                                                             : rowsOf(res.resultSets.front());
                    std::vector<std::string> expected = r.expected;
                    if (r.arg == "rowsort") {
                        std::sort(actual.begin(), actual.end());
                        std::sort(expected.begin(), expected.end());
                    }
                    if (actual != expected)
                        fail(r, "wrong result\n  expected:\n" + show(expected) + "  actual:\n" + show(actual));
                }
            } catch (const SqlError& e) {
                std::string msg = std::string(e.what());
                bool expectedError = r.kind == "statement error" &&
                                     (msg.find(r.arg) != std::string::npos || std::to_string(e.number()) == r.arg);
                if (!expectedError)
                    fail(r, "error " + std::to_string(e.number()) + ": " + msg +
                                (r.kind == "statement error" ? "\n  expected an error containing: " + r.arg : ""));
            }
        }
        alarm(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool onPostgres = false;
    if (argc > 2 && std::string(argv[1]) == "--target") {
        const std::string target = argv[2];
        first = 3;
        if (target == "pg") {
            onPostgres = true;
            if (!kdmtest::pgConninfo()) {
                std::cout << "KDM_PG_CONNINFO is not set: the PostgreSQL run is skipped\n";
                return kSkipped;
            }
        } else if (target != "sqlite") {
            std::cerr << "kdm_sqlcase: unknown target '" << target << "' (sqlite or pg)\n";
            return 2;
        }
    }
    if (argc <= first) {
        std::cerr << "usage: kdm_sqlcase [--target sqlite|pg] <dir|file>...\n";
        return 2;
    }
    registerTestProcedures();
    std::vector<fs::path> files;
    for (int i = first; i < argc; ++i) {
        fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.path().extension() == ".test") files.push_back(e.path());
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    Totals totals;
    for (const fs::path& f : files) {
        try {
            runFile(f, onPostgres, totals);
        } catch (const std::exception& e) {
            ++totals.failures;
            std::cout << f.string() << ": cannot run: " << e.what() << "\n";
        }
    }
    std::cout << totals.files << " files, " << totals.records << " records, " << totals.failures << " failures\n";
    return totals.failures ? 1 : 0;
}
