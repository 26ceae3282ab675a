#pragma once

#include "core/health/trace/StallTick.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace ondrel {

// The recent playback intervals of a live session, bounded, oldest first. Intervals outside
// 500..2000 ms are dropped, and the first five after a reset are kept out as start-up burst.
class StallTickRing {
public:
    static constexpr int64_t MIN_DT = 500;
    static constexpr int64_t MAX_DT = 2000;
    static constexpr int PREFILL_SKIP = 5;

    struct Prefill {
        int64_t bytes = 0;
        int64_t ms = 0;
        double lowerBoundKbps() const;
        friend bool operator==(const Prefill&, const Prefill&) = default;
    };

    explicit StallTickRing(size_t max);

    std::optional<StallTick> onTick(int64_t tMs, int64_t cumulativeBytes, int64_t bufferedMs, bool loading,
                                    bool playing);
    std::vector<StallTick> snapshot() const;
    void reset();
    std::optional<Prefill> prefill() const;

    size_t max() const { return max_; }

private:
    size_t max_;
    std::deque<StallTick> list_;
    int64_t lastT_ = -1;
    int64_t lastCum_ = 0;
    int seen_ = 0;
    int64_t prefillBytes_ = 0;
    int64_t prefillMs_ = 0;
};

} // namespace ondrel
