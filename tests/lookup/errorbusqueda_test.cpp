// The fixed messages of lookup errors, chosen by number, then by prefix.
#include "lookup/errorbusqueda.h"
#include "support/seam_recorder.h"

#include <gtest/gtest.h>

TEST(MostrarErrorBusqueda, ErrorNumberTable) {
    const QString contacte = ", Contáctese con el Administrador de Sistema.   ";
    const QString verifique = ", Verifique Los Datos Ingresados. \nSi el error persiste Contáctese con el "
                              "Administrador de Sistema.\n\nControlAyuda\nsrc";
    struct Case { qint64 number; QString desc; QString text; MsgIcon icon; };
    const Case cases[] = {
        {3704, "x", "Error Nro 100" + contacte, MsgIcon::Information},
        {429, "x", "Error Nro 300 en ControlAyuda" + contacte, MsgIcon::Information},
        {-2147206461, "x", "Error Nro 500" + contacte, MsgIcon::Information},
        {1, "ORA-02291: integrity constraint", "Error Nro 200" + verifique, MsgIcon::Information},
        {1, "ORA-00001: unique constraint", "Error Nro 700" + verifique, MsgIcon::Information},
        {1, "ORA-27500 x", "Error Nro 400" + contacte, MsgIcon::Information},
        {1, "ORA-2041", "Error Nro 600" + contacte, MsgIcon::Information},
        // Number first: a known number wins over a known prefix.
        {3704, "ORA-00001", "Error Nro 100" + contacte, MsgIcon::Information},
        // "ORA-2041" is compared with nine characters: a longer text is unexpected.
        {1, "ORA-20410 otro",
         "Ha ocurrido un error inesperado\nReporte el Siguiente Codigo al Administrador del Sistema : \n\nsrc\n"
         "ORA-20410 otro",
         MsgIcon::None},
        {208, "Invalid object name 'X'.",
         "Ha ocurrido un error inesperado\nReporte el Siguiente Codigo al Administrador del Sistema : \n\nsrc\n"
         "Invalid object name 'X'.",
         MsgIcon::None},
    };
    for (const Case& c : cases) {
        MensajeErrorBusqueda m = TextoErrorBusqueda("src", c.number, c.desc, "ControlAyuda");
        EXPECT_EQ(m.texto, c.text) << c.number << " " << c.desc.toStdString();
        EXPECT_EQ(m.icono, c.icon) << c.number << " " << c.desc.toStdString();
    }
}

TEST(MostrarErrorBusqueda, ShowsOneBoxWithContext) {
    SeamRecorder rec;
    rec.answer(MsgAnswer::Ok);
    MostrarErrorBusqueda("ctlBuscador", 429, "ActiveX", "frmBuscador");
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].text, "Error Nro 300 en frmBuscador, Contáctese con el Administrador de Sistema.   ");
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Information);
}
