// Rights decide which entries are enabled and the level kept per functionality.
#include "login/Derechos.h"
#include "login/EntradasMenu.h"

#include <gtest/gtest.h>

namespace {

struct Fila {
    const char* funcionalidad;
    int nivel;
};

struct Caso {
    const char* nombre;
    QVariant admin;
    std::vector<Fila> filas;
    QStringList habilitadas;              // every other rights entry must be disabled
    std::vector<std::pair<int, int>> niveles;  // functionality -> level; the rest 0
};

class DerechosCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(DerechosCasos, EnablesExactlyTheEntriesOfTheRights) {
    const Caso& c = GetParam();
    Derechos d(c.admin);
    for (const Fila& f : c.filas) d.aplicar(QString::fromLatin1(f.funcionalidad), f.nivel);
    for (const QString& e : EntradasConDerechos())
        EXPECT_EQ(d.habilitada(e), c.habilitadas.contains(e)) << c.nombre << ": " << e.toStdString();
    for (int n = 1; n <= 24; ++n) {
        int esperado = 0;
        for (auto [f, nv] : c.niveles)
            if (f == n) esperado = nv;
        EXPECT_EQ(d.nivel(n), esperado) << c.nombre << ": functionality " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Login, DerechosCasos,
    ::testing::Values(
        Caso{"admin_without_rights", QVariant(1), {}, {"mnu_seguridad"}, {}},
        Caso{"admin_stored_as_text", QVariant(QStringLiteral(" 1")), {}, {"mnu_seguridad"}, {}},
        Caso{"not_admin_without_rights", QVariant(0), {}, {}, {}},
        Caso{"admin_value_empty", QVariant(), {}, {}, {}},
        Caso{"right_24_for_non_admin", QVariant(0), {{"24", 1}}, {"mnu_seguridad"}, {{24, 1}}},
        Caso{"right_23_enables_two", QVariant(0), {{"23", 1}}, {"mnu_proc_kardex", "mnu_resincroniza"}, {{23, 1}}},
        Caso{"level_minus_one_is_one", QVariant(0), {{"7", -1}}, {"mnu_prove"}, {{7, 1}}},
        Caso{"level_zero_on_11_enables_it", QVariant(0), {{" 11 ", 0}}, {"mnuservidores"}, {{11, 0}}},
        Caso{"outside_1_to_24_ignored", QVariant(0), {{"0", 1}, {"25", 1}, {"01", 1}, {"abc", 1}}, {}, {}},
        Caso{"last_row_of_a_number_wins", QVariant(0), {{"14", 1}, {"14", 0}}, {"mnu_OC"}, {{14, 0}}},
        Caso{"report_group_and_hidden_entry", QVariant(0), {{"17", 1}, {"12", 1}},
             {"mnu_inf_producto", "mnuSolicInterna"}, {{17, 1}, {12, 1}}}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

TEST(EntradasMenu, EachFunctionalityEnablesItsEntries) {
    // The fixed mapping: one entry per number except 23, which enables two.
    const std::vector<std::pair<int, QStringList>> mapa = {
        {1, {"mnu_articulo"}}, {2, {"mnuFamilias"}}, {3, {"mnuAlmacenes"}}, {4, {"mnuAmbientes"}},
        {5, {"mnuProdFrecVta"}}, {6, {"mnuLugDespacho"}}, {7, {"mnu_prove"}}, {8, {"mnu_marca"}},
        {9, {"mnu_undmed"}}, {10, {"mnuConfiguracion"}}, {11, {"mnuservidores"}},
        {12, {"mnuSolicInterna"}}, {13, {"mnuApr_S_I"}}, {14, {"mnu_OC"}}, {15, {"mnu_NI"}},
        {16, {"mnu_NS"}}, {17, {"mnu_inf_producto"}}, {18, {"mnu_inf_venta"}},
        {19, {"mnu_inf_vtacliente"}}, {20, {"mnu_inf_mov"}}, {21, {"mnureprocesaarticulo"}},
        {22, {"mnuaplicardscto"}}, {23, {"mnu_proc_kardex", "mnu_resincroniza"}}, {24, {"mnu_seguridad"}}};
    int total = 0;
    for (const auto& [n, nombres] : mapa) {
        EXPECT_EQ(EntradasDeFuncionalidad(n), nombres) << n;
        total += int(nombres.size());
    }
    EXPECT_EQ(EntradasConDerechos().size(), total);
    EXPECT_TRUE(EntradasDeFuncionalidad(0).isEmpty());
    EXPECT_TRUE(EntradasDeFuncionalidad(25).isEmpty());
}

}  // namespace
