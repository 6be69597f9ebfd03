// Schema version 6 of the main database: the point-of-sale sales. The sales
// headers (cuentacte) gain their discount, courtesy flag and Z closing; their
// lines and the Z closings are new tables. The server turns each day's sales
// into warehouse issues (procedures/sales.cpp); the sales reports read them.
#include "ddl.h"

#include "engine/kept_sums.h"

#include <tuple>

namespace engine::schema {

const char* const kMainDdlV6 = R"sql(
-- Sales document headers: the document's discount (with IGV, spread over its
-- lines by usp_AplicaDscto), courtesy documents (issued as "13", not sold) and
-- the Z closing of its cash box that took it in.
ALTER TABLE cuentacte ADD nImpDscto numeric(18,2) NOT NULL DEFAULT 0, bSwCortesia bit NOT NULL DEFAULT 0,
    nNumCierre int NULL
GO
CREATE INDEX IX_cuentacte_Caja ON cuentacte (cCodCaja, dFechaDoc)
GO
CREATE INDEX IX_cuentacte_Cierre ON cuentacte (cCodCaja, nNumCierre)
GO
-- Sales document lines: quantity in the sales unit, unit price and gross
-- amount with IGV, the line's share of the document discount and the amount
-- after it (sum of nImporte = cuentacte.nImpTotal once the discount is
-- spread). dFechaDoc repeats the header's date so the registration reads a
-- day and the reports an article's period from the lines alone.
CREATE TABLE cuentacteD (
    nIdCuenta   int           NOT NULL CONSTRAINT FK_cuentacteD_cuentacte REFERENCES cuentacte (nIdCuenta),
    nItem       int           NOT NULL,
    dFechaDoc   datetime      NOT NULL,
    cCodArtic   char(6)       NOT NULL,
    cUndMed     char(3)       NOT NULL,
    nCantidad   numeric(18,4) NOT NULL DEFAULT 0,
    nPrecioUnit numeric(18,4) NOT NULL DEFAULT 0,
    nImpBruto   numeric(18,2) NOT NULL DEFAULT 0,
    nImpDscto   numeric(18,2) NOT NULL DEFAULT 0,
    nImporte    numeric(18,2) NOT NULL DEFAULT 0,
    CONSTRAINT PK_cuentacteD PRIMARY KEY (nIdCuenta, nItem)
)
GO
CREATE INDEX IX_cuentacteD_Fecha ON cuentacteD (dFechaDoc)
GO
CREATE INDEX IX_cuentacteD_Articulo ON cuentacteD (cCodArtic, dFechaDoc)
GO
-- Z closings: the n-th closing of a cash box, when it was made, the sales day
-- it closes, who made it, and its totals (documents not voided).
CREATE TABLE CierreCaja (
    cCodCaja      char(4)       NOT NULL,
    nNumCierre    int           NOT NULL,
    dtFechaCierre datetime      NOT NULL,
    dFechaVta     datetime      NOT NULL,
    cUsuario      varchar(15)   NULL,
    nCantDocs     int           NOT NULL DEFAULT 0,
    nImpDscto     numeric(18,2) NOT NULL DEFAULT 0,
    nImpTotal     numeric(18,2) NOT NULL DEFAULT 0,
    CONSTRAINT PK_CierreCaja PRIMARY KEY (cCodCaja, nNumCierre)
)
GO
CREATE INDEX IX_CierreCaja_Fecha ON CierreCaja (dFechaVta)
GO
-- Account movements of a registered sales day: one per warehouse and day,
-- found by the registration by warehouse and date.
CREATE INDEX IX_MovXCta_Almacen ON MovXCta (cCodAlmac, dtFechaOper)
GO
)sql";

// Version 10: the daily and monthly sales summaries. The sales reports over
// long periods read them instead of the lines; the storage keeps them
// (keepSalesSummaries).
const char* const kMainDdlV10 = R"sql(
-- The lines of documents not voided, summed per day, cash box, warehouse,
-- document type and article. dDia is the lines' day, dDiaDoc the document's
-- (the same unless a line was dated apart from its document).
CREATE TABLE VentaDiaria (
    dDia       datetime      NOT NULL,
    dDiaDoc    datetime      NOT NULL,
    cCodCaja   char(4)       NOT NULL,
    cCodAlmac  char(2)       NULL,
    cTipoDoc   char(2)       NOT NULL,
    cCodArtic  char(6)       NOT NULL,
    nCantidad  numeric(18,4) NOT NULL DEFAULT 0,
    nImpBruto  numeric(18,2) NOT NULL DEFAULT 0,
    nImpDscto  numeric(18,2) NOT NULL DEFAULT 0,
    nImporte   numeric(18,2) NOT NULL DEFAULT 0,
    nLineas    int           NOT NULL DEFAULT 0
)
GO
CREATE INDEX IX_VentaDiaria ON VentaDiaria (dDia, cCodArtic, cTipoDoc, cCodCaja, cCodAlmac, dDiaDoc)
GO
CREATE INDEX IX_VentaDiaria_DiaDoc ON VentaDiaria (dDiaDoc)
GO
-- The same per month (the first day of the lines' and of the document's month).
CREATE TABLE VentaMensual (
    dMes       datetime      NOT NULL,
    dMesDoc    datetime      NOT NULL,
    cCodCaja   char(4)       NOT NULL,
    cCodAlmac  char(2)       NULL,
    cTipoDoc   char(2)       NOT NULL,
    cCodArtic  char(6)       NOT NULL,
    nCantidad  numeric(18,4) NOT NULL DEFAULT 0,
    nImpBruto  numeric(18,2) NOT NULL DEFAULT 0,
    nImpDscto  numeric(18,2) NOT NULL DEFAULT 0,
    nImporte   numeric(18,2) NOT NULL DEFAULT 0,
    nLineas    int           NOT NULL DEFAULT 0
)
GO
CREATE INDEX IX_VentaMensual ON VentaMensual (dMes, cCodArtic, cTipoDoc, cCodCaja, cCodAlmac, dMesDoc)
GO
-- The stock cards' rows of one kind of transaction in a period with their
-- article and value (the sales issues the monthly sales against costs
-- value), without reading the other rows or the wide card rows.
CREATE INDEX IX_Kardex_Transaccion ON Kardex (cIdTipTra, nTipMov, dtFechaMov, cCodArtic, nValorMov)
GO
)sql";

void keepSalesSummaries(Session& session) {
    using Cut = KeptSums::Cut;
    for (const auto& [tabla, dia, diaDoc, corte] : {std::tuple{"VentaDiaria", "dDia", "dDiaDoc", Cut::day},
                                                    std::tuple{"VentaMensual", "dMes", "dMesDoc", Cut::month}}) {
        KeptSums k;
        k.summary = tabla;
        k.lines = "cuentacteD";
        k.linesLink = "nIdCuenta";
        k.header = "cuentacte";
        k.headerKey = "nIdCuenta";
        k.countWhen = "bSwAnulado";
        k.countValue = 0;
        k.keys = {{dia, "dFechaDoc", false, corte},         {diaDoc, "dFechaDoc", true, corte},
                  {"cCodCaja", "cCodCaja", true, Cut::none}, {"cCodAlmac", "cCodAlmac", true, Cut::none},
                  {"cTipoDoc", "cTipoDoc", true, Cut::none}, {"cCodArtic", "cCodArtic", false, Cut::none}};
        k.sums = {{"nCantidad", "nCantidad"}, {"nImpBruto", "nImpBruto"}, {"nImpDscto", "nImpDscto"},
                  {"nImporte", "nImporte"}};
        k.count = "nLineas";
        keepSums(session, k);
    }
}

}  // namespace engine::schema
