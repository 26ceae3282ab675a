#pragma once

#include <cstdint>

namespace ondrel {

// One interval of playback between two half-second samples.
struct StallTick {
    int64_t tMs = 0;        // monotonic time of the sample that closed the interval
    int64_t dMs = 0;        // interval length, 500..2000
    int64_t bytes = 0;      // bytes received in the interval, never negative
    int64_t bufferedMs = 0; // forward buffer at the closing sample
    bool loading = false;   // player state neither idle nor paused
    bool playing = false;   // playing with recent progress

    static constexpr int64_t DATA_BYTES = 1024;

    // Fewer bytes than this count as an idle tick.
    bool hasBytes() const { return bytes >= DATA_BYTES; }
    // kbit/s over the interval.
    double kbps() const;

    friend bool operator==(const StallTick&, const StallTick&) = default;
};

} // namespace ondrel
