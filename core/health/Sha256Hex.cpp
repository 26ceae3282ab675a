#include "health/Sha256Hex.h"

#include <algorithm>
#include <openssl/evp.h>

namespace ondrel {

std::string sha256Hex(std::string_view text, size_t bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fails only when memory runs out; nothing here is worth throwing for.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(bytes, length); ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0x0F];
    }
    return out;
}

} // namespace ondrel
