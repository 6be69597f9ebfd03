// The daily and monthly sales summaries (VentaDiaria, VentaMensual) against a
// GROUP BY over the lines of documents not voided, after each kind of write the point of sale, the
// discount spread, voiding and hand corrections make, one after another on
// the same folder; a rolled-back write leaves it as it was, and a summary
// filled afresh from the lines (an older folder opened) is the same.
#include "schema/ddl.h"
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Value;

// Each summary and the same GROUP BY over the lines.
#define KDM_CORTE(UNIDAD, F) "DATEADD(" UNIDAD ", DATEDIFF(" UNIDAD ", 0, " F "), 0)"
#define KDM_DE_LAS_LINEAS(UNIDAD)                                                                                 \
    "SELECT " KDM_CORTE(UNIDAD, "d.dFechaDoc") ", " KDM_CORTE(UNIDAD, "h.dFechaDoc") ", h.cCodCaja, h.cCodAlmac, "  \
    "h.cTipoDoc, d.cCodArtic, sum(d.nCantidad), sum(d.nImpBruto), sum(d.nImpDscto), sum(d.nImporte), count(*) "      \
    "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta WHERE h.bSwAnulado = 0 "                  \
    "GROUP BY " KDM_CORTE(UNIDAD, "d.dFechaDoc") ", " KDM_CORTE(UNIDAD, "h.dFechaDoc") ", h.cCodCaja, h.cCodAlmac, " \
    "h.cTipoDoc, d.cCodArtic ORDER BY 1, 2, 3, 4, 5, 6"
struct Resumen {
    const char* tabla;
    const char* filas;
    const char* deLasLineas;
};
const Resumen kResumenes[] = {
    {"VentaDiaria",
     "SELECT dDia, dDiaDoc, cCodCaja, cCodAlmac, cTipoDoc, cCodArtic, nCantidad, nImpBruto, nImpDscto, nImporte, "
     "nLineas FROM VentaDiaria ORDER BY 1, 2, 3, 4, 5, 6",
     KDM_DE_LAS_LINEAS("day")},
    {"VentaMensual",
     "SELECT dMes, dMesDoc, cCodCaja, cCodAlmac, cTipoDoc, cCodArtic, nCantidad, nImpBruto, nImpDscto, nImporte, "
     "nLineas FROM VentaMensual ORDER BY 1, 2, 3, 4, 5, 6",
     KDM_DE_LAS_LINEAS("month")},
};
#undef KDM_DE_LAS_LINEAS
#undef KDM_CORTE

#define KDM_DOC "INSERT INTO cuentacte (cCodCaja, cTipoDoc, cSerieDoc, cNumDoc, dFechaDoc, cCodAlmac, nImpTotal, " \
                "nImpDscto, bSwAnulado) VALUES "
#define KDM_LIN "INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed, nCantidad, nPrecioUnit, " \
                "nImpBruto, nImpDscto, nImporte) VALUES "

struct Paso {
    const char* nombre;
    const char* sql;
    bool deshecho;   // run in a transaction that is rolled back
    int grupos[2];   // groups the lines give afterwards per day and per month
};

// Applied in order on one folder.
const Paso kPasos[] = {
    {"ventas de dos cajas, un almacén sin código y un documento anulado",
     KDM_DOC "('0001', '10', '001', '1', '20260305 09:00', '02', 30.00, 3.00, 0), "
     "('0001', '10', '001', '2', '20260305 21:15', '02', 12.50, 0, 0), "
     "('0002', '01', '002', '1', '20260305 10:00', NULL, 8.25, 0, 0), "
     "('0002', '01', '002', '2', '20260306 10:00', NULL, 99.00, 0, 1) "
     KDM_LIN "(1, 1, '20260305 09:00', '000101', '001', 1, 10.00, 10.00, 0, 10.00), "
     "(1, 2, '20260305 09:00', '000102', '001', 2.5, 8.00, 20.00, 0, 20.00), "
     "(1, 3, '20260305 09:00', '000103', '001', 0.3333, 9.99, 3.00, 0, 3.00), "
     "(2, 1, '20260305 21:15', '000101', '001', 1.25, 10.00, 12.50, 0, 12.50), "
     "(3, 1, '20260305 10:00', '000101', '001', 0.75, 11.00, 8.25, 0, 8.25), "
     "(4, 1, '20260306 10:00', '000101', '001', 9, 11.00, 99.00, 0, 99.00)",
     false, {4, 4}},
    {"el descuento repartido en las líneas", "EXEC usp_AplicaDscto '2026.03.05'", false, {4, 4}},
    {"un documento anulado", "UPDATE cuentacte SET bSwAnulado = 1 WHERE nIdCuenta = 2", false, {4, 4}},
    {"un anulado restituido", "UPDATE cuentacte SET bSwAnulado = 0 WHERE nIdCuenta = 4", false, {5, 4}},
    {"un documento pasado a otra caja y otro tipo",
     "UPDATE cuentacte SET cCodCaja = '0003', cTipoDoc = '02' WHERE nIdCuenta = 3", false, {5, 5}},
    {"un documento tardío, con una línea fechada aparte",
     KDM_DOC "('0001', '10', '001', '3', '20260228 08:00', '02', 15.00, 0, 0) "
     KDM_LIN "(5, 1, '20260228 08:00', '000101', '001', 1, 10.00, 10.00, 0, 10.00), "
     "(5, 2, '20260301 08:00', '000101', '001', 0.5, 10.00, 5.00, 0, 5.00)",
     false, {7, 7}},
    {"una línea corregida de artículo y cantidad",
     "UPDATE cuentacteD SET cCodArtic = '000104', nCantidad = 3 WHERE nIdCuenta = 1 AND nItem = 2", false, {7, 7}},
    {"una línea borrada", "DELETE FROM cuentacteD WHERE nIdCuenta = 1 AND nItem = 3", false, {6, 6}},
    {"un documento borrado con sus líneas",
     "DELETE FROM cuentacteD WHERE nIdCuenta = 5 DELETE FROM cuentacte WHERE nIdCuenta = 5", false, {4, 4}},
    {"escrituras deshechas",
     KDM_DOC "('0002', '11', '002', '9', '20260307 08:00', NULL, 1.00, 0, 0) "
     KDM_LIN "(6, 1, '20260307 08:00', '000101', '001', 1, 1.00, 1.00, 0, 1.00) "
     "UPDATE cuentacte SET bSwAnulado = 1 WHERE nIdCuenta = 1 "
     "DELETE FROM cuentacteD WHERE nIdCuenta = 3",
     true, {4, 4}},
    {"todas las líneas borradas", "DELETE FROM cuentacteD", false, {0, 0}},
};

std::vector<std::string> filas(engine::Session& s, const char* sql) {
    std::vector<std::string> out;
    const engine::BatchResult r = s.execute(sql);
    for (const auto& f : r.resultSets.at(0).rows) {
        std::string t;
        for (const Value& v : f) t += (v.isNull() ? std::string("NULL") : v.asText()) + "|";
        out.push_back(t);
    }
    return out;
}

// A new main database in memory.
struct Carpeta {
    std::shared_ptr<engine::Server> server = engine::Server::open(":memory:", [] {
        engine::OpenOptions o;
        o.create = true;
        return o;
    }());
    std::unique_ptr<engine::Session> s = [this] {
        auto x = server->connect();
        engine::createSchema(*x, engine::Database::Main);
        return x;
    }();
};

TEST(ResumenVentas, EqualsTheLinesAfterEveryKindOfWrite) {
    Carpeta c;
    engine::Session* s = c.s.get();
    for (const Paso& p : kPasos) {
        SCOPED_TRACE(p.nombre);
        if (p.deshecho) s->beginTransaction();
        s->execute(p.sql);
        for (int k = 0; k < 2; ++k) {
            const Resumen& r = kResumenes[k];
            SCOPED_TRACE(r.tabla);
            const auto lineas = filas(*s, r.deLasLineas);
            if (!p.deshecho) {
                EXPECT_EQ(int(lineas.size()), p.grupos[k]);
            }
            EXPECT_EQ(filas(*s, r.filas), lineas);
        }
        if (!p.deshecho) continue;
        s->rollback();
        for (int k = 0; k < 2; ++k) EXPECT_EQ(filas(*s, kResumenes[k].filas), filas(*s, kResumenes[k].deLasLineas));
    }
}

// A folder whose summaries were filled from the lines it held holds the same
// as one that kept them line by line, and keeps them from then on.
TEST(ResumenVentas, FilledFromTheLinesEqualsKept) {
    Carpeta c;
    engine::Session* s = c.s.get();
    s->execute(kPasos[0].sql);
    s->execute(kPasos[1].sql);
    std::vector<std::string> kept[2];
    for (int k = 0; k < 2; ++k) {
        kept[k] = filas(*s, kResumenes[k].filas);
        ASSERT_EQ(int(kept[k].size()), kPasos[1].grupos[k]);
        s->execute(std::string("DELETE FROM ") + kResumenes[k].tabla);
    }
    engine::schema::keepSalesSummaries(*s);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(filas(*s, kResumenes[k].filas), kept[k]);
    s->execute(kPasos[2].sql);
    s->execute(kPasos[3].sql);
    for (int k = 0; k < 2; ++k) {
        const auto lineas = filas(*s, kResumenes[k].deLasLineas);
        EXPECT_EQ(int(lineas.size()), kPasos[3].grupos[k]);
        EXPECT_EQ(filas(*s, kResumenes[k].filas), lineas);
    }
}

// The totals per article read from the summaries equal those of the lines
// for periods of every shape: within a month, across two, with whole months
// and days before or after them, and a document dated in a partial month
// whose line falls in a whole one.
TEST(ResumenVentas, TotalsByArticleEqualTheLines) {
    Carpeta c;
    engine::Session* s = c.s.get();
    s->execute("INSERT INTO Articulo (cCodArtic, vDscartic, cUndSalida) VALUES ('000101', 'A', '001'), "
               "('000102', 'B', '001'), ('000103', 'C', '001'), ('000104', 'D', '001')");
    for (int k = 0; k < 6; ++k) s->execute(kPasos[k].sql);
    const struct {
        const char *ini, *fin, *caja;
    } periodos[] = {{"20260305", "20260305", ""}, {"20260301", "20260331", ""}, {"20260228", "20260301", ""},
                    {"20260215", "20260331", ""}, {"20260201", "20260331", ""}, {"20260301", "20260430", ""},
                    {"20260215", "20260305", "1"}, {"20260101", "20261231", "3"}, {"20260301", "20260306", ""}};
    for (const auto& p : periodos) {
        SCOPED_TRACE(std::string(p.ini) + "-" + p.fin + " caja " + p.caja);
        const engine::Params params = {{"@ini", Value(p.ini)}, {"@fin", Value(p.fin)}, {"@caja", Value(p.caja)}};
        const engine::BatchResult r =
            s->execute("exec Lista_Todos_Articulos @ini, @fin, '', @caja, '', 3, ''", params);
        std::vector<std::string> informe;
        for (const auto& f : r.resultSets.at(0).rows)
            informe.push_back(f[2].asText() + "|" + f[6].asText() + "|" + f[7].asText() + "|" + f[8].asText() + "|" +
                              f[9].asText() + "|");
        std::sort(informe.begin(), informe.end());
        const engine::BatchResult l = s->execute(
            "SELECT d.cCodArtic, sum(d.nCantidad), sum(d.nImpBruto), sum(d.nImpDscto), sum(d.nImporte) "
            "FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta WHERE h.bSwAnulado = 0 "
            "AND d.dFechaDoc >= @ini AND d.dFechaDoc < DATEADD(day, 1, CAST(@fin AS datetime)) "
            "AND h.dFechaDoc >= @ini AND h.dFechaDoc < DATEADD(day, 1, CAST(@fin AS datetime)) "
            "AND (@caja = '' OR right(rtrim(h.cCodCaja), 1) = @caja) GROUP BY d.cCodArtic ORDER BY d.cCodArtic",
            params);
        std::vector<std::string> lineas;
        for (const auto& f : l.resultSets.at(0).rows) {
            std::string t;
            for (const Value& v : f) t += v.asText() + "|";
            lineas.push_back(t);
        }
        EXPECT_FALSE(lineas.empty());
        EXPECT_EQ(informe, lineas);
    }
}

}  // namespace
