#pragma once
// The schema of both databases (main business and client cards), written in
// T-SQL and run through a Session, with its reference data and a numbered
// list of migration steps recorded in the table __kdm_schema.
#include "engine/registry.h"
#include "engine/server.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Newest schema version this program knows for a database.
int latestSchemaVersion(Database which);

// Version recorded in the database; 0 when it holds no schema yet.
int schemaVersion(Session& session);

// Creates every table, view and index of an empty database and fills its
// reference data (no users: see createAdministrator). Each migration step
// runs in its own transaction; a failure leaves the steps before it.
void createSchema(Session& session, Database which);

// Makes an existing database usable by this program: runs the migration steps
// it lacks. Throws SqlError when the database is newer than the program
// ("La base de datos tiene la versión N del esquema; este programa conoce hasta la M.")
// or holds no schema at all.
void ensureSchema(Session& session, Database which);

// One migration step: brings a database from version `version - 1` to
// `version`. Steps are only appended; a released step never changes.
struct SchemaStep {
    int version;
    std::function<void(Session&)> apply;
};

// The migration steps of a database, oldest first.
const std::vector<SchemaStep>& schemaSteps(Database which);

// Runs, each in its own transaction, the steps newer than the database's
// version and records the version reached. A failing step is rolled back
// and leaves the database at the version before it.
void migrateSchema(Session& session, const std::vector<SchemaStep>& steps);

// The message for a database newer than the program.
std::string newerSchemaMessage(int found, int known);

// The first administrator (Personal_Id "000001", profile "01", every right at
// write level). The password is stored as a salted hash, never in clear; one
// that breaks the password rule (passwordProblem) is refused with SqlError.
void createAdministrator(Session& session, const std::string& login, const std::string& password);

}  // namespace engine
