#pragma once

#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace ondrel {

// Remembers the latest stall class and keeps a starvation class hot for a minute, so that a
// following unclear stall is still measured as starvation.
class TraceTracker {
public:
    static constexpr int64_t HOT_MS = 60'000;

    void reset();
    void note(StallTrace trace, int64_t nowMs);
    StallTrace forMeasurement(int64_t nowMs) const;
    StallTrace forAction() const { return current_; }
    bool wasHotA(int64_t nowMs) const;

    StallTrace current() const { return current_; }
    std::optional<StallTrace> lastA() const { return lastA_; }
    int64_t lastAAt() const { return lastAAt_; }

private:
    StallTrace current_ = StallTrace::U;
    std::optional<StallTrace> lastA_;
    int64_t lastAAt_ = std::numeric_limits<int64_t>::min();
};

} // namespace ondrel
