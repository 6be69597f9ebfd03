// Loyalty: the redemption rules an article may carry (validacion_canje_cumpleaños)
// and the check a redemption issue asks for each of its lines before anything
// is written. A rule is data:
//   i_tipo_regla 1 (birthday reward): at most i_max_unidades units a calendar
//     year, redeemed within i_dias_ventana days either side of the client's
//     birthday (0: within the birth month);
//   i_tipo_regla 2 (frequency): at most i_max_unidades units of the same
//     article in i_dias_periodo days.
// Past redemptions are read from the register the movement procedures write
// (registro_canje_cumpleaños / _d). The answer is a row with vc_Result:
// "0-OK." or the reason shown to the clerk.
#include "common.h"

#include "values/datetime.h"

#include <cstdlib>

namespace engine {

namespace {

using proc::recortado;

constexpr const char* kSqlReglaDeArticulo =
    "SELECT a.i_cod_sp_validacion FROM Articulo a "
    "INNER JOIN validacion_canje_cumpleaños v ON v.i_cod_sp_validacion = a.i_cod_sp_validacion "
    "WHERE a.cCodArtic = @art AND v.i_activo = 1";
constexpr const char* kSqlRegla =
    "SELECT vc_dsc_validacion, i_activo, i_tipo_regla, i_dias_ventana, i_max_unidades, i_dias_periodo "
    "FROM validacion_canje_cumpleaños WHERE i_cod_sp_validacion = @regla";
constexpr const char* kSqlArticulo = "SELECT vDscartic FROM Articulo WHERE cCodArtic = @art";
constexpr const char* kSqlHoy = "SELECT getdate()";
// Units the client redeemed in a calendar year of articles under the rule.
constexpr const char* kSqlUnidadesDelAnio =
    "SELECT isnull(sum(d.n_cantidad), 0) FROM registro_canje_cumpleaños r "
    "INNER JOIN registro_canje_cumpleaños_d d ON d.i_tip_mov = r.i_tip_mov AND d.vc_cod_mov = r.vc_cod_mov "
    "AND d.i_id_local_canje = r.i_id_local_canje "
    "INNER JOIN Articulo a ON a.cCodArtic = d.c_cod_artic "
    "WHERE r.vc_tip_mov = '05' AND r.i_clie_code = @cli AND isnull(r.i_local_cliente, @local) = @local "
    "AND a.i_cod_sp_validacion = @regla AND year(r.d_fecha_canje) = @anio";
// Units of the article the client redeemed in the last @dias days up to @fecha.
constexpr const char* kSqlUnidadesDelPeriodo =
    "SELECT isnull(sum(d.n_cantidad), 0) FROM registro_canje_cumpleaños r "
    "INNER JOIN registro_canje_cumpleaños_d d ON d.i_tip_mov = r.i_tip_mov AND d.vc_cod_mov = r.vc_cod_mov "
    "AND d.i_id_local_canje = r.i_id_local_canje "
    "WHERE r.vc_tip_mov = '05' AND r.i_clie_code = @cli AND isnull(r.i_local_cliente, @local) = @local "
    "AND d.c_cod_artic = @art AND datediff(day, r.d_fecha_canje, @fecha) >= 0 "
    "AND datediff(day, r.d_fecha_canje, @fecha) < @dias";

constexpr const char* kOk = "0-OK.";

void responder(ProcContext& ctx, const std::string& texto) {
    ResultSet rs;
    rs.columns.push_back({"vc_Result", SqlType{"varchar", 200}});
    rs.rows.push_back({Value(texto)});
    ctx.addResultSet(std::move(rs));
}

int entero(const Value& v) { return v.isNull() ? 0 : int(v.asInt()); }

// Days between the redemption date and the nearest birthday (the one of its
// year, the year before or after); a 29 February birthday falls on 28
// February in other years.
int64_t diasAlCumpleanios(const DateTime& nacimiento, const DateTime& fecha) {
    const int64_t dia = daysFromCivil(fecha.year, fecha.month, fecha.day);
    int64_t mejor = -1;
    for (int anio = fecha.year - 1; anio <= fecha.year + 1; ++anio) {
        int d = nacimiento.day;
        if (!validDate(anio, nacimiento.month, d)) d = 28;
        const int64_t distancia = std::llabs(daysFromCivil(anio, nacimiento.month, d) - dia);
        if (mejor < 0 || distancia < mejor) mejor = distancia;
    }
    return mejor;
}

// listar_codigo_validacion_por_articulo: the article's active rule, -1 for none.
void codigoValidacionPorArticulo(ProcContext& ctx) {
    ResultSet r = ctx.query(kSqlReglaDeArticulo, {{"@art", Value(recortado(ctx.arg(0)))}});
    ResultSet rs;
    rs.columns.push_back({"i_cod_sp_validacion", SqlType{"int"}});
    rs.rows.push_back({Value(r.rows.empty() || r.rows[0][0].isNull() ? -1 : int(r.rows[0][0].asInt()))});
    ctx.addResultSet(std::move(rs));
}

// sp_validar_canje_cumpleaños local, client, article, quantity, rule
// [, birth date, redemption date]: "0-OK." or the reason.
void validarCanjeCumpleanios(ProcContext& ctx) {
    const int local = entero(ctx.arg(0));
    const int cliente = entero(ctx.arg(1));
    const std::string articulo = recortado(ctx.arg(2));
    const int cantidad = entero(ctx.arg(3));
    const int codigo = entero(ctx.arg(4));
    if (codigo == -1) return responder(ctx, kOk);
    ResultSet a = ctx.query(kSqlArticulo, {{"@art", Value(articulo)}});
    if (a.rows.empty()) return responder(ctx, "El artículo " + articulo + " no existe.");
    if (cantidad <= 0) return responder(ctx, "La cantidad a canjear debe ser mayor que cero.");
    ResultSet r = ctx.query(kSqlRegla, {{"@regla", Value(codigo)}});
    if (r.rows.empty()) return responder(ctx, "La validación de canje " + std::to_string(codigo) + " no existe.");
    const auto& f = r.rows[0];
    if (entero(f[1]) != 1) return responder(ctx, kOk);
    const std::string regla = recortado(f[0]);
    const int tipo = entero(f[2]), ventana = entero(f[3]), maximo = entero(f[4]), periodo = entero(f[5]);

    DateTime fecha;
    if (const DateTime* d = ctx.arg(6).date()) fecha = *d;
    else fecha = *ctx.query(kSqlHoy).rows[0][0].date();
    Params p = {{"@cli", Value(cliente)}, {"@local", Value(local)}, {"@regla", Value(codigo)},
                {"@art", Value(articulo)}, {"@fecha", Value(fecha)}};

    if (tipo == 1) {
        const DateTime* nacimiento = ctx.arg(5).date();
        if (!nacimiento) return responder(ctx, "No se conoce la fecha de nacimiento del cliente (" + regla + ").");
        const bool enVentana = ventana <= 0 ? nacimiento->month == fecha.month
                                            : diasAlCumpleanios(*nacimiento, fecha) <= ventana;
        if (!enVentana)
            return responder(ctx, ventana <= 0 ? "El premio de cumpleaños solo se canjea en el mes de cumpleaños del cliente."
                                               : "El premio de cumpleaños solo se canjea hasta " + std::to_string(ventana) +
                                                     " días antes o después del cumpleaños del cliente.");
        p["@anio"] = Value(fecha.year);
        const int64_t usadas = ctx.query(kSqlUnidadesDelAnio, p).rows[0][0].asInt();
        if (usadas + cantidad > maximo)
            return responder(ctx, "El cliente ya canjeó su premio de cumpleaños este año (máximo " +
                                      std::to_string(maximo) + " por año).");
        return responder(ctx, kOk);
    }
    if (tipo == 2) {
        p["@dias"] = Value(periodo <= 0 ? 1 : periodo);
        const int64_t usadas = ctx.query(kSqlUnidadesDelPeriodo, p).rows[0][0].asInt();
        if (usadas + cantidad > maximo)
            return responder(ctx, "Se excede el límite de canje del artículo: " + regla + " (ya canjeó " +
                                      std::to_string(usadas) + ").");
        return responder(ctx, kOk);
    }
    responder(ctx, kOk);
}

constexpr ProcRow kProcedures[] = {
    {"listar_codigo_validacion_por_articulo", "@cCodArtic varchar(7)", codigoValidacionPorArticulo},
    {"sp_validar_canje_cumpleaños",
     "@i_id_local int, @i_clie_code int, @cCodArtic varchar(7), @n_cantidad int, @i_cod_sp_validacion int, "
     "@d_nacimiento datetime = NULL, @d_fecha_canje datetime = NULL",
     validarCanjeCumpleanios},
};

}  // namespace

void registerLoyaltyProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
