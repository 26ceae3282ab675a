/*
 * Hashes the bytes in one OpenSSL call and returns the raw digest by value.
 */
#include "core/base/Sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace ondrel {

std::array<unsigned char, 32> sha256(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    // EVP_Digest answers 1 on success.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

} // namespace ondrel
