#pragma once
// Salted password hashes (libsodium's crypto_pwhash_str: Argon2id, salt and
// parameters inside the stored text). Users' passwords are never stored clear.
#include <string>
#include <string_view>

namespace engine {
// Hash to store; throws std::runtime_error when libsodium cannot work.
std::string hashPassword(std::string_view password);
// True when password matches the stored hash. A stored value that is not a
// hash never matches.
bool verifyPassword(std::string_view stored, std::string_view password);
}  // namespace engine
