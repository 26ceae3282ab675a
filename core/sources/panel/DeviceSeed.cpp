/*
 * Produces the seed and derives the identity from it. resolve() prefers the stored seed and makes
 * one only when none is usable; identity() is a pure function of seed and prefix, so an unchanged
 * seed gives the same ID and key on each run.
 */
#include "core/sources/panel/DeviceSeed.h"

#include "core/base/Hex.h"
#include "core/base/SecureRandom.h"
#include "core/base/Sha256.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace ondrel {

std::string DeviceSeed::newRandom() {
    std::array<unsigned char, 16> bytes{};
    if (!fillSecureRandom(bytes.data(), bytes.size())) throw DeviceSeedError("Secure random source failed");
    std::string seed = "rnd:";
    for (unsigned char b : bytes)
        appendHexByte(seed, b);
    return seed;
}

std::string DeviceSeed::resolve(Store& store, const std::function<std::string()>& random) {
    if (const std::optional<std::string> stored = store.read()) {
        if (stored->find_first_not_of(" \t") != std::string::npos) return *stored;
    }
    std::string seed = random();
    store.write(seed);
    return seed;
}

DeviceIdentity DeviceSeed::identity(std::string_view seed, std::string_view prefix) {
    std::string text(seed);
    text += '|';
    text += salt;
    const auto d = sha256(text);
    DeviceIdentity id;
    id.mac = std::string(prefix);
    for (size_t i = 0; i < 5; ++i) {
        id.mac += ':';
        appendHexByte(id.mac, d[i], HexCase::upper);
    }
    // Two bytes, high one first: 0x12 and 0x34 make 4660, and the key is 5660. The remainder is at
    // most 8999, which keeps the key at four digits.
    const unsigned number = (static_cast<unsigned>(d[5]) << 8) | d[6];
    id.key = std::to_string(number % 9000 + 1000);
    return id;
}

} // namespace ondrel
