#pragma once

#include "core/base/Clock.h"
#include "core/health/speed/SpeedProbe.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class SpeedBackoff;
struct SpeedTestEndpoint;

enum class AuditResult { FAST, SLOW, NONE, INTERNET_OK_ENDPOINT_UNREACHABLE, SKIPPED, NOT_CONFIGURED };

std::string_view name(AuditResult result);

// The quick check of a stall that does not justify a full test: does the internet answer at
// all, slowly, or only without the speed-test service. Cached for 15 s, at most 60 runs an
// hour, and networks on which the service was unreachable are remembered for 24 hours.
// run() blocks on a worker thread; the other operations may come from the main thread meanwhile.
class ConnectivityAudit {
public:
    // One answer of a probe request: its latency, the HTTP status and its "Retry-After".
    struct Reply {
        int64_t latencyMs = 0;
        int status = 0;
        std::optional<std::string> retryAfter = std::nullopt;
        friend bool operator==(const Reply&, const Reply&) = default;
    };
    // One HTTP request with a time-out; none when nothing answered. The run's handle (may be
    // null) lets a cancel stop the request at once.
    using Probe = std::function<std::optional<Reply>(const std::string& url, int64_t timeoutMs,
                                                     const std::shared_ptr<SpeedProbe::Handle>& handle)>;

    static constexpr int64_t TIMEOUT_MS = 3000;
    static constexpr int64_t CACHE_MS = 15'000;
    static constexpr int64_t MAX_PER_HOUR = 60;
    static constexpr int64_t FAST_MS = 1500;
    static constexpr int64_t UNREACHABLE_MS = 86'400'000;
    static constexpr int64_t HOUR_MS = 3'600'000;
    static constexpr std::string_view URL_SECOND = "/generate_204";

    // clock: its uptime times the cache, the hourly limit and the unreachable marks; it must
    // outlive the audit. primary: the speed-test service's check address; secondary: the
    // HTTP-204 endpoint. An empty address is not configured: runs then answer NOT_CONFIGURED
    // and send nothing. backoff (may be null): told when the service refuses for now.
    ConnectivityAudit(const Clock& clock, std::string primary, std::string secondary, Probe probe,
                      std::shared_ptr<SpeedBackoff> backoff = nullptr);
    ConnectivityAudit(const ConnectivityAudit&) = delete;
    ConnectivityAudit& operator=(const ConnectivityAudit&) = delete;

    AuditResult run(const std::string& netKey, bool accessProof,
                    const std::shared_ptr<SpeedProbe::Handle>& handle = nullptr);
    bool endpointUnreachable(const std::string& netKey);
    // Drops the cached answer; a run still in flight is then not cached.
    void invalidate();
    void onNetworkChanged() { invalidate(); }
    // The handle of the run in progress on the calling thread.
    std::shared_ptr<SpeedProbe::Handle> currentHandle() const;
    int64_t requests();

    // The two addresses from the settings; empty when not configured.
    static std::string primaryUrl(const SpeedTestEndpoint& speedService);
    static std::string secondaryUrl(const SpeedTestEndpoint& auditEndpoint);
    // The controller's connectivity check over an audit: offline only for NONE, 2,000 ms
    // for SLOW and 300 ms otherwise; NOT_CONFIGURED stays that. netKey gives the current key
    // (none: unknown).
    static std::function<Connectivity(const std::shared_ptr<SpeedProbe::Handle>&)>
    checkRunner(std::shared_ptr<ConnectivityAudit> audit, std::function<std::optional<std::string>()> netKey);

private:
    AuditResult probeSequence(const std::string& netKey, const std::shared_ptr<SpeedProbe::Handle>& handle);
    std::optional<Reply> ask(const std::string& url, const std::shared_ptr<SpeedProbe::Handle>& handle);
    // The service's reply when it answered, refusals included; they go to the back-off.
    std::optional<Reply> askService(const std::shared_ptr<SpeedProbe::Handle>& handle);

    const Clock& clock_;
    const std::string primary_;
    const std::string secondary_;
    const Probe probe_;
    const std::shared_ptr<SpeedBackoff> backoff_;

    std::mutex lock_;
    int64_t lastAt_;
    AuditResult lastResult_ = AuditResult::SKIPPED;
    std::vector<int64_t> times_;
    std::map<std::string, int64_t, std::less<>> unreachable_;
    int64_t gen_ = 0;
    int64_t requests_ = 0;
};

} // namespace ondrel
