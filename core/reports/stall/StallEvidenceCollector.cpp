/*
 * Gathers the Wi-Fi reading and the gateway round trips for one stall into a StallEvidence.
 * collect() runs on the caller's thread and may take a while, since gatewayFor() probes several
 * times with pauses between. Whatever cannot be read is left empty, and probing gives way to a
 * running verdict test.
 */
#include "core/reports/stall/StallEvidenceCollector.h"

#include <exception>
#include <vector>

namespace ondrel {

StallEvidenceCollector::StallEvidenceCollector(
    std::function<WifiSnapshot()> readWifi, std::function<std::optional<std::string>()> gatewayHost,
    std::function<GatewayProbeResult(const std::string&)> probeOnce, std::function<bool()> verdictBusy,
    std::function<void(int64_t)> sleepMs)
    : readWifi_(std::move(readWifi))
    , gatewayHost_(std::move(gatewayHost))
    , probeOnce_(std::move(probeOnce))
    , verdictBusy_(std::move(verdictBusy))
    , sleepMs_(std::move(sleepMs)) {}

StallEvidence StallEvidenceCollector::collect(const std::string& networkKey, int64_t atMs,
                                              ReportTransport transport, bool metered,
                                              std::optional<double> deliveryRatio) const {
    WifiSnapshot wifi = wifiFor(transport);
    std::optional<GatewayRtt::Result> gateway = gatewayFor(transport, metered);
    return StallEvidence{networkKey, atMs, transport, std::move(wifi), std::move(gateway), deliveryRatio};
}

WifiSnapshot StallEvidenceCollector::wifiFor(ReportTransport transport) const {
    // On another transport a Wi-Fi reading would say nothing about the line that stalled.
    if (transport != ReportTransport::WIFI || !readWifi_) return WifiSnapshot::EMPTY;
    try {
        return readWifi_();
    } catch (const std::exception&) {
        return WifiSnapshot::EMPTY; // no reading is evidence left out, not a failed collection
    }
}

std::optional<std::string> StallEvidenceCollector::host() const {
    if (!gatewayHost_) return std::nullopt;
    try {
        return gatewayHost_();
    } catch (const std::exception&) {
        return std::nullopt; // without a host there is simply no gateway evidence
    }
}

std::optional<GatewayRtt::Result> StallEvidenceCollector::gatewayFor(ReportTransport transport,
                                                                     bool metered) const {
    const auto busy = [this] { return verdictBusy_ && verdictBusy_(); };
    // An unset verdictBusy_ counts as not busy, but an unset probeOnce_ means no gateway evidence.
    if (transport == ReportTransport::OTHER || metered || busy() || !probeOnce_) return std::nullopt;
    const std::optional<std::string> gatewayHost = host();
    if (!gatewayHost) return std::nullopt;
    // The host lookup may have taken a while: a verdict test may have started meanwhile.
    if (busy()) return std::nullopt;

    std::vector<GatewayProbeResult> kept;
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        // Every result is kept, whatever its outcome, so the sample count equals the attempts
        // made.
        kept.push_back(probeOnce_(*gatewayHost));
        // Leaves before the pause, as no probe follows the last attempt.
        if (attempt == MAX_ATTEMPTS) break;
        if (sleepMs_) sleepMs_(PACE_MS);
        if (busy()) {
            // Asked after the pause, so a test that began meanwhile stops the probing. Samples so
            // far are used if there are at least MIN_SAMPLES, otherwise dropped.
            if (static_cast<int>(kept.size()) < MIN_SAMPLES) return std::nullopt;
            break;
        }
    }
    return GatewayRtt::evaluate(kept);
}

} // namespace ondrel
