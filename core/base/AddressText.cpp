/*
 * Turns raw address bytes in network order into text. addressText picks the formatter by family
 * and byte count, so ipv4 and ipv6 can index 4 and 16 bytes without further checks.
 */
#include "core/base/AddressText.h"

#include <array>
#include <cstdio>
#include <sys/socket.h>

namespace ondrel {

namespace {

std::string ipv4(std::span<const uint8_t> b) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string ipv6(std::span<const uint8_t> b) {
    std::array<unsigned, 8> groups{};
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i] = (unsigned{b[2 * i]} << 8) | b[2 * i + 1];
    // The first longest run of zero groups; a single zero group stays written.
    size_t runStart = groups.size();
    // Starting at 1 lets only a run of two or more win; runStart left at groups.size() means no
    // run was found.
    size_t runLength = 1;
    for (size_t i = 0; i < groups.size();) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < groups.size() && groups[j] == 0)
            ++j;
        if (j - i > runLength) {
            runStart = i;
            runLength = j - i;
        }
        i = j;
    }
    std::string out;
    char group[8];
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i == runStart) {
            out += "::";
            // A run at 2 of length 5 moves i to 6, and the loop's own ++i then reaches 7, the next
            // group to write.
            i += runLength - 1;
            continue;
        }
        if (!out.empty() && !out.ends_with(':')) out += ':';
        std::snprintf(group, sizeof group, "%x", groups[i]);
        out += group;
    }
    return out;
}

} // namespace

std::optional<std::string> addressText(int family, std::span<const uint8_t> bytes) {
    if (family == AF_INET && bytes.size() == 4) return ipv4(bytes);
    if (family == AF_INET6 && bytes.size() == 16) return ipv6(bytes);
    return std::nullopt;
}

} // namespace ondrel
