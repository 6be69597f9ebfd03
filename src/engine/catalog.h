#pragma once
// The names the compiler binds against: tables and columns kept in two
// metadata tables of each database file (__kdm_tables, __kdm_columns), and
// the procedures and server functions of the registry.
#include "registry.h"
#include "tsql/compiler.h"

#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class SchemaCatalog : public tsql::Catalog {
public:
    explicit SchemaCatalog(engine::Database which) : which_(which) {}

    // Creates the metadata tables when missing (inside the caller's transaction).
    static void createMetadata(sqlite3* db);
    // The file's format, kept in __kdm_format: 1 for files written before
    // decimals were stored as integers scaled by 10^scale, 2 since.
    static constexpr int kFormat = 2;
    static int formatVersion(sqlite3* db);
    // Brings an older file to kFormat inside the caller's transaction: the
    // numeric columns declared INTEGER, their REAL values and defaults scaled.
    static void upgrade(sqlite3* db);
    // Reads every table from the metadata tables.
    void load(sqlite3* db);
    // Records a created table (metadata rows and the key-violation triggers)
    // or forgets a dropped one; runs inside the caller's transaction.
    void record(sqlite3* db, const tsql::CatalogTable& table);
    void drop(sqlite3* db, const std::string& name);
    // After "CREATE UNIQUE INDEX": triggers giving SQL Server's error 2601
    // with the duplicate value.
    static void uniqueIndex(sqlite3* db, const tsql::UniqueIndex& index);

    const tsql::CatalogTable* findTable(std::string_view name) const override;
    const tsql::ProcSignature* findProcedure(std::string_view name) const override;
    std::optional<SqlType> findFunction(std::string_view name) const override;

    static std::string key(std::string_view name);   // "dbo." and case removed

private:
    engine::Database which_;
    std::map<std::string, std::shared_ptr<tsql::CatalogTable>> tables_;
};

}  // namespace engine
