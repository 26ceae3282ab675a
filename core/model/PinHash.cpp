/*
 * Turns a PIN into a self-describing salted hash and checks entered text against it. The stored
 * text carries its own iteration count and salt, so a check parses those, derives a hash from the
 * entered text with them and compares the two hashes. Text without the scheme prefix is compared
 * directly.
 */
#include "core/model/PinHash.h"

#include "core/base/Hex.h"
#include "core/base/SecureRandom.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <vector>

namespace ondrel::PinHash {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256$";
// Used for new hashes only. A check takes the count from the stored text, so changing this keeps
// older values valid as long as their count is within kMaxIterations.
constexpr int kIterations = 120'000;
// A stored count beyond this is no form this program writes, and would stall the check.
constexpr int kMaxIterations = 10'000'000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::optional<std::vector<unsigned char>> derive(std::string_view pin, const std::vector<unsigned char>& salt,
                                                 int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    // OpenSSL returns 1 on success; on any other result the buffer is dropped, so a half-made hash
    // is never stored or compared.
    if (PKCS5_PBKDF2_HMAC(pin.data(), static_cast<int>(pin.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        return std::nullopt;
    return out;
}

std::string hex(const std::vector<unsigned char>& bytes) {
    std::string out;
    for (unsigned char b : bytes)
        appendHexByte(out, b);
    return out;
}

// Strict inverse of hex: an empty text, an odd length or a character that is no hex digit gives
// nothing.
std::optional<std::vector<unsigned char>> unhex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto [end, error] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, bytes[i], 16);
        // The end check matters as much as the error: for "4g" the conversion succeeds with 4 but
        // stops after one character.
        if (error != std::errc() || end != text.data() + 2 * i + 2) return std::nullopt;
    }
    return bytes;
}

struct Parts {
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

// Splits the text after the prefix at its first two '$' signs. With "120000$ab$cd" a is 6 and b is
// 9, which gives the count 120000, the salt "ab" and a hash part "cd" that is then refused as too
// short. A third '$' would land in the hash part and fail in unhex.
std::optional<Parts> parse(std::string_view stored) {
    if (!stored.starts_with(kScheme)) return std::nullopt;
    std::string_view rest = stored.substr(kScheme.size());
    const size_t a = rest.find('$');
    if (a == std::string_view::npos) return std::nullopt;
    const size_t b = rest.find('$', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    Parts parts;
    const std::string_view count = rest.substr(0, a);
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), parts.iterations);
    // The signed conversion accepts a minus sign, so the lower bound is needed as well as the
    // upper one.
    if (error != std::errc() || end != count.data() + count.size() || parts.iterations < 1 ||
        parts.iterations > kMaxIterations)
        return std::nullopt;
    auto salt = unhex(rest.substr(a + 1, b - a - 1));
    auto hash = unhex(rest.substr(b + 1));
    // matches compares kHashBytes bytes without looking at the size again, so a hash of another
    // length must stop here.
    if (!salt || !hash || hash->size() != kHashBytes) return std::nullopt;
    parts.salt = std::move(*salt);
    parts.hash = std::move(*hash);
    return parts;
}

bool sameBytes(const void* a, const void* b, size_t n) {
    return CRYPTO_memcmp(a, b, n) == 0;
}

} // namespace

std::optional<std::string> protect(std::string_view pin) {
    std::vector<unsigned char> salt(kSaltBytes);
    if (!fillSecureRandom(salt.data(), salt.size())) return std::nullopt;
    const auto hash = derive(pin, salt, kIterations);
    if (!hash) return std::nullopt;
    return std::string(kScheme) + std::to_string(kIterations) + "$" + hex(salt) + "$" + hex(*hash);
}

bool isProtected(std::string_view stored) {
    return stored.starts_with(kScheme);
}

bool matches(std::string_view stored, std::string_view entered) {
    if (!isProtected(stored)) {
        // A plain PIN of an earlier version: compared as text, without an early exit.
        if (stored.size() != entered.size()) return false;
        return sameBytes(stored.data(), entered.data(), stored.size());
    }
    const auto parts = parse(stored);
    if (!parts) return false;
    const auto hash = derive(entered, parts->salt, parts->iterations);
    return hash && sameBytes(hash->data(), parts->hash.data(), kHashBytes);
}

} // namespace ondrel::PinHash
