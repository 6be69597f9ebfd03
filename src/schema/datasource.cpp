#include "datasource.h"

#include "appfolder.h"
#include "schema.h"

#include <cctype>

namespace engine {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

DataSource DataSource::parse(std::string_view text) {
    DataSource d;
    const std::string_view s = trimmed(text);
    if (isEmbeddedDataSource(s)) {
        d.kind = Kind::Embedded;
        return d;
    }
    if (!startsWithNoCase(s, kPostgresPrefix)) return d;
    d.kind = Kind::Postgres;
    std::string_view rest = trimmed(s.substr(std::string_view(kPostgresPrefix).size()));
    std::string_view host = rest, port;
    bool hasPort = false;
    if (!rest.empty() && rest.front() == '[') {  // [IPv6]:port
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            d.problem = "falta el ']' que cierra la dirección del servidor";
            return d;
        }
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                d.problem = "después de ']' solo puede venir ':PUERTO'";
                return d;
            }
            port = after.substr(1);
            hasPort = true;
        }
    } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        hasPort = true;
    }
    d.host = std::string(trimmed(host));
    if (d.host.empty()) {
        d.problem = "falta el servidor después de 'pg:'";
        return d;
    }
    if (hasPort) {
        port = trimmed(port);
        long value = 0;
        bool digits = !port.empty() && port.size() <= 5;
        for (char c : port) {
            if (c < '0' || c > '9') digits = false;
            else value = value * 10 + (c - '0');
        }
        if (!digits || value < 1 || value > 65535) {
            d.problem = "el puerto '" + std::string(port) + "' no es un número entre 1 y 65535";
            return d;
        }
        d.port = static_cast<int>(value);
    }
    return d;
}

std::string DataSource::display() const {
    if (kind == Kind::Embedded) return kEmbeddedDataSource;
    const bool v6 = host.find(':') != std::string::npos;
    return kPostgresPrefix + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string quoteConninfoValue(std::string_view value) {
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

std::string postgresConninfo(const DataSource& source, std::string_view database, std::string_view user,
                             std::string_view password) {
    std::string s = "host=" + quoteConninfoValue(source.host) + " port=" + std::to_string(source.port) +
                    " dbname=" + quoteConninfoValue(database);
    if (!user.empty()) s += " user=" + quoteConninfoValue(user);
    if (!password.empty()) s += " password=" + quoteConninfoValue(password);
    return s;
}

std::shared_ptr<Server> openPostgresApplicationDatabase(const std::string& conninfo, Database which) {
    OpenOptions options;
    options.database = which;
    auto server = Server::openPostgres(conninfo, options);
    auto session = server->connect();
    ensureSchema(*session, which);
    return server;
}

std::shared_ptr<Server> createPostgresApplicationDatabase(const std::string& conninfo, Database which,
                                                          const std::string& adminLogin,
                                                          const std::string& adminPassword) {
    OpenOptions options;
    options.create = true;
    options.database = which;
    auto server = Server::openPostgres(conninfo, options);
    fillNewDatabase(*server, which, adminLogin, adminPassword);
    return server;
}

void fillNewDatabase(Server& server, Database which, const std::string& adminLogin, const std::string& adminPassword) {
    auto session = server.connect();
    createSchema(*session, which);
    if (which == Database::Main) createAdministrator(*session, adminLogin, adminPassword);
}

}  // namespace engine
