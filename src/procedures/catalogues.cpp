// Catalogues: lines and sub-lines (server function dbo.GetCodigoNivel) and the
// simple catalogues kept by the "Maestros" windows: brands, warehouses,
// expense classes, units of measure, local cost centres, dispatch
// categories, organisational units and dining areas with their lines.
//
// Every maintenance procedure takes @iAccion first (0 create, 1 modify,
// 2 delete). Codes are assigned here, never by the caller: the highest code
// in use plus one, zero-padded to the code's width; a full code space is an
// error, never a wrapped or repeated code. A delete of a row that other
// tables still use is refused with the list of what uses it, and nothing
// changes (a procedure call is atomic).
#include "common.h"
#include "engine/registry.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace engine {

namespace {

using proc::contar;
using proc::rechazar;

// GetCodigoNivel(vCodSubLn, n): the segment of level n of a sub-line code,
// level 1 being the first segment after the line code ('01.02.003', 2 -> '003').
// NULL when the code has fewer levels or an argument is NULL.
Value getCodigoNivel(Session&, const std::vector<Value>& args) {
    if (args.size() < 2 || args[0].isNull() || args[1].isNull()) return nullptr;
    const std::string code = args[0].asText();
    const int64_t level = args[1].asInt();
    if (level < 0) return nullptr;
    size_t start = 0;
    for (int64_t i = 0; i < level; ++i) {
        size_t dot = code.find('.', start);
        if (dot == std::string::npos) return nullptr;
        start = dot + 1;
    }
    size_t end = code.find('.', start);
    std::string segment = code.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!segment.empty() && segment.back() == ' ') segment.pop_back();
    return Value(segment);
}

// The same on a PostgreSQL server; the level may come as text (a parameter).
constexpr const char* kGetCodigoNivelPostgres = R"(CREATE OR REPLACE FUNCTION getcodigonivel(code text, level bigint)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN code IS NULL OR level IS NULL OR level < 0 THEN NULL
            WHEN code COLLATE "default" = '' THEN CASE WHEN level = 0 THEN '' END
            WHEN cardinality(string_to_array(code COLLATE "default", '.')) <= level THEN NULL
            ELSE rtrim((string_to_array(code COLLATE "default", '.'))[level + 1], ' ') END $$;
CREATE OR REPLACE FUNCTION getcodigonivel(code text, level text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT getcodigonivel(code, tsql_to_int(level, 'int')) $$)";

// ---------------------------------------------------------------------------
// What the catalogues share: their code, what uses a row, the errors.


std::string recortar(const Value& v) {
    std::string s = v.isNull() ? std::string() : v.asText();
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool soloDigitos(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A row of another table that refers to a catalogue row: its table, column
// and what it is, in the plural form of the refusal ("artículo(s)").
struct Uso {
    const char* tabla;
    const char* columna;
    const char* que;
    const char* ademas = nullptr;  // extra condition on @codigo (a row that names itself)
};

struct Catalogo {
    const char* tabla;
    const char* colCodigo;
    int ancho;             // digits of a text code; 0 for an integer code
    const char* nombre;    // "la marca", "el almacén"
    const char* plural;    // "marcas"
    std::span<const Uso> usos;
};

Value valorCodigo(const Catalogo& c, const std::string& codigo) {
    if (c.ancho) return Value(codigo);
    if (!soloDigitos(codigo) || codigo.size() > 10) rechazar("Código no válido para " + std::string(c.nombre) + ": " + codigo + ".");
    return Value(int64_t(std::stoll(codigo)));
}

// A text code as the caller sent it, trimmed and zero-padded to its width
// when it is a shorter number ("7" is brand "0007").
std::string codigoDe(const Catalogo& c, const Value& v) {
    std::string s = recortar(v);
    if (c.ancho && soloDigitos(s) && int(s.size()) < c.ancho) s.insert(0, size_t(c.ancho) - s.size(), '0');
    return s;
}


bool existe(ProcContext& ctx, const Catalogo& c, const std::string& codigo) {
    return contar(ctx, std::string("SELECT COUNT(*) FROM ") + c.tabla + " WHERE " + c.colCodigo + " = @codigo",
                  {{"@codigo", valorCodigo(c, codigo)}}) > 0;
}

void exigirExiste(ProcContext& ctx, const Catalogo& c, const std::string& codigo) {
    if (codigo.empty() || !existe(ctx, c, codigo)) rechazar("No existe " + std::string(c.nombre) + " " + codigo + ".");
}

// The highest numeric code plus one, zero-padded to the code's width.
std::string siguienteCodigo(ProcContext& ctx, const Catalogo& c) {
    int64_t mayor = 0;
    ResultSet rs = ctx.query(std::string("SELECT ") + c.colCodigo + " FROM " + c.tabla);
    for (const auto& fila : rs.rows) {
        const std::string cod = recortar(fila[0]);
        if (soloDigitos(cod) && cod.size() <= 18) mayor = std::max<int64_t>(mayor, std::stoll(cod));
    }
    int64_t limite = 2147483647;
    if (c.ancho) {
        limite = 1;
        for (int i = 0; i < c.ancho; ++i) limite *= 10;
        limite -= 1;
    }
    if (mayor >= limite)
        rechazar("No se pueden crear más " + std::string(c.plural) + ": ya se usó el último código disponible (" +
               std::to_string(limite) + ").");
    std::string s = std::to_string(mayor + 1);
    if (c.ancho && int(s.size()) < c.ancho) s.insert(0, size_t(c.ancho) - s.size(), '0');
    return s;
}

// Refuses the delete while any other row uses the code, naming what uses it.
void comprobarSinUsos(ProcContext& ctx, const Catalogo& c, const std::string& codigo) {
    std::string lista;
    for (const Uso& u : c.usos) {
        std::string sql = std::string("SELECT COUNT(*) FROM ") + u.tabla + " WHERE " + u.columna + " = @codigo";
        if (u.ademas) sql += std::string(" AND ") + u.ademas;
        const int64_t n = contar(ctx, sql, {{"@codigo", valorCodigo(c, codigo)}});
        if (n == 0) continue;
        if (!lista.empty()) lista += ", ";
        lista += std::to_string(n) + " " + u.que;
    }
    if (!lista.empty())
        rechazar("No se puede eliminar " + std::string(c.nombre) + " " + codigo + " porque está en uso: " + lista + ".");
}

void borrar(ProcContext& ctx, const Catalogo& c, const std::string& codigo) {
    exigirExiste(ctx, c, codigo);
    comprobarSinUsos(ctx, c, codigo);
    ctx.exec(std::string("DELETE FROM ") + c.tabla + " WHERE " + c.colCodigo + " = @codigo",
             {{"@codigo", valorCodigo(c, codigo)}});
}

int accion(ProcContext& ctx) {
    const Value& a = ctx.arg(0);
    const int64_t n = a.isNull() ? -1 : a.asInt();
    if (n < 0 || n > 2) rechazar("Acción no válida: " + (a.isNull() ? std::string("NULL") : a.asText()) + ".");
    return int(n);
}

void exigirTexto(const std::string& valor, const std::string& falta) {
    if (valor.empty()) rechazar(falta);
}

// ---------------------------------------------------------------------------
// The catalogues and what uses their rows.

constexpr Uso kUsosMarca[] = {{"Articulo", "cIdtmarca", "artículo(s)"}};
constexpr Uso kUsosAlmacen[] = {
    {"ArticuloAlmacen", "cCodAlmac", "artículo(s) con stock o datos en el almacén"},
    {"MovAlmacen", "cCodAlmac", "movimiento(s) de almacén"},
    {"MovAlmacen", "cCodAlmac2", "transferencia(s) hacia el almacén"},
    {"Kardex", "cCodAlmac", "fila(s) de kardex"},
    {"MovXCta", "cCodAlmac", "movimiento(s) por cuenta"},
    {"cuentacte", "cCodAlmac", "documento(s) de cuenta corriente"},
};
constexpr Uso kUsosGasto[] = {{"MovAlmacen", "cCodGasto", "movimiento(s) de almacén"}};
constexpr Uso kUsosUnidad[] = {
    {"Articulo", "cUndCompr", "artículo(s) como unidad de compra"},
    {"Articulo", "cUndSalida", "artículo(s) como unidad de salida"},
    {"ArticuloEnsamblado", "cUndMedEn", "componente(s) de recetas"},
    {"ArticuloPrecioAlquiler", "cUndMed", "precio(s) de alquiler"},
    {"SolicitudInternaD", "cUndmedid", "línea(s) de solicitudes internas"},
    {"OrdenCompraD", "cUndmedid", "línea(s) de órdenes de compra"},
    {"MovAlmacenD", "cUndmedid", "línea(s) de movimientos de almacén"},
    {"MovAlmacenD", "cUndEquiv", "línea(s) de movimientos de almacén como unidad de ingreso"},
    {"UnidadMedida", "cCodUndEq", "unidad(es) de medida que la tienen como unidad base", "cUndmedid <> @codigo"},
};
constexpr Uso kUsosDespacho[] = {
    {"Linea", "nLugarDespacho", "línea(s)"},
    {"Articulo", "nLugarDespacho", "artículo(s)"},
};
constexpr Uso kUsosUnidOrg[] = {
    {"OEIMUNIDORG", "UorgCCodSup", "unidad(es) organizacional(es) dependiente(s)", "UorgCCod <> @codigo"},
    {"usuario", "UnidOrg", "usuario(s)"},
};
constexpr Uso kUsosAmbiente[] = {
    {"Estacion", "nAmbiente", "estación(es) de trabajo"},
    {"AmbienteLineaProd", "nAmbiente", "producto(s) frecuentes para venta"},
};

constexpr Catalogo kMarca{"Marca", "cIdtmarca", 4, "la marca", "marcas", kUsosMarca};
constexpr Catalogo kAlmacen{"Almacen", "cCodAlmac", 2, "el almacén", "almacenes", kUsosAlmacen};
constexpr Catalogo kGasto{"clasificaciongastos", "nCodGasto", 2, "la clasificación de gasto", "clasificaciones de gasto",
                           kUsosGasto};
constexpr Catalogo kUnidad{"UnidadMedida", "cUndmedid", 3, "la unidad de medida", "unidades de medida", kUsosUnidad};
constexpr Catalogo kLocal{"CentroCostoLocal", "IdLocal", 0, "el local", "locales", {}};
constexpr Catalogo kDespacho{"LugarDespacho", "nLugarDespacho", 0, "la categoría de despacho", "categorías de despacho",
                              kUsosDespacho};
constexpr Catalogo kUnidOrg{"OEIMUNIDORG", "UorgCCod", 4, "la unidad organizacional", "unidades organizacionales",
                             kUsosUnidOrg};
constexpr Catalogo kAmbiente{"Ambiente", "nAmbiente", 0, "el ambiente", "ambientes", kUsosAmbiente};
constexpr Catalogo kLinea{"Linea", "cCodLinea", 0, "la línea", "líneas", {}};
constexpr Catalogo kPersona{"Personal", "cCodPersonal", 0, "la persona", "personas", {}};
constexpr Catalogo kUsuario{"usuario", "Personal_Id", 0, "el usuario", "usuarios", {}};

// Existence of a row whose text key is given as it stands (lines, persons,
// users): the key is not a numeric code of this family.
bool existeTexto(ProcContext& ctx, const Catalogo& c, const std::string& codigo) {
    return contar(ctx, std::string("SELECT COUNT(*) FROM ") + c.tabla + " WHERE " + c.colCodigo + " = @codigo",
                  {{"@codigo", Value(codigo)}}) > 0;
}

// ---------------------------------------------------------------------------
// Brands, warehouses and expense classes: a code and a description.

struct Simple {
    const Catalogo& cat;
    const char* colDescripcion;
    const char* salida;     // output parameter of the new code
    const char* faltaDescripcion;
    bool descripcionUnica;  // other windows find the code from the description
};

constexpr Simple kSimpleMarca{kMarca, "vDscmarca", "@cCodNewMka", "Falta la descripción de la marca.", false};
constexpr Simple kSimpleAlmacen{kAlmacen, "vDscAlmac", "@cCodNew", "Falta la descripción del almacén.", true};
constexpr Simple kSimpleGasto{kGasto, "sDscGasto", "@cCodNewGasto",
                              "Falta la descripción de la clasificación de gasto.", false};

void mantSimple(ProcContext& ctx, const Simple& s) {
    const int a = accion(ctx);
    std::string codigo = codigoDe(s.cat, ctx.arg(1));
    const std::string descripcion = recortar(ctx.arg(2));
    if (a == 2) {
        borrar(ctx, s.cat, codigo);
        ctx.setOutput(s.salida, Value(codigo));
        return;
    }
    exigirTexto(descripcion, s.faltaDescripcion);
    if (a == 1) exigirExiste(ctx, s.cat, codigo);
    if (s.descripcionUnica) {
        std::string sql = std::string("SELECT COUNT(*) FROM ") + s.cat.tabla + " WHERE " + s.colDescripcion +
                          " = @dsc";
        Params p{{"@dsc", Value(descripcion)}};
        if (a == 1) {
            sql += std::string(" AND ") + s.cat.colCodigo + " <> @codigo";
            p["@codigo"] = Value(codigo);
        }
        if (contar(ctx, sql, p) > 0)
            rechazar("Ya existe " + std::string(s.cat.nombre) + " con la descripción \"" + descripcion + "\".");
    }
    if (a == 0) {
        codigo = siguienteCodigo(ctx, s.cat);
        ctx.exec(std::string("INSERT INTO ") + s.cat.tabla + " (" + s.cat.colCodigo + ", " + s.colDescripcion +
                     ") VALUES (@codigo, @dsc)",
                 {{"@codigo", Value(codigo)}, {"@dsc", Value(descripcion)}});
    } else {
        ctx.exec(std::string("UPDATE ") + s.cat.tabla + " SET " + s.colDescripcion + " = @dsc WHERE " +
                     s.cat.colCodigo + " = @codigo",
                 {{"@codigo", Value(codigo)}, {"@dsc", Value(descripcion)}});
    }
    ctx.setOutput(s.salida, Value(codigo));
}

void mantMarca(ProcContext& ctx) { mantSimple(ctx, kSimpleMarca); }
void mantAlmacen(ProcContext& ctx) { mantSimple(ctx, kSimpleAlmacen); }
void mantGastos(ProcContext& ctx) { mantSimple(ctx, kSimpleGasto); }

// ---------------------------------------------------------------------------
// Units of measure: the equivalence arrives as text without thousands commas;
// empty, zero or negative means 1.00. The base unit is "000" for none.

constexpr const char* kSqlInsertUnidad =
    "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, nEquivale, cCodUndEq, bUndcompr, bUndsalid, "
    "bFlagalqui) VALUES (@codigo, @dsc, @crta, @equiv, @base, @compra, @salida, @alqui)";
constexpr const char* kSqlUpdateUnidad =
    "UPDATE UnidadMedida SET vDscundmd = @dsc, vDscCrta = @crta, nEquivale = @equiv, cCodUndEq = @base, "
    "bUndcompr = @compra, bUndsalid = @salida, bFlagalqui = @alqui WHERE cUndmedid = @codigo";

Decimal equivalencia(const std::string& texto) {
    const Decimal uno = Decimal::fromInt(1, 2);
    if (texto.empty()) return uno;
    std::optional<Decimal> d = Decimal::parse(texto, 2);
    if (!d) rechazar("La equivalencia \"" + texto + "\" no es un número.");
    Decimal r = *d;
    if (r <= Decimal::fromInt(0, 2)) return uno;
    r.checkPrecision(18, "equivalencia");
    return r;
}

void mantUnidadMedida(ProcContext& ctx) {
    const int a = accion(ctx);
    std::string codigo = codigoDe(kUnidad, ctx.arg(1));
    if (a == 2) {
        borrar(ctx, kUnidad, codigo);
        ctx.setOutput("@cCodNewUnd", Value(codigo));
        return;
    }
    const std::string descripcion = recortar(ctx.arg(2));
    const std::string abreviatura = recortar(ctx.arg(3));
    std::string base = codigoDe(kUnidad, ctx.arg(4));
    exigirTexto(descripcion, "Falta la descripción de la unidad de medida.");
    exigirTexto(abreviatura, "Falta la abreviatura de la unidad de medida.");
    if (base.empty() || (soloDigitos(base) && std::stoll(base) == 0)) base = "000";
    if (a == 1) exigirExiste(ctx, kUnidad, codigo);
    if (base != "000" && !(a == 1 && base == codigo) && !existe(ctx, kUnidad, base))
        rechazar("No existe la unidad base " + base + ".");
    const Decimal equiv = equivalencia(recortar(ctx.arg(8)));
    if (a == 0) {
        codigo = siguienteCodigo(ctx, kUnidad);
        if (base == codigo) rechazar("No existe la unidad base " + base + ".");
    }
    ctx.exec(a == 0 ? kSqlInsertUnidad : kSqlUpdateUnidad,
             {{"@codigo", Value(codigo)},
              {"@dsc", Value(descripcion)},
              {"@crta", Value(abreviatura)},
              {"@equiv", Value(equiv)},
              {"@base", Value(base)},
              {"@compra", Value(!ctx.arg(5).isNull() && ctx.arg(5).asBool())},
              {"@salida", Value(!ctx.arg(6).isNull() && ctx.arg(6).asBool())},
              {"@alqui", Value(!ctx.arg(7).isNull() && ctx.arg(7).asBool())}});
    ctx.setOutput("@cCodNewUnd", Value(codigo));
}

// ---------------------------------------------------------------------------
// Local cost centres: the id is typed by the user, also on creation.

constexpr const char* kSqlInsertLocal =
    "INSERT INTO CentroCostoLocal (IdLocal, cDscLocal, cDireccion, cCentroCosto, bActivo) "
    "VALUES (@codigo, @dsc, @dir, @cc, @activo)";
constexpr const char* kSqlUpdateLocal =
    "UPDATE CentroCostoLocal SET cDscLocal = @dsc, cDireccion = @dir, cCentroCosto = @cc, bActivo = @activo "
    "WHERE IdLocal = @codigo";

void mantCentroCostoLocal(ProcContext& ctx) {
    const int a = accion(ctx);
    const std::string id = recortar(ctx.arg(1));
    if (!soloDigitos(id) || std::stoll(id) == 0)
        rechazar("El id del local debe ser un número entero de 1 a 9999: \"" + id + "\".");
    const std::string codigo = std::to_string(std::stoll(id));
    if (a == 2) {
        borrar(ctx, kLocal, codigo);
        return;
    }
    const std::string centro = recortar(ctx.arg(2));
    const std::string nombre = recortar(ctx.arg(3));
    const std::string direccion = recortar(ctx.arg(4));
    exigirTexto(nombre, "Falta la descripción del local.");
    if (a == 0 && existe(ctx, kLocal, codigo)) rechazar("Ya existe el local " + codigo + ".");
    if (a == 1) exigirExiste(ctx, kLocal, codigo);
    ctx.exec(a == 0 ? kSqlInsertLocal : kSqlUpdateLocal,
             {{"@codigo", valorCodigo(kLocal, codigo)},
              {"@dsc", Value(nombre)},
              {"@dir", Value(direccion)},
              {"@cc", Value(centro)},
              {"@activo", Value(!ctx.arg(5).isNull() && ctx.arg(5).asBool())}});
}

// ---------------------------------------------------------------------------
// Dispatch categories: integer codes; a new one is listed (nActivo = 1).

void mantLugarDespacho(ProcContext& ctx) {
    const int a = accion(ctx);
    std::string codigo = ctx.arg(1).isNull() ? std::string() : std::to_string(ctx.arg(1).asInt());
    if (a == 2) {
        borrar(ctx, kDespacho, codigo);
        return;
    }
    const std::string descripcion = recortar(ctx.arg(2));
    exigirTexto(descripcion, "Falta la descripción de la categoría de despacho.");
    if (a == 0) {
        codigo = siguienteCodigo(ctx, kDespacho);
        ctx.exec("INSERT INTO LugarDespacho (nLugarDespacho, vDscLugarDespacho, nActivo) VALUES (@codigo, @dsc, 1)",
                 {{"@codigo", valorCodigo(kDespacho, codigo)}, {"@dsc", Value(descripcion)}});
    } else {
        exigirExiste(ctx, kDespacho, codigo);
        ctx.exec("UPDATE LugarDespacho SET vDscLugarDespacho = @dsc WHERE nLugarDespacho = @codigo",
                 {{"@codigo", valorCodigo(kDespacho, codigo)}, {"@dsc", Value(descripcion)}});
    }
}

// ---------------------------------------------------------------------------
// Organisational units: a person in charge and a parent unit, both optional;
// a unit never ends up among its own parents.

constexpr const char* kSqlInsertUnidOrg =
    "INSERT INTO OEIMUNIDORG (UorgCCod, UorgTDescrip, UorgTSigla, PerCCod, UorgCCodSup, UorgTEstad) "
    "VALUES (@codigo, @dsc, @sigla, @persona, @superior, @estado)";
constexpr const char* kSqlUpdateUnidOrg =
    "UPDATE OEIMUNIDORG SET UorgTDescrip = @dsc, UorgTSigla = @sigla, PerCCod = @persona, "
    "UorgCCodSup = @superior, UorgTEstad = @estado WHERE UorgCCod = @codigo";
constexpr const char* kSqlSuperiorDe = "SELECT UorgCCodSup FROM OEIMUNIDORG WHERE UorgCCod = @codigo";

void exigirSinCiclo(ProcContext& ctx, const std::string& codigo, std::string superior) {
    for (int paso = 0; !superior.empty() && paso < 10000; ++paso) {
        if (superior == codigo)
            rechazar("La unidad organizacional " + codigo + " no puede depender de sí misma ni de una unidad que "
                   "depende de ella.");
        ResultSet rs = ctx.query(kSqlSuperiorDe, {{"@codigo", Value(superior)}});
        superior = rs.rows.empty() ? std::string() : recortar(rs.rows[0][0]);
    }
}

void mantUnidOrg(ProcContext& ctx) {
    const int a = accion(ctx);
    std::string codigo = codigoDe(kUnidOrg, ctx.arg(1));
    if (a == 2) {
        borrar(ctx, kUnidOrg, codigo);
        ctx.setOutput("@cCodNewUorg", Value(codigo));
        return;
    }
    const std::string descripcion = recortar(ctx.arg(2));
    const std::string sigla = recortar(ctx.arg(3));
    const std::string persona = recortar(ctx.arg(4));
    const std::string superior = codigoDe(kUnidOrg, ctx.arg(5));
    std::string estado = recortar(ctx.arg(6));
    if (estado.empty()) estado = "1";
    exigirTexto(descripcion, "Falta la descripción de la unidad organizacional.");
    exigirTexto(sigla, "Falta la sigla de la unidad organizacional.");
    if (estado != "0" && estado != "1") rechazar("El estado de la unidad organizacional debe ser 1 o 0.");
    if (!persona.empty() && !existeTexto(ctx, kPersona, persona)) rechazar("No existe la persona " + persona + ".");
    if (!superior.empty() && !existeTexto(ctx, kUnidOrg, superior))
        rechazar("No existe la unidad organizacional superior " + superior + ".");
    if (a == 1) {
        exigirExiste(ctx, kUnidOrg, codigo);
        exigirSinCiclo(ctx, codigo, superior);
    } else {
        codigo = siguienteCodigo(ctx, kUnidOrg);
    }
    ctx.exec(a == 0 ? kSqlInsertUnidOrg : kSqlUpdateUnidOrg,
             {{"@codigo", Value(codigo)},
              {"@dsc", Value(descripcion)},
              {"@sigla", Value(sigla)},
              {"@persona", Value(persona)},
              {"@superior", Value(superior)},
              {"@estado", Value(estado)}});
    ctx.setOutput("@cCodNewUorg", Value(codigo));
}

// ---------------------------------------------------------------------------
// Dining areas and the lines served in each. The area's code comes back in
// @cCodNew after every action: the per-line calls that follow use it.

constexpr const char* kSqlInsertAmbiente =
    "INSERT INTO Ambiente (nAmbiente, sDscBreveAmb, sDscAmbiente, cCodRespon, nFlagActivo) "
    "VALUES (@codigo, @breve, @dsc, @respon, @activo)";
constexpr const char* kSqlUpdateAmbiente =
    "UPDATE Ambiente SET sDscBreveAmb = @breve, sDscAmbiente = @dsc, cCodRespon = @respon, nFlagActivo = @activo "
    "WHERE nAmbiente = @codigo";

void mantAmbiente(ProcContext& ctx) {
    const int a = accion(ctx);
    std::string codigo = ctx.arg(1).isNull() ? std::string() : std::to_string(ctx.arg(1).asInt());
    if (a == 2) {
        borrar(ctx, kAmbiente, codigo);
        ctx.exec("DELETE FROM AmbienteLinea WHERE nAmbiente = @codigo", {{"@codigo", valorCodigo(kAmbiente, codigo)}});
        ctx.setOutput("@cCodNew", valorCodigo(kAmbiente, codigo));
        return;
    }
    const std::string breve = recortar(ctx.arg(2));
    const std::string descripcion = recortar(ctx.arg(3));
    const std::string responsable = recortar(ctx.arg(4));
    const int64_t activo = ctx.arg(5).isNull() ? 1 : ctx.arg(5).asInt();
    exigirTexto(breve, "Falta la descripción corta del ambiente.");
    exigirTexto(descripcion, "Falta la descripción del ambiente.");
    if (activo != 0 && activo != 1) rechazar("El estado del ambiente debe ser 1 (activo) o 0 (inactivo).");
    if (!responsable.empty() && !existeTexto(ctx, kUsuario, responsable))
        rechazar("No existe el usuario responsable " + responsable + ".");
    if (a == 1)
        exigirExiste(ctx, kAmbiente, codigo);
    else
        codigo = siguienteCodigo(ctx, kAmbiente);
    ctx.exec(a == 0 ? kSqlInsertAmbiente : kSqlUpdateAmbiente,
             {{"@codigo", valorCodigo(kAmbiente, codigo)},
              {"@breve", Value(breve)},
              {"@dsc", Value(descripcion)},
              {"@respon", responsable.empty() ? Value() : Value(responsable)},
              {"@activo", Value(activo)}});
    ctx.setOutput("@cCodNew", valorCodigo(kAmbiente, codigo));
}

// Inserts or updates the pair (area, line): every line is sent on every save.
void mantAmbienteLinea(ProcContext& ctx) {
    const std::string ambiente = ctx.arg(0).isNull() ? std::string() : std::to_string(ctx.arg(0).asInt());
    const std::string linea = recortar(ctx.arg(1));
    const int64_t flag = ctx.arg(2).isNull() ? 1 : ctx.arg(2).asInt();
    exigirExiste(ctx, kAmbiente, ambiente);
    if (linea.empty() || !existeTexto(ctx, kLinea, linea)) rechazar("No existe la línea " + linea + ".");
    if (flag != 0 && flag != 1) rechazar("El indicador de la línea debe ser 1 o 0.");
    const Params p{{"@amb", valorCodigo(kAmbiente, ambiente)}, {"@lin", Value(linea)}, {"@flag", Value(flag)}};
    if (contar(ctx, "SELECT COUNT(*) FROM AmbienteLinea WHERE nAmbiente = @amb AND cCodLinea = @lin", p) > 0)
        ctx.exec("UPDATE AmbienteLinea SET nFlagActivo = @flag WHERE nAmbiente = @amb AND cCodLinea = @lin", p);
    else
        ctx.exec("INSERT INTO AmbienteLinea (nAmbiente, cCodLinea, nFlagActivo) VALUES (@amb, @lin, @flag)", p);
}

// Parameters as the editors send them, by position; the output codes take a
// default so that the procedures can also be called as text.
constexpr ProcRow kProcedures[] = {
    {"usp_Mant_Marca",
     "@iAccion int, @cIdtmarca char(4) = '', @vDscMarca varchar(30) = '', @cCodNewMka char(4) = NULL OUTPUT",
     mantMarca},
    {"usp_Mant_Almacen",
     "@iAccion int, @cCodAlmac char(4) = '', @vDscAlmac varchar(30) = '', @cCodNew char(4) = NULL OUTPUT",
     mantAlmacen},
    {"usp_Mant_Gastos",
     "@iAccion int, @nCodGasto char(4) = '', @sDscGasto varchar(50) = '', @cCodNewGasto char(2) = NULL OUTPUT",
     mantGastos},
    {"usp_Mant_UnidadMedida",
     "@iAccion int, @cUndMedid char(3) = '', @vDscUndMd varchar(20) = '', @vDscCrta varchar(10) = '', "
     "@cCodUndEq char(3) = '000', @bUndCompr bit = 0, @bUndsalida bit = 0, @bFlagalqui bit = 0, "
     "@nEquivale varchar(18) = '1.00', @cCodNewUnd char(3) = NULL OUTPUT",
     mantUnidadMedida},
    {"usp_Mant_CentroCostoLocal",
     "@iAccion int, @idLocal char(4) = '', @cCentroCosto char(10) = '', @cDscLocal varchar(50) = '', "
     "@cDireccion varchar(100) = '', @bActivo bit = 1",
     mantCentroCostoLocal},
    {"usp_Mant_LugarDespacho", "@iAccion int, @nLugarDespacho int = 0, @vDscLugarDespacho varchar(100) = ''",
     mantLugarDespacho},
    {"usp_Mant_UnidOrg",
     "@iAccion int, @UorgCCod char(4) = '', @UorgTDescrip varchar(50) = '', @UorgTSigla varchar(5) = '', "
     "@PerCCod varchar(6) = '', @UorgCCodSup char(4) = '', @UorgTEstad varchar(1) = '1', "
     "@cCodNewUorg char(4) = NULL OUTPUT",
     mantUnidOrg},
    {"usp_Mant_Ambiente",
     "@iAccion int, @nAmbiente int = 0, @sDscBreveAmb varchar(50) = '', @sDscAmbiente varchar(100) = '', "
     "@cCodRespon char(6) = '', @nFlagActivo int = 1, @cCodNew int = NULL OUTPUT",
     mantAmbiente},
    {"usp_Mant_AmbienteLinea", "@nAmbiente int, @cCodLinea varchar(6), @nFlagActivo int = 1", mantAmbienteLinea},
};

}  // namespace

void registerCatalogueProcedures() {
    registerProcedures(Database::Main, kProcedures);
    registerServerFunction(Database::Main, "GetCodigoNivel", SqlType{"varchar", 30}, 2, getCodigoNivel,
                           kGetCodigoNivelPostgres);
}

}  // namespace engine
