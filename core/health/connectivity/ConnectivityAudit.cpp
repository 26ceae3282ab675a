/*
 * Finds out with a few small requests whether the internet answers, and how well. run decides
 * under the lock whether a cached answer or the hourly limit settles the matter, probes without
 * the lock, then takes it again to store the result. A generation counter, raised by invalidate,
 * keeps a run that began earlier from writing its answer into the cache. probeSequence asks the
 * speed-test service first and the check endpoint only when the service fails twice. checkRunner
 * wraps run as a connectivity check.
 */
#include "core/health/connectivity/ConnectivityAudit.h"

#include "core/base/Saturating.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedTestEndpoint.h"

#include <algorithm>
#include <limits>

namespace ondrel {

namespace {

// So far back that the cache has always expired; a plain now - NEVER would overflow, hence
// saturatingSub.
constexpr int64_t NEVER = std::numeric_limits<int64_t>::min();
// Fixed figures that checkRunner reports for a result; they are not measured.
constexpr int64_t SLOW_LATENCY_MS = 2000;
constexpr int64_t USUAL_LATENCY_MS = 300;

// The handle of each audit's run on this thread, while the run lasts.
thread_local std::vector<std::pair<const ConnectivityAudit*, std::shared_ptr<SpeedProbe::Handle>>>
    handleSlots;

// Registers a run's handle for currentHandle and removes it on leaving the scope, also when the
// probe throws.
class HandleSlot {
public:
    HandleSlot(const ConnectivityAudit* audit, std::shared_ptr<SpeedProbe::Handle> handle)
        : audit_(audit) {
        handleSlots.emplace_back(audit, std::move(handle));
    }
    ~HandleSlot() {
        const auto it = std::find_if(handleSlots.rbegin(), handleSlots.rend(),
                                     [this](const auto& slot) { return slot.first == audit_; });
        // base() of a reverse iterator points one element further on, so stepping once first hits
        // the found slot itself.
        if (it != handleSlots.rend()) handleSlots.erase(std::next(it).base());
    }
    HandleSlot(const HandleSlot&) = delete;
    HandleSlot& operator=(const HandleSlot&) = delete;

private:
    const ConnectivityAudit* audit_;
};

bool success(const ConnectivityAudit::Reply& reply) {
    return reply.status >= 200 && reply.status <= 299;
}

} // namespace

std::string_view name(AuditResult result) {
    switch (result) {
    case AuditResult::FAST:
        return "FAST";
    case AuditResult::SLOW:
        return "SLOW";
    case AuditResult::NONE:
        return "NONE";
    case AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE:
        return "INTERNET_OK_ENDPOINT_UNREACHABLE";
    case AuditResult::SKIPPED:
        return "SKIPPED";
    case AuditResult::NOT_CONFIGURED:
        return "NOT_CONFIGURED";
    }
    return "SKIPPED";
}

ConnectivityAudit::ConnectivityAudit(const Clock& clock, std::string primary, std::string secondary,
                                     Probe probe, std::shared_ptr<SpeedBackoff> backoff)
    : clock_(clock)
    , primary_(std::move(primary))
    , secondary_(std::move(secondary))
    , probe_(std::move(probe))
    , backoff_(std::move(backoff))
    , lastAt_(NEVER) {}

AuditResult ConnectivityAudit::run(const std::string& netKey, bool accessProof,
                                   const std::shared_ptr<SpeedProbe::Handle>& handle) {
    if (accessProof) return AuditResult::SKIPPED;
    // Without both addresses nothing could tell "no internet" from "no service": ask nobody.
    if (primary_.empty() || secondary_.empty() || !probe_) return AuditResult::NOT_CONFIGURED;
    int64_t generation = 0;
    {
        std::lock_guard guard(lock_);
        const int64_t now = clock_.uptimeMs();
        // SKIPPED means there is no answer to reuse, so it never comes from the cache.
        if (lastResult_ != AuditResult::SKIPPED && saturatingSub(now, lastAt_) < CACHE_MS) return lastResult_;
        std::erase_if(times_, [now](int64_t t) { return saturatingSub(now, t) > HOUR_MS; });
        // Once 60 runs lie within the hour, the last result is returned however old it is,
        // possibly SKIPPED. A cancelled run keeps its place in the count.
        if (static_cast<int64_t>(times_.size()) >= MAX_PER_HOUR) return lastResult_;
        times_.push_back(now);
        // Stamped before probing, so a call made during this run gets the previous answer if there
        // is one. The stamp at the end restarts the 15 s.
        lastAt_ = now;
        generation = gen_;
    }

    AuditResult result = AuditResult::SKIPPED;
    {
        HandleSlot slot(this, handle);
        result = probeSequence(netKey, handle);
    }

    std::lock_guard guard(lock_);
    if (handle && handle->cancelled()) {
        // If the generation moved on, the cache was already reset and may hold a newer run's
        // answer, which must stay.
        if (gen_ == generation) {
            lastAt_ = NEVER;
            lastResult_ = AuditResult::SKIPPED;
        }
        return AuditResult::SKIPPED;
    }
    if (gen_ != generation) return AuditResult::SKIPPED;
    lastResult_ = result;
    lastAt_ = clock_.uptimeMs();
    return result;
}

// A portal answers every address with its own page: only the service's 2xx or its refusal for
// now (429, 5xx) and a 204 of the check endpoint count as answers.
AuditResult ConnectivityAudit::probeSequence(const std::string& netKey,
                                             const std::shared_ptr<SpeedProbe::Handle>& handle) {
    // 1500 ms is still FAST, 1501 ms is SLOW. A refusal counts as a reply here and is judged by
    // its latency too.
    if (const auto reply = askService(handle))
        return reply->latencyMs > FAST_MS ? AuditResult::SLOW : AuditResult::FAST;
    // Needing a second attempt makes the result SLOW, however quick the reply.
    if (askService(handle)) return AuditResult::SLOW;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto reply = ask(secondary_, handle);
        if (!reply || reply->status != 204) continue;
        // Without a known key the mark would apply to no particular network. The lock can be taken
        // here because run released it before probing; std::mutex must not be locked twice by one
        // thread.
        if (NetKey::known(netKey)) {
            std::lock_guard guard(lock_);
            unreachable_.insert_or_assign(netKey, clock_.uptimeMs());
        }
        return AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE;
    }
    return AuditResult::NONE;
}

std::optional<ConnectivityAudit::Reply>
ConnectivityAudit::ask(const std::string& url, const std::shared_ptr<SpeedProbe::Handle>& handle) {
    {
        // Held for the counter alone, so that other calls do not wait for the blocking request.
        std::lock_guard guard(lock_);
        ++requests_;
    }
    return probe_(url, TIMEOUT_MS, handle);
}

std::optional<ConnectivityAudit::Reply>
ConnectivityAudit::askService(const std::shared_ptr<SpeedProbe::Handle>& handle) {
    auto reply = ask(primary_, handle);
    if (!reply) return std::nullopt;
    if (SpeedBackoff::backsOff(reply->status)) {
        // The service refuses for now, which says nothing against the network: it answered.
        if (backoff_) backoff_->onRateLimited(reply->retryAfter);
        return reply;
    }
    // Any other status, such as a portal's redirect, counts as no answer.
    return success(*reply) ? reply : std::nullopt;
}

bool ConnectivityAudit::endpointUnreachable(const std::string& netKey) {
    if (!NetKey::known(netKey)) return false;
    std::lock_guard guard(lock_);
    const auto it = unreachable_.find(netKey);
    // A mark ends by age alone; an expired one stays in the map until the same network is marked
    // again.
    return it != unreachable_.end() && saturatingSub(clock_.uptimeMs(), it->second) < UNREACHABLE_MS;
}

// The hourly count and the unreachable marks stay, so a change of network does not lift the limit.
void ConnectivityAudit::invalidate() {
    std::lock_guard guard(lock_);
    lastAt_ = NEVER;
    lastResult_ = AuditResult::SKIPPED;
    ++gen_;
}

// Searches from the newest slot, so a nested run of the same audit wins. The slots are per thread:
// another thread gets null.
std::shared_ptr<SpeedProbe::Handle> ConnectivityAudit::currentHandle() const {
    for (auto it = handleSlots.rbegin(); it != handleSlots.rend(); ++it)
        if (it->first == this) return it->second;
    return nullptr;
}

int64_t ConnectivityAudit::requests() {
    std::lock_guard guard(lock_);
    return requests_;
}

std::string ConnectivityAudit::primaryUrl(const SpeedTestEndpoint& speedService) {
    return SpeedProbe::url(speedService, SpeedProbe::URL_CHECK);
}

std::string ConnectivityAudit::secondaryUrl(const SpeedTestEndpoint& auditEndpoint) {
    return SpeedProbe::url(auditEndpoint, URL_SECOND);
}

std::function<Connectivity(const std::shared_ptr<SpeedProbe::Handle>&)>
ConnectivityAudit::checkRunner(std::shared_ptr<ConnectivityAudit> audit,
                               std::function<std::optional<std::string>()> netKey) {
    return [audit = std::move(audit),
            netKey = std::move(netKey)](const std::shared_ptr<SpeedProbe::Handle>& handle) {
        const std::optional<std::string> key = netKey ? netKey() : std::nullopt;
        const AuditResult result = audit->run(key.value_or(std::string(NetKey::UNKNOWN)), false, handle);
        if (result == AuditResult::NOT_CONFIGURED) return Connectivity::unconfigured();
        // SKIPPED also counts as online, so a run that gave no verdict does not report the network
        // as down.
        return Connectivity{result != AuditResult::NONE,
                            result == AuditResult::SLOW ? SLOW_LATENCY_MS : USUAL_LATENCY_MS};
    };
}

} // namespace ondrel
