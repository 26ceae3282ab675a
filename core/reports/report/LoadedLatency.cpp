/*
 * Reduces raw connection samples to the figures of the loaded latency test, without any network
 * access or stored state.
 */
#include "core/reports/report/LoadedLatency.h"

#include <algorithm>
#include <vector>

namespace ondrel {

LoadedLatency::Result LoadedLatency::evaluate(std::span<const GatewayProbeResult> gateway,
                                              std::span<const std::optional<int64_t>> cf,
                                              std::optional<int64_t> cfIdleMs) {
    Result result;
    if (!gateway.empty()) result.gateway = GatewayRtt::evaluate(gateway);
    std::vector<int64_t> replies;
    for (const auto& sample : cf)
        if (sample) replies.push_back(*sample);
    std::sort(replies.begin(), replies.end());
    result.cfReplies = static_cast<int64_t>(replies.size());
    result.cfIdleMs = cfIdleMs;
    // Below ten replies the median and the delta stay absent, but the reply count and idle time
    // are already filled in.
    if (replies.size() < MIN_CF_REPLIES) return result;
    const size_t n = replies.size();
    const size_t k = (n + 1) / 2; // ceil(n / 2)
    // With 10 replies k is 5 and index 4 is taken; with 11 it is index 5.
    result.cfLoadedP50Ms = replies[std::clamp<size_t>(k, 1, n) - 1];
    if (cfIdleMs)
        result.cDeltaMs = static_cast<double>(*result.cfLoadedP50Ms) - static_cast<double>(*cfIdleMs);
    return result;
}

} // namespace ondrel
