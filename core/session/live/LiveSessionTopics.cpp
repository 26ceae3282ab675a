#include "core/base/Clock.h"
#include "core/engine/Engine.h"
#include "core/guide/ServerClock.h"
#include "core/program/L10n.h"
#include "core/session/live/LiveCatchup.h"
#include "core/session/live/LiveLinkState.h"
#include "core/session/live/LiveNowNext.h"
#include "core/session/live/LivePictureWatch.h"
#include "core/session/live/LiveSession.h"
#include "core/session/live/LiveWatchdog.h"
#include "core/session/live/LiveZapping.h"

namespace ondrel {

// The session's topics: each made over what it reads of the session, and the session's members
// that hand over to them. The topics live and die with the session, so their links may hold
// it plainly.

static_assert(LiveSession::kLumaWidth == LivePictureWatch::kLumaWidth &&
              LiveSession::kLumaHeight == LivePictureWatch::kLumaHeight);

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

void LiveSession::sampleLinkRate() {
    const StreamInfo info = link_->sampleRate();
    link_->sampleQuality(info);
    pictures_->tick(info);
    link_->fitTick(info);
}

void LiveSession::sampleQuality(const StreamInfo& info) {
    link_->sampleQuality(info);
}

void LiveSession::refreshBarsPill() {
    link_->refreshBarsPill();
}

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

std::string LiveSession::shortTime(int64_t ms) {
    return ShortTimeText()(ms, L10n::code());
}

static_assert(LiveSession::kZapDelay == LiveZapping::kDelay);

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

void LiveSession::openArchivePanel() {
    archivePanel.set(true);
    refreshBarsPill();
    setOsdVisible(false);
    catchup_->listPanel();
}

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
