#include "core/base/Clock.h"
#include "core/base/ThreadSpawner.h"
#include "core/session/live/LiveBackgroundProbe.h"
#include "core/session/live/LiveConnectionReport.h"
#include "core/session/live/LiveSession.h"
#include "core/session/live/LiveStallDiagnosis.h"

namespace ondrel {

// The topics live and die with the session, so their links may hold it plainly.
void LiveSession::makeTopics() {
    stall_ = std::make_unique<LiveStallDiagnosis>(
        LiveStallDiagnosis::Services{
            .prefs = services_.prefs,
            .clock = services_.clock,
            .engine = engine,
            .parts = parts_,
            .spawn = services_.spawn,
            .main = mainLink_,
            .card = stallCard,
        },
        LiveStallDiagnosis::Link{
            .facts =
                [this] {
                    return LiveStallDiagnosis::Facts{
                        .archive = mode() == Mode::archive,
                        .stopped = stopped_,
                        .everProgressed = everProgressed_,
                        .refusalStopped = refusalStopped(),
                        .firstFrameSeen = firstFrameSeen_,
                        .online = online_,
                        .locked = locked(),
                        .lastProgressMono = lastProgressMono_,
                        .lastHttpAt = lastHttpAt_,
                        .lastHttp = debugLastHttp(),
                        .channelId = channel().id,
                        .currentRaw = currentRaw_,
                        .currentUrl = currentUrl_,
                    };
                },
            .copiesExhausted =
                [this] {
                    return parts_.failover->hops() <= 0 && parts_.families->familyAlts(channel()).empty();
                },
            .playing = [this](int64_t nowMs) { report_->playing(nowMs); },
            .interrupted = [this] { report_->interrupted(); },
            .resumed = [this] { report_->schedule(); },
            .reportTick = [this](int64_t nowMs) { report_->tick(nowMs); },
            .contextEnded = [this] { report_->contextEnded(); },
            .historyStore = [this] { return report_->storeIfMade(); },
            .cancelBackground = [this] { return backgroundProbe_->cancelForStall(); },
            .backgroundEndedAt = [this] { return backgroundProbe_->lastEndAt(); },
        });
    report_ = std::make_unique<LiveConnectionReport>(LiveConnectionReport::Services{
        .prefs = services_.prefs,
        .clock = services_.clock,
        .engine = engine,
        .stall = *stall_,
        .spawn = services_.spawn,
        .main = mainLink_,
        .loadedLatency = services_.loadedLatency,
        .box = reportBox,
        .facts =
            [this] {
                return LiveConnectionReport::Facts{
                    .live = mode() == Mode::live,
                    .sidePanel = archivePanel(),
                    .osdBand = osdVisible(),
                };
            },
    });
    backgroundProbe_ = std::make_unique<LiveBackgroundProbe>(LiveBackgroundProbe::Services{
        .clock = services_.clock,
        .timers = services_.timers,
        .engine = engine,
        .stall = *stall_,
        .spawn = services_.spawn,
        .main = mainLink_,
        .parts = parts_,
        .schedule = services_.schedule,
        .processStartWallMs = services_.processStartWallMs,
        .facts =
            [this] {
                return LiveBackgroundProbe::Facts{
                    .mayTest =
                        mode() == Mode::archive || refusalStopped() || currentUrl_.empty() || everProgressed_,
                    .online = online_,
                    .linkRate = linkHealth_.effectiveR(std::nullopt),
                };
            },
    });
}

void LiveSession::spawnMeasurement(std::function<void()> work) {
    // Measurements, not playback: a lower priority. The process's threads end before it does.
    static ThreadSpawner threads(10);
    threads.spawn(std::move(work));
}

std::optional<std::string> LiveSession::hostOf(const std::string& url) {
    return LiveStallDiagnosis::hostOf(url);
}

// Stall diagnosis.

void LiveSession::stallTick() {
    stall_->tick();
}

void LiveSession::stallContextChanged() {
    // A new context counts its progress from now.
    lastProgressMono_ = services_.clock.uptimeMs();
    stall_->contextChanged();
}

void LiveSession::stallPathUpdate(const NetPath& path) {
    stall_->pathUpdate(path);
}

StallChain& LiveSession::stallChain() {
    return stall_->chain();
}

StallProbeController& LiveSession::stallProbe() {
    return stall_->probe();
}

int64_t LiveSession::stallCid() const {
    return stall_->cid();
}

const StallShared& LiveSession::stallShared() const {
    return stall_->shared();
}

int64_t LiveSession::stallBeganAt() const {
    return stall_->beganAt();
}

int LiveSession::stallId() const {
    return stall_->id();
}

int64_t LiveSession::stallMediaStartAt() const {
    return stall_->mediaStartAt();
}

const std::optional<ChainDecision>& LiveSession::pendingDecision() const {
    return stall_->pendingDecision();
}

void LiveSession::refreshStallCard() {
    stall_->refreshCard();
}

// Connection report.

void LiveSession::scheduleReportCheck() {
    report_->schedule();
}

void LiveSession::runReportCheck() {
    report_->run();
}

void LiveSession::reportBoxMore() {
    report_->more();
}

void LiveSession::reportBoxClosed() {
    report_->closed();
}

const std::optional<ReportFlow::Outcome>& LiveSession::reportOutcome() const {
    return report_->outcome();
}

ReportHistoryStore& LiveSession::reportStore() {
    return report_->store();
}

bool LiveSession::secondTestRunning() const {
    return report_->secondTestRunning();
}

int64_t LiveSession::reportPlayingSince() const {
    return report_->playingSince();
}

int64_t LiveSession::reportCheckAt() const {
    return report_->checkAt();
}

int64_t LiveSession::reportEpisodeId() const {
    return report_->episodeId();
}

// Background speed test.

void LiveSession::bgAbortCheck() {
    backgroundProbe_->abortCheck();
}

void LiveSession::backgroundProbeDone(const std::shared_ptr<SpeedProbe::Handle>& handle,
                                      const SpeedProbe::Result& result,
                                      const std::optional<std::string>& key) {
    backgroundProbe_->done(handle, result, key);
}

bool LiveSession::backgroundRunning() const {
    return backgroundProbe_->running();
}

int64_t LiveSession::bgLastEndAt() const {
    return backgroundProbe_->lastEndAt();
}

} // namespace ondrel
