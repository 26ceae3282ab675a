/*
 * Decides some seconds after a stall whether a connection report is shown, and refines it with a
 * second test on request. schedule arms a check, tick starts it when due, and run gathers the
 * stall log, the last verdict and the network's baseline for ReportFlow, then publishes the box.
 * more sends a probe to a worker, whose answer comes back through the main queue and may replace
 * the box. closed and contextEnded remove the box and raise the cancel flag that the worker and
 * its answer both look at.
 */
#include "core/session/live/LiveConnectionReport.h"

#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/engine/Engine.h"
#include "core/guide/EpgTime.h"
#include "core/health/connectivity/IdleRttStore.h"
#include "core/health/netpath/NetKey.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/reports/report/ReportBoxGuard.h"
#include "core/reports/report/ReportHistoryStore.h"
#include "core/session/live/LiveStallDiagnosis.h"

namespace ondrel {

namespace {

// The zone function takes and gives seconds: an offset of 3600 comes back as 3600000 ms.
int64_t zoneOffsetMs(int64_t wallMs) {
    return static_cast<int64_t>(EpgTime::currentZone()(wallMs / 1000)) * 1000;
}

} // namespace

LiveConnectionReport::LiveConnectionReport(Services services)
    : services_(std::move(services)) {}

LiveConnectionReport::~LiveConnectionReport() = default;

ReportHistoryStore& LiveConnectionReport::store() {
    // Made at the first call, so storeIfMade gives null until a check or a second test has needed
    // it.
    if (!store_) store_ = ReportHistoryStore::overPreferences(services_.prefs);
    return *store_;
}

// A metered network needs both settings on, any other only the first.
bool LiveConnectionReport::secondTestAllowed() const {
    const LiveStallDiagnosis& stall = services_.stall;
    return services_.facts().live && stall.setting("st_measure", true) &&
           (!stall.metered() || stall.setting("st_metered_test", false));
}

void LiveConnectionReport::playing(int64_t nowMs) {
    // Keeps the first time, so repeated calls do not shorten the uninterrupted stretch;
    // interrupted sets it back to -1.
    if (playingSince_ < 0) playingSince_ = nowMs;
}

void LiveConnectionReport::tick(int64_t nowMs) {
    if (checkAt_ > 0 && nowMs >= checkAt_) {
        // Cleared before the run, so a check that leaves early is not repeated until schedule arms
        // another.
        checkAt_ = 0;
        run();
    }
}

void LiveConnectionReport::contextEnded() {
    playingSince_ = -1;
    checkAt_ = 0;
    services_.box.set(std::nullopt);
    // The worker may still be running. Its answer then clears t2Running_ but leaves the box alone.
    t2Cancel_->store(true);
}

void LiveConnectionReport::schedule() {
    const bool active = services_.stall.chain().episode.active();
    if (!active) {
        episodeId_ = 0;
    } else if (episodeId_ == 0) {
        // The wall time at which the episode was first seen serves as its id and stays the same
        // while the episode is active. Zero means none, and run refuses it.
        episodeId_ = services_.clock.wallMs();
    }
    if (!services_.facts().live) return;
    // A later call moves the check back: armed at 50000 ms it is due at 60500, armed again at
    // 55000 at 65500.
    if (active) checkAt_ = services_.clock.uptimeMs() + kCheckDelayMs;
}

void LiveConnectionReport::run() {
    const int64_t nowMs = services_.clock.uptimeMs();
    const Facts facts = services_.facts();
    // Asked again here because the channel, the mode or the playback may have changed during the
    // delay.
    if (!facts.live || services_.engine.state().kind() != PlaybackState::Kind::playing || playingSince_ < 0 ||
        episodeId_ == 0)
        return;

    LiveStallDiagnosis& stall = services_.stall;
    StallChain& chain = stall.chain();
    ReportTrigger::Result trigger = chain.log.reportPattern(nowMs);
    if (!trigger.ongoing || !trigger.pattern()) return;
    if (!stall.netKey() || !NetKey::known(stall.netKey())) return;
    const std::string key = *stall.netKey();
    const std::vector<StallTrace> traces = chain.log.reportTraces(nowMs);
    const double rKbps = stall.shared().required().first;

    const int64_t wallNow = services_.clock.wallMs();
    const std::optional<VerdictOutcome>& lastVerdict = stall.lastVerdict();
    const std::optional<VerdictClass>& lastVerdictClass = stall.lastVerdictClass();
    // A verdict counts for 30 minutes and only on the network it was made on; otherwise its fields
    // in measured keep their defaults.
    const bool fresh = lastVerdict && lastVerdictClass && stall.lastVerdictWall() > 0 &&
                       wallNow - stall.lastVerdictWall() <= kVerdictFreshMs && stall.lastVerdictNet() == key;
    const int64_t cid = stall.cid();
    const std::optional<Witness> witness = chain.witnesses.otherChannelWitness(key, cid, rKbps, nowMs);
    // The witness has to be another channel of comparable rate that ended at most 90 seconds ago.
    const bool witnessLineNormal = witness && witness->channelId != cid &&
                                   witness->rKbps >= Witness::COMPARABLE_RATE * rKbps &&
                                   nowMs - witness->atEnd <= kWitnessRecentMs;
    const std::optional<SpeedReference::Stats> baseline = SpeedRefStore::shared()->stats(key);

    ReportFlow::Measured measured;
    measured.trigger = trigger;
    measured.trigger.ongoing = true;
    measured.traces = traces;
    measured.transport = stall.transport();
    // Kilobits to megabits: 8000 becomes 8.
    measured.channelMbps = rKbps / 1000.0;
    if (fresh) {
        measured.verdictLineMbps = lastVerdict->lineMbps;
        measured.verdictUsual = lastVerdictClass->usual;
        measured.verdictChoppyOrLow = lastVerdictClass->low || lastVerdictClass->choppy;
    }
    if (baseline) measured.baselineP50Mbps = baseline->p50;
    measured.internetMeasured = !stall.metered() || stall.setting("st_metered_test", false);
    measured.witnessLineNormal = witnessLineNormal;

    ReportBoxGuard::Surfaces surfaces;
    surfaces.sidePanel = facts.sidePanel;
    surfaces.osdBand = facts.osdBand;
    // playingSince_ is not negative here, as the guard at the top has returned otherwise, so the
    // uninterrupted time is a real span.
    const ReportFlow::Env env{
        .a10Enabled = stall.setting("st_report", true),
        .networkKey = key,
        .episodeId = episodeId_,
        .nowWallMs = wallNow,
        .zoneOffsetMs = zoneOffsetMs(wallNow),
        .playbackUninterruptedMs = nowMs - playingSince_,
        .lastKeyAgoMs = inputClock_.sinceMs(nowMs),
        .overlayOpen = surfaces.anyOpen(),
    };
    // Evaluates, writes the trace line of every outcome and builds the box of a shown one.
    ReportFlow::Check check = ReportFlow::check(measured, env, store(), L10n::code(), secondTestAllowed());
    // An outcome that is not shown leaves an earlier box and its input untouched.
    if (!check.outcome.decision.show || !check.box) return;
    // Copied before the next line moves the outcome away.
    inputNow_ = check.outcome.input;
    outcome_ = std::move(check.outcome);
    services_.box.set(std::move(check.box));
}

void LiveConnectionReport::more() {
    Published<std::optional<ReportBoxModel::Box>>& box = services_.box;
    // One test at a time; further requests are ignored until the answer has come back.
    if (t2Running_) return;
    std::optional<ReportInput> input = inputNow_;
    if (!input && outcome_) input = outcome_->input;
    if (!input || !box()) return;
    const ReportKind onScreen = box()->kind;

    t2Running_ = true;
    // A fresh flag for each test, because closed or contextEnded may have left the old one raised.
    t2Cancel_ = std::make_shared<std::atomic<bool>>(false);
    const std::optional<std::string> key = services_.stall.netKey();
    const int64_t episode = episodeId_;
    const std::optional<int64_t> idle = IdleRttStore::shared()->get(key);
    std::optional<LoadedLatencyProbe> probe =
        services_.loadedLatency ? services_.loadedLatency()
                                : LoadedLatencyProbe::tcp(SpeedTestEndpoint::read(services_.prefs));

    // The worker only carries the plain pointer along. It is used on the main thread, after alive
    // has been locked there.
    services_.spawn([alive = std::weak_ptr<char>(alive_), self = this, main = services_.main,
                     probe = std::move(probe), idle, cancel = t2Cancel_, key, episode, onScreen,
                     input = std::move(*input)] {
        // Without a speed-test host nothing is sent: the box stays as it is.
        std::optional<LoadedLatency::Result> result;
        if (probe) result = probe->run(std::nullopt, idle, [&cancel] { return cancel->load(); });
        main->post([alive, self, result, cancel, key, episode, onScreen, input] {
            if (!alive.lock()) return;
            // Cleared before the other early returns, or more would refuse every later request.
            self->t2Running_ = false;
            if (cancel->load() || !self->services_.box() || !result) return;
            const int64_t wallNow = self->services_.clock.wallMs();
            ReportFlow::Redecided again = ReportFlow::afterSecondTest(
                input, *result, onScreen, key.value_or("?"), episode, wallNow, zoneOffsetMs(wallNow),
                self->store(), L10n::code(), self->secondTestAllowed());
            if (!again.box) return;
            // A further test starts from this input, which already includes the present result.
            self->inputNow_ = std::move(again.input);
            self->services_.box.set(std::move(again.box));
        });
    });
}

// Unlike contextEnded this keeps playingSince_ and checkAt_, so a check already armed still runs.
void LiveConnectionReport::closed() {
    services_.box.set(std::nullopt);
    outcome_.reset();
    inputNow_.reset();
    t2Cancel_->store(true);
}

} // namespace ondrel
