// Procedures of the login: which users may enter.
#include "engine/registry.h"

#include "schema/password.h"

#include <ctime>

namespace engine {

namespace {

// SQL texts of this domain.
constexpr const char* kSqlUsuarioPorNombre =
    "SELECT Personal_Id, usuario, Pase, Validez FROM usuario WHERE usuario = @Usuario";

// True while Validez (valid until, inclusive) has not passed; no date means no limit.
bool vigente(const Value& validez) {
    const DateTime* d = validez.date();
    if (!d) {
        DateTime parsed;
        if (validez.isNull() || !DateTime::parse(validez.asText(), parsed)) return validez.isNull();
        return vigente(Value(parsed));
    }
    std::time_t ahora = std::time(nullptr);
    std::tm hoy{};
    localtime_r(&ahora, &hoy);
    const int hoyNum = (hoy.tm_year + 1900) * 10000 + (hoy.tm_mon + 1) * 100 + hoy.tm_mday;
    const int hastaNum = d->year * 10000 + d->month * 100 + d->day;
    return hastaNum >= hoyNum;
}

// usp_usuarioacceso @Usuario, @Pase: one row (Personal_Id, usuario) when the
// name exists, the password matches its salted hash and Validez has not
// passed; no row otherwise. The values arrive as parameters, never as SQL.
// Every call verifies at least one hash, whether the name exists or not.
void usuarioAcceso(ProcContext& ctx) {
    const std::string usuario = ctx.arg(0).asText();
    const std::string pase = ctx.arg(1).asText();
    ResultSet candidatos = ctx.query(kSqlUsuarioPorNombre, {{"@Usuario", Value(usuario)}});
    ResultSet salida;
    salida.columns = {{"Personal_Id", SqlType{"char", 6}}, {"usuario", SqlType{"varchar", 15}}};
    // a missing name runs the same verification, so the time does not tell which names exist
    if (candidatos.rows.empty()) verifyWithoutUser(pase);
    for (const auto& fila : candidatos.rows) {
        if (fila.size() < 4) continue;
        if (!verifyPassword(fila[2].asText(), pase)) continue;
        if (!vigente(fila[3])) continue;
        salida.rows.push_back({fila[0], fila[1]});
        break;
    }
    ctx.addResultSet(std::move(salida));
}

constexpr ProcRow kProcedures[] = {
    {"usp_usuarioacceso", "@Usuario varchar(128), @Pase varchar(128)", usuarioAcceso},
};

}  // namespace

void registerSecurityProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
