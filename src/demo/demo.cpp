// The demo business: "La Chalaca", a restaurant with a small market in Lima.
#include "demo.h"

#include "schema/password.h"
#include "schema/stocktotal.h"
#include "parts.h"

#include <iterator>

namespace engine::demo {

namespace {

struct DemoUser {
    const char* id;
    const char* login;
    const char* password;
    const char* role;
    const char* paterno;
    const char* materno;
    const char* nombres;
    const char* perfil;
    const char* unidOrg;
};

// The administrator is made by init (Personal_Id 000001); the rest here.
const DemoUser kUsers[] = {
    {"000001", "ADMIN", "admin2026", "administrador (todos los permisos)", "", "", "", "01", "0001"},
    {"000002", "JPEREZ", "compras2026", "compras", "PEREZ", "ROJAS", "JUAN CARLOS", "02", "0002"},
    {"000003", "MQUISPE", "almacen2026", "almacén", "QUISPE", "HUAMAN", "MARIA ELENA", "03", "0002"},
    {"000004", "LFLORES", "cocina2026", "cocina", "FLORES", "CASTILLO", "LUIS ALBERTO", "05", "0003"},
    {"000005", "RTORRES", "consulta2026", "consulta (solo lectura)", "TORRES", "VEGA", "ROSA MARIA", "04", "0004"},
};

struct Right { int functionality; int level; };

void profile(Session& s, const char* code, const char* name, int station, const std::vector<Right>& rights) {
    RowWriter p(s, "Perfil", {"cCodPerfil", "vDscPerfil", "nUsrEst"});
    p.add({code, name, station});
    RowWriter f(s, "FuncionalidadPerfil", {"cCodPerfil", "nFuncionalidad", "nNivel"});
    for (const Right& r : rights) f.add({code, r.functionality, r.level});
}

std::vector<Right> readOnly(int from, int to) {
    std::vector<Right> v;
    for (int i = from; i <= to; ++i) v.push_back({i, 0});
    return v;
}

}  // namespace

DemoLogin demoAdministrator() { return {kUsers[0].login, kUsers[0].password, kUsers[0].role}; }

std::vector<DemoLogin> demoLogins() {
    std::vector<DemoLogin> v;
    for (const DemoUser& u : kUsers) v.push_back({u.login, u.password, u.role});
    return v;
}

void writeSecurity(Session& s) {
    s.beginTransaction();
    profile(s, "02", "COMPRAS", 0,
            {{1, 0}, {7, 1}, {8, 1}, {9, 0}, {12, 1}, {13, 1}, {14, 1}, {15, 0}, {17, 0}, {20, 0}});
    profile(s, "03", "ALMACEN", 0,
            {{1, 0}, {3, 1}, {9, 1}, {15, 1}, {16, 1}, {17, 0}, {20, 0}, {21, 1}, {23, 1}});
    profile(s, "04", "CONSULTA", 0, readOnly(1, 23));
    profile(s, "05", "COCINA", 0, {{1, 0}, {2, 0}, {4, 1}, {5, 1}, {6, 1}, {16, 1}, {17, 0}});
    profile(s, "06", "ESTACION CAJA", 1, {{16, 1}, {18, 0}});
    profile(s, "07", "ESTACION ALMACEN", 1, {{15, 1}, {16, 1}, {20, 0}});

    s.execute("UPDATE usuario SET UnidOrg = '0001', Validez = @v WHERE Personal_Id = '000001'",
              {{"@v", date(2030, 12, 31)}});
    RowWriter u(s, "usuario",
                {"Personal_Id", "usuario", "Pase", "Apellido_Paterno", "Apellido_Materno", "Nombres",
                 "lAdministrador", "cCodPerfil", "Validez", "AccesoOp", "UnidOrg"});
    for (size_t i = 1; i < std::size(kUsers); ++i) {
        const DemoUser& d = kUsers[i];
        u.add({d.id, d.login, hashPassword(d.password), d.paterno, d.materno, d.nombres, 0, d.perfil,
               date(2030, 12, 31), 0, d.unidOrg});
        s.execute(
            "INSERT INTO FuncionalidadUsuario (Personal_Id, nFuncionalidad, nNivel) "
            "SELECT @id, nFuncionalidad, nNivel FROM FuncionalidadPerfil WHERE cCodPerfil = @perfil",
            {{"@id", Value(d.id)}, {"@perfil", Value(d.perfil)}});
    }

    RowWriter imp(s, "Impresora", {"nImpresora", "vDscImpresora", "vUNC"});
    imp.add({1, "IMPRESORA COCINA", "\\\\SERVIDOR\\COCINA"});
    imp.add({2, "IMPRESORA BAR", "\\\\SERVIDOR\\BAR"});
    imp.add({3, "TICKETERA CAJA", "\\\\SERVIDOR\\CAJA"});
    imp.add({4, "IMPRESORA ALMACEN", "\\\\SERVIDOR\\ALMACEN"});

    struct Est { int n; const char* name; int ambiente; const char* perfil; };
    const Est estaciones[] = {{1, "CAJA SALON", 1, "06"},      {2, "CAJA TERRAZA", 2, "06"},
                              {3, "CAJA BARRA", 3, "06"},      {4, "ALMACEN CENTRAL", 1, "07"},
                              {5, "DELIVERY", 4, "06"}};
    RowWriter e(s, "Estacion", {"nEstacion", "vDscEstacion", "nAmbiente", "cCodPerfil", "nFlagActivo"});
    RowWriter it(s, "ImprTipDocEst", {"nEstacion", "cIdTipDoc", "nImpresora"});
    for (const Est& x : estaciones) {
        e.add({x.n, x.name, x.ambiente, x.perfil, 1});
        s.execute(
            "INSERT INTO FuncionalidadEstacion (nEstacion, nFuncionalidad, nNivel) "
            "SELECT @n, nFuncionalidad, nNivel FROM FuncionalidadPerfil WHERE cCodPerfil = @perfil",
            {{"@n", Value(x.n)}, {"@perfil", Value(x.perfil)}});
        if (x.n == 4) {
            it.add({x.n, "06", 4});
        } else {
            it.add({x.n, "01", 3});
            it.add({x.n, "02", 3});
            it.add({x.n, "10", 3});
        }
    }
    RowWriter pe(s, "PersonalEstacion", {"Personal_Id", "nEstacion"});
    for (const DemoUser& d : kUsers)
        for (const Est& x : estaciones) pe.add({d.id, x.n});
    s.commit();
}

DemoSummary fillDemo(Session& main, Session& cards, Scale scale, const Progress& progress) {
    Rng rng(20261101);
    DemoSummary out;
    writeBusiness(main);
    writeSecurity(main);
    SuppliersByRubro suppliers = writeSuppliers(main, rng, scale);
    for (const auto& [rubro, ids] : suppliers) out.suppliers += int(ids.size());
    ArticlesResult articles = writeArticles(main, rng, scale, suppliers);
    out.articles = articles.count;
    writeOpeningStock(main);
    out.clients = writeCards(cards, rng, scale, articles.prizes);
    writeLoyaltyRules(main);
    writePurchasing(main, rng, suppliers);
    // The year's stock documents read the balances of their own day, so they
    // come before the sales, whose registration restocks what it consumes.
    if (scale == Scale::Small) writeStockYear(main, suppliers);
    Rng ventas(20260102);
    writeSalesYear(main, ventas, scale, out.clients);
    if (scale == Scale::Large) writeBulkMovements(main, BulkMovements{}, progress);
    // the loaders above write the warehouse rows in bulk
    schema::rehacerTotalesStock(main);
    out.logins = demoLogins();
    return out;
}

}  // namespace engine::demo
