#include "schema.h"

#include "password.h"
#include "ddl.h"
#include "rows.h"
#include "stocktotal.h"

#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr int kInvalidObject = 208;
constexpr int kUserError = 50000;

// An index a step adds; it survives on a folder whose version was set back
// by hand, so finding it already there is not an error.
void createIndexOnce(Session& s, const char* ddl) {
    try {
        s.execute(ddl);
    } catch (const SqlError& e) {
        if (std::string(e.what()).find("already exists") == std::string::npos) throw;
    }
}

// Columns a step adds, all in one statement; the same survive on a folder
// whose version was set back by hand.
void addColumnsOnce(Session& s, const char* ddl) {
    try {
        s.execute(ddl);
    } catch (const SqlError& e) {
        if (std::string(e.what()).find("specified more than once") == std::string::npos) throw;
    }
}

// The article list's indexes: the columns each starts with; every one then
// holds the columns the list filters on.
constexpr const char* kFiltrosListaArticulos =
    "bFlagDesc, bSwInvent, bSwEnsamb, cUndCompr, cUndSalida, cIdtmarca, cCodLinea, vCodSubLn";
constexpr std::pair<const char*, const char*> kIndicesListaArticulos[] = {
    {"IX_Articulo_GrupoLinea", "cCodLinea, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoSubLinea", "vCodSubLn, cCodLinea, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoMarca", "cIdtmarca, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoUMVenta", "cUndSalida, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoUMCompra", "cUndCompr, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoActivo", "bSwActivo, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoInvent", "bSwInvent, cCodCatal, cCodArtic"},
    {"IX_Articulo_GrupoEnsamb", "bSwEnsamb, cCodCatal, cCodArtic"},
    {"IX_Articulo_ListaFiltros", "cCodCatal, cCodArtic"},
};

}  // namespace

const std::vector<SchemaStep>& schemaSteps(Database which) {
    static const std::vector<SchemaStep> main = {
        {1, [](Session& s) {
             schema::runScript(s, schema::kMainDdl);
             schema::insertMainReferenceData(s);
         }},
        // Folders made before the fix hold the administrator's names shifted
        // one column ("SISTEMA ADMINISTRADOR DEL"); only that exact triple is
        // put right, a name the user changed since stays as it is.
        {2, [](Session& s) {
             s.execute("UPDATE usuario SET Nombres = 'ADMINISTRADOR', Apellido_Paterno = 'DEL', "
                       "Apellido_Materno = 'SISTEMA' WHERE Personal_Id = '000001' AND "
                       "Apellido_Paterno = 'ADMINISTRADOR' AND Apellido_Materno = 'DEL' AND Nombres = 'SISTEMA'");
         }},
        // The stock card: 4-decimal stock quantities, row values, true-up rows.
        {3, [](Session& s) {
             schema::runScript(s, schema::kMainDdlV3);
             // transfer issues by the receipt that took them in
             createIndexOnce(s, "CREATE INDEX IX_MovAlmacen_Recepcion ON MovAlmacen (cCodMovAlRef, nTipMovRef)");
         }},
        // The article list filtered by brand or by line and sub-line counts and
        // pages its rows from these, without reading the wide article rows.
        {4, [](Session& s) {
             createIndexOnce(s, "CREATE INDEX IX_Articulo_ListaMarca ON Articulo "
                                "(cIdtmarca, bFlagDesc, cCodCatal, cCodArtic)");
             createIndexOnce(s, "CREATE INDEX IX_Articulo_ListaLinea ON Articulo "
                                "(cCodLinea, vCodSubLn, bFlagDesc, cCodCatal, cCodArtic)");
         }},
        // The article list sorted by stock sums each article's warehouse
        // stocks from the first index, without reading the warehouse rows; its
        // sorts by a descending catalogue code or description, then ascending
        // keys, read their pages in the order of the other two.
        {5, [](Session& s) {
             createIndexOnce(s, "CREATE INDEX IX_ArticuloAlmacen_Stock ON ArticuloAlmacen (cCodArtic, nStockAl)");
             createIndexOnce(s, "CREATE INDEX IX_Articulo_ListaCatalogoDesc ON Articulo "
                                "(bFlagDesc, cCodCatal DESC, vDscartic, cCodArtic)");
             createIndexOnce(s, "CREATE INDEX IX_Articulo_ListaDescripcionDesc ON Articulo "
                                "(bFlagDesc, vDscartic DESC, cCodCatal, cCodArtic)");
         }},
        // Point-of-sale sales: header discount, lines, Z closings; once, even
        // on a folder whose version was set back by hand.
        {6, [](Session& s) {
             try {
                 s.execute("SELECT TOP 0 nItem FROM cuentacteD");
             } catch (const SqlError& e) {
                 if (e.number() != kInvalidObject) throw;
                 schema::runScript(s, schema::kMainDdlV6);
             }
         }},
        // Redemption rules as data (kind, birthday window, units, period) and
        // the client's own local in the redemption register.
        {8, [](Session& s) {
             addColumnsOnce(s, "ALTER TABLE validacion_canje_cumpleaños ADD i_tipo_regla int NOT NULL DEFAULT 0, "
                       "i_dias_ventana int NOT NULL DEFAULT 0, i_max_unidades int NOT NULL DEFAULT 1, "
                       "i_dias_periodo int NOT NULL DEFAULT 1");
             s.execute("UPDATE validacion_canje_cumpleaños SET i_tipo_regla = 1, i_dias_ventana = 0, "
                       "i_max_unidades = 1 WHERE i_cod_sp_validacion = 1 AND i_tipo_regla = 0");
             s.execute("UPDATE validacion_canje_cumpleaños SET i_tipo_regla = 2, i_max_unidades = 1, "
                       "i_dias_periodo = 1 WHERE i_cod_sp_validacion = 2 AND i_tipo_regla = 0");
             addColumnsOnce(s, "ALTER TABLE registro_canje_cumpleaños ADD i_local_cliente int NULL");
             createIndexOnce(s, "CREATE INDEX IX_registro_canje_cliente ON registro_canje_cumpleaños "
                                "(i_clie_code, vc_tip_mov)");
         }},
        // Each article's stock over its warehouses, in a table of its own with
        // an index the article list sorts by; filled from the warehouse rows.
        {9, [](Session& s) { schema::rehacerTotalesStock(s); }},
        // The daily and monthly sales summaries, kept by the storage on every
        // write of the sales lines and documents, filled from the lines there are.
        {10, [](Session& s) {
             try {
                 s.execute("SELECT TOP 0 nLineas FROM VentaDiaria");
             } catch (const SqlError& e) {
                 if (e.number() != kInvalidObject) throw;
                 schema::runScript(s, schema::kMainDdlV10);
             }
             schema::keepSalesSummaries(s);
         }},
        // The words of the article descriptions, kept by the storage on every
        // write of the articles, filled from the articles there are; the
        // article list finds the articles holding a text through them.
        {11, [](Session& s) {
             try {
                 s.execute("SELECT TOP 0 cPalabra FROM ArticuloPalabra");
             } catch (const SqlError& e) {
                 if (e.number() != kInvalidObject) throw;
                 schema::runScript(s, schema::kMainDdlV11);
             }
             schema::keepArticleWords(s);
         }},
        // The article list sorted by a line, sub-line, brand, unit or flag
        // reads each of the key's groups in catalogue order from one of these,
        // and a filtered list walks the last one; each holds every column the
        // list filters on, so no wide article row is read before the page.
        {12, [](Session& s) {
             for (const auto& [nombre, columnas] : kIndicesListaArticulos)
                 createIndexOnce(s, (std::string("CREATE INDEX ") + nombre + " ON Articulo (" + columnas + ", " +
                                     kFiltrosListaArticulos + ")")
                                        .c_str());
         }},
    };
    static const std::vector<SchemaStep> cards = {
        {1, [](Session& s) {
             schema::runScript(s, schema::kCardsDdl);
             schema::insertCardsReferenceData(s);
         }},
    };
    return which == Database::Main ? main : cards;
}

void migrateSchema(Session& session, const std::vector<SchemaStep>& steps) {
    const int from = schemaVersion(session);
    for (const SchemaStep& step : steps) {
        if (step.version <= from) continue;
        session.beginTransaction();
        try {
            // Another program may have run the step since the version was read.
            if (schemaVersion(session) >= step.version) {
                session.commit();
                continue;
            }
            step.apply(session);
            if (step.version == 1) {
                session.execute("CREATE TABLE __kdm_schema (version int NOT NULL)");
                session.execute("INSERT INTO __kdm_schema (version) VALUES (@v)", {{"@v", Value(1)}});
            } else {
                session.execute("UPDATE __kdm_schema SET version = @v", {{"@v", Value(step.version)}});
            }
            session.commit();
        } catch (...) {
            if (session.inTransaction()) session.rollback();
            throw;
        }
    }
}

int latestSchemaVersion(Database which) { return schemaSteps(which).back().version; }

int schemaVersion(Session& session) {
    try {
        BatchResult r = session.execute("SELECT max(version) FROM __kdm_schema");
        if (r.resultSets.empty() || r.resultSets[0].rows.empty()) return 0;
        const Value& v = r.resultSets[0].rows[0][0];
        return v.isNull() ? 0 : int(v.asInt());
    } catch (const SqlError& e) {
        if (e.number() == kInvalidObject) return 0;
        throw;
    }
}

std::string newerSchemaMessage(int found, int known) {
    return "La base de datos tiene la versión " + std::to_string(found) +
           " del esquema; este programa conoce hasta la " + std::to_string(known) + ".";
}

void createSchema(Session& session, Database which) {
    const int found = schemaVersion(session);
    if (found != 0)
        throw SqlError(kUserError, "La base de datos ya tiene un esquema (versión " +
                                       std::to_string(found) + ").");
    migrateSchema(session, schemaSteps(which));
}

void ensureSchema(Session& session, Database which) {
    const int found = schemaVersion(session);
    const int known = latestSchemaVersion(which);
    if (found == 0)
        throw SqlError(kUserError, "La base de datos no tiene el esquema de Kordalmen.");
    if (found > known) throw SqlError(kUserError, newerSchemaMessage(found, known));
    if (found < known) migrateSchema(session, schemaSteps(which));
}

void createAdministrator(Session& session, const std::string& login, const std::string& password) {
    const std::string problem = passwordProblem(password, login);
    if (!problem.empty()) throw SqlError(kUserError, problem);
    session.beginTransaction();
    try {
        // Names, then surnames: the caption joins them as "ADMINISTRADOR DEL SISTEMA".
        schema::RowWriter u(session, "usuario",
                            {"Personal_Id", "usuario", "Pase", "Nombres", "Apellido_Paterno",
                             "Apellido_Materno", "lAdministrador", "cCodPerfil", "AccesoOp"});
        u.add({"000001", login, hashPassword(password), "ADMINISTRADOR", "DEL", "SISTEMA", 1, "01", 1});
        session.execute(
            "INSERT INTO FuncionalidadUsuario (Personal_Id, nFuncionalidad, nNivel) "
            "SELECT '000001', nFuncionalidad, 1 FROM Funcionalidad");
        session.commit();
    } catch (...) {
        if (session.inTransaction()) session.rollback();
        throw;
    }
}

namespace schema {

void runScript(Session& session, std::string_view script) {
    for (const std::string& batch : splitBatches(script)) {
        try {
            session.execute(batch);
        } catch (SqlError& e) {
            // Name the statement: a schema error is a programming error to find fast.
            std::string head = batch.substr(0, batch.find('('));
            while (!head.empty() && std::isspace(static_cast<unsigned char>(head.front()))) head.erase(0, 1);
            throw SqlError(e.number(), std::string(e.what()) + " [" + head.substr(0, 80) + "]",
                           e.severity(), e.state());
        }
    }
}

}  // namespace schema

}  // namespace engine
