#include "schema/password.h"
#include "schema/schema.h"

#include <gtest/gtest.h>

TEST(Password, HashIsSaltedAndVerifies) {
    const std::string a = engine::hashPassword("clave123");
    const std::string b = engine::hashPassword("clave123");
    EXPECT_NE(a, b);                       // a fresh salt each time
    EXPECT_EQ(a.find("clave123"), std::string::npos);
    EXPECT_TRUE(engine::verifyPassword(a, "clave123"));
    EXPECT_FALSE(engine::verifyPassword(a, "clave124"));
    EXPECT_FALSE(engine::verifyPassword(a, ""));
}

TEST(Password, ClearTextStoredValueNeverMatches) {
    EXPECT_FALSE(engine::verifyPassword("clave123", "clave123"));
    EXPECT_FALSE(engine::verifyPassword("", ""));
}

namespace {

struct Regla {
    const char* password;
    const char* user;
    const char* problem;  // part of the message, "" when accepted
};

class PasswordRule : public ::testing::TestWithParam<Regla> {};

TEST_P(PasswordRule, AcceptsOrSaysWhy) {
    const Regla& c = GetParam();
    const std::string problem = engine::passwordProblem(c.password, c.user);
    if (*c.problem == '\0')
        EXPECT_EQ(problem, "") << '"' << c.password << '"';
    else
        EXPECT_NE(problem.find(c.problem), std::string::npos) << '"' << c.password << "\": " << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PasswordRule,
    ::testing::Values(Regla{"clave-segura", "ADMIN", ""},
                      Regla{"12345678", "ADMIN", ""},                 // exactly 8
                      Regla{"una clave", "ADMIN", ""},                // blanks inside are fine
                      Regla{"contraseñ", "ADMIN", ""},                // 9 characters in 10 bytes
                      Regla{"1", "ADMIN", "al menos 8 caracteres"},
                      Regla{"", "ADMIN", "al menos 8 caracteres"},
                      Regla{"1234567", "ADMIN", "al menos 8 caracteres"},
                      Regla{"añoañoñ", "ADMIN", "al menos 8 caracteres"},  // 7 characters in 10 bytes
                      Regla{"        ", "ADMIN", "espacios"},
                      Regla{" clave-segura", "ADMIN", "espacios"},
                      Regla{"clave-segura\t", "ADMIN", "espacios"},
                      Regla{"jefe2026", "JEFE2026", "nombre de usuario"},
                      Regla{"JEFE2026", " jefe2026 ", "nombre de usuario"},
                      Regla{"ñandú-2026", "ÑANDÚ-2026", "nombre de usuario"},  // as names compare
                      Regla{"jefe20267", "JEFE2026", ""}));

// A login for a name that does not exist runs a hash verification too, so its
// time does not tell an attacker which names exist.
TEST(PasswordLogin, EveryLoginVerifiesOneHash) {
    engine::OpenOptions o;
    o.create = true;
    auto server = engine::Server::open(":memory:", o);
    auto s = server->connect();
    engine::createSchema(*s, engine::Database::Main);
    engine::createAdministrator(*s, "CAJERO", "clave-de-prueba");
    s->execute("INSERT INTO usuario (Personal_Id, usuario, Pase) VALUES ('000102', 'CLARO', 'clave-de-prueba')");
    struct Intento {
        const char* usuario;
        const char* pase;
        size_t filas;
    };
    for (const Intento& i : {Intento{"CAJERO", "clave-de-prueba", 1}, Intento{"CAJERO", "otra", 0},
                             Intento{"NADIE", "clave-de-prueba", 0}, Intento{"CLARO", "clave-de-prueba", 0}}) {
        const unsigned long before = engine::passwordVerifications();
        auto r = s->execute("EXEC usp_usuarioacceso @u, @p",
                            {{"@u", engine::Value(i.usuario)}, {"@p", engine::Value(i.pase)}});
        EXPECT_EQ(engine::passwordVerifications() - before, 1u) << i.usuario;
        ASSERT_EQ(r.resultSets.size(), 1u) << i.usuario;
        EXPECT_EQ(r.resultSets[0].rows.size(), i.filas) << i.usuario;
    }
}

}  // namespace
