#include "connection.h"

#include "schema/appfolder.h"
#include "schema/datasource.h"
#include "engine/server.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <map>

namespace db {

namespace {

QString g_folder;

// One engine server per database file, shared by every connection to it.
std::shared_ptr<engine::Server> serverFor(const QString& path, engine::Database which) {
    static QMutex mutex;
    static std::map<QString, std::weak_ptr<engine::Server>> servers;
    QMutexLocker lock(&mutex);
    auto& slot = servers[path];
    if (auto s = slot.lock()) return s;
    auto s = engine::openApplicationDatabase(path.toStdString(), which);
    slot = s;
    return s;
}

// A PostgreSQL database named by a "pg:" data source. The password goes to
// libpq only: no message ever shows it.
std::shared_ptr<engine::Server> postgresServerFor(const engine::DataSource& target, const ConnectionSettings& s) {
    if (!target.problem.empty())
        throw Error(err::ConnectionFailed, QStringLiteral("El origen de datos '%1' no sirve: %2.")
                                               .arg(s.dataSource, QString::fromStdString(target.problem)));
    if (s.catalog.isEmpty())
        throw Error(err::LoginFailed,
                    QStringLiteral("Falta Initial Catalog: el nombre de la base de datos en %1.")
                        .arg(QString::fromStdString(target.display())));
    const std::string conninfo = engine::postgresConninfo(target, s.catalog.toStdString(), s.userId.toStdString(),
                                                          s.password.toStdString());
    const bool cards = s.catalog.compare(QLatin1String(engine::kCardsCatalogue), Qt::CaseInsensitive) == 0;
    const engine::Database which = cards ? engine::Database::ClientCard : engine::Database::Main;
    // one server per database, shared by every connection to it, as for files
    static QMutex mutex;
    static std::map<std::string, std::weak_ptr<engine::Server>> servers;
    QMutexLocker lock(&mutex);
    auto& slot = servers[conninfo];
    if (auto server = slot.lock()) return server;
    auto server = engine::openPostgresApplicationDatabase(conninfo, which);
    slot = server;
    return server;
}

}  // namespace

void setApplicationFolder(const QString& folder) { g_folder = folder; }
QString applicationFolder() { return g_folder; }

ConnectionSettings ConnectionSettings::parse(const QString& connectionString) {
    ConnectionSettings s;
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = part.left(eq).simplified().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("provider")) s.provider = value;
        else if (key == QLatin1String("user id") || key == QLatin1String("uid")) s.userId = value;
        else if (key == QLatin1String("password") || key == QLatin1String("pwd")) s.password = value;
        else if (key == QLatin1String("initial catalog") || key == QLatin1String("database")) s.catalog = value;
        else if (key == QLatin1String("data source") || key == QLatin1String("server")) s.dataSource = value;
    }
    return s;
}

bool isEmbeddedDataSource(const QString& dataSource) {
    return engine::isEmbeddedDataSource(dataSource.toStdString());
}

QString embeddedDatabasePath(const QString& folder, const QString& catalog) {
    const QString name = catalog.trimmed();
    // A plain file name only: nothing that reaches outside the folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return {};
    return QString::fromStdString(engine::embeddedDatabasePath(folder.toStdString(), name.toStdString()));
}

struct Connection::Impl {
    QString connectionString;
    int connectionTimeout = 15;
    int commandTimeout = 30;
    int cursorLocation = adUseServer;
    std::shared_ptr<engine::Server> server;
    std::unique_ptr<engine::Session> session;
    QString lastError;
};

Connection::Connection() : d_(std::make_shared<Impl>()) {}

QString Connection::ConnectionString() const { return d_->connectionString; }
void Connection::SetConnectionString(const QString& text) { d_->connectionString = text; }
int Connection::ConnectionTimeout() const { return d_->connectionTimeout; }
void Connection::SetConnectionTimeout(int seconds) { d_->connectionTimeout = seconds; }
int Connection::CommandTimeout() const { return d_->commandTimeout; }
void Connection::SetCommandTimeout(int seconds) { d_->commandTimeout = seconds; }
int Connection::CursorLocation() const { return d_->cursorLocation; }
void Connection::SetCursorLocation(int location) { d_->cursorLocation = location; }
int Connection::State() const { return d_->session ? 1 : 0; }
QString Connection::lastErrorDescription() const { return d_->lastError; }

void Connection::fail(const std::exception& e) const {
    if (auto* de = dynamic_cast<const Error*>(&e)) {
        d_->lastError = de->description();
        throw *de;
    }
    int number = 0;
    if (auto* se = dynamic_cast<const engine::SqlError*>(&e)) number = se->number();
    d_->lastError = QString::fromStdString(e.what());
    throw Error(number, d_->lastError);
}

void Connection::Open(const QString& connectionString) {
    if (!connectionString.isEmpty()) d_->connectionString = connectionString;
    if (d_->session) {
        d_->lastError = err::text(err::ObjectClosed + 1);
        throw Error(err::ObjectClosed + 1, d_->lastError);  // 3705: already open
    }
    const ConnectionSettings s = ConnectionSettings::parse(d_->connectionString);
    guarded([&] {
        const engine::DataSource target = engine::DataSource::parse(s.dataSource.toStdString());
        if (target.kind == engine::DataSource::Kind::Postgres) {
            auto server = postgresServerFor(target, s);
            d_->session = server->connect();
            d_->server = std::move(server);
            return 0;
        }
        if (target.kind != engine::DataSource::Kind::Embedded)
            throw Error(err::ConnectionFailed, err::text(err::ConnectionFailed));
        const QString path = embeddedDatabasePath(g_folder, s.catalog);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw Error(err::LoginFailed, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                                              .arg(s.catalog));
        const bool cards = s.catalog.compare(QLatin1String(engine::kCardsCatalogue), Qt::CaseInsensitive) == 0;
        auto server = serverFor(QFileInfo(path).absoluteFilePath(),
                                cards ? engine::Database::ClientCard : engine::Database::Main);
        d_->session = server->connect();
        d_->server = std::move(server);
        return 0;
    });
    d_->lastError.clear();
}

void Connection::Close() {
    if (!d_->session) throw Error(err::ObjectClosed, err::text(err::ObjectClosed));
    try {
        if (d_->session->inTransaction()) d_->session->rollback();
    } catch (const std::exception&) {
        // The connection goes away whatever the rollback says.
    }
    d_->session.reset();
    d_->server.reset();
}

void Connection::SetProgressHandler(std::function<void(qint64, qint64)> handler) {
    if (!handler) {
        session().setProgressHandler({});
        return;
    }
    session().setProgressHandler([h = std::move(handler)](int64_t done, int64_t total) { h(done, total); });
}

engine::Session& Connection::session() const {
    if (!d_->session) {
        d_->lastError = err::text(err::ObjectClosed);
        throw Error(err::ObjectClosed, d_->lastError);
    }
    return *d_->session;
}

Recordset Connection::Execute(const QString& sql, const NamedValues& params) {
    engine::Session& s = session();
    const std::string text = sql.toStdString();
    engine::Params bound;
    for (const auto& [name, value] : params) bound[name.toStdString()] = value.toEngine();
    engine::BatchResult r = guarded([&] { return s.execute(text, bound); });
    if (r.resultSets.empty()) return {};
    return Recordset::fromResultSet(r.resultSets.front());
}

int Connection::BeginTrans() {
    engine::Session& s = session();
    guarded([&] {
        s.beginTransaction();
        return 0;
    });
    return 1;
}

void Connection::CommitTrans() {
    engine::Session& s = session();
    guarded([&] {
        s.commit();
        return 0;
    });
}

void Connection::RollbackTrans() {
    engine::Session& s = session();
    guarded([&] {
        s.rollback();
        return 0;
    });
}

bool Connection::inTransaction() const { return d_->session && d_->session->inTransaction(); }

namespace err {
QString text(int number) {
    switch (number) {
    case NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                              "Requested operation requires a current record.");
    case ItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    case ObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case ObjectClosed + 1: return QStringLiteral("Operation is not allowed when the object is open.");
    case WrongArguments:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                              "with one another.");
    case WrongType: return QStringLiteral("Application uses a value of the wrong type for the current operation.");
    case ParameterImproper:
        return QStringLiteral("Parameter object is improperly defined. Inconsistent or incomplete information "
                              "was provided.");
    case NoCommandText: return QStringLiteral("Command text was not set for the command object.");
    case ConnectionFailed:
        return QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.");
    default: return QStringLiteral("Error %1").arg(number);
    }
}
}  // namespace err

}  // namespace db
