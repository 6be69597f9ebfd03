// The daily sales summary (VentaDiaria) against a GROUP BY over the lines of
// documents not voided, after each kind of write the point of sale, the
// discount spread, voiding and hand corrections make, one after another on
// the same folder; a rolled-back write leaves it as it was, and a summary
// filled afresh from the lines (an older folder opened) is the same.
#include "schema/ddl.h"
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Value;

constexpr const char* kResumen =
    "SELECT dDia, dDiaDoc, cCodCaja, cCodAlmac, cTipoDoc, cCodArtic, nCantidad, nImpBruto, nImpDscto, nImporte, "
    "nLineas FROM VentaDiaria ORDER BY 1, 2, 3, 4, 5, 6";
constexpr const char* kDeLasLineas =
    "SELECT DATEADD(day, DATEDIFF(day, 0, d.dFechaDoc), 0), DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0), "
    "h.cCodCaja, h.cCodAlmac, h.cTipoDoc, d.cCodArtic, sum(d.nCantidad), sum(d.nImpBruto), sum(d.nImpDscto), "
    "sum(d.nImporte), count(*) FROM cuentacteD d INNER JOIN cuentacte h ON h.nIdCuenta = d.nIdCuenta "
    "WHERE h.bSwAnulado = 0 GROUP BY DATEADD(day, DATEDIFF(day, 0, d.dFechaDoc), 0), "
    "DATEADD(day, DATEDIFF(day, 0, h.dFechaDoc), 0), h.cCodCaja, h.cCodAlmac, h.cTipoDoc, d.cCodArtic "
    "ORDER BY 1, 2, 3, 4, 5, 6";

#define KDM_DOC "INSERT INTO cuentacte (cCodCaja, cTipoDoc, cSerieDoc, cNumDoc, dFechaDoc, cCodAlmac, nImpTotal, " \
                "nImpDscto, bSwAnulado) VALUES "
#define KDM_LIN "INSERT INTO cuentacteD (nIdCuenta, nItem, dFechaDoc, cCodArtic, cUndMed, nCantidad, nPrecioUnit, " \
                "nImpBruto, nImpDscto, nImporte) VALUES "

struct Paso {
    const char* nombre;
    const char* sql;
    bool deshecho;   // run in a transaction that is rolled back
    int grupos;      // groups the lines give afterwards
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
     "(4, 1, '20260306 10:00', '000104', '001', 9, 11.00, 99.00, 0, 99.00)",
     false, 4},
    {"el descuento repartido en las líneas", "EXEC usp_AplicaDscto '2026.03.05'", false, 4},
    {"un documento anulado", "UPDATE cuentacte SET bSwAnulado = 1 WHERE nIdCuenta = 2", false, 4},
    {"un anulado restituido", "UPDATE cuentacte SET bSwAnulado = 0 WHERE nIdCuenta = 4", false, 5},
    {"un documento pasado a otra caja y otro tipo",
     "UPDATE cuentacte SET cCodCaja = '0003', cTipoDoc = '02' WHERE nIdCuenta = 3", false, 5},
    {"un documento tardío, con una línea fechada aparte",
     KDM_DOC "('0001', '10', '001', '3', '20260301 08:00', '02', 15.00, 0, 0) "
     KDM_LIN "(5, 1, '20260301 08:00', '000101', '001', 1, 10.00, 10.00, 0, 10.00), "
     "(5, 2, '20260302 08:00', '000101', '001', 0.5, 10.00, 5.00, 0, 5.00)",
     false, 7},
    {"una línea corregida de artículo y cantidad",
     "UPDATE cuentacteD SET cCodArtic = '000104', nCantidad = 3 WHERE nIdCuenta = 1 AND nItem = 2", false, 7},
    {"una línea borrada", "DELETE FROM cuentacteD WHERE nIdCuenta = 1 AND nItem = 3", false, 6},
    {"un documento borrado con sus líneas",
     "DELETE FROM cuentacteD WHERE nIdCuenta = 5 DELETE FROM cuentacte WHERE nIdCuenta = 5", false, 4},
    {"escrituras deshechas",
     KDM_DOC "('0002', '11', '002', '9', '20260307 08:00', NULL, 1.00, 0, 0) "
     KDM_LIN "(6, 1, '20260307 08:00', '000101', '001', 1, 1.00, 1.00, 0, 1.00) "
     "UPDATE cuentacte SET bSwAnulado = 1 WHERE nIdCuenta = 1 "
     "DELETE FROM cuentacteD WHERE nIdCuenta = 3",
     true, 4},
    {"todas las líneas borradas", "DELETE FROM cuentacteD", false, 0},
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

TEST(VentaDiaria, EqualsTheLinesAfterEveryKindOfWrite) {
    Carpeta c;
    engine::Session* s = c.s.get();
    for (const Paso& p : kPasos) {
        SCOPED_TRACE(p.nombre);
        if (p.deshecho) s->beginTransaction();
        s->execute(p.sql);
        if (p.deshecho) {
            EXPECT_EQ(filas(*s, kResumen), filas(*s, kDeLasLineas));
            s->rollback();
        }
        const auto lineas = filas(*s, kDeLasLineas);
        EXPECT_EQ(int(lineas.size()), p.grupos);
        EXPECT_EQ(filas(*s, kResumen), lineas);
    }
}

// A folder whose summary was filled from the lines it held holds the same as
// one that kept it line by line.
TEST(VentaDiaria, FilledFromTheLinesEqualsKept) {
    Carpeta c;
    engine::Session* s = c.s.get();
    s->execute(kPasos[0].sql);
    s->execute(kPasos[1].sql);
    const auto kept = filas(*s, kResumen);
    ASSERT_EQ(int(kept.size()), kPasos[1].grupos);
    s->execute("DELETE FROM VentaDiaria");
    engine::schema::keepDailySales(*s);
    EXPECT_EQ(filas(*s, kResumen), kept);
    // and keeps it from then on
    s->execute(kPasos[2].sql);
    EXPECT_EQ(filas(*s, kResumen), filas(*s, kDeLasLineas));
}

}  // namespace
