/*
 * Condenses gateway probes into a median, a 95th percentile and a loss share. The percentiles rest
 * on the replies alone, while time-outs count only towards loss.
 */
#include "core/health/connectivity/GatewayRtt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ondrel {

const GatewayRtt::Result GatewayRtt::Result::UNKNOWN{};

namespace {

// Needs a non-empty, ascending list. Nine values at q 0.95 give ceil(8.55) - 1 = 8, the last
// index.
int64_t nearestRank(const std::vector<int64_t>& sorted, double q) {
    const auto m = static_cast<int64_t>(sorted.size());
    const auto rank = static_cast<int64_t>(std::ceil(static_cast<double>(m) * q)) - 1;
    return sorted[static_cast<size_t>(std::min(m - 1, std::max<int64_t>(0, rank)))];
}

} // namespace

GatewayRtt::Result GatewayRtt::evaluate(std::span<const GatewayProbeResult> probes) {
    if (probes.empty()) return Result::UNKNOWN;
    std::vector<int64_t> replies;
    for (const GatewayProbeResult& p : probes)
        if (p.replyMs) replies.push_back(std::min(*p.replyMs, TIMEOUT_MS));
    std::sort(replies.begin(), replies.end());
    Result r;
    r.samples = static_cast<int64_t>(probes.size());
    // With time-outs only, known stays false, but samples is kept, which tells this apart from
    // UNKNOWN.
    if (replies.empty()) {
        r.loss = 1;
        return r;
    }
    r.known = true;
    r.loss = static_cast<double>(probes.size() - replies.size()) / static_cast<double>(probes.size());
    r.p50Ms = nearestRank(replies, 0.5);
    r.p95Ms = nearestRank(replies, 0.95);
    return r;
}

} // namespace ondrel
