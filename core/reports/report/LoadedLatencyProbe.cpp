/*
 * Collects the samples for the loaded latency test by timing connections to the gateway and the
 * speed-test host in turn. run() resolves the host once, gathers up to twenty paced rounds and
 * hands everything to LoadedLatency::evaluate(). The network and sleep functions are supplied at
 * construction, and tcp() picks the real ones.
 */
#include "core/reports/report/LoadedLatencyProbe.h"

#include "core/health/connectivity/GatewayRtt.h"

#include <chrono>
#include <thread>
#include <vector>

namespace ondrel {

namespace {

void blockingSleep(int64_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

LoadedLatencyProbe::LoadedLatencyProbe(SpeedTestEndpoint endpoint, TcpConnectTimer::ConnectFn connectMs,
                                       TcpConnectTimer::ResolveFn resolve, SleepFn sleepMs)
    : endpoint_(std::move(endpoint))
    , connectMs_(std::move(connectMs))
    , resolve_(std::move(resolve))
    , sleepMs_(sleepMs ? std::move(sleepMs) : SleepFn(blockingSleep)) {}

std::optional<LoadedLatencyProbe> LoadedLatencyProbe::tcp(const SpeedTestEndpoint& endpoint) {
    if (!endpoint.configured()) return std::nullopt;
    return LoadedLatencyProbe(endpoint, TcpConnectTimer::connectMs, TcpConnectTimer::resolve);
}

LoadedLatency::Result LoadedLatencyProbe::run(const std::optional<std::string>& gatewayHost,
                                              std::optional<int64_t> cfIdleMs,
                                              const std::function<bool()>& cancelled) const {
    // Without a configured host nothing is looked up or sent to it.
    const std::optional<std::string> address =
        endpoint_.configured() ? resolve_(endpoint_.lookupHost(), LoadedLatency::CF_TIMEOUT_MS)
                               : std::nullopt;
    std::vector<GatewayProbeResult> gateway;
    std::vector<std::optional<int64_t>> cf;
    if (!cancelled()) {
        for (int round = 1; round <= LoadedLatency::PER_RING; ++round) {
            if (gatewayHost) {
                const auto ms = connectMs_(*gatewayHost, LoadedLatency::GATEWAY_PORT,
                                           static_cast<int32_t>(GatewayRtt::TIMEOUT_MS));
                // A failed connect is stored as a timeout and not skipped, so that it can count as
                // loss.
                gateway.push_back(ms ? GatewayProbeResult::reply(*ms) : GatewayProbeResult::timeout());
            }
            // The address was resolved before the loop, so lookup time does not enter the samples.
            // A failed connect stays in the list as an empty value.
            if (address)
                cf.push_back(connectMs_(*address, endpoint_.connectPort(), LoadedLatency::CF_TIMEOUT_MS));
            // No pause follows the last round: twenty rounds have 19 pauses, 4750 ms in total plus
            // the connect times.
            if (round == LoadedLatency::PER_RING) break;
            sleepMs_(LoadedLatency::PACE_MS);
            // Leaving here keeps the finished rounds, which are still evaluated.
            if (cancelled()) break;
        }
    }
    return LoadedLatency::evaluate(gateway, cf, cfIdleMs);
}

} // namespace ondrel
