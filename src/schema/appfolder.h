#pragma once
// The application folder: QAV.cfg, Temp/ and, for the embedded engine, the two
// database files. The embedded engine is named in QAV.cfg by the data source
// "(embedded)"; the catalogue names the database file in the folder.
#include "engine/registry.h"
#include "engine/server.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

inline constexpr const char* kEmbeddedDataSource = "(embedded)";
inline constexpr const char* kMainCatalogue = "Kordalmen";
inline constexpr const char* kCardsCatalogue = "KordalmenClientes";
inline constexpr const char* kEmbeddedLogin = "kordalmen";

// True when a Data Source value names the embedded engine (blanks and case ignored).
bool isEmbeddedDataSource(std::string_view dataSource);

// File of an embedded database: catalogue "Kordalmen" in home -> "<home>/Kordalmen.db".
std::string embeddedDatabasePath(const std::string& home, const std::string& catalogue);

// A failure the administrator must see as it is (exit code 2 in kordalmen-db).
class AppFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PostgresMain;  // datasource.h

// Fills a folder under construction (given its path) before it is put in place.
using FolderFiller = std::function<void(const std::string& folder)>;

// Creates home as a ready application folder: Temp/, both database files with
// schema and reference data, the administrator (Personal_Id "000001") and
// QAV.cfg (mode 0600) pointing at the embedded databases; fill, when given,
// adds data to the folder before it is put in place. The folder is built apart
// (mode 0700) and moved in when complete, so a killed init leaves either no
// folder or a whole one, and what it left apart never blocks the next init.
// Refuses a folder that already holds QAV.cfg or a database file, and an
// administrator password that breaks the password rule (passwordProblem).
// With pg, the main database is that existing, empty PostgreSQL database
// instead of a file (filled before the folder is built; QAV.cfg names it),
// and the client-card database stays a file of the folder.
void initApplicationFolder(const std::string& home, const std::string& adminLogin,
                           const std::string& adminPassword, const FolderFiller& fill = {},
                           const PostgresMain* pg = nullptr);

// Removes what initApplicationFolder made in home (QAV.cfg, the database
// files, an empty Temp/ and home itself when left empty), leaving the user's
// own files.
void removeApplicationFolder(const std::string& home);

// Opens an existing embedded database and brings its schema up to date.
// Throws SqlError when the file is missing or its schema is newer than the program.
std::shared_ptr<Server> openApplicationDatabase(const std::string& path, Database which);

// The folder used when neither --home nor KORDALMEN_HOME names one: the
// program's own folder, except for a program installed under /usr/ (the
// Debian package) whose folder holds no QAV.cfg: then the user's data folder,
// $XDG_DATA_HOME/kordalmen or ~/.local/share/kordalmen.
std::string defaultApplicationFolder(const std::string& programFolder);

// One value of a Windows initialisation file ("" when the file, section or key
// is missing); section and key names ignore case.
std::string readIniValue(const std::string& file, std::string_view section, std::string_view key);

}  // namespace engine
