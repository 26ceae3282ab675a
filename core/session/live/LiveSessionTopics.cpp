/*
 * Builds the helper objects that a live session hands its work to, and forwards the session's
 * calls to them. Each maker passes in services and fields of the session together with small
 * callbacks, through which a helper reads the session or acts on it. Stall diagnosis, connection
 * report and background probe are made together in makeTopics because they refer to one another;
 * pictures, link state, now-and-next, zapping, catch-up and watchdog have makers of their own. The
 * forwarding methods use the helper pointers without a null test, so a helper has to be made
 * before the first call that reaches it.
 */
#include "core/base/Clock.h"
#include "core/base/ThreadSpawner.h"
#include "core/engine/Engine.h"
#include "core/guide/ServerClock.h"
#include "core/program/L10n.h"
#include "core/session/live/LiveBackgroundProbe.h"
#include "core/session/live/LiveCatchup.h"
#include "core/session/live/LiveConnectionReport.h"
#include "core/session/live/LiveLinkState.h"
#include "core/session/live/LiveNowNext.h"
#include "core/session/live/LivePictureWatch.h"
#include "core/session/live/LiveSession.h"
#include "core/session/live/LiveStallDiagnosis.h"
#include "core/session/live/LiveWatchdog.h"
#include "core/session/live/LiveZapping.h"

namespace ondrel {

// The topics live and die with the session, so their links may hold it plainly.
void LiveSession::makeTopics() {
    // The order matters: the report and the background probe are both given *stall_, so the
    // diagnosis is made first. The other direction goes through callbacks that look up report_ and
    // backgroundProbe_ when they are called. Both are still null at this point, so nothing may use
    // those links until makeTopics has finished.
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
                    // Filled afresh at each call, so the diagnosis gets the session as it is at
                    // that moment and not as it was when stall_ was made. A session field changed
                    // before a call into stall_ is already visible to that call.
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
                    // True when neither way to another copy is left. With no hops left but one
                    // family alternative, the answer is still false. With a hop left, familyAlts
                    // is not asked at all.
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
                // mayTest is false in one situation: outside archive mode, with an address open,
                // no refusal stop and no progress yet, so while a channel is still starting. A
                // channel waiting for its first data gives false, and its first progress turns the
                // answer to true.
                return LiveBackgroundProbe::Facts{
                    .mayTest =
                        mode() == Mode::archive || refusalStopped() || currentUrl_.empty() || everProgressed_,
                    .online = online_,
                    .linkRate = linkHealth_.effectiveR(std::nullopt),
                };
            },
    });
}

// All sessions share one spawner, since a static local belongs to the function and not to the
// object. It is made at the first call, and C++ makes sure that two threads arriving together
// still create it once.
void LiveSession::spawnMeasurement(std::function<void()> work) {
    // Measurements, not playback: a lower priority. The process's threads end before it does.
    static ThreadSpawner threads(10);
    threads.spawn(std::move(work));
}

// makeWatchdog hands this function to the watchdog as well, so the watchdog and the diagnosis cut
// the host out of an address by the same rule.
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
    // Comes after the new baseline because the diagnosis can read lastProgressMono_ through its
    // facts link. With the last progress at 10,000 and the change at 25,000, the reverse order
    // would show it 15,000 ms without progress that belong to the old context.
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
    // The diagnosis reaches the same schedule() through its resumed link, so a check can be asked
    // for from there as well as by the session.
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


// The session's topics: each made over what it reads of the session, and the session's members
// that hand over to them. The topics live and die with the session, so their links may hold
// it plainly.

static_assert(LiveSession::kLumaWidth == LivePictureWatch::kLumaWidth &&
              LiveSession::kLumaHeight == LivePictureWatch::kLumaHeight);

// Dereferences parts_.failover and parts_.families, so both have to be made before the pictures
// are. The stored form of key_ is also taken once, here, while the callbacks ask the session again
// each time.
std::unique_ptr<LivePictureWatch> LiveSession::makePictures() {
    return std::make_unique<LivePictureWatch>(
        LivePictureWatch::Session{
            .clock = services_.clock,
            .engine = engine,
            .failover = *parts_.failover,
            .families = *parts_.families,
            .channel = [this] { return channel(); },
            .playingLive =
                [this](const StreamInfo& info) {
                    // All three conditions are needed: an archive programme, a buffering engine or
                    // a stream with no video width, such as sound alone, gives false.
                    return mode() == Mode::live && engine.state().kind() == PlaybackState::Kind::playing &&
                           info.videoW > 0;
                },
            .lastProgressMs = [this] { return lastProgressMono_; },
            .playingRaw = [this]() -> const std::string& { return currentRaw_; },
            .archive = [this] { return mode() == Mode::archive; },
            .autoCopy = [this] { return LiveWatchdog::autoCopy(services_.prefs); },
            .reconnect = [this] { reopenLive(false, false); },
            .openCopy = [this](const Channel& copy) { open(copy, false, false); },
            .openOwn =
                [this](const Channel& own) {
                    // The source id is set before the address is opened, so whatever runs during
                    // the open already finds the id of the new source. Unlike openCopy, this path
                    // opens the channel's own address directly instead of going through open().
                    sourceChId.set(own.id);
                    openSource(own.streamUrl);
                },
            .lumaProbe = services_.lumaProbe,
            .systemLog = services_.systemLog,
        },
        services_.prefs, key_.storedForm());
}

std::unique_ptr<LiveLinkState> LiveSession::makeLink() {
    return std::make_unique<LiveLinkState>(LiveLinkState::Session{
        .clock = services_.clock,
        .prefs = services_.prefs,
        .timers = services_.timers,
        .engine = engine,
        .live = [this] { return mode() == Mode::live; },
        .linkText = linkText,
        .linkStalls = linkStalls,
        .quality = quality,
        .barsPill = barsPill,
        .locked = locked,
        .archivePanel = archivePanel,
        .recentPanel = recentPanel,
        .subsPanel = subsPanel,
    });
}

// One reading of the stream serves the whole pass. sampleRate has to come first because it returns
// that reading; info is a copy, so quality, pictures and fit all judge the same numbers even if
// the engine moves on in between.
void LiveSession::sampleLinkRate() {
    const StreamInfo info = link_->sampleRate();
    link_->sampleQuality(info);
    pictures_->tick(info);
    link_->fitTick(info);
}

void LiveSession::sampleQuality(const StreamInfo& info) {
    link_->sampleQuality(info);
}

// Call this after a panel flag has changed, as leaveLive and openArchivePanel do. The link state
// was given the panel flags along with barsPill, and a refresh that ran first would work from the
// old flag.
void LiveSession::refreshBarsPill() {
    link_->refreshBarsPill();
}

// The owner link gives a weak pointer, so work that outlives the session can find out that it is
// gone without keeping it alive. weak_from_this is asked at call time: it yields a live pointer
// only once a shared_ptr owns the session, which is not yet so inside a constructor.
// services_.serverClock is dereferenced here and must not be null.
std::unique_ptr<LiveNowNext> LiveSession::makeNowNext() {
    return std::make_unique<LiveNowNext>(LiveNowNext::Session{
        .main = services_.main,
        .background = services_.background,
        .serverClock = *services_.serverClock,
        .epg = epg,
        .owner = [this] { return std::weak_ptr<const void>(weak_from_this()); },
        .channel = channel,
        .recentRows = [this] { return recentRows(); },
        .event = event,
        .nextEvent = nextEvent,
        .identityResolved = identityResolved,
        .nowTitles = nowTitles,
    });
}

void LiveSession::loadEpg(const Channel& c) {
    nowNext_->load(c);
}

void LiveSession::prefetchNowTitles() {
    nowNext_->prefetchNowTitles();
}

// The language code is asked for at each call, so a text made after a change of language follows
// the new one. Texts made earlier stay as they are.
std::string LiveSession::shortTime(int64_t ms) {
    return ShortTimeText()(ms, L10n::code());
}

// The delay is written down in both classes, and changing one alone stops the build here.
static_assert(LiveSession::kZapDelay == LiveZapping::kDelay);

// playlistId() is called once, while the topic is being made, whereas show, showOsd and tune come
// back to the session each time. The serverClock pointer has to be set by then, as it is
// dereferenced. Tuning goes through playChannel, while show changes the channel by setChannel
// alone.
std::unique_ptr<LiveZapping> LiveSession::makeZapping() {
    return std::make_unique<LiveZapping>(LiveZapping::Session{
        .prefs = services_.prefs,
        .timers = services_.timers,
        .main = services_.main,
        .background = services_.background,
        .serverClock = *services_.serverClock,
        .epg = epg,
        .engine = engine,
        .playlistId = playlistId(),
        .channels = allChannels_,
        .groups = groups_,
        .owner = [this] { return std::weak_ptr<const void>(weak_from_this()); },
        .mode = mode,
        .locked = locked,
        .channel = channel,
        .zapNav = zapNav,
        .event = event,
        .nextEvent = nextEvent,
        .identityResolved = identityResolved,
        .everPlayed = everPlayed,
        .reopenAt = reopenAt_,
        .currentUrl = currentUrl_,
        .show = [this](const Channel& shown) { setChannel(shown); },
        .showOsd = [this] { showLiveOsd(); },
        .tune = [this](const Channel& tuned, bool showOsd) { playChannel(tuned, showOsd); },
    });
}

void LiveSession::zap(int step) {
    zapping_->zap(step);
}

void LiveSession::flushZap() {
    zapping_->flush();
}

void LiveSession::refreshZapNav() {
    zapping_->refreshNav();
}

std::unique_ptr<LiveCatchup> LiveSession::makeCatchup() {
    return std::make_unique<LiveCatchup>(LiveCatchup::Session{
        .engine = engine,
        .epg = epg,
        .playlist = playlist,
        .timers = services_.timers,
        .main = services_.main,
        .background = services_.background,
        .serverClock = *services_.serverClock,
        .channel = [this] { return channel(); },
        .streamId = &LiveSession::streamId,
        .whileAlive = [this](std::function<void()> work) -> std::function<void()> {
            // The work takes no session, but weakly hands one to its function, so the lambda
            // accepts it and ignores it. The work is moved in and not copied, which matters when
            // it carries large captures.
            return weakly([work = std::move(work)](LiveSession&) { work(); });
        },
        .owner = [this] { return std::weak_ptr<const void>(weak_from_this()); },
        .mode = mode,
        .archiveEvent = archiveEvent,
        .archiveError = archiveError,
        .archiveLoading = archiveLoading,
        .archivePaused = archivePaused,
        .seekTarget = seekTarget,
        .archiveRowsCache = archiveRowsCache,
        .reopenAt = reopenAt_,
        .lastStallTick = lastStallTick_,
        .seenErr = seenErr_,
        .currentUrl = currentUrl_,
        .flushZap = [this] { flushZap(); },
        .leaveLive =
            [this] {
                // Clears what belongs to live viewing before an archive programme takes over: the
                // zap target, the badge, the no-answer and connecting cards and the two side
                // panels. The pill is refreshed after each panel closes, so the last refresh runs
                // with both flags already false.
                setOsdVisible(true);
                zapNav.set(std::nullopt);
                badge.set(std::nullopt);
                noAnswer.set(false);
                connectCard.set(false);
                recentPanel.set(false);
                refreshBarsPill();
                subsPanel.set(false);
                refreshBarsPill();
            },
        .opened =
            [this] {
                // keepAwake is optional: without it the programme still opens and the hide timer
                // is still armed. The timer starts at this point, so the controls shown by
                // leaveLive stay for kArchiveOsdSeconds from the opening and not from the moment
                // live was left.
                applyFit();
                if (services_.keepAwake) services_.keepAwake(this, true);
                armHide(kArchiveOsdSeconds);
            },
        .showOsd = [this] { showLiveOsd(); },
    });
}

void LiveSession::playCatchUp(const EpgEvent& event, std::optional<double> resumeAt) {
    catchup_->play(event, resumeAt);
}

void LiveSession::archiveNudge(double seconds) {
    catchup_->nudge(seconds);
}

void LiveSession::archiveTogglePause() {
    catchup_->togglePause();
}

void LiveSession::archiveScrub(double fraction) {
    catchup_->scrub(fraction);
}

// The panel flag is set before the pill is refreshed, so the refresh sees an open panel. The list
// is asked for last, once the controls have been hidden behind it.
void LiveSession::openArchivePanel() {
    archivePanel.set(true);
    refreshBarsPill();
    setOsdVisible(false);
    catchup_->listPanel();
}

// Ticks the pictures alone. sampleLinkRate makes the same call in the middle of its own pass, so
// using both for one reading would tick the pictures twice.
void LiveSession::k100Tick(const StreamInfo& info) {
    pictures_->tick(info);
}

void LiveSession::stopMainWatch() {
    pictures_->stopMain();
}

std::function<bool(const Channel&)> LiveSession::suspectFor(const Channel& channel) {
    return pictures_->suspectFor(channel);
}

SuspectCopies& LiveSession::suspects() {
    return pictures_->suspects();
}

SuspectCopies& LiveSession::mainSuspects() {
    return pictures_->mainSuspects();
}

const std::optional<std::string>& LiveSession::mainWatchUrl() const {
    return pictures_->mainWatchUrl();
}

const std::optional<std::string>& LiveSession::copyWatchUrl() const {
    return pictures_->copyWatchUrl();
}

std::optional<double> LiveSession::refKbpsEma() const {
    return pictures_->refKbpsEma();
}

// reopenAt_ goes to zapping, catch-up and the watchdog alike, and lastStallTick_ and seenErr_ go
// to both catch-up and the watchdog. A change to what one of these fields means therefore has to
// be carried through all its holders.
std::unique_ptr<LiveWatchdog> LiveSession::makeWatchdog() {
    return std::make_unique<LiveWatchdog>(LiveWatchdog::Session{
        .clock = services_.clock,
        .prefs = services_.prefs,
        .engine = engine,
        .parts = parts_,
        .playlistId = playlistId(),
        .channel = channel,
        .reopenAt = reopenAt_,
        .lastStallTick = lastStallTick_,
        .seenErr = seenErr_,
        .everProgressed = everProgressed_,
        .firstFrameSeen = firstFrameSeen_,
        .lastHttpAt = lastHttpAt_,
        .lastProgressMono = lastProgressMono_,
        .currentRaw = currentRaw_,
        .online = online_,
        .containerApplied = containerApplied_,
        .nonMediaMoveUsed = nonMediaMoveUsed_,
        .ownReconnectAt = ownReconnectAt_,
        .refusalStopped = refusalStopped,
        .connectCard = connectCard,
        .badge = badge,
        .noAnswer = noAnswer,
        .everPlayed = everPlayed,
        .locked = locked,
        .statusSentence = statusSentence,
        .httpCode = httpCode,
        .debugLastHttp = debugLastHttp,
        .debugErrors = debugErrors,
        .hostOf = &LiveSession::hostOf,
        .reopen = [this](bool silent, bool resetTimes) { reopenLive(silent, resetTimes); },
        .openCopy = [this](const Channel& copy, bool http) { open(copy, http, false); },
        .openSource = [this](const std::string& raw) { openSource(raw); },
        .firstProgress =
            [this] {
                // Arms the hide timer anew at the first progress, so the controls stay their full
                // time after playback has begun instead of using it up while the stream was
                // opening. With osdSeconds() at 0 or below no timer is armed. The chips are
                // written in either case.
                if (osdVisible() && osdSeconds() > 0) armHide(osdSeconds());
                writeChips();
            },
    });
}

void LiveSession::tickLive(int64_t nowMs) {
    watchdog_->tick(nowMs);
}

void LiveSession::onProgress(int64_t nowMs) {
    watchdog_->onProgress(nowMs);
}

void LiveSession::onError(const ErrorBucket& bucket, int64_t nowMs) {
    watchdog_->onError(bucket, nowMs);
}

void LiveSession::manualRetry() {
    watchdog_->manualRetry();
}

const StartTimes& LiveSession::startTimes() const {
    return watchdog_->startTimes();
}

} // namespace ondrel
