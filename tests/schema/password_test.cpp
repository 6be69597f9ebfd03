#include "schema/password.h"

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
