// The article master: the article record and what hangs from it (recipe,
// per-warehouse data, sale and rental prices), the article list and its
// reading forms, the purchase-price history and the recipe cost.
//
// Numbers that arrive as text are read as exact decimals; a refusal raises
// its message before anything is written, and a call is one unit, so a
// refused or failing call leaves the database as it was.
#include "mantenimiento.h"
#include "schema/stocktotal.h"
#include "values/convert.h"
#include "values/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

using proc::contar;
using proc::rechazar;
using proc::recortado;

namespace {

// ---------------------------------------------------------------------------
// SQL texts of this domain.

constexpr const char* kSqlExisteArticulo = "SELECT count(*) FROM Articulo WHERE cCodArtic = @cCodArtic";
constexpr const char* kSqlMayorCodigo = "SELECT max(cCodArtic) FROM Articulo";
constexpr const char* kSqlCatalogoDeOtro =
    "SELECT TOP 1 cCodArtic FROM Articulo WHERE cCodCatal = @cCodCatal AND cCodArtic <> @cCodArtic "
    "ORDER BY cCodArtic";
constexpr const char* kSqlExisteUnidad = "SELECT count(*) FROM UnidadMedida WHERE cUndmedid = @cUnd";
constexpr const char* kSqlExisteValidacion =
    "SELECT count(*) FROM validacion_canje_cumpleaños WHERE i_cod_sp_validacion = @i";
constexpr const char* kSqlExisteAlmacen = "SELECT count(*) FROM Almacen WHERE cCodAlmac = @cCodAlmac";
constexpr const char* kSqlExisteMoneda = "SELECT count(*) FROM tmonedas WHERE cMoneda = @cMoneda";

// Why an article cannot be deleted: each row is a reason, checked in order.
struct Impedimento {
    const char* sql;     // count(*) of what stands in the way; @cCodArtic
    const char* motivo;  // the end of "No se puede eliminar el artículo X: ..."
};
constexpr Impedimento kImpedimentosBorrado[] = {
    {"SELECT count(*) FROM ArticuloAlmacen WHERE cCodArtic = @cCodArtic AND nStockAl <> 0",
     "tiene stock en algún almacén"},
    {"SELECT count(*) FROM MovAlmacenD WHERE cCodidart = @cCodArtic", "tiene movimientos de almacén"},
    {"SELECT count(*) FROM Kardex WHERE cCodArtic = @cCodArtic", "tiene movimientos en el kardex"},
    {"SELECT count(*) FROM ArticuloEnsamblado WHERE cCodArtEn = @cCodArtic",
     "es componente de la receta de otro artículo"},
    {"SELECT count(*) FROM OrdenCompraD WHERE cCodidart = @cCodArtic", "figura en órdenes de compra"},
    {"SELECT count(*) FROM SolicitudInternaD WHERE cCodidart = @cCodArtic", "figura en solicitudes internas"},
    {"SELECT count(*) FROM Atributo WHERE cCodProd = @cCodArtic AND (n_Recargo = 1 OR n_Descuento = 1)",
     "es el atributo protegido de recargo o de descuento"},
};
// What an article owns and goes with it, deleted before the article itself.
constexpr const char* kSqlBorrarDependientes[] = {
    "DELETE FROM ArticuloEnsamblado WHERE cCodArtic = @cCodArtic",
    "DELETE FROM ArticuloAlmacen WHERE cCodArtic = @cCodArtic",
    "DELETE FROM ArticuloPrecioVenta WHERE cCodArtic = @cCodArtic",
    "DELETE FROM ArticuloPrecioAlquiler WHERE cCodArtic = @cCodArtic",
    "DELETE FROM Atributo WHERE cCodProd = @cCodArtic",
    "DELETE FROM AmbienteLineaProd WHERE cProdCode = @cCodArtic",
    schema::kSqlBorrarTotalStock,
    "DELETE FROM Articulo WHERE cCodArtic = @cCodArtic",
};

constexpr const char* kSqlComponentes =
    "SELECT cCodArtEn FROM ArticuloEnsamblado WHERE cCodArtic = @cCodArtic ORDER BY cCodArtEn";
constexpr const char* kSqlExisteComponente =
    "SELECT count(*) FROM ArticuloEnsamblado WHERE cCodArtic = @cCodArtic AND cCodArtEn = @cCodArtEn";
constexpr const char* kSqlInsertarComponente =
    "INSERT INTO ArticuloEnsamblado (cCodArtic, cCodArtEn, nQtdReque, cUndMedEn, nQtdMinim, nSwNeces, vObseAdi, "
    "nItmEnsanb) VALUES (@cCodArtic, @cCodArtEn, @nQtdReque, @cUndMedEn, @nQtdMinim, @nSwNeces, @vObseAdi, "
    "@nItmEnsanb)";
constexpr const char* kSqlModificarComponente =
    "UPDATE ArticuloEnsamblado SET nQtdReque = @nQtdReque, cUndMedEn = @cUndMedEn, nQtdMinim = @nQtdMinim, "
    "nSwNeces = @nSwNeces, vObseAdi = @vObseAdi, nItmEnsanb = @nItmEnsanb "
    "WHERE cCodArtic = @cCodArtic AND cCodArtEn = @cCodArtEn";
constexpr const char* kSqlBorrarComponente =
    "DELETE FROM ArticuloEnsamblado WHERE cCodArtic = @cCodArtic AND cCodArtEn = @cCodArtEn";

constexpr const char* kSqlExisteArticuloAlmacen =
    "SELECT count(*) FROM ArticuloAlmacen WHERE cCodArtic = @cCodArtic AND cCodAlmac = @cCodAlmac";
constexpr const char* kSqlInsertarArticuloAlmacen =
    "INSERT INTO ArticuloAlmacen (cCodArtic, cCodAlmac, nStockmin, nStockmax, nPunto_pedido, nPunto_repos) "
    "VALUES (@cCodArtic, @cCodAlmac, @nStockmin, @nStockmax, @nPunto_pedido, @nPunto_repos)";
constexpr const char* kSqlModificarArticuloAlmacen =
    "UPDATE ArticuloAlmacen SET nStockmin = @nStockmin, nStockmax = @nStockmax, nPunto_pedido = @nPunto_pedido, "
    "nPunto_repos = @nPunto_repos WHERE cCodArtic = @cCodArtic AND cCodAlmac = @cCodAlmac";
constexpr const char* kSqlStockEnAlmacen =
    "SELECT count(*) FROM ArticuloAlmacen WHERE cCodArtic = @cCodArtic AND cCodAlmac = @cCodAlmac "
    "AND nStockAl <> 0";
constexpr const char* kSqlKardexEnAlmacen =
    "SELECT count(*) FROM Kardex WHERE cCodArtic = @cCodArtic AND cCodAlmac = @cCodAlmac";
constexpr const char* kSqlBorrarArticuloAlmacen =
    "DELETE FROM ArticuloAlmacen WHERE cCodArtic = @cCodArtic AND cCodAlmac = @cCodAlmac";

constexpr const char* kSqlUltimoPrecioVenta =
    "SELECT TOP 1 nNumitem, cCodMonNew, nPrecioVtaNew FROM ArticuloPrecioVenta WHERE cCodArtic = @cCodArtic "
    "ORDER BY nNumitem DESC";
constexpr const char* kSqlInsertarPrecioVenta =
    "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumitem, cCodMonNew, nPrecioVtaNew, cCodmonOld, nPrecioVtaOld, "
    "dtFechaActPV, cUsrRegPV) VALUES (@cCodArtic, @nNumitem, @cCodMonNew, @nPrecioVtaNew, @cCodmonOld, "
    "@nPrecioVtaOld, getdate(), @cUsrRegPV)";

constexpr const char* kSqlSiguienteAlquiler =
    "SELECT isnull(max(nNumitem), 0) + 1 FROM ArticuloPrecioAlquiler WHERE cCodArtic = @cCodArtic";
constexpr const char* kSqlExisteAlquiler =
    "SELECT count(*) FROM ArticuloPrecioAlquiler WHERE cCodArtic = @cCodArtic AND nNumitem = @nNumitem";
constexpr const char* kSqlInsertarAlquiler =
    "INSERT INTO ArticuloPrecioAlquiler (cCodArtic, nNumitem, nNroorden, cUndMed, cCodMon, nMonto, vObsAdi, "
    "dtfechaact, dtfechacrea, cCodUsrReg, bFlagActivo) VALUES (@cCodArtic, @nNumitem, @nNroorden, @cUndMed, "
    "@cCodMon, @nMonto, @vObsAdi, getdate(), getdate(), @cCodUsrReg, @bFlagActivo)";
constexpr const char* kSqlModificarAlquiler =
    "UPDATE ArticuloPrecioAlquiler SET nNroorden = @nNroorden, cUndMed = @cUndMed, cCodMon = @cCodMon, "
    "nMonto = @nMonto, vObsAdi = @vObsAdi, dtfechaact = getdate(), cCodUsrReg = @cCodUsrReg, "
    "bFlagActivo = @bFlagActivo WHERE cCodArtic = @cCodArtic AND nNumitem = @nNumitem";
constexpr const char* kSqlBorrarAlquiler =
    "DELETE FROM ArticuloPrecioAlquiler WHERE cCodArtic = @cCodArtic AND nNumitem = @nNumitem";

// Purchases are receipts (movement 1) of the purchase and import transactions.
constexpr const char* kSqlPreciosCompra =
    "SELECT m.cCodMoned AS UltMon, d.nPreciocom AS UltPrecio, m.dtFechMov AS Fecha, m.cCodMovAl AS NotaIngreso, "
    "m.cCodAlmac AS Almacen, p.cproveedor_nombre AS Proveedor, d.nQtdMovim AS Cantidad, u.vDscCrta AS UM "
    "FROM MovAlmacenD d INNER JOIN MovAlmacen m ON m.nTipMov = d.nTipMov AND m.cCodMovAl = d.cCodMovAl "
    "LEFT JOIN _proveedor p ON p.cproveedor_id = m.cCodProve "
    "LEFT JOIN UnidadMedida u ON u.cUndmedid = d.cUndmedid "
    "WHERE d.nTipMov = 1 AND d.cCodidart = @cCodArtic AND m.cIdTipTra IN ('01', '12') AND m.bSwAnulado = 0 "
    "ORDER BY m.dtFechMov DESC, m.cCodMovAl DESC, d.nNmtItmMv DESC";

constexpr const char* kSqlValidacionesCanje =
    "SELECT i_cod_sp_validacion, vc_dsc_validacion FROM validacion_canje_cumpleaños WHERE i_activo = 1 "
    "ORDER BY i_cod_sp_validacion";

// Recipe cost: the rows of a recipe with the unit relations needed to bring
// each quantity to the component's stock (sale) unit.
constexpr const char* kSqlRecetaCosto =
    "SELECT e.cCodArtEn, e.nQtdReque, e.cUndMedEn, c.cUndSalida, c.bSwEnsamb, "
    "ur.cCodUndEq, ur.nEquivale, us.cCodUndEq, us.nEquivale "
    "FROM ArticuloEnsamblado e INNER JOIN Articulo c ON c.cCodArtic = e.cCodArtEn "
    "LEFT JOIN UnidadMedida ur ON ur.cUndmedid = e.cUndMedEn "
    "LEFT JOIN UnidadMedida us ON us.cUndmedid = c.cUndSalida "
    "WHERE e.cCodArtic = @cCodArtic ORDER BY e.cCodArtEn";
constexpr const char* kSqlCostosAlmacen =
    "SELECT cCodAlmac, nCostoArt FROM ArticuloAlmacen WHERE cCodArtic = @cCodArtic ORDER BY cCodAlmac";
// A warehouse where the assembled article has a stock card keeps the card's
// average: the card, not the recipe, says what its stock cost.
constexpr const char* kSqlGuardarCosto =
    "UPDATE ArticuloAlmacen SET nCostoArt = @nCostoArt WHERE cCodArtic = @cCodArtic AND cCodAlmac = @cCodAlmac "
    "AND NOT EXISTS (SELECT 1 FROM Kardex k WHERE k.cCodArtic = @cCodArtic AND k.cCodAlmac = @cCodAlmac)";

// Reading forms 1 to 6 of ZTKListadoArticulo, by article code.
constexpr const char* kSqlFormas[] = {
    nullptr,
    // 1: the article record
    "SELECT a.* FROM Articulo a WHERE a.cCodArtic = @cCodArtic",
    // 2: the recipe, with each component's catalogue code, description and units
    "SELECT c.cCodCatal, c.vDscartic, e.cUndMedEn, u.vDscCrta AS UM, e.nQtdReque, e.nQtdMinim, e.nSwNeces, "
    "e.vObseAdi, e.nItmEnsanb, e.cCodArtEn, c.cUndSalida "
    "FROM ArticuloEnsamblado e INNER JOIN Articulo c ON c.cCodArtic = e.cCodArtEn "
    "LEFT JOIN UnidadMedida u ON u.cUndmedid = e.cUndMedEn "
    "WHERE e.cCodArtic = @cCodArtic ORDER BY e.nItmEnsanb, c.cCodCatal, e.cCodArtEn",
    // 3: the data per warehouse
    "SELECT aa.cCodAlmac, al.vDscAlmac, u.vDscCrta AS UM, aa.nStockAl, aa.nStockmin, aa.nStockmax, aa.nCostoArt, "
    "aa.nPunto_pedido, aa.nPunto_repos, aa.nTransito, aa.nComprometido, aa.dtUltIngAlm, aa.cCodmn_ult_com, "
    "aa.nCosto_ult_com, aa.nCostoMN_ult_com, aa.dtUltSalAlm, aa.cCodmn_ult_vta, aa.nPrecio_ult_vta, "
    "aa.nPreMN_ult_vta, aa.nUtilidad_art "
    "FROM ArticuloAlmacen aa INNER JOIN Articulo a ON a.cCodArtic = aa.cCodArtic "
    "LEFT JOIN Almacen al ON al.cCodAlmac = aa.cCodAlmac "
    "LEFT JOIN UnidadMedida u ON u.cUndmedid = a.cUndSalida "
    "WHERE aa.cCodArtic = @cCodArtic ORDER BY aa.cCodAlmac",
    // 4: the sale-price history, the current price first
    "SELECT p.nNumitem, p.cCodMonNew, p.nPrecioVtaNew, p.cCodmonOld, p.nPrecioVtaOld, p.dtFechaActPV, "
    "u.usuario AS NUsuario "
    "FROM ArticuloPrecioVenta p LEFT JOIN usuario u ON u.Personal_Id = p.cUsrRegPV "
    "WHERE p.cCodArtic = @cCodArtic ORDER BY p.nNumitem DESC",
    // 5: the current rental prices
    "SELECT r.nNroorden, r.cUndMed, r.cCodMon, r.nMonto, r.vObsAdi, r.dtfechaact, r.dtfechacrea, "
    "u.usuario AS usuario, r.nNumitem "
    "FROM ArticuloPrecioAlquiler r LEFT JOIN usuario u ON u.Personal_Id = r.cCodUsrReg "
    "WHERE r.cCodArtic = @cCodArtic AND r.bFlagActivo = 1 ORDER BY r.nNroorden, r.nNumitem",
    // 6: the rental-price history
    "SELECT r.nNroorden, r.cUndMed, r.cCodMon, r.nMonto, r.vObsAdi, r.dtfechaact, r.dtfechacrea, "
    "u.usuario AS usuario, r.nNumitem "
    "FROM ArticuloPrecioAlquiler r LEFT JOIN usuario u ON u.Personal_Id = r.cCodUsrReg "
    "WHERE r.cCodArtic = @cCodArtic AND r.bFlagActivo = 0 ORDER BY r.dtfechaact DESC, r.nNumitem DESC",
};

// The article list (form 0): its columns, joins and the stock of an article.
constexpr const char* kSqlListaColumnas =
    "SELECT a.cCodArtic, a.cCodCatal, a.vDscartic, l.vDscLinea AS Linea, s.vDscSubLn AS SubLinea, "
    "isnull((SELECT sum(x.nStockAl) FROM ArticuloAlmacen x WHERE x.cCodArtic = a.cCodArtic), 0) AS Stock, "
    "a.bSwActivo, a.bSwInvent, a.bSwEnsamb, uv.vDscCrta AS UMVta, uc.vDscCrta AS UMCom, m.vDscmarca ";
constexpr const char* kSqlListaDesde = "FROM Articulo a ";
constexpr const char* kSqlUnionLinea = "LEFT JOIN Linea l ON l.cCodLinea = a.cCodLinea ";
constexpr const char* kSqlUnionSubLinea = "LEFT JOIN SubLinea s ON s.vCodSubLn = a.vCodSubLn ";
constexpr const char* kSqlUnionMarca = "LEFT JOIN Marca m ON m.cIdtmarca = a.cIdtmarca ";
constexpr const char* kSqlUnionUMVta = "LEFT JOIN UnidadMedida uv ON uv.cUndmedid = a.cUndSalida ";
constexpr const char* kSqlUnionUMCom = "LEFT JOIN UnidadMedida uc ON uc.cUndmedid = a.cUndCompr ";
// each article's total over the warehouses, kept by the procedures that write stock
constexpr const char* kSqlUnionStock = "INNER JOIN ArticuloStockTotal t ON t.cCodArtic = a.cCodArtic ";
// articles without a total (rows written around the procedures): the list sums their stock itself
constexpr const char* kSqlArticulosSinTotal =
    "SELECT (SELECT count(*) FROM Articulo) - (SELECT count(*) FROM ArticuloStockTotal)";

// ---------------------------------------------------------------------------
// Small helpers.

constexpr int kLargoCodigoArticulo = 6;   // char(6), all digits

// An optional code: NULL when it arrives empty.
Value claveONull(const Value& v) {
    if (v.isNull()) return nullptr;
    std::string t = recortado(v);
    return t.empty() ? Value(nullptr) : Value(t);
}

// A text column as sent, without trailing blanks (NULL stays NULL).
Value texto(const Value& v) {
    if (v.isNull()) return nullptr;
    return Value(std::string(trimRightBlanks(v.asText())));
}

// A quantity or amount that arrives as text ("12.5", "1,250.00", "" = 0)
// read as numeric(18, scale) with SQL Server's rounding.
Decimal numero(const Value& v, int scale, const std::string& que) {
    std::string t;
    for (char c : v.asText())
        if (c != ',') t += c;
    t = std::string(trimBlanks(t));
    if (t.empty()) return Decimal::fromInt(0, scale);
    try {
        return textToNumeric(t, 18, scale);
    } catch (const SqlError&) {
        rechazar("El valor '" + t + "' de " + que + " no es un número válido.");
    }
}

// An article code as stored: six digits ("123" is "000123"); other text as it came.
std::string codigoArticulo(const Value& v) {
    const std::string t = recortado(v);
    const bool digitos = !t.empty() && t.size() < size_t(kLargoCodigoArticulo) &&
                         t.find_first_not_of("0123456789") == std::string::npos;
    return digitos ? proc::conCeros(std::stoll(t), kLargoCodigoArticulo) : t;
}

void exigirArticulo(ProcContext& ctx, const std::string& codigo, const char* papel = "artículo") {
    if (codigo.empty()) rechazar(std::string("Falta el código del ") + papel + ".");
    if (contar(ctx, kSqlExisteArticulo, {{"@cCodArtic", Value(codigo)}}) == 0)
        rechazar(std::string("El ") + papel + " " + codigo + " no existe.");
}

void exigirAlmacen(ProcContext& ctx, const std::string& almacen) {
    if (almacen.empty()) rechazar("Falta el código del almacén.");
    if (contar(ctx, kSqlExisteAlmacen, {{"@cCodAlmac", Value(almacen)}}) == 0)
        rechazar("El almacén " + almacen + " no existe.");
}

void exigirUnidad(ProcContext& ctx, const Value& unidad, const char* que) {
    if (unidad.isNull()) return;
    if (contar(ctx, kSqlExisteUnidad, {{"@cUnd", unidad}}) == 0)
        rechazar(std::string("La unidad de medida ") + que + " '" + unidad.asText() + "' no existe.");
}

// ---------------------------------------------------------------------------
// ZTKMantArticulo: 0 creates (the code is the next free one and comes back in
// the output), 1 modifies, 2 deletes unless something stands in the way.


// How a parameter becomes its column.
enum class Como { Texto, Clave, Bit, Entero, Puntos, Validacion, Canje };
struct Campo {
    const char* columna;
    const char* parametro;
    Como como;
};
constexpr Campo kCamposArticulo[] = {
    {"vDscartic", "@vDscArtic", Como::Texto},
    {"cCodLinea", "@cCodLinea", Como::Clave},
    {"vCodSubLn", "@vCodSubLn", Como::Clave},
    {"bSwActivo", "@bSwActivo", Como::Bit},
    {"bSwInvent", "@bSwInvent", Como::Bit},
    {"bSwEnsamb", "@bSwEnsamb", Como::Bit},
    {"bSwCnjb", "@bSwCnjb", Como::Bit},
    {"bSwCtrlStck", "@bSwCtrlStck", Como::Bit},
    {"vMedidArt", "@vMedidArt", Como::Texto},
    {"cIdtmarca", "@cIdtmarca", Como::Clave},
    {"vModelArt", "@vModelArt", Como::Texto},
    {"vSerieArt", "@vSerieArt", Como::Texto},
    {"cCodCatal", "@cCodCatal", Como::Texto},
    {"vNroParte", "@vNroParte", Como::Texto},
    {"vUbicaFis", "@vUbicaFis", Como::Texto},
    {"cCodProve", "@cCodProve", Como::Clave},
    {"vObseAdic", "@vObseAdic", Como::Texto},
    {"cUndSalida", "@cUndSalida", Como::Clave},
    {"cUndCompr", "@cUndCompr", Como::Clave},
    {"cFlagCanje", "@cFlagcanje", Como::Canje},
    {"nFlagServ", "@nFlagServ", Como::Bit},
    {"nPtosxItem", "@nPtosxItem", Como::Puntos},
    {"nPtosCnj", "@nPtosxItem", Como::Puntos},
    {"vDscArtCt", "@vDscArtCt", Como::Texto},
    {"bFlagDesc", "@bFlagDesc", Como::Bit},
    {"bFlagVenta", "@bFlagVenta", Como::Bit},
    {"bFlagAlqui", "@bFlagAlqui", Como::Bit},
    {"cIdTipItm", "@cIdTipItm", Como::Clave},
    {"nLugarDespacho", "@nLugarDespacho", Como::Entero},
    {"i_cod_sp_validacion", "@i_cod_sp_validacion", Como::Validacion},
    {"bFlagDetracc", "@bFlagDetracc", Como::Bit},
    {"cCuentaContableCmp", "@cCuentaContableCmp", Como::Texto},
    {"cCuentaContableVta", "@cCuentaContableVta", Como::Texto},
    {"vCodigoBarras", "@vCodigoBarras", Como::Texto},
};

Value valorCampo(ProcContext& ctx, const Campo& c) {
    const Value& v = ctx.arg(c.parametro);
    switch (c.como) {
        case Como::Texto: return texto(v);
        case Como::Clave: return claveONull(v);
        case Como::Bit: return Value(!v.isNull() && v.asBool());
        case Como::Entero: return v.isNull() ? Value(nullptr) : Value(v.asInt());
        case Como::Puntos: return Value(numero(v, 2, "los puntos por ítem"));
        case Como::Validacion: return v.isNull() || v.asInt() == -1 ? Value(nullptr) : Value(v.asInt());
        case Como::Canje: {
            std::string t = recortado(v);
            return Value(t.empty() ? std::string("0") : t);
        }
    }
    return nullptr;
}

// The checks of a create or modify, before anything is written.
void validarArticulo(ProcContext& ctx, const std::string& codigo, const Params& valores) {
    if (recortado(valores.at("@vDscartic")).empty()) rechazar("Ingrese la descripción del artículo.");
    exigirUnidad(ctx, valores.at("@cUndSalida"), "de venta");
    exigirUnidad(ctx, valores.at("@cUndCompr"), "de compra");
    const Value& validacion = valores.at("@i_cod_sp_validacion");
    if (!validacion.isNull() && contar(ctx, kSqlExisteValidacion, {{"@i", validacion}}) == 0)
        rechazar("El código de validación de canje " + validacion.asText() + " no existe.");
    if (valores.at("@nPtosxItem").decimal() && valores.at("@nPtosxItem").decimal()->sign() < 0)
        rechazar("Los puntos por ítem no pueden ser negativos.");
    const std::string catalogo = recortado(valores.at("@cCodCatal"));
    if (!catalogo.empty()) {
        ResultSet otro = ctx.query(kSqlCatalogoDeOtro, {{"@cCodCatal", Value(catalogo)}, {"@cCodArtic", Value(codigo)}});
        if (!otro.rows.empty())
            rechazar("El código de catálogo " + catalogo + " ya pertenece al artículo " + otro.rows[0][0].asText() +
                     ".");
    }
}

void borrarArticulo(ProcContext& ctx, const std::string& codigo) {
    exigirArticulo(ctx, codigo);
    const Params p{{"@cCodArtic", Value(codigo)}};
    for (const Impedimento& i : kImpedimentosBorrado)
        if (contar(ctx, i.sql, p) > 0) rechazar("No se puede eliminar el artículo " + codigo + ": " + i.motivo + ".");
    for (const char* sql : kSqlBorrarDependientes) ctx.exec(sql, p);
}

void mantArticulo(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    std::string codigo = codigoArticulo(ctx.arg(1));
    if (accion == 2) {
        borrarArticulo(ctx, codigo);
        return;
    }
    if (accion != 0 && accion != 1) rechazar("Acción " + std::to_string(accion) + " no válida para artículos.");
    Params valores;
    for (const Campo& c : kCamposArticulo) valores["@" + std::string(c.columna)] = valorCampo(ctx, c);
    if (accion == 1) exigirArticulo(ctx, codigo);
    else codigo = proc::siguienteCodigo(ctx, kSqlMayorCodigo, kLargoCodigoArticulo, "artículo");
    validarArticulo(ctx, codigo, valores);
    valores["@cCodArtic"] = Value(codigo);
    std::string sql;
    if (accion == 0) {
        std::string columnas = "cCodArtic", marcas = "@cCodArtic";
        for (const Campo& c : kCamposArticulo) {
            columnas += std::string(", ") + c.columna;
            marcas += std::string(", @") + c.columna;
        }
        sql = "INSERT INTO Articulo (" + columnas + ") VALUES (" + marcas + ")";
    } else {
        std::string asignaciones;
        for (const Campo& c : kCamposArticulo)
            asignaciones += std::string(asignaciones.empty() ? "" : ", ") + c.columna + " = @" + c.columna;
        sql = "UPDATE Articulo SET " + asignaciones + " WHERE cCodArtic = @cCodArtic";
    }
    ctx.exec(sql, valores);
    if (accion == 0) schema::TotalesStock(ctx).actualizar(codigo);
    ctx.setOutput("@chrinaserienuevo", Value(codigo));
}

// ---------------------------------------------------------------------------
// ZTKMAntArticuloEnsamblado: 0 adds a component to a recipe, 1 changes it,
// 2 removes it (removing one that is not there is not an error: the save
// also clears the whole recipe by itself).

// The path from `desde` down to `buscado` through the recipes, or empty.
std::vector<std::string> caminoEnRecetas(ProcContext& ctx, const std::string& desde, const std::string& buscado) {
    std::map<std::string, std::string> padre;   // visited component -> the article whose recipe holds it
    std::vector<std::string> pendientes{desde};
    padre[desde] = "";
    while (!pendientes.empty()) {
        const std::string actual = pendientes.back();
        pendientes.pop_back();
        if (actual == buscado) {
            std::vector<std::string> camino;
            for (std::string a = actual; !a.empty(); a = padre[a]) camino.push_back(a);
            std::reverse(camino.begin(), camino.end());
            return camino;
        }
        for (const auto& fila : ctx.query(kSqlComponentes, {{"@cCodArtic", Value(actual)}}).rows) {
            const std::string hijo = recortado(fila[0]);
            if (padre.emplace(hijo, actual).second) pendientes.push_back(hijo);
        }
    }
    return {};
}

void mantArticuloEnsamblado(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    const std::string articulo = codigoArticulo(ctx.arg(1));
    const std::string componente = codigoArticulo(ctx.arg(2));
    Params p{{"@cCodArtic", Value(articulo)}, {"@cCodArtEn", Value(componente)}};
    if (accion == 2) {
        ctx.exec(kSqlBorrarComponente, p);
        return;
    }
    if (accion != 0 && accion != 1) rechazar("Acción " + std::to_string(accion) + " no válida para recetas.");
    exigirArticulo(ctx, articulo);
    exigirArticulo(ctx, componente, "componente");
    const Decimal cantidad = numero(ctx.arg(3), 2, "la cantidad del componente " + componente);
    const Decimal minima = numero(ctx.arg(5), 2, "la cantidad mínima del componente " + componente);
    if (cantidad.sign() < 0 || minima.sign() < 0)
        rechazar("La cantidad del componente " + componente + " no puede ser negativa.");
    const Value unidad = claveONull(ctx.arg(4));
    exigirUnidad(ctx, unidad, "del componente");
    const bool existe = contar(ctx, kSqlExisteComponente, p) > 0;
    if (accion == 0) {
        if (componente == articulo) rechazar("El artículo " + articulo + " no puede ser componente de sí mismo.");
        if (existe) rechazar("El componente " + componente + " ya está en la receta del artículo " + articulo + ".");
        std::vector<std::string> ciclo = caminoEnRecetas(ctx, componente, articulo);
        if (!ciclo.empty()) {
            std::string texto = articulo;
            for (const std::string& a : ciclo) texto += " > " + a;
            rechazar("El artículo " + componente + " no puede ser componente de " + articulo +
                     ": la receta quedaría circular (" + texto + ").");
        }
    } else if (!existe) {
        rechazar("El componente " + componente + " no está en la receta del artículo " + articulo + ".");
    }
    p["@nQtdReque"] = Value(cantidad);
    p["@cUndMedEn"] = unidad;
    p["@nQtdMinim"] = Value(minima);
    p["@nSwneces"] = Value(ctx.arg(6).isNull() || ctx.arg(6).asBool());
    p["@vObseAdi"] = texto(ctx.arg(7));
    p["@nItmEnsanb"] = Value(numero(ctx.arg(8), 0, "el ítem del componente").truncated());
    ctx.exec(accion == 0 ? kSqlInsertarComponente : kSqlModificarComponente, p);
}

// ---------------------------------------------------------------------------
// ZTKMAntArticuloAlmacen: 0 and 1 keep the minimum, maximum and the two
// reorder points of an article in a warehouse (creating the row, with zero
// stock and cost, when it is not there yet); 2 removes a row without stock
// or kardex. Stock and costs belong to the movements and are never written here.

void mantArticuloAlmacen(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    const std::string almacen = recortado(ctx.arg(1));
    const std::string articulo = codigoArticulo(ctx.arg(2));
    Params p{{"@cCodArtic", Value(articulo)}, {"@cCodAlmac", Value(almacen)}};
    if (accion == 2) {
        if (contar(ctx, kSqlStockEnAlmacen, p) > 0)
            rechazar("No se puede quitar el almacén " + almacen + " del artículo " + articulo + ": tiene stock.");
        if (contar(ctx, kSqlKardexEnAlmacen, p) > 0)
            rechazar("No se puede quitar el almacén " + almacen + " del artículo " + articulo +
                     ": tiene movimientos en el kardex.");
        ctx.exec(kSqlBorrarArticuloAlmacen, p);
        schema::TotalesStock(ctx).actualizar(articulo);
        return;
    }
    if (accion != 0 && accion != 1) rechazar("Acción " + std::to_string(accion) + " no válida para almacenes.");
    exigirArticulo(ctx, articulo);
    exigirAlmacen(ctx, almacen);
    struct Limite { const char* parametro; const char* nombre; };
    static constexpr Limite kLimites[] = {{"@nStockmin", "el stock mínimo"},
                                          {"@nStockmax", "el stock máximo"},
                                          {"@nPunto_pedido", "el punto de pedido"},
                                          {"@nPunto_repos", "el punto de reposición"}};
    for (const Limite& l : kLimites) {
        Decimal d = numero(ctx.arg(l.parametro), 2, std::string(l.nombre) + " del almacén " + almacen);
        if (d.sign() < 0) rechazar(std::string("En el almacén ") + almacen + ", " + l.nombre + " no puede ser negativo.");
        p[l.parametro] = Value(d);
    }
    const Decimal minimo = *p["@nStockmin"].decimal(), maximo = *p["@nStockmax"].decimal();
    if (maximo.sign() > 0 && minimo > maximo)
        rechazar("En el almacén " + almacen + ", el stock mínimo (" + minimo.toString() +
                 ") no puede ser mayor que el máximo (" + maximo.toString() + ").");
    const bool existe = contar(ctx, kSqlExisteArticuloAlmacen, p) > 0;
    ctx.exec(existe ? kSqlModificarArticuloAlmacen : kSqlInsertarArticuloAlmacen, p);
}

// ---------------------------------------------------------------------------
// ZTKMantArticuloPrecioVenta: adds a price change; the newest row is the
// current price and the one before it becomes its old price.

void mantArticuloPrecioVenta(ProcContext& ctx) {
    const std::string articulo = codigoArticulo(ctx.arg(0));
    exigirArticulo(ctx, articulo);
    const std::string moneda = recortado(ctx.arg(1));
    if (moneda.empty() || contar(ctx, kSqlExisteMoneda, {{"@cMoneda", Value(moneda)}}) == 0)
        rechazar("La moneda '" + moneda + "' del precio de venta no existe.");
    const Decimal precio = numero(ctx.arg(2), 2, "el precio de venta");
    if (precio.sign() < 0) rechazar("El precio de venta no puede ser negativo.");
    Params p{{"@cCodArtic", Value(articulo)},     {"@cCodMonNew", Value(moneda)},
             {"@nPrecioVtaNew", Value(precio)},   {"@cUsrRegPV", claveONull(ctx.arg(3))},
             {"@nNumitem", Value(int64_t(1))},     {"@cCodmonOld", nullptr},
             {"@nPrecioVtaOld", nullptr}};
    ResultSet ultimo = ctx.query(kSqlUltimoPrecioVenta, {{"@cCodArtic", Value(articulo)}});
    if (!ultimo.rows.empty()) {
        p["@nNumitem"] = Value(ultimo.rows[0][0].asInt() + 1);
        p["@cCodmonOld"] = ultimo.rows[0][1];
        p["@nPrecioVtaOld"] = ultimo.rows[0][2];
    }
    ctx.exec(kSqlInsertarPrecioVenta, p);
}

// ---------------------------------------------------------------------------
// ZTKMantArticuloPrecioAlquiler: 0 adds a rental price (its item number is the
// article's next one), 1 changes one (false in @bFlagActivo moves it to the
// history), 2 removes one (a missing one is not an error).

void mantArticuloPrecioAlquiler(ProcContext& ctx) {
    const int64_t accion = ctx.arg(0).asInt();
    const std::string articulo = codigoArticulo(ctx.arg(2));
    const int64_t item = numero(ctx.arg(1), 0, "el número de ítem del alquiler").truncated();
    Params p{{"@cCodArtic", Value(articulo)}, {"@nNumitem", Value(item)}};
    if (accion == 2) {
        ctx.exec(kSqlBorrarAlquiler, p);
        return;
    }
    if (accion != 0 && accion != 1) rechazar("Acción " + std::to_string(accion) + " no válida para alquileres.");
    exigirArticulo(ctx, articulo);
    const Decimal monto = numero(ctx.arg(6), 2, "el importe de alquiler");
    if (monto.sign() <= 0) rechazar("El importe de alquiler debe ser mayor que cero.");
    const Value moneda = claveONull(ctx.arg(4));
    if (moneda.isNull() || contar(ctx, kSqlExisteMoneda, {{"@cMoneda", moneda}}) == 0)
        rechazar("La moneda '" + moneda.asText() + "' del precio de alquiler no existe.");
    const Value unidad = claveONull(ctx.arg(5));
    exigirUnidad(ctx, unidad, "de alquiler");
    if (accion == 1 && contar(ctx, kSqlExisteAlquiler, p) == 0)
        rechazar("El precio de alquiler " + std::to_string(item) + " del artículo " + articulo + " no existe.");
    if (accion == 0) p["@nNumitem"] = ctx.query(kSqlSiguienteAlquiler, p).rows.at(0).at(0);
    p["@nNroorden"] = Value(numero(ctx.arg(3), 0, "el orden del alquiler").truncated());
    p["@cCodMon"] = moneda;
    p["@cUndMed"] = unidad;
    p["@nMonto"] = Value(monto);
    p["@vObsAdi"] = texto(ctx.arg(7));
    p["@cCodUsrReg"] = claveONull(ctx.arg(8));
    p["@bFlagActivo"] = Value(ctx.arg(9).isNull() || ctx.arg(9).asBool());
    ctx.exec(accion == 0 ? kSqlInsertarAlquiler : kSqlModificarAlquiler, p);
}

// ---------------------------------------------------------------------------
// usp_ActualizaCostoEnsamblado: the cost of an assembled article in each of
// its warehouses is the sum over its recipe of quantity x the component's
// average cost in that warehouse; a component that is itself assembled is
// costed from its own recipe, at any depth. A component without a row in
// that warehouse is costed at the mean of its costs in the others. Each
// quantity is first brought to the component's sale unit through the unit
// equivalences. Warehouses where the article has its own stock card keep it.

constexpr int kEscalaCalculo = 8;   // exact intermediate decimals; stored at numeric(18,4)

struct Costeo {
    ProcContext& ctx;
    std::vector<std::string> enCurso;   // the recipes being costed, to stop on a cycle

    // Component quantity in the recipe's unit -> in its own sale unit.
    Decimal aUnidadDelComponente(const std::vector<Value>& f, const std::string& articulo) {
        const Decimal cantidad = f[1].decimal() ? *f[1].decimal() : Decimal::fromInt(0, 2);
        const std::string ur = recortado(f[2]), us = recortado(f[3]);
        if (ur.empty() || us.empty() || ur == us) return cantidad;
        // the recipe unit is a multiple of the sale unit (CAJA = 12 UND)
        if (recortado(f[5]) == us && f[6].decimal()) return Decimal::multiply(cantidad, *f[6].decimal());
        // the sale unit is a multiple of the recipe unit
        if (recortado(f[7]) == ur && f[8].decimal() && f[8].decimal()->sign() != 0)
            return Decimal::divide(cantidad, *f[8].decimal(), kEscalaCalculo);
        rechazar("La unidad " + ur + " del componente " + recortado(f[0]) + " en la receta de " + articulo +
                 " no tiene equivalencia con su unidad de venta " + us + ".");
    }

    Decimal costoSimple(const std::string& articulo, const std::string& almacen) {
        ResultSet costos = ctx.query(kSqlCostosAlmacen, {{"@cCodArtic", Value(articulo)}});
        Decimal suma = Decimal::fromInt(0, 4);
        int64_t n = 0;
        for (const auto& f : costos.rows) {
            const Decimal c = f[1].decimal() ? *f[1].decimal() : Decimal::fromInt(0, 4);
            if (recortado(f[0]) == almacen) return c;
            suma = suma + c;
            ++n;
        }
        return n == 0 ? suma : Decimal::divide(suma, Decimal::fromInt(n), kEscalaCalculo);
    }

    Decimal costoDeReceta(const std::string& articulo, const std::string& almacen) {
        if (std::find(enCurso.begin(), enCurso.end(), articulo) != enCurso.end()) {
            std::string texto;
            for (const auto& a : enCurso) texto += a + " > ";
            rechazar("La receta del artículo " + articulo + " es circular (" + texto + articulo + ").");
        }
        enCurso.push_back(articulo);
        ResultSet receta = ctx.query(kSqlRecetaCosto, {{"@cCodArtic", Value(articulo)}});
        Decimal total = Decimal::fromInt(0, kEscalaCalculo);
        for (const auto& f : receta.rows) {
            const std::string componente = recortado(f[0]);
            const Decimal cantidad = aUnidadDelComponente(f, articulo);
            const bool ensamblado = f[4].asBool() && contar(ctx, kSqlComponentes, {{"@cCodArtic", Value(componente)}}) > 0;
            const Decimal costo = ensamblado ? costoDeReceta(componente, almacen) : costoSimple(componente, almacen);
            total = total + Decimal::multiply(cantidad, costo, kEscalaCalculo);
        }
        enCurso.pop_back();
        return total;
    }
};

void actualizaCostoEnsamblado(ProcContext& ctx) {
    const std::string articulo = codigoArticulo(ctx.arg(0));
    exigirArticulo(ctx, articulo);
    Costeo costeo{ctx, {}};
    ResultSet almacenes = ctx.query(kSqlCostosAlmacen, {{"@cCodArtic", Value(articulo)}});
    std::vector<std::pair<std::string, Decimal>> nuevos;
    for (const auto& f : almacenes.rows) {
        const std::string almacen = recortado(f[0]);
        nuevos.emplace_back(almacen, costeo.costoDeReceta(articulo, almacen).round(4).rescaled(4));
    }
    for (const auto& [almacen, costo] : nuevos)
        ctx.exec(kSqlGuardarCosto,
                 {{"@cCodArtic", Value(articulo)}, {"@cCodAlmac", Value(almacen)}, {"@nCostoArt", Value(costo)}});
}

// ---------------------------------------------------------------------------
// usp_sel_Listado_PrecioCompraxArticulo: the purchase prices of an article,
// newest first; the first row is the last purchase.

void listadoPrecioCompra(ProcContext& ctx) {
    ctx.addResultSet(ctx.query(kSqlPreciosCompra, {{"@cCodArtic", Value(codigoArticulo(ctx.arg(0)))}}));
}

void listarValidacionesCanje(ProcContext& ctx) { ctx.addResultSet(ctx.query(kSqlValidacionesCanje)); }

// ---------------------------------------------------------------------------
// ZTKListadoArticulo form 0: the article list. Every filter is bound as a
// parameter; the sort arrives as text and is accepted only when each of its
// items names a known sort key, from which the ORDER BY is written here.

struct ClaveOrden {
    const char* nombre;     // as the client writes it, any case
    const char* expresion;  // what the list sorts by
    const char* union_;     // the join it needs, or nullptr
    const char* sinTotales = nullptr;   // the expression while some article has no stock total
};
constexpr ClaveOrden kClavesOrden[] = {
    {"cCodArtic", "a.cCodArtic", nullptr},
    {"cCodCatal", "a.cCodCatal", nullptr},
    {"vDscartic", "a.vDscartic", nullptr},
    {"Linea", "l.vDscLinea", kSqlUnionLinea},
    {"cCodLinea", "a.cCodLinea", nullptr},
    {"SubLinea", "s.vDscSubLn", kSqlUnionSubLinea},
    {"vCodSubLn", "a.vCodSubLn", nullptr},
    // each article's total over its warehouses, read in order from its index
    // (summed here instead while an article has no total, as after rows written
    // around the procedures)
    {"Stock", "t.nStockTotal", kSqlUnionStock,
     "isnull((SELECT sum(x.nStockAl) FROM ArticuloAlmacen x WHERE x.cCodArtic = a.cCodArtic), 0)"},
    {"bSwActivo", "a.bSwActivo", nullptr},
    {"bSwInvent", "a.bSwInvent", nullptr},
    {"bSwEnsamb", "a.bSwEnsamb", nullptr},
    {"cUndSalida", "a.cUndSalida", nullptr},
    {"UMVta", "uv.vDscCrta", kSqlUnionUMVta},
    {"cUndCompr", "a.cUndCompr", nullptr},
    {"UMCom", "uc.vDscCrta", kSqlUnionUMCom},
    {"vDscmarca", "m.vDscmarca", kSqlUnionMarca},
};

bool mismoNombre(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// The orders the list's indexes keep (read forwards, or backwards with every
// direction turned). An order that starts like one of them ends like it, so
// the rows come from the index as they are, without sorting what lies before
// the page; any order ends with the internal code, one order page after page.
struct ClaveIndice {
    const char* expresion;
    bool desc;
};
using OrdenIndice = std::array<ClaveIndice, 3>;
constexpr OrdenIndice kOrdenesIndice[] = {
    {{{"a.cCodCatal", false}, {"a.vDscartic", false}, {"a.cCodArtic", false}}},
    {{{"a.vDscartic", false}, {"a.cCodCatal", false}, {"a.cCodArtic", false}}},
    {{{"a.cCodCatal", true}, {"a.vDscartic", false}, {"a.cCodArtic", false}}},
    {{{"a.vDscartic", true}, {"a.cCodCatal", false}, {"a.cCodArtic", false}}},
};

// The keys that complete `claves` as an index keeps them (when the rows are
// read from the list's indexes), or only the internal code.
std::vector<ClaveIndice> completarOrden(const std::vector<ClaveIndice>& claves, bool deIndice) {
    auto igual = [](const ClaveIndice& x, const ClaveIndice& y) {
        return std::string_view(x.expresion) == y.expresion && x.desc == y.desc;
    };
    for (const OrdenIndice& indice : kOrdenesIndice) {
        if (!deIndice) break;
        for (const bool vuelta : {false, true}) {
            if (claves.size() > indice.size()) continue;
            bool prefijo = true;
            for (size_t i = 0; i < claves.size() && prefijo; ++i)
                prefijo = igual(claves[i], {indice[i].expresion, indice[i].desc != vuelta});
            if (!prefijo) continue;
            std::vector<ClaveIndice> resto;
            for (size_t i = claves.size(); i < indice.size(); ++i)
                resto.push_back({indice[i].expresion, indice[i].desc != vuelta});
            return resto;
        }
    }
    for (const ClaveIndice& c : claves)
        if (std::string_view(c.expresion) == "a.cCodArtic") return {};
    return {{"a.cCodArtic", false}};
}

struct Orden {
    std::string sql;                 // ORDER BY list
    std::string inverso;             // the same list with every direction turned: the rows from the end
    std::set<const char*> uniones;   // joins it needs
    bool deIndice = false;           // starts with a key the list's indexes keep in order
    bool usaTotales = false;         // sorts by the articles' stock totals
    std::vector<std::pair<const ClaveOrden*, bool>> claves;   // the keys as sent, each with its "desc"
};

Orden leerOrden(const std::string& texto, bool completarDeIndice, bool totalesCompletos = true) {
    Orden o;
    std::vector<ClaveIndice> claves;
    size_t inicio = 0;
    std::string t = std::string(trimBlanks(texto));
    if (t.empty()) t = "cCodCatal";
    while (inicio <= t.size()) {
        size_t coma = t.find(',', inicio);
        std::string item(trimBlanks(std::string_view(t).substr(inicio, coma == std::string::npos ? std::string::npos
                                                                                                   : coma - inicio)));
        inicio = coma == std::string::npos ? t.size() + 1 : coma + 1;
        std::vector<std::string> palabras;
        for (size_t i = 0; i < item.size();) {
            while (i < item.size() && item[i] == ' ') ++i;
            size_t j = i;
            while (j < item.size() && item[j] != ' ') ++j;
            if (j > i) palabras.emplace_back(item.substr(i, j - i));
            i = j;
        }
        const ClaveOrden* clave = nullptr;
        if (!palabras.empty())
            for (const ClaveOrden& c : kClavesOrden)
                if (mismoNombre(palabras[0], c.nombre)) clave = &c;
        bool desc = false;
        if (palabras.size() == 2 && mismoNombre(palabras[1], "desc")) desc = true;
        else if (palabras.size() == 2 && !mismoNombre(palabras[1], "asc")) clave = nullptr;
        if (!clave || palabras.size() > 2) rechazar("Orden de la lista de artículos no válido: '" + item + "'.");
        const bool sumar = clave->sinTotales && !totalesCompletos;
        if (clave->union_ && !sumar) o.uniones.insert(clave->union_);
        if (claves.empty())
            o.deIndice = std::string_view(clave->nombre) == "cCodCatal" || std::string_view(clave->nombre) == "vDscartic";
        o.usaTotales = o.usaTotales || clave->sinTotales;
        claves.push_back({sumar ? clave->sinTotales : clave->expresion, desc});
        o.claves.emplace_back(clave, desc);
    }
    for (const ClaveIndice& c : completarOrden(claves, completarDeIndice)) claves.push_back(c);
    for (const ClaveIndice& c : claves) {
        o.inverso += std::string(o.sql.empty() ? "" : ", ") + c.expresion + (c.desc ? "" : " DESC");
        o.sql += std::string(o.sql.empty() ? "" : ", ") + c.expresion + (c.desc ? " DESC" : "");
    }
    return o;
}

// The articles whose description holds a text, from the words the storage
// keeps of the descriptions: the text is cut at each blank into pieces, and a
// description holds it exactly when its words hold the pieces on consecutive
// positions, the first piece as a word's end, the last as a word's start and
// those between as whole words (a lone piece anywhere in a word). The words
// are read from the longest piece; none when every piece is shorter than
// three letters, too common for the words to narrow.
struct TextoPorPalabras {
    std::string desde;   // FROM ... WHERE ...: the words, pd the longest piece's
    std::string guia;    // FROM ... WHERE ...: the longest piece's words alone (more articles, read sooner)
    Params params;
};

std::optional<TextoPorPalabras> textoPorPalabras(const std::string& texto) {
    std::vector<std::string> piezas;
    for (size_t desde = 0;;) {
        const size_t blanco = texto.find(' ', desde);
        piezas.push_back(texto.substr(desde, blanco == std::string::npos ? std::string::npos : blanco - desde));
        if (blanco == std::string::npos) break;
        desde = blanco + 1;
    }
    auto letras = [](const std::string& t) {
        return int64_t(std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    size_t guia = 0;
    for (size_t i = 1; i < piezas.size(); ++i)
        if (letras(piezas[i]) > letras(piezas[guia])) guia = i;
    if (letras(piezas[guia]) < 3) return std::nullopt;
    TextoPorPalabras t;
    std::string uniones, condiciones, condicionGuia;
    for (size_t i = 0; i < piezas.size(); ++i) {
        const std::string n = std::to_string(i), alias = i == guia ? "pd" : "p" + n;
        const std::string v = "@vPalabra" + n, largo = "@nPalabra" + n;
        if (i != guia)
            uniones += " INNER JOIN ArticuloPalabra " + alias + " ON " + alias + ".cCodArtic = pd.cCodArtic AND " +
                       alias + ".nPosicion = pd.nPosicion + (" + std::to_string(int64_t(i) - int64_t(guia)) + ")";
        const std::string vocablos = alias + ".cPalabra IN (SELECT v.cPalabra FROM ArticuloVocablo v WHERE ";
        std::string condicion;
        if (piezas.size() == 1) condicion = vocablos + "charindex(" + v + ", v.cPalabra) > 0)";
        else if (i == 0) condicion = vocablos + "right(v.cPalabra, " + largo + ") = " + v + ")";
        else if (i + 1 == piezas.size()) condicion = vocablos + "left(v.cPalabra, " + largo + ") = " + v + ")";
        else condicion = alias + ".cPalabra = " + v;
        condiciones += (condiciones.empty() ? " WHERE " : " AND ") + condicion;
        if (i == guia) condicionGuia = " WHERE " + condicion;
        t.params[v] = Value(piezas[i]);
        if (i == 0 || i + 1 == piezas.size()) t.params[largo] = Value(letras(piezas[i]));
    }
    t.desde = "FROM ArticuloPalabra pd" + uniones + condiciones;
    t.guia = "FROM ArticuloPalabra pd" + condicionGuia;
    return t;
}

// Up to this many articles holding a text are read by their codes and sorted;
// more are found walking the list's index in its order.
constexpr int64_t kPocasConTexto = 1000;

struct Filtro {
    bool deIndice = false;    // the rows are read in the order of the list's indexes
    std::optional<int64_t> registros;   // the count of the rows, when known already
    // rows of the list's order the conditions leave out before and after the asked page
    int64_t antes = 0, despues = 0;
    std::string where;        // for the rows, in the list's order
    std::string whereConteo;  // the same rows, for their count
    Params params;
    // The same conditions written so that no index serves them but the
    // catalogue range, each with the column it filters: a list read from an
    // index of its own choosing checks them on the index's columns.
    std::vector<std::pair<std::string, std::string>> libres;
    // those conditions ANDed (empty without filters), less those on the columns `sin`
    std::string libre(const std::set<std::string>& sin = {}) const {
        std::string w;
        for (const auto& [c, condicion] : libres)
            if (c.empty() || !sin.count(c)) w += (w.empty() ? "" : " AND ") + condicion;
        return w;
    }
    // filters whose one value selects a group of an index the list reads
    // (column, condition); the line and the brand when they name one
    std::vector<std::pair<const char*, std::string>> grupos;
    // the codes a filter allows in its column (a unit, a flag, the brands,
    // lines or sub-lines it names): a list read by that column's groups reads
    // only theirs
    std::map<std::string, std::vector<Value>> permitidos;
    bool porCodigo = false;   // the internal code is given
    bool soloEstado = false;  // no filter but the discontinued flag
    std::optional<bool> descontinuado;   // the discontinued flag asked for, if any
};

// The brands, lines and sub-lines a filter names (by code or a part of the description).
constexpr const char* kSqlMarcasFiltro = "SELECT mf.cIdtmarca FROM Marca mf WHERE mf.vDscmarca LIKE @vDscmarca";
constexpr const char* kSqlLineasFiltro =
    "SELECT lf.cCodLinea FROM Linea lf WHERE lf.cCodLinea = @cLinea OR lf.vDscLinea LIKE @vLinea";
constexpr const char* kSqlSubLineasFiltro =
    "SELECT sf.vCodSubLn FROM SubLinea sf WHERE sf.vCodSubLn LIKE @cSubLinea OR sf.vDscSubLn LIKE @vSubLinea";

// A filter by a line or a brand that names one of them selects one group of
// that column's index: noted with the code it names.
void grupoUnico(ProcContext& ctx, Filtro& f, const char* columna, const char* sql, const char* param) {
    ResultSet r = ctx.query(sql, f.params);
    for (const auto& fila : r.rows) f.permitidos[columna].push_back(fila[0]);
    if (r.rows.size() != 1) return;
    f.params[param] = r.rows[0][0];
    f.grupos.emplace_back(columna, std::string("a.") + columna + " = " + param);
}

constexpr int64_t kCercaDelBorde = 500;

// The page a call asks for: its first row (none without @nPagina), its rows
// (50 unless given, 1 to 1000) and the count the caller already holds, if any.
struct PaginaPedida {
    std::optional<int64_t> desdeFila;
    int64_t filas;
    std::optional<int64_t> registros;
};
PaginaPedida leerPagina(ProcContext& ctx) {
    PaginaPedida p;
    p.filas = std::clamp<int64_t>(ctx.arg(15).isNull() ? 50 : ctx.arg(15).asInt(), 1, 1000);
    if (!ctx.arg(14).isNull()) p.desdeFila = (std::max<int64_t>(1, ctx.arg(14).asInt()) - 1) * p.filas;
    if (!ctx.arg(16).isNull() && ctx.arg(16).asInt() >= 0) p.registros = ctx.arg(16).asInt();
    return p;
}

// A page of the articles holding a text, in catalogue-code order (either
// way): the catalogue codes of its rows are read from the words, and the
// list's index is walked only between the first and the last of them, the
// articles before and after that range counted from the words as well.
// `palabras` is the FROM ... WHERE ... of the words that count the matches.
// `repetidas`: some article holds the text in more than one word.
bool acotarPagina(ProcContext& ctx, const std::string& palabras, const Params& params, int64_t registros,
                  bool repetidas, Filtro& f) {
    const Orden orden = leerOrden(ctx.arg(13).asText(), false);
    if (orden.sql.rfind("a.cCodCatal", 0) != 0) return false;
    const PaginaPedida pedida = leerPagina(ctx);
    if (pedida.registros && *pedida.registros != registros) return false;
    const bool desc = orden.sql.rfind("a.cCodCatal DESC", 0) == 0;
    const int64_t filas = pedida.filas, desde = pedida.desdeFila.value_or(-1);
    // a page near either end is reached soon walking from there
    if (desde < kCercaDelBorde || desde + filas > registros - kCercaDelBorde) return false;
    // the matches, each once with its catalogue code (the count's FROM and WHERE)
    const std::string articulos = std::string("(SELECT ") + (repetidas ? "DISTINCT " : "") +
                                  "pd.cCodArtic AS k, pd.cCodCatal AS c " + palabras + ") x";
    Params p = params;
    p["@nDesde"] = Value(desde);
    p["@nFilas"] = Value(std::min(filas, registros - desde));
    const ResultSet codigos = ctx.query("SELECT x.c FROM " + articulos + " ORDER BY x.c" + (desc ? " DESC" : "") +
                                            " OFFSET @nDesde ROWS FETCH NEXT @nFilas ROWS ONLY",
                                        p);
    if (codigos.rows.empty()) return false;
    const Value primero = desc ? codigos.rows.back()[0] : codigos.rows.front()[0];
    const Value ultimo = desc ? codigos.rows.front()[0] : codigos.rows.back()[0];
    p["@cCatalPrimero"] = primero;
    p["@cCatalUltimo"] = ultimo;
    const ResultSet fuera = ctx.query("SELECT isnull(sum(CASE WHEN x.c < @cCatalPrimero THEN 1 ELSE 0 END), 0), "
                                      "isnull(sum(CASE WHEN x.c > @cCatalUltimo THEN 1 ELSE 0 END), 0) FROM " +
                                          articulos,
                                      p);
    const int64_t menores = fuera.rows.at(0)[0].asInt(), mayores = fuera.rows.at(0)[1].asInt();
    f.antes = desc ? mayores : menores;
    f.despues = desc ? menores : mayores;
    f.params["@cCatalPrimero"] = primero;
    f.params["@cCatalUltimo"] = ultimo;
    return true;
}

// Argument positions of form 0 (after the form number). Brand, line and
// sub-line match their code or a part of their description through a
// subquery, so the article rows are read once whatever the catalogues hold.
// The status condition is written so that SQLite uses the list's indexes
// (status, catalogue / description) only when no other filter reads the wide
// rows, and for the rows only when the order starts with the catalogue code or
// the description: there the index gives order and count; elsewhere a scan is
// cheaper than an index walk with a row lookup per article.
Filtro leerFiltros(ProcContext& ctx, bool ordenDeIndice) {
    Filtro f;
    bool filtrosPesados = false;
    std::vector<std::string> condiciones;
    auto y = [&](const std::string& condicion, const std::string& libre = {}, const std::string& columna = {}) {
        condiciones.push_back(condicion);
        f.libres.emplace_back(columna, libre.empty() ? condicion : libre);
    };
    const std::string codigo = codigoArticulo(ctx.arg(1));
    if (!codigo.empty()) {
        f.porCodigo = true;
        y("a.cCodArtic = @cCodArtic");
        f.params["@cCodArtic"] = Value(codigo);
    }
    std::optional<TextoPorPalabras> porPalabras;
    const std::string descripcion = recortado(ctx.arg(2));
    if (!descripcion.empty()) {
        // the typed text as it is (no wildcards), anywhere in the description;
        // the words of the descriptions give the articles that may hold it
        y("charindex(@vDscArtic, a.vDscartic) > 0");
        f.params["@vDscArtic"] = Value(descripcion);
        porPalabras = textoPorPalabras(descripcion);
    }
    // (a flag other than the other value, or a text + '', is the same test,
    // read without the column's indexes)
    struct Marca { size_t pos; const char* columna; const char* condicion; const char* libre; const char* param;
                   const char* otro; };
    for (const auto& [pos, columna, condicion, libre, param, otro] :
         {Marca{4, "bSwInvent", "a.bSwInvent = @bSwInvent", "a.bSwInvent <> @bSwInventOtro", "@bSwInvent",
                "@bSwInventOtro"},
          Marca{5, "bSwEnsamb", "a.bSwEnsamb = @bSwEnsamb", "a.bSwEnsamb <> @bSwEnsambOtro", "@bSwEnsamb",
                "@bSwEnsambOtro"}}) {
        if (ctx.arg(pos).isNull()) continue;
        y(condicion, libre, columna);
        f.grupos.emplace_back(columna, condicion);
        f.params[param] = Value(ctx.arg(pos).asInt() != 0);
        f.params[otro] = Value(ctx.arg(pos).asInt() == 0);
        f.permitidos[columna] = {Value(ctx.arg(pos).asInt() != 0)};
        filtrosPesados = true;
    }
    struct Unidad { size_t pos; const char* columna; const char* condicion; const char* libre; const char* param; };
    for (const auto& [pos, columna, condicion, libre, param] :
         {Unidad{6, "cUndCompr", "a.cUndCompr = @cUndCompr", "a.cUndCompr + '' = @cUndCompr", "@cUndCompr"},
          Unidad{7, "cUndSalida", "a.cUndSalida = @cUndSalida", "a.cUndSalida + '' = @cUndSalida", "@cUndSalida"}}) {
        const std::string u = recortado(ctx.arg(pos));
        if (u.empty()) continue;
        y(condicion, libre, columna);
        f.grupos.emplace_back(columna, condicion);
        f.params[param] = Value(u);
        f.permitidos[columna] = {Value(u)};
        filtrosPesados = true;
    }
    const std::string marca = recortado(ctx.arg(8));
    if (!marca.empty()) {
        y(std::string("a.cIdtmarca IN (") + kSqlMarcasFiltro + ")",
          std::string("a.cIdtmarca + '' IN (") + kSqlMarcasFiltro + ")", "cIdtmarca");
        f.params["@vDscmarca"] = Value("%" + marca + "%");
        grupoUnico(ctx, f, "cIdtmarca", kSqlMarcasFiltro, "@cMarcaUnica");
        filtrosPesados = true;
    }
    const std::string catalogo = recortado(ctx.arg(10));
    if (!catalogo.empty()) {
        // the codes that start with the typed text
        const auto letras = std::count_if(catalogo.begin(), catalogo.end(), [](char c) { return (c & 0xC0) != 0x80; });
        y("left(a.cCodCatal, " + std::to_string(letras) + ") = @cCodCatal");
        f.params["@cCodCatal"] = Value(catalogo);
        // An ASCII start is matched only by codes that begin with those ASCII
        // letters (in any case), which the collation keeps between the typed
        // text and the text followed by the last character: the index seeks there.
        if (std::all_of(catalogo.begin(), catalogo.end(), [](char c) { return (c & 0x80) == 0; })) {
            y("a.cCodCatal >= @cCatalDesde AND a.cCodCatal < @cCatalHasta");
            f.params["@cCatalDesde"] = Value(catalogo);
            f.params["@cCatalHasta"] = Value(catalogo + "\xF4\x8F\xBF\xBF");   // U+10FFFF
        }
    }
    const std::string linea = recortado(ctx.arg(11));
    if (!linea.empty()) {
        y(std::string("a.cCodLinea IN (") + kSqlLineasFiltro + ")",
          std::string("a.cCodLinea + '' IN (") + kSqlLineasFiltro + ")", "cCodLinea");
        f.params["@cLinea"] = Value(linea);
        f.params["@vLinea"] = Value("%" + linea + "%");
        grupoUnico(ctx, f, "cCodLinea", kSqlLineasFiltro, "@cLineaUnica");
        filtrosPesados = true;
    }
    const std::string sublinea = recortado(ctx.arg(12));
    if (!sublinea.empty()) {
        y(std::string("a.vCodSubLn IN (") + kSqlSubLineasFiltro + ")",
          std::string("a.vCodSubLn + '' IN (") + kSqlSubLineasFiltro + ")");
        f.params["@cSubLinea"] = Value(sublinea + "%");
        f.params["@vSubLinea"] = Value("%" + sublinea + "%");
        for (const auto& fila : ctx.query(kSqlSubLineasFiltro, f.params).rows) f.permitidos["vCodSubLn"].push_back(fila[0]);
        filtrosPesados = true;
    }
    // state: '1' current articles only, '0' discontinued only; without it, as "include discontinued" says
    const std::string estado = recortado(ctx.arg(3));
    std::optional<bool> descontinuado;
    if (estado == "1" || estado == "0") descontinuado = estado == "0";
    else if (recortado(ctx.arg(9)) != "1") descontinuado = false;
    // The articles holding the text, counted from their words: the list's
    // count when no other filter narrows them; few of them are read by their
    // codes, more walking the list's index between the first and the last
    // catalogue code they have (when each has one).
    if (porPalabras) {
        Params p = porPalabras->params;
        std::string palabras = porPalabras->desde;
        if (descontinuado) {
            palabras += " AND pd.bFlagDesc = @bFlagDesc";
            p["@bFlagDesc"] = Value(*descontinuado);
        }
        const ResultSet r = ctx.query("SELECT count(DISTINCT pd.cCodArtic), count(pd.cCodCatal), count(*), "
                                      "min(pd.cCodCatal), max(pd.cCodCatal) " + palabras,
                                      p);
        const auto& fila = r.rows.at(0);
        const int64_t conTexto = fila[0].asInt();
        const bool soloTexto = condiciones.size() == 1, conCatalogo = fila[1].asInt() == fila[2].asInt();
        // (the words of texts with blanks are joined position by position: read once more, they cost
        // more than the walk saves)
        const bool unaPieza = porPalabras->desde == porPalabras->guia;
        if (soloTexto) f.registros = conTexto;
        // with other filters and many matches the other filters' indexes lead, as without the words
        if (soloTexto || conTexto <= kPocasConTexto) {
            y("a.cCodArtic IN (SELECT pd.cCodArtic " + porPalabras->guia + ")");
            f.params.insert(porPalabras->params.begin(), porPalabras->params.end());
        }
        if (conTexto <= kPocasConTexto) {
            filtrosPesados = true;
        } else if (soloTexto && conCatalogo && unaPieza &&
                   acotarPagina(ctx, palabras, p, conTexto, conTexto != fila[2].asInt(), f)) {
            y("a.cCodCatal >= @cCatalPrimero AND a.cCodCatal <= @cCatalUltimo");
        } else if (soloTexto && conCatalogo) {
            y("a.cCodCatal >= @cCatalPrimero AND a.cCodCatal <= @cCatalUltimo");
            f.params["@cCatalPrimero"] = fila[3];
            f.params["@cCatalUltimo"] = fila[4];
        }
    }
    auto where = [&](bool indice) {
        std::string w;
        for (const std::string& c : condiciones) w += (w.empty() ? "WHERE " : " AND ") + c;
        if (descontinuado)
            w += std::string(w.empty() ? "WHERE " : " AND ") +
                 (indice ? (*descontinuado ? "a.bFlagDesc = 1" : "a.bFlagDesc = 0")
                         : (*descontinuado ? "a.bFlagDesc <> 0" : "a.bFlagDesc <> 1"));
        return w.empty() ? w : w + " ";
    };
    // (with discontinued articles too, no status index serves the order: the
    // catalogue order then ends with the internal code, as the filters' index keeps it)
    f.deIndice = !filtrosPesados && ordenDeIndice && descontinuado.has_value();
    f.where = where(f.deIndice);
    f.whereConteo = where(!filtrosPesados);
    f.soloEstado = condiciones.empty();
    f.descontinuado = descontinuado;
    if (descontinuado) f.libres.emplace_back("bFlagDesc", std::string("a.bFlagDesc <> ") + (*descontinuado ? "0" : "1"));
    return f;
}

// The joins in a fixed order, each once.
std::string uniones(const std::set<const char*>& usadas) {
    std::string sql;
    for (const char* u : {kSqlUnionStock, kSqlUnionLinea, kSqlUnionSubLinea, kSqlUnionMarca, kSqlUnionUMVta,
                          kSqlUnionUMCom})
        if (usadas.count(u)) sql += u;
    return sql;
}

std::string todasLasUniones() {
    return std::string(kSqlUnionLinea) + kSqlUnionSubLinea + kSqlUnionMarca + kSqlUnionUMVta + kSqlUnionUMCom;
}

// ---------------------------------------------------------------------------
// Sorts by a key of few values (a line, sub-line, brand, unit or flag) and
// then the catalogue code, and filtered lists in catalogue order: the list is
// the key's groups one after another in the key's order, each group (the
// articles whose key sorts at one place) read in catalogue order from an
// index that starts with the key and holds every filtered column. A page
// counts the groups before it on their indexes and skips inside the one it
// starts in: nothing is sorted and no wide row is read.

// A sort key read by groups: the article column, and the table whose
// description orders it (none: the column's own values order it).
struct ClaveGrupo {
    const char* nombre;
    const char* columna;
    const char* tabla = nullptr;
    const char* codigo = nullptr;
    const char* descripcion = nullptr;
    bool bit = false;
};
constexpr ClaveGrupo kClavesGrupo[] = {
    {"Linea", "cCodLinea", "Linea", "cCodLinea", "vDscLinea"},
    {"cCodLinea", "cCodLinea"},
    {"SubLinea", "vCodSubLn", "SubLinea", "vCodSubLn", "vDscSubLn"},
    {"vCodSubLn", "vCodSubLn"},
    {"vDscmarca", "cIdtmarca", "Marca", "cIdtmarca", "vDscmarca"},
    {"UMVta", "cUndSalida", "UnidadMedida", "cUndmedid", "vDscCrta"},
    {"cUndSalida", "cUndSalida"},
    {"UMCom", "cUndCompr", "UnidadMedida", "cUndmedid", "vDscCrta"},
    {"cUndCompr", "cUndCompr"},
    {"bSwActivo", "bSwActivo", nullptr, nullptr, nullptr, true},
    {"bSwInvent", "bSwInvent", nullptr, nullptr, nullptr, true},
    {"bSwEnsamb", "bSwEnsamb", nullptr, nullptr, nullptr, true},
};
// The leading columns of the indexes that keep a group in catalogue order
// (the schema's list indexes).
constexpr std::array<const char*, 2> kIndicesGrupo[] = {
    {"cCodLinea", nullptr}, {"vCodSubLn", "cCodLinea"}, {"cIdtmarca", nullptr}, {"cUndSalida", nullptr},
    {"cUndCompr", nullptr}, {"bSwActivo", nullptr},     {"bSwInvent", nullptr}, {"bSwEnsamb", nullptr},
};

// One group: the condition on the key's columns, with its values.
struct Grupo {
    std::string condicion;
    Params params;
    std::set<std::string> filtrados;   // filtered columns whose allowed codes the condition selects: their filters go
};

struct MenorSegunIntercalacion {
    bool operator()(const std::string& x, const std::string& y) const { return collateCompare(x, y) < 0; }
};

// The values of `columna` among the articles under `donde` (a condition on
// the index's earlier columns, or empty), in the index's order, with NULL
// first when some article has none: one seek per value.
std::vector<Value> valoresPresentes(ProcContext& ctx, const ClaveGrupo& clave, const Grupo& donde) {
    if (clave.bit) return {Value(false), Value(true)};
    const std::string col = std::string("a.") + clave.columna;
    const std::string y = donde.condicion.empty() ? "" : donde.condicion + " AND ";
    std::vector<Value> valores;
    if (!ctx.query("SELECT TOP 1 1 FROM Articulo a WHERE " + y + col + " IS NULL", donde.params).rows.empty())
        valores.emplace_back();
    Params p = donde.params;
    std::string sql = "SELECT min(" + col + ") FROM Articulo a" + (y.empty() ? "" : " WHERE " + donde.condicion);
    for (;;) {
        ResultSet r = ctx.query(sql, p);
        if (r.rows.empty() || r.rows[0][0].isNull()) break;
        valores.push_back(r.rows[0][0]);
        p["@vPrevio"] = valores.back();
        sql = "SELECT min(" + col + ") FROM Articulo a WHERE " + y + col + " > @vPrevio";
    }
    return valores;
}

// The groups of one key under `donde`, in the key's order: the values the
// articles hold, those of one description together (NULL with the codes
// the table does not describe, first).
std::vector<Grupo> gruposDeClave(ProcContext& ctx, const ClaveGrupo& clave, bool desc, const Grupo& donde,
                                 int nivel, const Filtro& filtro) {
    std::vector<Value> valores = valoresPresentes(ctx, clave, donde);
    // a filter on the key's column leaves only its codes (never NULL)
    if (auto it = filtro.permitidos.find(clave.columna); it != filtro.permitidos.end()) {
        std::vector<Value> quedan;
        for (const Value& v : valores)
            if (!v.isNull() && std::any_of(it->second.begin(), it->second.end(), [&](const Value& p) {
                    return clave.bit ? p.asBool() == v.asBool() : collateCompare(p.asText(), v.asText()) == 0;
                }))
                quedan.push_back(v);
        valores = std::move(quedan);
    }
    Grupo base = donde;
    if (filtro.permitidos.count(clave.columna)) base.filtrados.insert(clave.columna);
    std::map<std::string, int, MenorSegunIntercalacion> rangoDe;   // code -> place of its description
    if (clave.tabla) {
        ResultSet r = ctx.query(std::string("SELECT x.") + clave.codigo + ", x." + clave.descripcion + " FROM " +
                                clave.tabla + " x ORDER BY x." + clave.descripcion);
        int rango = -1;
        std::string anterior;
        for (const auto& fila : r.rows) {
            const std::string d = fila[1].isNull() ? std::string() : fila[1].asText();
            if (fila[1].isNull()) {
                rangoDe[fila[0].asText()] = -1;
                continue;
            }
            if (rango < 0 || collateCompare(anterior, d) != 0) ++rango;
            anterior = d;
            rangoDe[fila[0].asText()] = rango;
        }
    }
    std::map<int, std::pair<bool, std::vector<Value>>> porRango;   // place -> (with NULL, codes)
    int siguiente = 0;
    for (const Value& v : valores) {
        int rango = -1;
        if (!v.isNull()) {
            if (!clave.tabla) rango = siguiente++;
            else if (auto it = rangoDe.find(v.asText()); it != rangoDe.end()) rango = it->second;
        }
        auto& g = porRango[rango];
        if (v.isNull()) g.first = true;
        else g.second.push_back(v);
    }
    std::vector<Grupo> grupos;
    const std::string col = std::string("a.") + clave.columna;
    for (const auto& [rango, contenido] : porRango) {
        const auto& [conNulo, codigos] = contenido;
        Grupo g = base;
        std::string lista;
        for (size_t i = 0; i < codigos.size(); ++i) {
            const std::string nombre = "@g" + std::to_string(nivel) + "_" + std::to_string(i);
            lista += (i ? ", " : "") + nombre;
            g.params[nombre] = codigos[i];
        }
        std::string c = codigos.empty() ? "" : codigos.size() == 1 ? col + " = " + lista : col + " IN (" + lista + ")";
        if (conNulo) c = c.empty() ? col + " IS NULL" : "(" + col + " IS NULL OR " + c + ")";
        g.condicion = (donde.condicion.empty() ? "" : donde.condicion + " AND ") + c;
        grupos.push_back(std::move(g));
    }
    if (desc) std::reverse(grupos.begin(), grupos.end());
    return grupos;
}

const ClaveGrupo* claveGrupo(const ClaveOrden* c) {
    for (const ClaveGrupo& g : kClavesGrupo)
        if (std::string_view(g.nombre) == c->nombre) return &g;
    return nullptr;
}

// The groups that make the list in `orden` under `filtro`, or nothing when
// the list is not read by groups: an order of one or two group keys (the
// columns an index starts with) then the catalogue code, or the catalogue
// code alone with filters; no internal code or description filter (their own
// indexes serve them).
std::optional<std::vector<Grupo>> gruposDeLista(ProcContext& ctx, const Orden& orden, const Filtro& filtro) {
    if (filtro.porCodigo || filtro.params.count("@vDscArtic")) return std::nullopt;
    const auto& claves = orden.claves;
    if (claves.empty() || std::string_view(claves.back().first->nombre) != "cCodCatal" || claves.back().second)
        return std::nullopt;
    std::vector<std::pair<const ClaveGrupo*, bool>> niveles;
    for (size_t i = 0; i + 1 < claves.size(); ++i) {
        const ClaveGrupo* g = claveGrupo(claves[i].first);
        if (!g) return std::nullopt;
        niveles.emplace_back(g, claves[i].second);
    }
    if (niveles.empty()) {
        // the catalogue order: one group, that of a filter with one value when there is one
        if (filtro.libres.empty() || filtro.deIndice) return std::nullopt;
        Grupo unico;
        if (!filtro.grupos.empty()) {
            unico.condicion = filtro.grupos.front().second;
            unico.filtrados.insert(filtro.grupos.front().first);
        }
        return std::vector<Grupo>{unico};
    }
    bool hayIndice = false;
    for (const auto& indice : kIndicesGrupo) {
        bool igual = niveles.size() <= indice.size();
        for (size_t i = 0; i < indice.size() && igual; ++i)
            igual = i < niveles.size() ? indice[i] && std::string_view(indice[i]) == niveles[i].first->columna
                                       : indice[i] == nullptr;
        hayIndice = hayIndice || igual;
    }
    if (!hayIndice) return std::nullopt;
    std::vector<Grupo> grupos{Grupo{}};
    for (size_t n = 0; n < niveles.size(); ++n) {
        std::vector<Grupo> siguientes;
        for (const Grupo& g : grupos)
            for (Grupo& h : gruposDeClave(ctx, *niveles[n].first, niveles[n].second, g, int(n), filtro))
                siguientes.push_back(std::move(h));
        grupos = std::move(siguientes);
    }
    return grupos;
}

// The internal codes of rows [saltar, saltar + filas) of the groups one after
// another, each in catalogue order; from the end (the groups and their rows
// turned) when `alReves`.
std::vector<std::string> codigosPorGrupos(ProcContext& ctx, const std::vector<Grupo>& grupos, const Filtro& filtro,
                                          int64_t saltar, int64_t filas, bool alReves) {
    std::vector<std::string> codigos;
    const char* orden = alReves ? " ORDER BY a.cCodCatal DESC, a.cCodArtic DESC" : " ORDER BY a.cCodCatal, a.cCodArtic";
    for (size_t i = 0; i < grupos.size() && int64_t(codigos.size()) < filas; ++i) {
        const Grupo& g = grupos[alReves ? grupos.size() - 1 - i : i];
        std::string where = g.condicion;
        const std::string libre = filtro.libre(g.filtrados);
        if (!libre.empty()) where += (where.empty() ? "" : " AND ") + libre;
        if (!where.empty()) where = " WHERE " + where;
        Params p = filtro.params;
        for (const auto& [nombre, valor] : g.params) p[nombre] = valor;
        // a group before the page is passed over whole; counting stops
        // past the rows to skip (the last group holds the page anyway)
        if (saltar > 0 && i + 1 < grupos.size()) {
            p["@nTope"] = Value(saltar + 1);
            const int64_t n = contar(ctx, "SELECT count(*) FROM (SELECT TOP (@nTope) a.cCodArtic AS c FROM Articulo a" +
                                              where + orden + ") x",
                                     p);
            if (n <= saltar) {
                saltar -= n;
                continue;
            }
        }
        p["@nSaltar"] = Value(saltar);
        p["@nFilas"] = Value(filas - int64_t(codigos.size()));
        for (const auto& fila : ctx.query("SELECT a.cCodArtic FROM Articulo a" + where + orden +
                                              " OFFSET @nSaltar ROWS FETCH NEXT @nFilas ROWS ONLY",
                                          p)
                                    .rows)
            codigos.push_back(fila[0].asText());
        saltar = 0;
    }
    if (alReves) std::reverse(codigos.begin(), codigos.end());
    return codigos;
}

// ---------------------------------------------------------------------------
// Sorted by stock first, with no filter but the discontinued flag: the stock
// the page starts at is read from the totals' own index (its row at the
// page's place, passing over the few discontinued articles), then the page
// is read from that stock on, sorting only rows of equal stock.

constexpr const char* kSqlStockDescontinuados =
    "SELECT t.nStockTotal, t.cCodArtic FROM Articulo a INNER JOIN ArticuloStockTotal t ON t.cCodArtic = a.cCodArtic "
    "WHERE a.bFlagDesc = 1";
constexpr size_t kMaxDescontinuados = 2000;   // more, and the list is sorted as any other

std::optional<std::vector<std::string>> codigosPorStock(ProcContext& ctx, const Orden& orden, const Filtro& filtro,
                                                        int64_t saltar, int64_t filas, bool alReves) {
    if (orden.claves.empty() || std::string_view(orden.claves[0].first->nombre) != "Stock" ||
        !orden.uniones.count(kSqlUnionStock) || !filtro.soloEstado || filtro.descontinuado.value_or(false))
        return std::nullopt;
    const bool desc = orden.claves[0].second != alReves;
    // the discontinued articles the list leaves out
    ResultSet filasFuera;   // their stock and code
    if (filtro.descontinuado) filasFuera = ctx.query(kSqlStockDescontinuados);
    if (filasFuera.rows.size() > kMaxDescontinuados) return std::nullopt;
    std::set<std::string> fuera;
    for (const auto& f : filasFuera.rows) fuera.insert(f[1].asText());
    // The totals' rows from the page's place on: the first of them that the
    // list holds, after as many as the left-out ones before the place, is
    // the page's first row; its stock is where the page starts.
    Params p;
    p["@nSaltar"] = Value(saltar);
    p["@nFilas"] = Value(int64_t(fuera.size()) + 1);
    const std::string u = desc ? " ORDER BY t.nStockTotal DESC, t.cCodArtic DESC" : " ORDER BY t.nStockTotal, t.cCodArtic";
    ResultSet ventana = ctx.query("SELECT t.nStockTotal, t.cCodArtic FROM ArticuloStockTotal t" + u +
                                      " OFFSET @nSaltar ROWS FETCH NEXT @nFilas ROWS ONLY",
                                  p);
    if (ventana.rows.empty() || !ventana.rows[0][0].decimal()) return std::nullopt;
    auto antes = [&](const Value& s1, const std::string& c1, const Value& s2, const std::string& c2) {
        const auto o = *s1.decimal() <=> *s2.decimal();
        if (o != 0) return desc ? o > 0 : o < 0;
        const int c = collateCompare(c1, c2);
        return desc ? c > 0 : c < 0;
    };
    int64_t antesDeVentana = 0;   // left-out rows before the window
    for (const auto& f : filasFuera.rows)
        if (antes(f[0], f[1].asText(), ventana.rows[0][0], ventana.rows[0][1].asText())) ++antesDeVentana;
    std::optional<Value> inicio;
    for (int64_t i = 0, faltan = antesDeVentana; i < int64_t(ventana.rows.size()); ++i) {
        if (fuera.count(ventana.rows[size_t(i)][1].asText())) continue;
        if (faltan-- == 0) {
            inicio = ventana.rows[size_t(i)][0];
            break;
        }
    }
    if (!inicio) return std::nullopt;
    // the list's rows of a stock before it: all the totals' ones, less the left-out ones
    Params q;
    q["@nStockInicio"] = *inicio;
    int64_t previas = contar(ctx, std::string("SELECT count(*) FROM ArticuloStockTotal t WHERE t.nStockTotal ") +
                                      (desc ? ">" : "<") + " @nStockInicio",
                             q);
    for (const auto& f : filasFuera.rows) {
        const auto o = *f[0].decimal() <=> *inicio->decimal();
        if (desc ? o > 0 : o < 0) --previas;
    }
    Params r = filtro.params;
    r["@nStockInicio"] = *inicio;
    r["@nSaltar"] = Value(saltar - previas);
    r["@nFilas"] = Value(filas);
    const std::string where = filtro.where.empty() ? std::string("WHERE ") : filtro.where + "AND ";
    std::vector<std::string> codigos;
    for (const auto& fila : ctx.query("SELECT a.cCodArtic " + std::string(kSqlListaDesde) + uniones(orden.uniones) +
                                          where + "t.nStockTotal " + (desc ? "<=" : ">=") + " @nStockInicio ORDER BY " +
                                          (alReves ? orden.inverso : orden.sql) +
                                          " OFFSET @nSaltar ROWS FETCH NEXT @nFilas ROWS ONLY",
                                      r)
                                .rows)
        codigos.push_back(fila[0].asText());
    if (alReves) std::reverse(codigos.begin(), codigos.end());
    return codigos;
}

// The page's keys in the list's order, skipped to inside the query.
std::vector<std::string> codigosPorDesplazamiento(ProcContext& ctx, const std::string& desde, const Orden& orden,
                                                  const Filtro& filtro, int64_t saltar, int64_t filas, bool alReves) {
    Params p = filtro.params;
    p["@nSaltar"] = Value(saltar);
    p["@nFilas"] = Value(filas);
    ResultSet claves = ctx.query("SELECT a.cCodArtic " + desde + " ORDER BY " + (alReves ? orden.inverso : orden.sql) +
                                     " OFFSET @nSaltar ROWS FETCH NEXT @nFilas ROWS ONLY",
                                 p);
    std::vector<std::string> codigos;
    for (const auto& fila : claves.rows) codigos.push_back(fila[0].asText());
    if (alReves) std::reverse(codigos.begin(), codigos.end());
    return codigos;
}

// Without a page (@nPagina NULL) every matching row comes back, as the list
// has always read it. With a page, only its rows come back, each with the
// count of matching rows in nRegistros (the one given in @nRegistros, when
// the caller knows it, or counted): the keys of the page are found first
// with the joins the filters and the sort need, then only those rows are read
// in full.
void listaArticulos(ProcContext& ctx) {
    const Orden primera = leerOrden(ctx.arg(13).asText(), false);
    const Filtro filtro = leerFiltros(ctx, primera.deIndice);
    const bool totalesCompletos = !primera.usaTotales || contar(ctx, kSqlArticulosSinTotal) == 0;
    const Orden orden = leerOrden(ctx.arg(13).asText(), filtro.deIndice, totalesCompletos);
    if (ctx.arg(14).isNull()) {
        ctx.addResultSet(ctx.query(
            std::string(kSqlListaColumnas) + kSqlListaDesde + (orden.uniones.count(kSqlUnionStock) ? kSqlUnionStock : "") +
                todasLasUniones() + filtro.where + " ORDER BY " + orden.sql,
            filtro.params));
        return;
    }
    const PaginaPedida pedida = leerPagina(ctx);
    const std::string desde = std::string(kSqlListaDesde) + uniones(orden.uniones) + filtro.where;
    // the count the list already holds for these filters (it pages and sorts them), or counted here
    const int64_t total =
        pedida.registros ? *pedida.registros
            : filtro.registros ? *filtro.registros
            : contar(ctx, (std::string("SELECT count(*) ") + kSqlListaDesde + filtro.whereConteo).c_str(), filtro.params);
    // The keys of the page, skipped to inside the query: counted from the
    // start, or from the end in the turned order when the page lies in the
    // second half, so the last page is as quick as the first.
    const int64_t desdeFila = *pedida.desdeFila, hastaFila = std::min(total, desdeFila + pedida.filas);
    std::vector<std::string> codigos;
    if (desdeFila < total) {
        const bool alReves = desdeFila > total - hastaFila;
        // rows the text's bounds leave out before and after the page
        const int64_t saltar = alReves ? total - filtro.despues - hastaFila : desdeFila - filtro.antes,
                      n = hastaFila - desdeFila;
        if (auto grupos = gruposDeLista(ctx, orden, filtro))
            codigos = codigosPorGrupos(ctx, *grupos, filtro, saltar, n, alReves);
        else if (auto porStock = codigosPorStock(ctx, orden, filtro, saltar, n, alReves))
            codigos = std::move(*porStock);
        else
            codigos = codigosPorDesplazamiento(ctx, desde, orden, filtro, saltar, n, alReves);
    }
    ResultSet salida;
    if (!codigos.empty()) {
        std::string lista;
        Params q;
        for (size_t i = 0; i < codigos.size(); ++i) {
            const std::string nombre = "@k" + std::to_string(i);
            lista += (i ? ", " : "") + nombre;
            q[nombre] = Value(codigos[i]);
        }
        salida = ctx.query(std::string(kSqlListaColumnas) + kSqlListaDesde + todasLasUniones() +
                               "WHERE a.cCodArtic IN (" + lista + ")",
                           q);
        std::map<std::string, size_t> posicion;
        for (size_t i = 0; i < codigos.size(); ++i) posicion[codigos[i]] = i;
        std::sort(salida.rows.begin(), salida.rows.end(),
                  [&](const auto& x, const auto& y) { return posicion[x[0].asText()] < posicion[y[0].asText()]; });
    } else {
        salida = ctx.query(std::string(kSqlListaColumnas) + kSqlListaDesde + todasLasUniones() + "WHERE 1 = 0");
    }
    salida.columns.push_back({"nRegistros", SqlType{"int"}});
    for (auto& fila : salida.rows) fila.push_back(Value(total));
    ctx.addResultSet(std::move(salida));
}

void listadoArticulo(ProcContext& ctx) {
    const int64_t forma = ctx.arg(0).isNull() ? 0 : ctx.arg(0).asInt();
    if (forma == 0) {
        listaArticulos(ctx);
        return;
    }
    if (forma < 1 || forma > 6) rechazar("Forma " + std::to_string(forma) + " no válida del listado de artículos.");
    ctx.addResultSet(ctx.query(kSqlFormas[forma], {{"@cCodArtic", Value(codigoArticulo(ctx.arg(1)))}}));
}

constexpr ProcRow kProcedures[] = {
    {"ZTKMantArticulo",
     "@iAccion int, @cCodArtic char(6) = '', @vDscArtic varchar(150) = NULL, @cCodLinea char(6) = NULL, "
     "@vCodSubLn varchar(30) = NULL, @bSwActivo bit = 0, @bSwInvent bit = 0, @bSwEnsamb bit = 0, @bSwCnjb bit = 0, "
     "@bSwCtrlStck bit = 0, @vMedidArt varchar(30) = NULL, @cIdtmarca char(4) = NULL, @vModelArt varchar(80) = NULL, "
     "@vSerieArt varchar(80) = NULL, @cCodCatal varchar(50) = NULL, @vNroParte varchar(50) = NULL, "
     "@vUbicaFis varchar(80) = NULL, @cCodProve char(15) = NULL, @vObseAdic varchar(200) = NULL, "
     "@cUndSalida char(3) = NULL, @cUndCompr char(3) = NULL, @cFlagcanje char(1) = '0', @nFlagServ bit = 0, "
     "@nPtosxItem varchar(18) = '0', @vDscArtCt varchar(50) = NULL, @bFlagDesc bit = 0, @bFlagVenta bit = 0, "
     "@bFlagAlqui bit = 0, @cIdTipItm char(2) = NULL, @nLugarDespacho int = 0, @i_cod_sp_validacion int = -1, "
     "@bFlagDetracc bit = 0, @cCuentaContableCmp char(8) = NULL, @cCuentaContableVta char(8) = NULL, "
     "@vCodigoBarras varchar(30) = NULL, @chrinaserienuevo char(6) = NULL OUTPUT",
     mantArticulo},
    {"ZTKMAntArticuloEnsamblado",
     "@iAccion int, @cCodArtic char(6), @cCodarten char(6), @nQtdreque varchar(18) = '0', "
     "@cUndMedEn varchar(8) = NULL, @nQtdminim varchar(18) = '0', @nSwneces bit = 1, @vObseAdi varchar(300) = '', "
     "@nItmensanb varchar(18) = '0'",
     mantArticuloEnsamblado},
    {"ZTKMAntArticuloAlmacen",
     "@iAccion int, @cCodAlmac char(2), @cCodArtic char(6), @nStockmin varchar(18) = '0', "
     "@nStockmax varchar(18) = '0', @nPunto_pedido varchar(18) = '0', @nPunto_repos varchar(18) = '0'",
     mantArticuloAlmacen},
    {"ZTKMantArticuloPrecioVenta",
     "@cCodArtic char(6), @cCodMonNew char(2), @nPrecioVtaNew varchar(18), @cUsrRegPV char(6) = '000001'",
     mantArticuloPrecioVenta},
    {"ZTKMantArticuloPrecioAlquiler",
     "@iAccion int, @nNumitem varchar(18) = '0', @cCodArtic char(6) = '', @nNroOrden varchar(18) = '0', "
     "@cCodMon char(2) = NULL, @cUndMed char(3) = NULL, @nMonto varchar(18) = '0', @vObsAdi varchar(50) = '', "
     "@cCodUsrReg char(6) = NULL, @bFlagActivo bit = 1",
     mantArticuloPrecioAlquiler},
    {"usp_sel_Listado_PrecioCompraxArticulo", "@cCodArtic char(6)", listadoPrecioCompra},
    {"usp_ActualizaCostoEnsamblado", "@cCodArtic char(6)", actualizaCostoEnsamblado},
    {"listar_validaciones_canje_cumpleaños", "", listarValidacionesCanje},
    {"ZTKListadoArticulo",
     "@iOpcion int = 0, @cCodArtic varchar(6) = '', @vDscArtic varchar(150) = '', @cEstado varchar(10) = NULL, "
     "@bSwInvent int = NULL, @bSwEnsamb int = NULL, @cUndCompr varchar(3) = '', @cUndSalida varchar(3) = '', "
     "@vDscMarca varchar(30) = '', @cIncDescontinuado varchar(1) = '0', @cCodCatal varchar(50) = '', "
     "@vLinea varchar(100) = '', @vSubLinea varchar(100) = '', @cOrden varchar(200) = 'cCodCatal', "
     "@nPagina int = NULL, @nFilasPagina int = 50, @nRegistros int = NULL",
     listadoArticulo},
};

}  // namespace

void registerArticleProcedures() { registerProcedures(Database::Main, kProcedures); }

}  // namespace engine
