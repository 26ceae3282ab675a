#pragma once

#include "core/net/Http.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace ondrel::net {

// The low-speed floor of one transfer (HttpLimits::lowSpeedBytesPerSec over lowSpeedSec):
// counted from the first byte of the answer, in windows of lowSpeedSec; a window that moved
// fewer bytes than the floor asks ends the transfer. The wait for a server to begin its answer
// is the request's idle time-out's to judge, not the floor's.
class SpeedFloor {
public:
    using Clock = std::chrono::steady_clock;

    explicit SpeedFloor(const HttpLimits& limits);

    // The running total of bytes received, at `now`.
    void moved(uint64_t total, Clock::time_point now);
    // Whether the window that ended by `now` fell below the floor; a window that held it
    // starts the next one.
    bool below(Clock::time_point now);

private:
    const uint64_t bytesPerSec_;
    const Clock::duration window_;
    std::optional<Clock::time_point> windowStart_;
    uint64_t windowFrom_ = 0;
    uint64_t total_ = 0;
};

} // namespace ondrel::net
