#include "core/base/Uuid.h"

#include "core/base/Hex.h"
#include "core/base/SecureRandom.h"

#include <array>
#include <cstdint>
#include <random>

namespace ondrel {

std::string newUuid() {
    std::array<uint8_t, 16> b{};
    if (!fillSecureRandom(b.data(), b.size())) {
        // These name temporary files and listeners; they need to be unique, not secret.
        std::random_device device;
        for (auto& x : b)
            x = static_cast<uint8_t>(device());
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        appendHexByte(out, b[i], HexCase::upper);
    }
    return out;
}

} // namespace ondrel
