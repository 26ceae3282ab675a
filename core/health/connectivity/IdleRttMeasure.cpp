/*
 * Times several connections to one resolved address and picks a typical figure. measureAndRecord()
 * wraps measure() and passes only an existing figure to the store, so a failed run leaves the
 * earlier entry alone.
 */
#include "core/health/connectivity/IdleRttMeasure.h"

#include <algorithm>

namespace ondrel {

IdleRttMeasure::Network IdleRttMeasure::tcp() {
    return {TcpConnectTimer::resolve, TcpConnectTimer::connectMs};
}

// Works on its own copy, so the caller's samples keep their order. Times 40, 12, 15, 90 sort to
// 12, 15, 40, 90 and give 40.
std::optional<int64_t> IdleRttMeasure::typical(std::vector<int64_t> times) {
    if (times.size() < MIN_REPLIES) return std::nullopt;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

IdleRttMeasure::Answer IdleRttMeasure::measure(const SpeedTestEndpoint& endpoint, const Network& network,
                                               int32_t timeoutMs) {
    if (!endpoint.configured()) return {};
    // Resolved once, before the loop, so that no lookup time enters the samples.
    const auto address = network.resolve(endpoint.lookupHost(), timeoutMs);
    if (!address) return {Status::UNRESOLVED, std::nullopt, 0, {}};
    std::vector<int64_t> times;
    for (int i = 0; i < ATTEMPTS; ++i) {
        if (const auto ms = network.connectMs(*address, endpoint.connectPort(), timeoutMs))
            times.push_back(*ms);
    }
    const auto ms = typical(times);
    return {ms ? Status::MEASURED : Status::TOO_FEW, ms, times.size(), std::move(times)};
}

IdleRttMeasure::Answer IdleRttMeasure::measureAndRecord(IdleRttStore& store,
                                                        const std::optional<std::string>& netKey,
                                                        const SpeedTestEndpoint& endpoint,
                                                        const Network& network, int32_t timeoutMs) {
    const Answer answer = measure(endpoint, network, timeoutMs);
    if (answer.ms) store.record(netKey, *answer.ms);
    return answer;
}

} // namespace ondrel
