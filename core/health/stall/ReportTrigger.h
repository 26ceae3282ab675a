#pragma once

#include "core/health/stall/StallCluster.h"

#include <cstdint>
#include <span>

namespace ondrel {

// Whether the stalls of the last half hour form a pattern worth a connection report.
struct ReportTrigger {
    static constexpr int64_t WINDOW_MS = 1'800'000;
    static constexpr int64_t MIN_CLUSTERS = 3;
    static constexpr int64_t ONGOING_LAST_MS = 600'000;
    static constexpr int64_t ONGOING_MIN_STALL_MS = 15'000;

    struct Result {
        bool r1 = false; // at least 3 counted clusters on at least 2 channels
        bool r2 = false; // at least 3, and one channel stalled on at least 2 source copies
        bool ongoing = false;
        int64_t clusterCount = 0;
        int64_t channelCount = 0;
        int64_t totalStallMs = 0;

        bool pattern() const { return r1 || r2; }
        bool fired() const { return pattern() && ongoing; }
        friend bool operator==(const Result&, const Result&) = default;
    };

    // ongoing: the stall episode is open.
    static Result evaluate(std::span<const StallCluster> clusters, int64_t now, bool ongoing);
    // Starvation-like or unclear, and not caused by the program itself.
    static bool counts(const StallCluster& cluster);
    // Counted and started within the window.
    static bool inWindow(const StallCluster& cluster, int64_t now);
};

} // namespace ondrel
