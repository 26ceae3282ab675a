/*
 * Builds a live session, wires its parts together and drives it from start to end. Construction is
 * followed by a path monitor and a background catalog read, both of which deliver their results
 * through the main queue, where session fields change without locks. start() opens a channel or a
 * catch-up programme and begins the repeating tick, which samples the link and then follows the
 * live or the archive path. end() drops the timers and parts and decides whether the engine plays
 * on. The rest resolves recent channels and times the overlay and the lock badge.
 */
#include "core/session/live/LiveSession.h"

#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/engine/FitModeSetting.h"
#include "core/guide/ServerClock.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/session/channel/RecentList.h"
#include "core/session/live/LiveBackgroundProbe.h"
#include "core/session/live/LiveCatchup.h"
#include "core/session/live/LiveConnectionReport.h"
#include "core/session/live/LiveLinkState.h"
#include "core/session/live/LiveNowNext.h"
#include "core/session/live/LivePictureWatch.h"
#include "core/session/live/LiveStallDiagnosis.h"
#include "core/session/live/LiveWatchdog.h"
#include "core/session/live/LiveZapping.h"
#include "core/settings/OsdDuration.h"

#include <algorithm>
#include <exception>

namespace ondrel {

std::shared_ptr<LiveSession> LiveSession::make(Engine& engine, CatalogStore& store, EpgStore& epg,
                                               const Playlist& playlist, const Channel& channel,
                                               const std::optional<EpgEvent>& archive, Services services,
                                               LiveParts parts) {
    auto session = std::make_shared<LiveSession>(Token(), engine, store, epg, playlist, channel, archive,
                                                 std::move(services), std::move(parts));
    // Both calls take a shared or weak pointer to the session, which works only once make_shared
    // has returned, so they cannot move into the constructor.
    session->startPathMonitor();
    session->startCatalogRead();
    return session;
}

// Members initialise in the order the class declares them, whatever the order here. fit therefore
// reads the preferences before services is moved from, and linkHealth_ can refer into the finished
// link_. makePictures() and makeLink() run before later-declared fields such as everProgressed_
// are initialised, so they must not read those.
LiveSession::LiveSession(Token, Engine& engineIn, CatalogStore& storeIn, EpgStore& epgIn,
                         const Playlist& playlistIn, const Channel& channelIn,
                         const std::optional<EpgEvent>& archive, Services services, LiveParts parts)
    : PlayerSession(engineIn, playlistIn, channelIn)
    , store(storeIn)
    , epg(epgIn)
    , initialArchive(archive)
    , fit(rawValue(FitModeSetting::read(services.prefs)))
    , services_(std::move(services))
    , parts_(std::move(parts))
    , key_(ChannelKey::of(services_.prefs))
    , pictures_(makePictures())
    , link_(makeLink())
    , linkHealth_(link_->health()) {
    // These defaults are filled in before the parts below are made, but after pictures_ and link_
    // already exist.
    if (!services_.serverClock) services_.serverClock = &ServerClock::shared();
    if (!services_.spawn) services_.spawn = &LiveSession::spawnMeasurement;
    catchup_ = makeCatchup();
    zapping_ = makeZapping();
    nowNext_ = makeNowNext();
    watchdog_ = makeWatchdog();
    recent.set(RecentList::decode(services_.prefs.text(RecentList::kKey), key_));
    makeTopics();
    attachParts();
}

// The parts live and die with the session, so their links may hold it plainly.
void LiveSession::attachParts() {
    // The callbacks read the session at each call instead of copying values now, so the parts
    // follow later channel changes.
    parts_.failover->attach([this] { return channel(); }, [this] { return playingCh(); });
    parts_.refusals->attach(RefusalSessionLink{
        .facts =
            [this] {
                return RefusalSessionLink::Facts{
                    .everProgressed = everProgressed_,
                    .online = online_,
                    .lastHttpAt = lastHttpAt_,
                    .host = hostOf(currentRaw_),
                    .channelId = channel().id,
                };
            },
        .publishSentence = [this](const std::optional<Sentence>& sentence) { statusSentence.set(sentence); },
        .enterStopped =
            [this] {
                // The stop replaces the retry badge and the connect card with the no-answer state,
                // and puts reopenAt_ back to its initial 0.
                refusalStopped.set(true);
                noAnswer.set(true);
                badge.set(std::nullopt);
                reopenAt_ = 0;
                connectCard.set(false);
            },
    });
    parts_.containers->attach(ContainerSessionLink{
        .facts =
            [this] {
                return std::optional(ContainerSessionLink::Facts{
                    .channelId = channel().id,
                    .everProgressed = everProgressed_,
                    .currentRaw = currentRaw_,
                });
            },
        .openOther =
            [this](const std::string& url) {
                // The failover learns the address before the open begins, so it already has it
                // while openSource runs.
                parts_.failover->seed(url);
                openSource(url);
            },
        .reopenAt = [this](int64_t atMs) { reopenAt_ = atMs; },
    });
}

bool LiveSession::activateCard() {
    return parts_.refusals->activateCard([this] { manualRetry(); });
}

LiveSession::~LiveSession() {
    // Measuring threads share ownership of the link and can outlast the session; closing it ends
    // their way to the main queue.
    mainLink_->close();
    // Repeats the release in end(), which covers a session dropped without being ended.
    if (services_.keepAwake) services_.keepAwake(this, false);
}

int64_t LiveSession::now() const {
    return services_.clock.wallMs();
}

void LiveSession::startCatalogRead() {
    // The task holds the session: a session dropped meanwhile still gets its channels, then goes.
    services_.background([self = shared_from_this()]() mutable {
        // The shown list's own rows when they are current: the session holds no copy of them.
        ChannelList channels;
        try {
            channels = self->store.channelList(self->playlistId());
        } catch (const std::exception&) {
            channels = ChannelList(); // no copies are known; the tuned channel still plays
        }
        // The index is filled before the lists are posted, so it is complete by the time
        // catalogLoaded_ turns true. After a failed read it is given an empty list.
        self->parts_.families->index(channels);
        // Both maps hold positions in channels, not copies, and so are valid only with that very
        // list. If two channels share a stored id, emplace keeps the first.
        std::unordered_map<std::string, size_t> byStored;
        std::map<std::optional<std::string>, std::vector<size_t>> groups;
        for (size_t i = 0; i < channels.size(); ++i) {
            groups[channels[i].grp].push_back(i);
            if (ChannelKey::holdsAddress(channels[i].id))
                if (const std::optional<std::string> stored = self->key_.stored(channels[i].id))
                    byStored.emplace(*stored, i);
        }
        // Each group by number, as zapping walks it; equal numbers keep the catalog's order.
        for (auto& [group, members] : groups)
            std::stable_sort(members.begin(), members.end(),
                             [&](size_t a, size_t b) { return channels[a].num < channels[b].num; });
        // The reference moves on, so the session is never released on this thread.
        MainQueue& main = self->services_.main;
        // List and position maps are replaced in one main-queue task, so no reader there meets
        // positions that belong to another list.
        main.post([self = std::move(self), channels = std::move(channels), byStored = std::move(byStored),
                   groups = std::move(groups)]() mutable {
            self->allChannels_ = std::move(channels);
            self->byStoredId_ = std::move(byStored);
            self->groups_ = std::move(groups);
            self->catalogLoaded_ = true;
            // A display shown before the list was in has no neighbours yet.
            if (self->osdVisible() && self->mode() == Mode::live) self->refreshZapNav();
        });
    });
}

void LiveSession::startPathMonitor() {
    // With no monitor, online_ keeps its initial true.
    if (!services_.pathMonitor) return;
    pathMonitor_ = services_.pathMonitor();
    if (!pathMonitor_) return;
    MainQueue& main = services_.main;
    std::weak_ptr<LiveSession> weak = weak_from_this();
    pathMonitor_->start([&main, weak](const NetPath& path) {
        main.post([weak, path] {
            if (const std::shared_ptr<LiveSession> self = weak.lock()) self->pathUpdate(path);
        });
    });
    // Reading the path after the callback is in place means a change in between is not missed. It
    // is posted like the callbacks, so it too is applied on the main queue.
    const NetPath current = pathMonitor_->currentPath();
    main.post([weak, current] {
        if (const std::shared_ptr<LiveSession> self = weak.lock()) self->pathUpdate(current);
    });
}

// Updates posted earlier can still be queued when end() drops the monitor, so late arrivals are
// expected here.
void LiveSession::pathUpdate(const NetPath& path) {
    if (stopped_ && !pathMonitor_) return; // the monitor was cancelled with the session
    online_ = path.satisfied;
    stallPathUpdate(path);
}

void LiveSession::start() {
    refreshFav();
    stopped_ = false;
    // Taking over the engine's running stream is possible only for a live start, not when a
    // programme was asked for.
    adoptRunning_ = !initialArchive.has_value();
    if (initialArchive) {
        loadEpg(channel());
        playCatchUp(*initialArchive, std::nullopt);
    } else {
        playChannel(channel(), true);
    }
    // The texts' formatters cost a millisecond to make: made here, never in a tick.
    const std::string language = L10n::code();
    link_->warmText(language);
    stall_->warmTexts(services_.clock.wallMs(), language);
    // The old timer goes before the new one is made, so a second start() never leaves two tickers
    // running.
    ticker_.reset();
    ticker_ = services_.timers.repeat(kTickInterval, weakly([](LiveSession& self) { self.tick(); }));
    beginSystemMedia();
    backgroundProbe_->attachManualResults();
}

void LiveSession::end() {
    ticker_.reset();
    // Set before the parts are shut down, so a tick() called from here on returns at once.
    stopped_ = true;
    backgroundProbe_->stop();
    backgroundProbe_->detachManualResults();
    zapping_->end();
    hideTask_.reset();
    catchup_->end();
    lockTask_.reset();
    pathMonitor_.reset();

    // The engine plays on only if it holds a live item, the session is in live mode with no zap
    // pending, and keepsPlayingOnEnd() agrees, which it does not by default.
    if (mode() == Mode::archive || zapping_->pending() || !engine.current()) {
        engine.stop();
    } else if (engine.current()->kind == StreamItem::Kind::live && keepsPlayingOnEnd()) {
        // A stream left running goes back to the plain fit, so this session's picture mode does
        // not outlive it.
        if (engine.fitMode() != FitMode::fit) engine.setFitMode(FitMode::fit);
    } else {
        engine.stop();
    }
    // The display hold is given up even when the stream keeps playing, since this session no
    // longer shows it.
    if (services_.keepAwake) services_.keepAwake(this, false);
}

void LiveSession::tick() {
    if (stopped_) return;
    // Sampled ahead of the mode branch, so link figures are renewed in catch-up as well as live.
    sampleLinkRate();
    const int64_t nowMs = now();
    if (mode() == Mode::archive) {
        publishPosition();
        catchup_->tick(nowMs);
    } else {
        // The watchdog goes first because the stall step shares its open state and should see this
        // tick's values.
        tickLive(nowMs);
        stallTick();
        pictures_->lumaProbeLog();
    }
    backgroundProbe_->poll();
    pushSystemMedia(false);
    // The end second already counts as over: a programme ending at 1000 triggers the load at 1000.
    // The request repeats on later ticks while event() still holds an ended programme.
    if (mode() == Mode::live && event() && services_.serverClock->nowSec() >= event()->endSec)
        loadEpg(channel());
}

void LiveSession::pushSystemMedia(bool force) {
    ++smCount_;
    if (!force && smCount_ % 4 != 0) return;
    // The system's media controls take nothing from the player.
}

// Recent channels.

std::vector<RecentChannel> LiveSession::recentRows() const {
    std::vector<RecentChannel> rows = RecentList::panel(recent(), playlistId(), key_.stored(channel().id));
    // Rows whose channel cannot be found are dropped, so each listed row can be tuned. Until the
    // catalog has loaded, nothing resolves and the result is empty.
    std::erase_if(rows, [this](const RecentChannel& row) { return !recentChannel(row); });
    return rows;
}

// Hashed ids are looked up in the map built with the catalog, because the list itself holds plain
// ids. Other ids are found by a scan that passes over separators, which are headings and not
// channels.
std::optional<Channel> LiveSession::recentChannel(const RecentChannel& row) const {
    if (ChannelKey::isHashed(row.id)) {
        const auto found = byStoredId_.find(row.id);
        if (found == byStoredId_.end()) return std::nullopt;
        return allChannels_[found->second];
    }
    for (const Channel& c : allChannels_)
        if (c.id == row.id && !c.isSeparator) return c;
    return std::nullopt;
}

void LiveSession::openRecent() {
    // A pending zap is tuned first, so the rows are built around the channel the user actually
    // ended on.
    flushZap();
    const std::vector<RecentChannel> rows = recentRows();
    if (rows.empty()) {
        showLiveOsd();
        return;
    }
    setOsdVisible(false);
    zapNav.set(std::nullopt);
    recentPanel.set(true);
    refreshBarsPill();
    prefetchNowTitles();
}

// On-screen display and lock.

int LiveSession::osdSeconds() const {
    return OsdDuration::seconds(services_.prefs);
}

void LiveSession::setOsdVisible(bool visible) {
    // The old value is kept so that osdChanged runs only on a real change; showing an already
    // visible display does not tell link_ again.
    const bool was = osdVisible();
    osdVisible.set(visible);
    if (was != visible) osdChanged(visible);
}

void LiveSession::osdChanged(bool visible) {
    if (visible) {
        link_->onOsdShown(now());
    } else {
        link_->onOsdHidden();
    }
    refreshBarsPill();
}

void LiveSession::showLiveOsd() {
    setOsdVisible(true);
    // Dropping the old timer before the early return keeps the display up for as long as a live
    // channel has no first frame.
    hideTask_.reset();
    if (mode() == Mode::live && !firstFrameSeen_) return; // the first progress arms the hide
    armHide(mode() == Mode::archive ? kArchiveOsdSeconds : osdSeconds());
}

// Calling again restarts the full time: armed for 10 seconds and again 8 seconds later, the
// display hides at 18. The neighbours in zapNav go with it.
void LiveSession::armHide(int seconds) {
    hideTask_.reset();
    hideTask_ = services_.timers.once(std::chrono::seconds(seconds), weakly([](LiveSession& self) {
                                          self.setOsdVisible(false);
                                          self.zapNav.set(std::nullopt);
                                      }));
}

void LiveSession::tapVideo() {
    // While locked, a tap brings up only the lock badge and leaves the display as it is.
    if (locked()) {
        relock();
        return;
    }
    showLiveOsd();
    if (mode() == Mode::live) refreshZapNav();
}

// Each call renews the badge's three seconds, so taps at 0 and 2 seconds hide it at 5.
void LiveSession::relock() {
    lockBadge.set(true);
    lockTask_.reset();
    lockTask_ = services_.timers.once(std::chrono::seconds(kLockBadgeSeconds),
                                      weakly([](LiveSession& self) { self.lockBadge.set(false); }));
}

} // namespace ondrel
