// The protected forms of the passwords nv.cfg used to hold: the account and character passwords
// live in the credential store; the filter password only as a salted hash.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/NVReport.h"
#include "platform/CredentialStore.h"

namespace {

// Applies to new hashes. The count is written into each stored string and read back from there, so
// changing it leaves older strings valid, as long as it keeps to the 7 digits ConfigVerifyPassword
// accepts.
constexpr int kIterations = 20000;
// Unlike the iteration count, the two sizes are not stored, so changing either makes existing
// strings fail the length check in unhex.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Takes exactly 2n digits, lower case as hex writes them. On failure `out` may already be partly
// filled.
bool unhex(const std::string& s, unsigned char* out, size_t n) {
    if (s.size() != n * 2) return false;
    for (size_t i = 0; i < n; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = s[i * 2 + k];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            // For "a7": 0 * 16 + 10 = 10, then 10 * 16 + 7 = 167.
            v = v * 16 + d;
        }
        out[i] = static_cast<unsigned char>(v);
    }
    return true;
}

// `plain` must not be null, as its length is measured here.
bool derive(const char* plain, const unsigned char* salt, int iterations, unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(plain, static_cast<int>(std::strlen(plain)), salt, kSaltBytes, iterations, EVP_sha256(),
                             kHashBytes, out) == 1;
}

}  // namespace

// "$nvpw1$<iterations>$<salt>$<hash>", hexadecimal.
std::string ConfigHashPassword(const char* plain) {
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    // An empty result means that no hash was made, so the caller must check for it.
    if (RAND_bytes(salt, kSaltBytes) != 1 || !derive(plain, salt, kIterations, hash)) {
        NVReport::error("ConfigHashPassword: no random source; the password is not kept.\n");
        return std::string();
    }
    return "$nvpw1$" + std::to_string(kIterations) + "$" + hex(salt, kSaltBytes) + "$" + hex(hash, kHashBytes);
}

bool ConfigVerifyPassword(const std::string& stored, const char* typed) {
    const std::string prefix = "$nvpw1$";
    if (stored.compare(0, prefix.size(), prefix) != 0) return false;
    size_t a = prefix.size();
    size_t b = stored.find('$', a);
    if (b == std::string::npos) return false;
    size_t c = stored.find('$', b + 1);
    if (c == std::string::npos) return false;
    std::string iterText = stored.substr(a, b - a);
    // At most 7 digits, so the largest count, 9999999, fits an int and atoi cannot overflow.
    if (iterText.empty() || iterText.size() > 7 || iterText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int iterations = std::atoi(iterText.c_str());
    if (iterations < 1) return false;
    unsigned char salt[kSaltBytes];
    unsigned char want[kHashBytes];
    unsigned char got[kHashBytes];
    // The salt must be 32 digits and everything after the last '$' 64, so trailing text is
    // refused.
    if (!unhex(stored.substr(b + 1, c - b - 1), salt, kSaltBytes) || !unhex(stored.substr(c + 1), want, kHashBytes))
        return false;
    if (!derive(typed, salt, iterations, got)) return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(want, got, kHashBytes) == 0;
}

bool ConfigStoreSecret(const std::string& key, const char* plain) {
    auto& store = nvplatform::CredentialStore::instance();
    if (!store.available()) return false;
    // A null password is stored as an empty one.
    return store.store(key, plain ? plain : "");
}

bool ConfigReadSecret(const std::string& key, std::string* out) {
    auto r = nvplatform::CredentialStore::instance().read(key);
    // When nothing is found, `out` keeps its earlier contents.
    if (!r) return false;
    *out = *r;
    return true;
}

bool ConfigEraseSecret(const std::string& key) { return nvplatform::CredentialStore::instance().erase(key); }
