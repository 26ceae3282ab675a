#pragma once

#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <span>

namespace ondrel {

// Classifies a stall of a segmented stream from how long each segment took to arrive
// against its own playing time.
struct StallTraceHls {
    static constexpr int64_t CLIFF_MS = 3000;
    static constexpr double TAU_STARVE = 1.0;
    static constexpr int64_t STALE_FACTOR = 3;

    struct Seg {
        int64_t durationMs = 0;  // media duration
        int64_t firstByteAt = 0; // monotonic ms
        int64_t lastByteAt = 0;  // monotonic ms
        bool done = false;
        friend bool operator==(const Seg&, const Seg&) = default;
    };

    // Download time over media duration; 1 or more means the segment arrived no faster than it plays.
    static double tau(const Seg& seg, int64_t nowMs);
    static StallTrace classify(std::span<const Seg> segments, int64_t nowMs, int64_t playlistUnchangedMs,
                               int64_t targetDurationMs, bool httpError);
};

} // namespace ondrel
