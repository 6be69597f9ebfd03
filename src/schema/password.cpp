#include "password.h"

#include "values/text.h"

#include <sodium.h>

#include <atomic>
#include <cctype>
#include <stdexcept>
#include <string>

namespace engine {
namespace {
std::atomic<unsigned long> verifications{0};

void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

bool verifyHash(const std::string& hash, std::string_view password) {
    ++verifications;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// A hash made with the same parameters as the stored ones, of a random password.
const std::string& dummyHash() {
    static const std::string hash = [] {
        ensureSodium();
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        return hashPassword(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
    }();
    return hash;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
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
    // a value that is not a hash costs the same work and never matches
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return verifyWithoutUser(password);
    return verifyHash(std::string(stored), password);
}

bool verifyWithoutUser(std::string_view password) {
    const std::string& hash = dummyHash();
    verifyHash(hash, password);
    return false;
}

unsigned long passwordVerifications() { return verifications.load(); }

std::string passwordProblem(std::string_view password, std::string_view user) {
    constexpr size_t kMinimum = 8;
    if (!password.empty() && (isBlank(password.front()) || isBlank(password.back())))
        return "La contraseña no puede empezar ni terminar con espacios en blanco.";
    if (decodeUtf8(password).size() < kMinimum)
        return "La contraseña debe tener al menos " + std::to_string(kMinimum) + " caracteres.";
    if (collateCompare(password, trimmed(user)) == 0)  // user names compare as the database does
        return "La contraseña no puede ser igual al nombre de usuario.";
    return "";
}
}  // namespace engine
