/*
 * Decides when a speed test may run beside the live session, runs it on a worker and gives the
 * outcome to the stall diagnosis. poll is the regular entry and reaches the worker through
 * tryStart; the answer returns to done on the main queue. abortCheck, stop and cancelForStall
 * cancel through the shared handle, and the worker still reports afterwards. handle_ marks the
 * current test and bars a second one, while posted work checks alive_ before it touches this
 * object.
 */
#include "core/session/live/LiveBackgroundProbe.h"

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
#include "core/session/live/LiveStallDiagnosis.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace ondrel {

namespace {

// Keeps an unknown figure in the log distinct from a zero.
std::string numberOrDash(std::optional<double> value) {
    return value ? numtext::shortest(*value) : std::string("-");
}

// Opening and buffering count as well as playing, because the stream wants the line in all three;
// a pause does not.
bool busyState(PlaybackState::Kind kind) {
    return kind == PlaybackState::Kind::opening || kind == PlaybackState::Kind::buffering ||
           kind == PlaybackState::Kind::playing;
}

} // namespace

// Takes in the results of the user's manual test while the session lives.
class LiveBackgroundProbe::ManualSink final : public ManualTestResults::Sink {
public:
    // The token belongs to the probe but guards the use of the diagnosis, so the diagnosis must
    // live at least as long as the probe.
    ManualSink(std::weak_ptr<char> alive, LiveStallDiagnosis& stall, std::shared_ptr<MainQueue> main)
        : alive_(std::move(alive))
        , stall_(stall)
        , main_(std::move(main)) {}

    void onManualTest(int64_t bytes, std::optional<bool> normal) override {
        // Captures copies instead of the sink itself, which may be gone by the time the main queue
        // gets to this.
        main_->post([alive = alive_, stall = &stall_, bytes, normal] {
            if (!alive.lock()) return;
            // Bytes are booked with or without a verdict, and persistChain comes last so that it
            // follows both changes.
            stall->addTestBytes(bytes);
            if (normal) stall->onFullTest(*normal);
            stall->persistChain();
        });
    }

private:
    const std::weak_ptr<char> alive_;
    LiveStallDiagnosis& stall_;
    const std::shared_ptr<MainQueue> main_;
};

LiveBackgroundProbe::LiveBackgroundProbe(Services services)
    : services_(std::move(services)) {}

// A worker still running is not cancelled here; that is the task of stop. Once alive_ has gone
// with the members, its answer is dropped.
LiveBackgroundProbe::~LiveBackgroundProbe() = default;

BackgroundSchedule& LiveBackgroundProbe::schedule() const {
    return services_.schedule ? *services_.schedule : BackgroundSchedule::shared();
}

void LiveBackgroundProbe::attachManualResults() {
    // Later calls reuse the first sink, so attach and detach speak of the same object.
    if (!manualSink_) manualSink_ = std::make_shared<ManualSink>(alive_, services_.stall, services_.main);
    ManualTestResults::attach(manualSink_);
}

void LiveBackgroundProbe::detachManualResults() {
    if (manualSink_) ManualTestResults::detach(manualSink_);
}

// Cheap to call often: with a poll at 10000 ms and an interval of 3000, calls before 13000 return
// at the first check.
void LiveBackgroundProbe::poll() {
    const int64_t nowMs = services_.clock.uptimeMs();
    if (nowMs < nextPollAt_) return;
    BackgroundSchedule& shared = schedule();
    const int64_t started = services_.processStartWallMs.value_or(ProcessClock::processStartWallMs());
    // Never below zero, even if the wall clock was set to before the program's start.
    const int64_t uptime = std::max<int64_t>(services_.clock.wallMs() - started, 0);
    int64_t interval = shared.poll(uptime);
    // tryStart clears the due mark both when it starts a test and when it drops one. A mark that
    // remains therefore means a postponed test, which earns the shorter interval.
    if (shared.due() && !handle_) {
        tryStart();
        if (shared.due()) interval = BackgroundSchedule::DUE_POLL_MS;
    }
    nextPollAt_ = nowMs + interval;
}

// Only gathers the inputs and carries out the verdict; the choice between waiting, dropping and
// starting is made by BackgroundStart::decide.
void LiveBackgroundProbe::tryStart() {
    Engine& engine = services_.engine;
    LiveStallDiagnosis& stall = services_.stall;
    // Fetched once, so the whole decision rests on a single view of the session.
    const Facts facts = services_.facts();
    const bool busy = busyState(engine.state().kind());
    const std::optional<double> ahead = engine.streamInfo().bufferAhead;
    // A buffer reading counts only while the stream is busy; 12.5 buffered seconds on a paused
    // stream go in as 0.
    const double bufferS = busy && ahead ? *ahead : 0.0;
    const std::optional<double> r = facts.linkRate;
    const std::shared_ptr<SpeedRefStore> refs = SpeedRefStore::shared();
    const std::optional<double> last = refs->lastMbpsFor(stall.netKey());
    const bool lowerBound = refs->lastIsLowerBound(stall.netKey());
    const std::optional<double> cBar = BackgroundGate::cBarForGate(last, lowerBound, r);
    const bool probeIdle = stall.probe().phase() == StallProbeController::Phase::IDLE;
    const bool mayTest = facts.mayTest;
    // The history setting matters as well because done stores no result without it.
    const bool backgroundEffective = stall.setting("st_bg", true) && stall.setting("st_history", true);
    const bool budgetAllows = stall.chain().budget.allowBackground();
    const bool episodeActive = stall.chain().episode.active();
    const std::shared_ptr<SpeedBackoff> backoff = SpeedProbe::sharedBackoff();
    // Having no backoff object means that nothing holds the test back.
    const bool backoffAllows = !backoff || backoff->backgroundAllowed();

    const BackgroundStart::Result result =
        BackgroundStart::decide(probeIdle, facts.online, mayTest, stall.metered(), backgroundEffective,
                                budgetAllows, episodeActive, backoffAllows, busy, bufferS, cBar, r);
    BackgroundSchedule& shared = schedule();
    char line[320];
    switch (result.action) {
    case BackgroundStart::Action::NOT_NOW: {
        constexpr std::string_view gatePrefix = "gate:";
        // Only waits caused by a gate are logged, and only on a change; a test held for the same
        // gate over many polls would otherwise write the same line each time. Either way the due
        // mark is left standing.
        if (!result.reason.starts_with(gatePrefix)) return;
        const std::string gate = result.reason.substr(gatePrefix.size());
        if (!waitLog_.changed(gate)) return;
        std::snprintf(line, sizeof line,
                      "OndrelPlayer K-98: arka plan testi bekliyor (%s; T=%.1f sn, C̄=%s, R=%s)", gate.c_str(),
                      bufferS, numberOrDash(cBar).c_str(), numberOrDash(r).c_str());
        Kanit::log(line);
        return;
    }
    case BackgroundStart::Action::DROP_DUE:
        // This turn is forfeited: without the mark, poll doesn't call tryStart again until the
        // schedule sets a new one.
        shared.setDue(false);
        std::snprintf(line, sizeof line, "OndrelPlayer K-98: arka plan testi bu tur yok (%s)",
                      result.reason.c_str());
        Kanit::log(line);
        return;
    case BackgroundStart::Action::START:
        break;
    }

    waitLog_.reset();
    // Has to precede the worker, since abortCheck may set the mark again while the test runs.
    shared.setDue(false);
    const auto handle = std::make_shared<SpeedProbe::Handle>();
    // Set before the worker is spawned, so running() and abortCheck know of the test from its
    // first moment.
    handle_ = handle;
    std::snprintf(line, sizeof line, "OndrelPlayer K-98: arka plan testi başladı (oynatma=%d, T=%.1f sn)",
                  busy ? 1 : 0, bufferS);
    Kanit::log(line);
    // The timer's handle is the test's own: it never runs after the test is gone.
    abortTimer_ = services_.timers.repeat(std::chrono::milliseconds(kAbortCheckMs), [this] { abortCheck(); });

    // Copied now so that done files the speed under the network the test started on, even if the
    // device has moved to another.
    const std::optional<std::string> key = stall.netKey();
    // backgroundTest is called here, on the calling thread, so the worker holds its own function
    // and never reaches into the parts. The raw self pointer is used only after alive still locks
    // on the main queue.
    services_.spawn([run = services_.parts.probes->backgroundTest(), handle, key,
                     alive = std::weak_ptr<char>(alive_), self = this, main = services_.main] {
        const SpeedProbe::Result probeResult = run(*handle);
        main->post([alive, self, handle, probeResult, key] {
            if (alive.lock()) self->done(handle, probeResult, key);
        });
    });
}

// Runs every 100 ms during a test. It returns without a change while all is well, and in every
// other case it ends its own timer.
void LiveBackgroundProbe::abortCheck() {
    if (!handle_ || handle_->cancelled()) {
        abortTimer_.reset();
        return;
    }
    Engine& engine = services_.engine;
    const LiveStallDiagnosis& stall = services_.stall;
    const PlaybackState::Kind kind = engine.state().kind();
    const bool busy = busyState(kind);
    const bool stalling = kind == PlaybackState::Kind::buffering || (busy && stall.beganAt() >= 0);
    const bool enabled = stall.setting("st_bg", true) && stall.setting("st_history", true);
    const std::optional<double> ahead = engine.streamInfo().bufferAhead;
    // Needs busy playback plus one of three signs: no buffer reading, a stall, or a buffer under
    // the limit. With the stream paused or stopped, only the settings can end the test.
    const bool conflict = busy && (!ahead || stalling || *ahead < BackgroundGate::ABORT_BUFFER_S);
    if (conflict) {
        handle_->cancel();
        // Puts the interrupted test back in line, whereas one ended by a setting is not marked
        // again.
        if (enabled) schedule().setDue(true);
    } else if (!enabled) {
        handle_->cancel();
    } else {
        return;
    }
    // handle_ is left in place on purpose: done clears it when the worker has really finished, and
    // until then poll starts nothing.
    abortTimer_.reset();
    Kanit::log(std::string("OndrelPlayer K-98: arka plan testi kesildi (") +
               (enabled ? "tampon<5 sn ya da takılma" : "A-5/A-7 kapandı") + ")");
}

void LiveBackgroundProbe::done(const std::shared_ptr<SpeedProbe::Handle>& handle,
                               const SpeedProbe::Result& result, const std::optional<std::string>& key) {
    LiveStallDiagnosis& stall = services_.stall;
    // If stop ran and test B started while test A was ending, A's late report finds B's handle
    // here and leaves it and its timer alone.
    if (handle_ == handle) {
        handle_.reset();
        abortTimer_.reset();
    }
    stall.addTestBytes(result.bytes);
    // Set for cancelled tests as well; it stays -1 until a first test has reported.
    lastEndAt_ = services_.clock.uptimeMs();
    stall.persistChain();
    // A cancelled or incomplete test adds its bytes above, but its speed is neither judged nor
    // stored.
    const bool usable = !handle->cancelled() && result.complete;
    const std::shared_ptr<SpeedRefStore> refs = SpeedRefStore::shared();
    // Judged before record below adds this speed to the references, so it can't influence its own
    // verdict.
    if (usable && result.mbps > 0)
        stall.onFullTest(refs->classify(key, result.mbps) == SpeedReference::Level::NORMAL);
    // The order of the conditions matters: record has an effect, and it is reached only for a
    // usable result with history on.
    const bool saved = usable && stall.setting("st_history", true) &&
                       refs->record(key, result.mbps, true, false, result.capped);
    char line[320];
    std::snprintf(line, sizeof line,
                  "OndrelPlayer K-98: arka plan testi bitti %.1f Mbit/s complete=%d iptal=%d hata=%s "
                  "kaydedildi=%d bayt=%" PRId64,
                  static_cast<double>(result.mbps), result.complete ? 1 : 0, handle->cancelled() ? 1 : 0,
                  handle->error.value_or("-").c_str(), saved ? 1 : 0, result.bytes);
    Kanit::log(line);
}

// Cancels and forgets the test without waiting for the worker. Its later report no longer matches
// handle_ but still books the bytes used.
void LiveBackgroundProbe::stop() {
    abortTimer_.reset();
    if (handle_) {
        handle_->cancel();
        Kanit::log("OndrelPlayer K-98: arka plan testi iptal (arka plan / çıkış)");
    }
    handle_.reset();
    // Lets the next poll consult the schedule at once instead of waiting out the old interval.
    nextPollAt_ = 0;
}

// Neither the handle nor the timer is cleared here: abortCheck sees the cancelled handle and stops
// its timer, and done releases the handle.
bool LiveBackgroundProbe::cancelForStall() {
    if (!handle_) return false;
    handle_->cancel();
    return true;
}

} // namespace ondrel
