// Qt's standard texts come out in Spanish once the translations are loaded.
#include "core/idioma.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Idioma, StandardButtonsReadInSpanish) {
    ASSERT_TRUE(CargarTraduccionesQt(*QCoreApplication::instance()))
        << "Qt's Spanish translations are missing (scripts/packages.sh installs them)";
    const std::pair<QDialogButtonBox::StandardButton, const char*> casos[] = {
        {QDialogButtonBox::Ok, "Aceptar"},
        {QDialogButtonBox::Cancel, "Cancelar"},
        {QDialogButtonBox::Yes, "Sí"},
        {QDialogButtonBox::Close, "Cerrar"},
    };
    for (const auto& [boton, texto] : casos) {
        QDialogButtonBox caja(boton);
        EXPECT_EQ(caja.button(boton)->text().remove('&').toStdString(), texto);
    }
}
