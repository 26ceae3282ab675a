#pragma once

#include "core/health/connectivity/GatewayProbeResult.h"
#include "core/health/connectivity/GatewayRtt.h"

#include <cstdint>
#include <optional>
#include <span>

namespace ondrel {

// The report's second test: connection set-up times to the speed-test host while the stream
// plays, compared with the idle time the same network showed.
struct LoadedLatency {
    static constexpr int PER_RING = 20;
    static constexpr int64_t PACE_MS = 250;
    static constexpr int32_t CF_TIMEOUT_MS = 2000;
    static constexpr size_t MIN_CF_REPLIES = 10;
    static constexpr int GATEWAY_PORT = 53;

    struct Result {
        std::optional<GatewayRtt::Result> gateway; // absent without gateway samples
        std::optional<int64_t> cfLoadedP50Ms;      // absent with fewer than 10 replies
        std::optional<int64_t> cfIdleMs;           // passed through
        std::optional<double> cDeltaMs;            // loaded minus idle; may be negative
        int64_t cfReplies = 0;
        friend bool operator==(const Result&, const Result&) = default;
    };

    // The lower middle of the successful host times (for an even count), pure.
    static Result evaluate(std::span<const GatewayProbeResult> gateway,
                           std::span<const std::optional<int64_t>> cf, std::optional<int64_t> cfIdleMs);
};

} // namespace ondrel
