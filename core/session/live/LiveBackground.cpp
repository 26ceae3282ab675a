/*
 * Runs a speed test behind the live session and passes its verdict, like that of the user's manual
 * test, to the stall gate. bgPoll asks the schedule whether a test is due, tryStartBackgroundProbe
 * weighs the session's state and starts a worker, and the worker posts its result to
 * backgroundProbeDone on the main queue. Meanwhile bgAbortCheck runs on a timer and cancels the
 * test when playback needs the line. bgHandle_ stands for the current test and keeps bgPoll from
 * starting a second one.
 */
#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/base/NumberText.h"
#include "core/base/ProcessClock.h"
#include "core/engine/Engine.h"
#include "core/health/speed/BackgroundSchedule.h"
#include "core/health/speed/BackgroundStart.h"
#include "core/health/speed/ManualTestResults.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/program/Kanit.h"
#include "core/session/live/LiveSession.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace ondrel {

namespace {

// A missing value is logged as a dash, which keeps it apart from a measured zero.
std::string numberOrDash(std::optional<double> value) {
    return value ? numtext::shortest(*value) : std::string("-");
}

// Paused is not busy: a paused stream neither lends its buffer to the start decision nor aborts a
// test.
bool busyState(PlaybackState::Kind kind) {
    return kind == PlaybackState::Kind::opening || kind == PlaybackState::Kind::buffering ||
           kind == PlaybackState::Kind::playing;
}

} // namespace

// Takes in the results of the user's manual test while the session lives.
class LiveSession::ManualSink final : public ManualTestResults::Sink {
public:
    ManualSink(std::weak_ptr<LiveSession> session, std::shared_ptr<MainQueue> main)
        : session_(std::move(session))
        , main_(std::move(main)) {}

    // The session is looked up inside the posted work, not before it, because it may end while the
    // result waits in the queue.
    void onManualTest(int64_t bytes, std::optional<bool> normal) override {
        main_->post([weak = session_, bytes, normal] {
            const std::shared_ptr<LiveSession> self = weak.lock();
            if (!self) return;
            // The bytes count against the budget even when the test gave no verdict; the gate
            // hears only of a real one.
            self->stallChain().budget.add(bytes);
            if (normal) self->stallGate().onFullTest(*normal);
            self->persistChain();
        });
    }

private:
    // Weak because the session owns this sink; a strong pointer would keep both alive for good.
    std::weak_ptr<LiveSession> session_;
    const std::shared_ptr<MainQueue> main_;
};

BackgroundSchedule& LiveSession::schedule() const {
    return services_.schedule ? *services_.schedule : BackgroundSchedule::shared();
}

void LiveSession::attachManualResults() {
    // Made once and kept, so detachManualResults hands back the same object that was attached.
    if (!manualSink_) manualSink_ = std::make_shared<ManualSink>(weak_from_this(), mainLink_);
    ManualTestResults::attach(manualSink_);
}

void LiveSession::detachManualResults() {
    if (manualSink_) ManualTestResults::detach(manualSink_);
}

// Pacing runs on the uptime clock, which a change of the wall clock doesn't disturb. The process's
// age has to use the wall clock, since its start is given in that time.
void LiveSession::bgPoll() {
    const int64_t nowMs = services_.clock.uptimeMs();
    if (nowMs < bgNextPollAt_) return;
    BackgroundSchedule& shared = schedule();
    const int64_t started = services_.processStartWallMs.value_or(ProcessClock::processStartWallMs());
    // A wall clock set back would give a negative age: a start of 10000 and a present time of 9000
    // yield 0, not -1000.
    const int64_t uptime = std::max<int64_t>(services_.clock.wallMs() - started, 0);
    int64_t interval = shared.poll(uptime);
    if (shared.due() && !bgHandle_) {
        tryStartBackgroundProbe();
        // Still due after the attempt means the test was only postponed, so the next look comes
        // after DUE_POLL_MS instead of the schedule's own interval.
        if (shared.due()) interval = BackgroundSchedule::DUE_POLL_MS;
    }
    bgNextPollAt_ = nowMs + interval;
}

void LiveSession::tryStartBackgroundProbe() {
    const bool busy = busyState(engine.state().kind());
    const std::optional<double> ahead = engine.streamInfo().bufferAhead;
    // Zero stands both for no playback and for an unknown buffer; decide receives busy separately
    // to tell them apart.
    const double bufferS = busy && ahead ? *ahead : 0.0;
    const std::optional<double> r = linkHealth_.effectiveR(std::nullopt);
    const std::shared_ptr<SpeedRefStore> refs = SpeedRefStore::shared();
    const std::optional<double> last = refs->lastMbpsFor(netKeyNow_);
    const bool lowerBound = refs->lastIsLowerBound(netKeyNow_);
    const std::optional<double> cBar = BackgroundGate::cBarForGate(last, lowerBound, r);
    const bool probeIdle = stallProbe().phase() == StallProbeController::Phase::IDLE;
    // A live stream that has an address but has not yet progressed holds the test back, unless it
    // was stopped by a refusal.
    const bool mayTest =
        mode() == Mode::archive || refusalStopped() || currentUrl_.empty() || everProgressed_;
    // Both settings must be on, here and again in bgAbortCheck, so switching either off also ends
    // a running test.
    const bool backgroundEffective = stSetting("st_bg", true) && stSetting("st_history", true);
    const bool budgetAllows = stallChain().budget.allowBackground();
    const bool episodeActive = stallChain().episode.active();
    const std::shared_ptr<SpeedBackoff> backoff = SpeedProbe::sharedBackoff();
    const bool backoffAllows = !backoff || backoff->backgroundAllowed();

    const BackgroundStart::Result result =
        BackgroundStart::decide(probeIdle, online_, mayTest, netMetered_, backgroundEffective, budgetAllows,
                                episodeActive, backoffAllows, busy, bufferS, cBar, r);
    BackgroundSchedule& shared = schedule();
    char line[320];
    switch (result.action) {
    case BackgroundStart::Action::NOT_NOW: {
        constexpr std::string_view gatePrefix = "gate:";
        // Reasons without the prefix return silently. A reason "gate:abc" is logged as "abc", and
        // only when the gate has changed, since a waiting test comes by here on every poll. The
        // due mark stays set.
        if (!result.reason.starts_with(gatePrefix)) return;
        const std::string gate = result.reason.substr(gatePrefix.size());
        if (!bgWaitLog_.changed(gate)) return;
        std::snprintf(line, sizeof line,
                      "OndrelPlayer K-98: arka plan testi bekliyor (%s; T=%.1f sn, C̄=%s, R=%s)", gate.c_str(),
                      bufferS, numberOrDash(cBar).c_str(), numberOrDash(r).c_str());
        Kanit::log(line);
        return;
    }
    case BackgroundStart::Action::DROP_DUE:
        // Unlike a postponed test, this one gives up its turn, and bgPoll goes back to the
        // schedule's interval.
        shared.setDue(false);
        std::snprintf(line, sizeof line, "OndrelPlayer K-98: arka plan testi bu tur yok (%s)",
                      result.reason.c_str());
        Kanit::log(line);
        return;
    case BackgroundStart::Action::START:
        break;
    }

    bgWaitLog_.reset();
    // Cleared before the worker starts, so a mark that bgAbortCheck sets later isn't wiped out.
    shared.setDue(false);
    const auto handle = std::make_shared<SpeedProbe::Handle>();
    // Shared with the worker: the session cancels through it, and it stays valid for the worker
    // after the session lets go.
    bgHandle_ = handle;
    std::snprintf(line, sizeof line, "OndrelPlayer K-98: arka plan testi başladı (oynatma=%d, T=%.1f sn)",
                  busy ? 1 : 0, bufferS);
    Kanit::log(line);
    bgAbortTimer_ = services_.timers.repeat(std::chrono::milliseconds(kBgAbortCheckMs),
                                            weakly([](LiveSession& self) { self.bgAbortCheck(); }));

    // The key is kept from the start, because the network may change during the test and the
    // result belongs to the one it began on.
    const std::optional<std::string> key = netKeyNow_;
    const std::weak_ptr<LiveSession> weak = weak_from_this();
    services_.spawn([run = parts_.probes->backgroundTest(), handle, key, weak, main = mainLink_] {
        const SpeedProbe::Result probeResult = run(*handle);
        main->post([weak, handle, probeResult, key] {
            if (const std::shared_ptr<LiveSession> self = weak.lock())
                self->backgroundProbeDone(handle, probeResult, key);
        });
    });
}

void LiveSession::bgAbortCheck() {
    // A test cancelled elsewhere, as by cancelBackgroundForStall, needs only its timer stopped.
    if (!bgHandle_ || bgHandle_->cancelled()) {
        bgAbortTimer_.reset();
        return;
    }
    const PlaybackState::Kind kind = engine.state().kind();
    const bool busy = busyState(kind);
    const bool stalling = kind == PlaybackState::Kind::buffering || (busy && stallBeganAt_ >= 0);
    const bool enabled = stSetting("st_bg", true) && stSetting("st_history", true);
    const std::optional<double> ahead = engine.streamInfo().bufferAhead;
    // While playback is busy, an unknown buffer is treated like a low one. A negative
    // stallBeganAt_ means that no stall is under way.
    const bool conflict = busy && (!ahead || stalling || *ahead < BackgroundGate::ABORT_BUFFER_S);
    if (conflict) {
        bgHandle_->cancel();
        // Interrupted by playback, the test becomes due again and is tried later. With the
        // settings off it is cancelled for good.
        if (enabled) schedule().setDue(true);
    } else if (!enabled) {
        bgHandle_->cancel();
    } else {
        return;
    }
    // bgHandle_ stays until the worker reports, so no new test starts beside one that is still
    // winding down.
    bgAbortTimer_.reset();
    Kanit::log(std::string("OndrelPlayer K-98: arka plan testi kesildi (") +
               (enabled ? "tampon<5 sn ya da takılma" : "A-5/A-7 kapandı") + ")");
}

void LiveSession::backgroundProbeDone(const std::shared_ptr<SpeedProbe::Handle>& handle,
                                      const SpeedProbe::Result& result,
                                      const std::optional<std::string>& key) {
    // After stopBackgroundProbe a newer test may already be running; the late result of the old
    // one must not clear its handle or timer.
    if (bgHandle_ == handle) {
        bgHandle_.reset();
        bgAbortTimer_.reset();
    }
    // Counted for cancelled and failed tests too, since their data was transferred all the same.
    stallChain().budget.add(result.bytes);
    bgLastEndAt_ = services_.clock.uptimeMs();
    persistChain();
    const bool usable = !handle->cancelled() && result.complete;
    const std::shared_ptr<SpeedRefStore> refs = SpeedRefStore::shared();
    // A speed of zero gives no verdict. classify comes before record, so the result is judged
    // before it joins the stored references.
    if (usable && result.mbps > 0)
        stallGate().onFullTest(refs->classify(key, result.mbps) == SpeedReference::Level::NORMAL);
    const bool saved =
        usable && stSetting("st_history", true) && refs->record(key, result.mbps, true, false, result.capped);
    char line[320];
    std::snprintf(line, sizeof line,
                  "OndrelPlayer K-98: arka plan testi bitti %.1f Mbit/s complete=%d iptal=%d hata=%s "
                  "kaydedildi=%d bayt=%" PRId64,
                  static_cast<double>(result.mbps), result.complete ? 1 : 0, handle->cancelled() ? 1 : 0,
                  handle->error.value_or("-").c_str(), saved ? 1 : 0, result.bytes);
    Kanit::log(line);
}

// Lets go of the handle at once instead of waiting for the worker, whose result still arrives and
// adds its bytes. The zero poll time makes the next bgPoll look at the schedule without delay.
void LiveSession::stopBackgroundProbe() {
    bgAbortTimer_.reset();
    if (bgHandle_) {
        bgHandle_->cancel();
        Kanit::log("OndrelPlayer K-98: arka plan testi iptal (arka plan / çıkış)");
    }
    bgHandle_.reset();
    bgNextPollAt_ = 0;
}

// Leaves the handle for backgroundProbeDone to clear, so it also returns true for a test that was
// already cancelled but has not reported yet.
bool LiveSession::cancelBackgroundForStall() {
    if (!bgHandle_) return false;
    bgHandle_->cancel();
    return true;
}

} // namespace ondrel
