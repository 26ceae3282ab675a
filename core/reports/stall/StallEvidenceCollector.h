#pragma once

#include "core/health/connectivity/GatewayProbeResult.h"
#include "core/reports/stall/StallEvidence.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// Samples the Wi-Fi reading and the gateway's round trips at a stall. The gateway probes give
// way to a speed verdict test: they would disturb it, and it would spoil them.
class StallEvidenceCollector {
public:
    static constexpr int64_t PACE_MS = 200;
    static constexpr int MAX_ATTEMPTS = 10;
    static constexpr int MIN_SAMPLES = 5;

    // readWifi and gatewayHost may throw; either failure only leaves that evidence out.
    StallEvidenceCollector(std::function<WifiSnapshot()> readWifi,
                           std::function<std::optional<std::string>()> gatewayHost,
                           std::function<GatewayProbeResult(const std::string&)> probeOnce,
                           std::function<bool()> verdictBusy, std::function<void(int64_t)> sleepMs);

    // Blocks for up to ten probes and their pauses.
    StallEvidence collect(const std::string& networkKey, int64_t atMs, ReportTransport transport,
                          bool metered, std::optional<double> deliveryRatio) const;

private:
    WifiSnapshot wifiFor(ReportTransport transport) const;
    std::optional<GatewayRtt::Result> gatewayFor(ReportTransport transport, bool metered) const;
    std::optional<std::string> host() const;

    std::function<WifiSnapshot()> readWifi_;
    std::function<std::optional<std::string>()> gatewayHost_;
    std::function<GatewayProbeResult(const std::string&)> probeOnce_;
    std::function<bool()> verdictBusy_;
    std::function<void(int64_t)> sleepMs_;
};

} // namespace ondrel
