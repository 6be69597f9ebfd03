#include "password.h"

#include <sodium.h>
#include <stdexcept>

namespace engine {
namespace {
void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

std::string hashPassword(std::string_view password) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool verifyPassword(std::string_view stored, std::string_view password) {
    ensureSodium();
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    std::string s(stored);
    return crypto_pwhash_str_verify(s.c_str(), password.data(), password.size()) == 0;
}
}  // namespace engine
