#pragma once
// The names the compiler binds against: tables and columns kept in two
// metadata tables of each database (__kdm_tables, __kdm_columns), and
// the procedures and server functions of the registry.
#include "registry.h"
#include "storage/postgres.h"
#include "storage/storage.h"
#include "tsql/compiler.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace engine {

class SchemaCatalog : public tsql::Catalog {
public:
    explicit SchemaCatalog(engine::Database which, tsql::Target target = tsql::Target::SQLite)
        : which_(which), target_(target) {}

    tsql::Target target() const override { return target_; }

    // Creates the metadata tables when missing (inside the caller's transaction).
    static void createMetadata(storage::Connection& db);
    // The file's format, kept in __kdm_format: 1 for files written before
    // decimals were stored as integers scaled by 10^scale, 2 since.
    static constexpr int kFormat = 2;
    static int formatVersion(sqlite3* db);
    // Brings an older file to kFormat inside the caller's transaction: the
    // numeric columns declared INTEGER, their REAL values and defaults scaled.
    static void upgrade(sqlite3* db);
    // Reads every table from the metadata tables.
    void load(storage::Connection& db);
    void load(sqlite3* db);   // an embedded file's handle, left open
    // Records a created table (metadata rows, and on SQLite the key-violation
    // triggers) or forgets a dropped one; runs inside the caller's transaction.
    void record(storage::Connection& db, const tsql::CatalogTable& table);
    void drop(storage::Connection& db, const std::string& name);
    // After "CREATE UNIQUE INDEX": on SQLite, triggers giving SQL Server's
    // error 2601 with the duplicate value (PostgreSQL reports it itself).
    void uniqueIndex(storage::Connection& db, const tsql::UniqueIndex& index);
    // A constraint or index PostgreSQL names in a duplicate-key error, as SQL
    // Server names it.
    std::optional<storage::KeyName> keyName(const std::string& table, const std::string& constraint) const;

    const tsql::CatalogTable* findTable(std::string_view name) const override;
    const tsql::ProcSignature* findProcedure(std::string_view name) const override;
    std::optional<SqlType> findFunction(std::string_view name) const override;

    static std::string key(std::string_view name);   // "dbo." and case removed

private:
    engine::Database which_;
    tsql::Target target_;
    // Guards tables_ for keyName(), asked while a statement of any session fails.
    std::unique_ptr<std::mutex> tablesMu_ = std::make_unique<std::mutex>();
    std::map<std::string, std::shared_ptr<tsql::CatalogTable>> tables_;
};

}  // namespace engine
