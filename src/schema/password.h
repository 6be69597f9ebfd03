#pragma once
// Salted password hashes (libsodium's crypto_pwhash_str: Argon2id, salt and
// parameters inside the stored text). Users' passwords are never stored clear.
#include <string>
#include <string_view>

namespace engine {
// Hash to store; throws std::runtime_error when libsodium cannot work.
std::string hashPassword(std::string_view password);
// True when password matches the stored hash. A stored value that is not a
// hash never matches (and costs the same verification).
bool verifyPassword(std::string_view stored, std::string_view password);
// Runs the same verification against a hash of no one's password and returns
// false: a login for a missing user costs what one for an existing user costs.
bool verifyWithoutUser(std::string_view password);
// Number of hash verifications run by this process (verifyPassword on a hash
// and verifyWithoutUser), for checking that a path does the work.
unsigned long passwordVerifications();

// The one rule for a new password of user: at least 8 characters, not the user
// name (case ignored), no blank at either end. Returns "" when accepted, else
// the message for the user; the password is never trimmed.
std::string passwordProblem(std::string_view password, std::string_view user);
}  // namespace engine
