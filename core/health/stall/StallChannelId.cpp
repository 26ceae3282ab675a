/*
 * Hashes the channel id text into a 63-bit number, the same for the same text.
 */
#include "core/health/stall/StallChannelId.h"

#include "core/base/Fnv1a.h"

namespace ondrel {

int64_t StallChannelId::of(std::string_view channelId) {
    Fnv1a64 hash;
    hash.addBytes(channelId);
    return static_cast<int64_t>(hash.value() & 0x7fff'ffff'ffff'ffffull);
}

} // namespace ondrel
