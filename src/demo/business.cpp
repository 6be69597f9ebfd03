// Catalogues of the demo business: warehouses, offices, cost centres, units,
// lines and sub-lines, brands and the small lists around them.
#include "parts.h"
#include "tables.h"

#include <iterator>

namespace engine::demo {

void writeBusiness(Session& s) {
    s.beginTransaction();
    s.execute("DELETE FROM CABECERA_IMPRESION");
    RowWriter cab(s, "CABECERA_IMPRESION", {"nLinea", "sCabeDescripcion"});
    cab.add({1, "LA CHALACA RESTAURANTE & MARKET S.A.C."});
    cab.add({2, "RUC 20512345678"});
    cab.add({3, "AV. JOSE LARCO 1150 - MIRAFLORES"});
    cab.add({4, "LIMA - PERU"});
    s.execute("UPDATE Parametro SET vtexto1 = @cta WHERE cCodParam = 'CTABN'",
              {{"@cta", Value("00-068-347215")}});

    RowWriter alm(s, "Almacen", {"cCodAlmac", "vDscAlmac"});
    for (const auto& w : kWarehouses)
        if (std::string(w.code) != "01") alm.add({w.code, w.name});

    RowWriter ofi(s, "MOficinas", {"cid_oficina", "cnombre_ofi"});
    ofi.add({"000002", "LOCAL MIRAFLORES"});
    ofi.add({"000003", "LOCAL SAN ISIDRO"});
    ofi.add({"000004", "LOCAL SURCO"});

    RowWriter cc(s, "PCCosto", {"cid_ccosto", "cnomb_cc", "cccosto"});
    const char* const costos[][2] = {{"000002", "COCINA"},         {"000003", "BAR"},
                                     {"000004", "SALON"},          {"000005", "VENTAS MARKET"},
                                     {"000006", "MANTENIMIENTO"},  {"000007", "LOGISTICA"}};
    for (const auto& c : costos) cc.add({c[0], c[1], c[0]});

    RowWriter ccl(s, "CentroCostoLocal", {"IdLocal", "cDscLocal", "cDireccion", "cCentroCosto", "bActivo"});
    ccl.add({1, "MIRAFLORES", "AV. JOSE LARCO 1150 - MIRAFLORES", "0000000004", true});
    ccl.add({2, "SAN ISIDRO", "CALLE LAS BEGONIAS 475 - SAN ISIDRO", "0000000004", true});
    ccl.add({3, "SURCO", "AV. PRIMAVERA 2390 - SANTIAGO DE SURCO", "0000000004", false});

    RowWriter gas(s, "clasificaciongastos", {"nCodGasto", "sDscGasto"});
    const char* const gastos[][2] = {{"01", "MERCADERIA"}, {"02", "INSUMOS DE COCINA"}, {"03", "LIMPIEZA"},
                                     {"04", "MANTENIMIENTO"}, {"05", "SERVICIOS"}, {"06", "UTILES DE OFICINA"}};
    for (const auto& g : gastos) gas.add({g[0], g[1]});

    RowWriter lug(s, "LugarDespacho", {"nLugarDespacho", "vDscLugarDespacho", "nActivo"});
    lug.add({1, "COCINA CALIENTE", 1});
    lug.add({2, "COCINA FRIA", 1});
    lug.add({3, "BARRA", 1});
    lug.add({4, "PASTELERIA", 1});
    lug.add({5, "PARRILLA", 0});

    RowWriter org(s, "OEIMUNIDORG", {"UorgCCod", "UorgTDescrip", "UorgTSigla", "PerCCod", "UorgCCodSup", "UorgTEstad"});
    org.add({"0001", "GERENCIA GENERAL", "GG", "000001", nullptr, "1"});
    org.add({"0002", "LOGISTICA", "LOG", "000002", "0001", "1"});
    org.add({"0003", "COCINA", "COC", "000004", "0001", "1"});
    org.add({"0004", "ADMINISTRACION Y FINANZAS", "AF", "000005", "0001", "1"});

    RowWriter per(s, "Personal", {"cCodPersonal", "vNomPersonal"});
    per.add({"000001", "ADMINISTRADOR DEL SISTEMA"});
    per.add({"000002", "PEREZ ROJAS JUAN CARLOS"});
    per.add({"000003", "QUISPE HUAMAN MARIA ELENA"});
    per.add({"000004", "FLORES CASTILLO LUIS ALBERTO"});
    per.add({"000005", "TORRES VEGA ROSA MARIA"});

    RowWriter pro(s, "Proyecto", {"cAnioproy", "cCodProyt", "vDscProyt"});
    pro.add({"2005", "000001", "APERTURA LOCAL MIRAFLORES"});
    pro.add({"2026", "000001", "REMODELACION DE COCINA"});
    pro.add({"2026", "000002", "APERTURA LOCAL SAN ISIDRO"});
    pro.add({"2026", "000003", "NUEVA CARTA DE VERANO"});

    RowWriter und(s, "UnidadMedida", {"cUndmedid", "vDscundmd", "vDscCrta", "nEquivale", "cCodUndEq",
                                      "bUndcompr", "bUndsalid", "bFlagalqui"});
    for (const auto& u : kUnits)
        if (std::string(u.code) != "001") und.add({u.code, u.name, u.abbrev, u.equivale, u.base, true, u.issue, false});

    RowWriter lin(s, "Linea", {"cCodLinea", "vDscLinea", "vDscCortaLinea", "bswultimo", "nLugarDespacho"});
    RowWriter sub(s, "SubLinea", {"vCodSubLn", "cCodLinea", "vDscSubLn", "vDscCortaSubLn", "bswultimo", "iNivel"});
    for (const auto& l : kLines) {
        lin.add({l.code, l.name, l.shortName, false, l.dispatch});
    }
    for (const auto& sl : kSubLines) {
        const std::string code = sl.code;
        const int level = code.size() > 5 ? 2 : 1;
        sub.add({sl.code, code.substr(0, 2), sl.name, sl.name, sl.detail, level});
    }

    RowWriter mar(s, "Marca", {"cIdtmarca", "vDscmarca"});
    for (size_t i = 0; i < std::size(kBrands); ++i) mar.add({pad(long(i) + 1, 4), kBrands[i]});

    RowWriter amb(s, "Ambiente", {"nAmbiente", "sDscBreveAmb", "sDscAmbiente", "cCodRespon", "nFlagActivo"});
    amb.add({1, "SALON", "SALON PRINCIPAL", "000004", 1});
    amb.add({2, "TERRAZA", "TERRAZA FRENTE AL MALECON", "000004", 1});
    amb.add({3, "BARRA", "BARRA DE TRAGOS", "000003", 1});
    amb.add({4, "DELIVERY", "PEDIDOS POR TELEFONO Y APLICATIVO", "000002", 1});
    amb.add({5, "EVENTOS", "SALA DE EVENTOS PRIVADOS", "000004", 0});
    RowWriter al(s, "AmbienteLinea", {"nAmbiente", "cCodLinea", "nFlagActivo"});
    const char* const servidas[] = {"02", "07", "08", "09", "10"};
    for (int a = 1; a <= 4; ++a)
        for (const char* l : servidas) al.add({a, l, (a == 3 && std::string(l) == "07") ? 0 : 1});
    s.commit();
}

}  // namespace engine::demo
