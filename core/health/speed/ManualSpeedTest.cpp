/*
 * Takes a manual speed test from the gate through the download to the budget and the history, on
 * the calling thread. Whatever Reach leaves out is filled with the shared default before the probe
 * runs. The bytes are reported even when no usable figure came out, whereas the history receives
 * valid figures only.
 */
#include "core/health/speed/ManualSpeedTest.h"

#include "core/health/http/ProbeSession.h"
#include "core/health/netpath/NetPathWatch.h"
#include "core/health/speed/ManualTestResults.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/prefs/Preferences.h"

namespace ondrel {

ManualSpeedTest::Outcome ManualSpeedTest::run(SpeedProbe::Handle& handle, SpeedRefStore& store,
                                              Preferences& ud, bool online,
                                              const SpeedProbe::LiveCallback& onLive) {
    return run(handle, store, ud, online, onLive, Reach{});
}

ManualSpeedTest::Outcome ManualSpeedTest::run(SpeedProbe::Handle& handle, SpeedRefStore& store,
                                              Preferences& ud, bool online,
                                              const SpeedProbe::LiveCallback& onLive, const Reach& reach) {
    NetPathWatch& watch = reach.watch ? *reach.watch : NetPathWatch::shared();
    // The getters start the watcher and read under its lock.
    const bool metered = watch.metered();
    if (const auto block = ManualGate::check(ud, metered)) return {block, false, 0, false, 0};

    // Holds the shared back-off alive while the raw pointer is in use; one passed in through Reach
    // stays the caller's to keep. The session below is held in the same way.
    std::shared_ptr<SpeedBackoff> sharedBackoff;
    SpeedBackoff* backoff = reach.backoff;
    if (!backoff) {
        sharedBackoff = SpeedProbe::sharedBackoff(ud);
        backoff = sharedBackoff.get();
    }
    // Read before the download, so the figure is filed under the path on which the test began.
    const std::optional<std::string> key = watch.key();

    SpeedProbe::Result r;
    if (online) {
        std::shared_ptr<ProbeSession> session;
        ChunkClient* client = reach.client;
        if (!client) {
            session = ProbeSession::shared();
            client = session.get();
        }
        const std::string url =
            reach.url.value_or(SpeedProbe::url(SpeedTestEndpoint::read(ud), SpeedProbe::URL_CHUNK));
        r = SpeedProbe::runCancellable(*client, handle, url, TIME_LIMIT_MS, onLive, backoff,
                                       reach.probeClock ? *reach.probeClock : Clock::system());
    }

    const bool ok = isValidMeasurement(r);
    const bool history = !ud.contains(HISTORY_KEY) || ud.flag(HISTORY_KEY);
    // Nothing was transferred and nothing measured, for instance offline, so budget and history
    // stay untouched. An incomplete test that did receive bytes goes on, because they count.
    if (r.bytes <= 0 && !ok) return {std::nullopt, false, 0, false, r.bytes};

    std::optional<bool> normal;
    // Judged before the figure is recorded below, while the store does not yet hold it.
    if (ok) normal = store.classify(key, r.mbps) == SpeedReference::Level::NORMAL;
    ManualTestResults::record(r.bytes, normal, ud);
    if (ok && history) {
        store.record(key, r.mbps, true, false, r.capped);
        return {std::nullopt, true, r.mbps, r.capped, r.bytes};
    }
    // Reached without a valid figure or with the history switched off. An incomplete test of 20 MB
    // reports its bytes but a speed of 0.
    return {std::nullopt, ok, ok ? r.mbps : 0.0f, r.capped && ok, r.bytes};
}

} // namespace ondrel
