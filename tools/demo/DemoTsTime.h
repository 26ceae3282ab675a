#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace ondrel::demo {

// Moves the clock of MPEG-TS packets, so that the same loop of packets, sent again and again,
// plays as one stream whose time runs on: every PCR, PTS and DTS gets an offset, and each
// stream's continuity counter runs on across the passes. One per connection.
class DemoTsTime {
public:
    // The clock of the time stamps: 90 kHz, 33 bits.
    static constexpr int64_t kTicksPerSecond = 90'000;
    static constexpr int64_t kWrap = int64_t{1} << 33;
    static constexpr size_t kPacketBytes = 188;

    // Rewrites whole packets in place; a tail shorter than a packet, or a packet without its
    // sync byte, is left as it is.
    void shift(std::string& packets, int64_t offsetTicks);

    // The 33-bit PCR base and PTS of one packet, -1 when it carries none.
    static int64_t pcrOf(const std::string& packet);
    static int64_t ptsOf(const std::string& packet);

private:
    // The last continuity counter sent per packet id.
    std::map<int, int> counters_;
};

} // namespace ondrel::demo
