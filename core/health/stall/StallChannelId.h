#pragma once

#include <cstdint>
#include <string_view>

namespace ondrel {

// The 64-bit channel identity of the stall machinery: FNV-1a over the channel id's UTF-8
// bytes with the top bit cleared, so it stays a positive signed number.
struct StallChannelId {
    static int64_t of(std::string_view channelId);
};

} // namespace ondrel
