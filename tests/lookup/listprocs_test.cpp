// The list procedures behind the search controls, called with the texts the
// control and the dialog send: first column the code, second the description.
#include "fixture.h"
#include "lookup/consulta.h"

#include <gtest/gtest.h>

TEST(ListProcedures, CodeLookupAndFullListConventions) {
    CarpetaDemo demo;
    struct Case { const char* sql; int rows; const char* code; const char* desc; };
    const Case cases[] = {
        {"ZTKListadoLinea '0', '01'", 1, "01", "ABARROTES"},
        {"ZTKListadoLinea '0', '99'", 0, "", ""},
        {"ZTKListadoLinea", 4, "000", "ATRIBUTOS"},
        {"ZTKListadoLinea 0, '*'", 4, "000", "ATRIBUTOS"},
        {"ZTKListadoSubLinea '0', '01.02',    '01'", 1, "01.02", "AZUCAR"},
        {"ZTKListadoSubLinea '0', '01.02',    '02'", 0, "", ""},
        {"ZTKListadoSubLinea 0, '*' , '01' ", 2, "01.01", "ARROZ"},
        {"ZTKListadoSubLinea", 3, "01.01", "ARROZ"},
        {"ZTKListadoMarca '0', '0002'", 1, "0002", "GLORIA"},
        {"ZTKListadoMarca", 4, "0001", "COSTENO"},
        {"ZTKListadoPersonal '0', '000001'", 1, "000001", "QUISPE MAMANI, ROSA"},
        {"ZTKListadoPersonal", 1, "000001", "QUISPE MAMANI, ROSA"},
        {"ZTKListadoUnidOrg '0', '0001'", 1, "0001", "GERENCIA"},
        {"ZTKListadoUnidOrg", 1, "0001", "GERENCIA"},
        {"usp_Log_ProveedorList '0', '20100047218'", 1, "20100047218", "DISTRIBUIDORA NORTE SAC"},
        {"usp_Log_ProveedorList", 2, "20100055237", "ALICORP SAA"},
        {"usp_Log_CentroCostoList '0', '000012'", 1, "000012", "COCINA"},
        {"usp_Log_CentroCostoList", 2, "000001", "ADMINISTRACION"},
        {"usp_Log_ProyectoList '0', '000003',    '2005'", 1, "000003", "REMODELACION"},
        {"usp_Log_ProyectoList 0, '*' , '2006' ", 1, "000003", "AMPLIACION"},
        {"usp_Log_ProyectoList", 2, "000003", "REMODELACION"},
        // A code holding a quote is a value, not SQL.
        {"ZTKListadoMarca '0', 'X'' OR ''1''=''1'", 0, "", ""},
    };
    for (const Case& c : cases) {
        db::Recordset rs = lookup::AbrirConsultaPropia(demo.conexion, c.sql);
        ASSERT_TRUE(rs.isOpen()) << c.sql;
        EXPECT_EQ(rs.RecordCount(), c.rows) << c.sql;
        EXPECT_GE(rs.FieldCount(), 2) << c.sql;
        if (c.rows == 0) continue;
        rs.MoveFirst();
        EXPECT_EQ(rs.Fields(0).text().trimmed(), c.code) << c.sql;
        EXPECT_EQ(rs.Fields(1).text(), c.desc) << c.sql;
    }
}
