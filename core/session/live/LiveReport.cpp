/*
 * Decides whether an episode of stalls earns a report box, and handles that box's second test and
 * its closing. Scheduling keeps the episode's id and sets a check time; the check gathers evidence
 * for the current network and lets ReportFlow judge it. A shown box is published together with the
 * input behind it, so the second test can have the same input judged again with a latency result
 * added. Measuring happens on a spawned thread, while session state is read and changed on the
 * main queue.
 */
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
#include "core/session/live/LiveSession.h"

namespace ondrel {

namespace {

// The zone function takes and returns seconds, so both sides are scaled: one hour ahead gives
// 3600, returned as 3600000.
int64_t zoneOffsetMs(int64_t wallMs) {
    return static_cast<int64_t>(EpgTime::currentZone()(wallMs / 1000)) * 1000;
}

} // namespace

ReportHistoryStore& LiveSession::reportStore() {
    if (!reportStore_) reportStore_ = ReportHistoryStore::overPreferences(services_.prefs);
    return *reportStore_;
}

bool LiveSession::secondTestAllowed() const {
    // A metered network needs st_metered_test as well; that setting alone allows nothing while
    // st_measure is off.
    return mode() == Mode::live && stSetting("st_measure", true) &&
           (!netMetered_ || stSetting("st_metered_test", false));
}

void LiveSession::scheduleReportCheck() {
    const bool active = stallChain().episode.active();
    if (!active) {
        reportEpisodeId_ = 0;
    } else if (reportEpisodeId_ == 0) {
        // The wall time at which the episode is first seen here serves as its id, with 0 meaning
        // none. Later calls in the same episode keep it.
        reportEpisodeId_ = services_.clock.wallMs();
    }
    if (mode() != Mode::live) return;
    // Each call during an active episode moves the check further out. It is timed on uptime, so
    // setting the wall clock does not shift it.
    if (active) reportCheckAt_ = services_.clock.uptimeMs() + kReportCheckDelayMs;
}

void LiveSession::runReportCheck() {
    const int64_t nowMs = services_.clock.uptimeMs();
    if (mode() != Mode::live || engine.state().kind() != PlaybackState::Kind::playing ||
        reportPlayingSince_ < 0 || reportEpisodeId_ == 0)
        return;

    StallChain& chain = stallChain();
    ReportTrigger::Result trigger = chain.log.reportPattern(nowMs);
    if (!trigger.ongoing || !trigger.pattern()) return;
    // Verdict, baseline and witness are all matched by network key, so without a known key there
    // is nothing to compare against.
    if (!netKeyNow_ || !NetKey::known(netKeyNow_)) return;
    const std::string key = *netKeyNow_;
    const std::vector<StallTrace> traces = chain.log.reportTraces(nowMs);
    const double rKbps = stallShared_->required().first;

    const int64_t wallNow = services_.clock.wallMs();
    // An old verdict, or one from another network, is ignored and leaves the verdict fields of the
    // measurement at their defaults.
    const bool fresh = lastVerdict_ && lastVerdictClass_ && lastVerdictWall_ > 0 &&
                       wallNow - lastVerdictWall_ <= kVerdictFreshMs && lastVerdictNet_ == key;
    const std::optional<Witness> witness = chain.witnesses.otherChannelWitness(key, stallCid(), rKbps, nowMs);
    // Another channel speaks for the line only if it was recent and needed a comparable rate; a
    // much lighter stream could play well on a line too slow for this one.
    const bool witnessLineNormal = witness && witness->channelId != stallCid() &&
                                   witness->rKbps >= Witness::COMPARABLE_RATE * rKbps &&
                                   nowMs - witness->atEnd <= kWitnessRecentMs;
    const std::optional<SpeedReference::Stats> baseline = SpeedRefStore::shared()->stats(key);

    ReportFlow::Measured measured;
    measured.trigger = trigger;
    measured.trigger.ongoing = true;
    measured.traces = traces;
    measured.transport = netTransport_;
    // Kilobits become megabits here: 8000 kbps is passed on as 8.0.
    measured.channelMbps = rKbps / 1000.0;
    if (fresh) {
        measured.verdictLineMbps = lastVerdict_->lineMbps;
        measured.verdictUsual = lastVerdictClass_->usual;
        measured.verdictChoppyOrLow = lastVerdictClass_->low || lastVerdictClass_->choppy;
    }
    if (baseline) measured.baselineP50Mbps = baseline->p50;
    measured.internetMeasured = !netMetered_ || stSetting("st_metered_test", false);
    measured.witnessLineNormal = witnessLineNormal;

    ReportBoxGuard::Surfaces surfaces;
    surfaces.sidePanel = archivePanel();
    surfaces.osdBand = osdVisible();
    // Wall time dates the report, while durations come from uptime: playing since 10000 and
    // checked at 70000 gives 60000 ms uninterrupted.
    const ReportFlow::Env env{
        .a10Enabled = stSetting("st_report", true),
        .networkKey = key,
        .episodeId = reportEpisodeId_,
        .nowWallMs = wallNow,
        .zoneOffsetMs = zoneOffsetMs(wallNow),
        .playbackUninterruptedMs = nowMs - reportPlayingSince_,
        .lastKeyAgoMs = inputClock_.sinceMs(nowMs),
        .overlayOpen = surfaces.anyOpen(),
    };
    // Evaluates, writes the trace line of every outcome and builds the box of a shown one.
    ReportFlow::Check check =
        ReportFlow::check(measured, env, reportStore(), L10n::code(), secondTestAllowed());
    if (!check.outcome.decision.show || !check.box) return;
    // The input must be copied before the next line moves the outcome away.
    reportInputNow_ = check.outcome.input;
    reportOutcome_ = std::move(check.outcome);
    reportBox.set(std::move(check.box));
}

void LiveSession::reportBoxMore() {
    if (t2Running_) return;
    std::optional<ReportInput> input = reportInputNow_;
    if (!input && reportOutcome_) input = reportOutcome_->input;
    if (!input || !reportBox()) return;
    const ReportKind onScreen = reportBox()->kind;

    t2Running_ = true;
    // Each run gets its own flag, shared with the worker, so a cancel left from an earlier run
    // cannot stop this one.
    t2Cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Network key and episode are captured now, so the result is judged under those it was started
    // for even if they change during the test.
    const std::optional<std::string> key = netKeyNow_;
    const int64_t episode = reportEpisodeId_;
    const std::optional<int64_t> idle = IdleRttStore::shared()->get(key);
    std::optional<LoadedLatencyProbe> probe =
        services_.loadedLatency ? services_.loadedLatency()
                                : LoadedLatencyProbe::tcp(SpeedTestEndpoint::read(services_.prefs));

    const std::weak_ptr<LiveSession> weak = weak_from_this();
    // The worker holds only a weak reference and locks it on the main queue, so a running test
    // does not prolong the session.
    services_.spawn([weak, main = mainLink_, probe = std::move(probe), idle, cancel = t2Cancel_, key, episode,
                     onScreen, input = std::move(*input)] {
        // Without a speed-test host nothing is sent: the box stays as it is.
        std::optional<LoadedLatency::Result> result;
        if (probe) result = probe->run(std::nullopt, idle, [&cancel] { return cancel->load(); });
        main->post([weak, result, cancel, key, episode, onScreen, input] {
            const std::shared_ptr<LiveSession> self = weak.lock();
            if (!self) return;
            // Cleared ahead of the checks below, so a cancelled or resultless run still lets the
            // user start another.
            self->t2Running_ = false;
            if (cancel->load() || !self->reportBox() || !result) return;
            const int64_t wallNow = self->services_.clock.wallMs();
            ReportFlow::Redecided again = ReportFlow::afterSecondTest(
                input, *result, onScreen, key.value_or("?"), episode, wallNow, zoneOffsetMs(wallNow),
                self->reportStore(), L10n::code(), self->secondTestAllowed());
            // Without a new box, the one on screen and its input both stay.
            if (!again.box) return;
            self->reportInputNow_ = std::move(again.input);
            self->reportBox.set(std::move(again.box));
        });
    });
}

void LiveSession::reportBoxClosed() {
    reportBox.set(std::nullopt);
    reportOutcome_.reset();
    reportInputNow_.reset();
    // This only asks a running test to stop. t2Running_ stays set until the worker's posted task
    // arrives, and until then reportBoxMore does nothing.
    t2Cancel_->store(true);
}

} // namespace ondrel
