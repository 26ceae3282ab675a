/*
 * Packs both speed tests into callables that are made first and run later on a test's own thread.
 * Address, client and back-off are settled when a callable is made, so a changed setting reaches
 * only the callables made after it. The stall-time test feeds a verdict engine from the session's
 * shared values and logs how it ended.
 */
#include "core/session/parts/SpeedTestProbes.h"

#include "core/health/http/ProbeSession.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/health/speed/VerdictEngine.h"
#include "core/program/Kanit.h"

#include <cinttypes>
#include <cstdio>
#include <limits>

namespace ondrel {

SpeedTestProbes::SpeedTestProbes(Preferences& preferences, std::shared_ptr<SpeedBackoff> backoff,
                                 std::shared_ptr<ChunkClient> client, const Clock& clock)
    : preferences_(preferences)
    , backoff_(std::move(backoff))
    , client_(std::move(client))
    , clock_(clock) {}

std::string SpeedTestProbes::url() const {
    return SpeedProbe::url(SpeedTestEndpoint::read(preferences_), SpeedProbe::URL_CHUNK);
}

std::shared_ptr<ChunkClient> SpeedTestProbes::client() const {
    return client_ ? client_ : ProbeSession::shared();
}

std::string SpeedTestProbes::verdictLine(const SpeedProbe::Handle& handle, int64_t elapsedMs,
                                         const SpeedProbe::Result& result) {
    const std::string verdict =
        result.verdict ? std::string(VerdictOutcome::name(result.verdict->kind)) : std::string("-");
    char line[256];
    // A cancelled run without error, verdict or transfer after 1200 ms gives iptal=1 hata=-
    // süre=1200 ms hüküm=- bayt=0 Mbit=0.0. snprintf cuts a longer text at 255 bytes, which leaves
    // room for the terminator.
    std::snprintf(line, sizeof line,
                  "OndrelPlayer K-105: hüküm testi kapandı iptal=%d hata=%s süre=%" PRId64
                  " ms hüküm=%s bayt=%" PRId64 " Mbit=%.1f",
                  handle.cancelled() ? 1 : 0, handle.error.value_or("-").c_str(), elapsedMs, verdict.c_str(),
                  result.bytes, static_cast<double>(result.mbps));
    return line;
}

StallProbeController::Runner SpeedTestProbes::fullTest(std::shared_ptr<const StallShared> shared) {
    // The test may outlive this object: it holds only what it reads.
    return [&clock = clock_, shared, backoff = backoff_, url = url(), client = client()](
               const std::shared_ptr<SpeedProbe::Handle>& handle, const SpeedProbe::LiveCallback& onLive) {
        const std::optional<ChainDecision> decision = handle->decision;
        // Rate and default flag are read as one pair under one lock, so they belong together; the
        // statistics take the lock again and may be newer.
        const auto [rKbps, rIsDefault] = shared->required();
        VerdictEngine engine(shared->stats(), rKbps, rIsDefault);
        const int64_t t0 = clock.uptimeMs();
        // With no decision the byte limit is out of reach, which leaves HARD_MS as the limit that
        // counts.
        const int64_t maxBytes = decision ? decision->maxBytes() : std::numeric_limits<int64_t>::max();
        const int64_t maxMs = decision ? decision->maxMs() : SpeedProbe::HARD_MS;
        const SpeedProbe::Result result = SpeedProbe::runVerdict(
            *client, *handle, engine, [shared] { return shared->bytes(); }, url, maxBytes, maxMs, onLive,
            backoff.get(), clock);
        Kanit::log(verdictLine(*handle, clock.uptimeMs() - t0, result));
        return result;
    };
}

LiveParts::Probes::BackgroundRunner SpeedTestProbes::backgroundTest() {
    // The clock is held by reference and must outlive the callable; the shared pointers keep
    // client and back-off alive during the run.
    return [&clock = clock_, backoff = backoff_, url = url(), client = client()](SpeedProbe::Handle& handle) {
        return SpeedProbe::runCancellable(*client, handle, url, SpeedProbe::HARD_MS, {}, backoff.get(),
                                          clock);
    };
}

} // namespace ondrel
