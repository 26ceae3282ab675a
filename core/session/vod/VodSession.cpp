/*
 * Plays one film or episode by polling the engine. start() opens the stream and starts the
 * repeating tick; tick() publishes position and duration, sends the resume seek once there is a
 * picture, and watches for errors, stalls and the end. Errors and stalls do not reopen the stream
 * directly: they set reopenAt_, and a later tick does the opening. lastGood_ ties these paths
 * together, as the position a reopen resumes at and the least that saveBookmark() writes.
 */
#include "core/session/vod/VodSession.h"

#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/engine/FitModeSetting.h"
#include "core/engine/StreamAddress.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/session/retry/RetryPolicy.h"
#include "core/text/TextFormat.h"
#include "core/vod/Bookmark.h"
#include "core/vod/VodFormat.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <utility>

namespace ondrel {
std::shared_ptr<VodSession> VodSession::make(std::shared_ptr<Engine> engine, CatalogStore& store,
                                             const CatalogItem& item,
                                             const std::optional<EpisodeRef>& episode,
                                             const std::optional<SeriesDetail>& detail, double startSec,
                                             PanelFilms panelFilms, Services services) {
    // Shared ownership is required: weakly() and readFilmLength() take weak_from_this(), and
    // without an owner their callbacks would find no session and do nothing.
    return std::make_shared<VodSession>(std::move(engine), store, item, episode, detail, startSec,
                                        std::move(panelFilms), std::move(services));
}

// Members are initialised in the order the class declares them. fit reads the parameter before it
// is moved into services_, and langStore_ and bookmarks_ use services_ after that, so reordering
// these members would break the construction.
VodSession::VodSession(std::shared_ptr<Engine> engine, CatalogStore& storeIn, const CatalogItem& itemIn,
                       const std::optional<EpisodeRef>& episodeIn,
                       const std::optional<SeriesDetail>& detailIn, double startSec, PanelFilms panelFilmsIn,
                       Services services)
    : store(storeIn)
    , detail(detailIn)
    , panelFilms(panelFilmsIn ? std::move(panelFilmsIn) : [] { return std::vector<CatalogItem>{}; })
    , item(itemIn)
    , episode(episodeIn)
    , fit(rawValue(FitModeSetting::read(services.prefs)))
    , engine_(std::move(engine))
    , services_(std::move(services))
    , langStore_(services_.prefs)
    , bookmarks_(storeIn, services_.background) {
    // With these defaults in place, text() and langName() can call both functions without testing
    // them.
    if (!services_.text) services_.text = [](std::string_view key) { return L10n::t(key); };
    if (!services_.language) services_.language = [] { return L10n::code(); };
    if (startSec > 0) pendingResume_ = startSec;
    // Set before anything has played, so that a reopen after a failed first open still goes to the
    // start position.
    lastGood_ = startSec;
}

VodSession::~VodSession() {
    // Releases the display even if end() was never called; the session's address identifies the
    // claim.
    if (services_.keepAwake) services_.keepAwake(this, false);
}

int64_t VodSession::now() const {
    return services_.clock.wallMs();
}

std::string VodSession::text(std::string_view key) const {
    return services_.text(key);
}

std::string VodSession::contentKey() const {
    // An episode is bookmarked under its own id, not under that of its series.
    return episode() ? episode()->id : item().id;
}

std::string VodSession::streamName() const {
    if (episode()) return episode()->tag() + "  |  " + episode()->displayTitle();
    return VodTitle::clean(item().name);
}

void VodSession::start() {
    stopped_ = false;
    finished_ = false;
    refreshFav();
    readFilmLength();
    openCurrent(pendingResume_.value_or(0));
    ticker_.reset();
    ticker_ = services_.timers.repeat(kTickInterval, weakly([](VodSession& self) { self.tick(); }));
    if (services_.mediaBegin)
        services_.mediaBegin(isSeries() ? weakly([](VodSession& self) { self.step(1); })
                                        : std::function<void()>{});
}

void VodSession::openCurrent(double at) {
    const std::optional<std::string> url =
        episode() ? std::optional<std::string>(episode()->streamUrl) : item().streamUrl;
    if (!url || !StreamAddress::wellFormed(*url)) {
        // Only network streams play; nothing else is tried.
        loading.set(false);
        errorText.set(TextFormat::withArgument(text(kPlayErrorKey), "URL"));
        return;
    }
    loading.set(true);
    errorText.set(std::nullopt);
    everPlayed_ = false;
    paused.set(false);
    seekTarget.set(std::nullopt);
    // Errors counted up to now belong to the stream before; tick() reacts only when the number
    // changes again.
    seenErr_ = engine_->errorSeq();
    // Without this the due time would stay in the past and the next tick would open the stream
    // again.
    reopenAt_ = 0;
    stall_ = 0;
    // A new open brings new tracks, so syncTracks() has to apply the remembered languages once
    // more.
    langApplied_ = false;
    audioTracks.set({});
    subTracks.set({});
    // The seek waits here until tick() finds the stream seekable with a first picture. A position
    // of 0 or less means no seek.
    pendingResume_ = at > 0 ? std::optional<double>(at) : std::nullopt;

    engine_->stop();
    techChips.set({});
    engine_->open(StreamItem{
        .id = contentKey(),
        .name = streamName(),
        .group = item().category.value_or(""),
        .kind = episode() ? StreamItem::Kind::series : StreamItem::Kind::movie,
        .url = *url,
        .logo = std::nullopt,
        .note = std::nullopt,
    });
    applyFit();
    debugOpens.set(debugOpens() + 1);
    if (services_.keepAwake) services_.keepAwake(this, true);
    showDisplay();
}

void VodSession::applyFit() {
    if (fit() != rawValue(engine_->fitMode())) engine_->setFitMode(static_cast<FitMode>(fit()));
}

void VodSession::tick() {
    if (stopped_) return;
    const int64_t nowMs = now();
    const Engine& e = *engine_;
    // While a relative seek is pending its target is shown, so the position does not jump back to
    // where the engine still is.
    position.set(seekTarget() ? *seekTarget() : e.position());
    // A missing or zero length leaves the last published one in place.
    if (e.duration() && *e.duration() > 0) duration.set(*e.duration());
    pushSystemMedia();

    if (e.firstFrame() && !everPlayed_) {
        everPlayed_ = true;
        loading.set(false);
        errorText.set(std::nullopt);
        retries.set(0);
        armHide();
    }
    // Tells the check below that the seek was sent in this very tick, so the engine's older
    // position is not taken as the last good one.
    bool resumed = false;
    if (pendingResume_ && e.isSeekable() && e.firstFrame()) {
        const double to = *pendingResume_;
        pendingResume_.reset();
        engine_->seek(to);
        position.set(to);
        // The engine reads its new position only at its next tick: until then the resume
        // point is the last good one, so no save lands before it.
        lastGood_ = std::max(lastGood_, to);
        resumed = true;
    }
    // The tick ends after a reopen, so the new stream is first judged on the next one.
    if (reopenAt_ != 0 && nowMs >= reopenAt_) {
        openCurrent(lastGood_);
        return;
    }
    const PlaybackState::Kind state = e.state().kind();
    if (state == PlaybackState::Kind::playing && e.position() > 0 && !pendingResume_ && !resumed)
        lastGood_ = e.position();
    // Compares a running number, so several errors between two ticks count as one retry.
    if (e.errorSeq() != seenErr_) {
        seenErr_ = e.errorSeq();
        std::optional<int> code;
        if (e.errorBucket() && e.errorBucket()->kind() == ErrorBucket::Kind::http)
            code = e.errorBucket()->httpCode();
        onError(code, nowMs);
        return;
    }

    syncTracks();
    const std::vector<std::string> chips =
        chipsFor(e.streamInfo().video, e.streamInfo().audio, e.firstFrame());
    if (chips != techChips()) techChips.set(chips);

    // Real playback clears both counters, so retries and stall samples count only trouble since
    // the stream last played.
    if (state == PlaybackState::Kind::playing && e.position() > 0) {
        if (retries() != 0) retries.set(0);
        stall_ = 0;
    } else if (state == PlaybackState::Kind::ended) {
        onEnded();
        return;
    }
    // Samples are at least 2000 ms apart and the third one schedules a reopen: a stall sampled at
    // 0, 2 and 4 seconds is acted on at about 4 seconds. Waiting before the first picture does not
    // count.
    if ((state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering) && everPlayed_ &&
        nowMs - lastStallTick_ >= kStallSampleMs) {
        lastStallTick_ = nowMs;
        if (++stall_ >= kStallTicks) {
            stall_ = 0;
            retries.set(retries() + 1);
            reopenAt_ = nowMs + RetryPolicy::stallBackoffMs(retries());
        }
    }
    // No periodic save while a resume is pending, because the stream has not reached its resume
    // point yet.
    if (everPlayed_ && !pendingResume_ && state == PlaybackState::Kind::playing &&
        nowMs - lastSaveMs_ >= kBookmarkEveryMs)
        saveBookmark();
}

void VodSession::onError(std::optional<int> httpCode, int64_t nowMs) {
    retries.set(retries() + 1);
    const int n = retries();
    // Failures 1 to 6 each schedule another open. The seventh without a picture shows the error
    // text and schedules none.
    if (n >= kFinalRetry && !everPlayed_) {
        loading.set(false);
        // A failure without an HTTP status shows a dash in place of the code.
        errorText.set(TextFormat::withArgument(text(kPlayErrorKey),
                                               httpCode ? "HTTP " + std::to_string(*httpCode) : "\u2014"));
        return;
    }
    reopenAt_ = nowMs + RetryPolicy::errorBackoffMs(n, httpCode == 403);
}

void VodSession::saveBookmark() {
    // Keeps an open that never showed anything from writing a bookmark. During a reopen
    // everPlayed_ is false, but the position published earlier still allows the save.
    if (!everPlayed_ && !(position() > 0)) return;
    std::optional<double> length = engine_->duration();
    if (!(length && *length > 0) && duration() > 0) length = duration();
    // The largest value wins because the engine may report 0 during a reopen: with lastGood_ at
    // 600, 600 is saved.
    const double at = std::max({seekTarget().value_or(0.0), engine_->position(), lastGood_, 0.0});
    bookmarks_.write({.key = contentKey(),
                      .episode = isSeries(),
                      .positionSec = at,
                      .lengthSec = Bookmark::length(length, detailsLength())});
    lastSaveMs_ = now();
}

std::optional<double> VodSession::detailsLength() const {
    if (episode()) {
        if (episode()->durationSecs > 0) return static_cast<double>(episode()->durationSecs);
        return std::nullopt;
    }
    // playFilm() can replace the item, so a length read for another film is ignored.
    return filmLengthOf_ == item().id ? filmLength_ : std::nullopt;
}

void VodSession::readFilmLength() {
    if (episode() || !services_.background) return;
    const std::string id = item().id;
    CatalogStore& catalog = store;
    MainQueue& main = services_.main;
    // The task holds the session weakly and copies the id, but it refers to the catalog and the
    // main queue directly, so those two must outlive it. The result is posted back because session
    // fields are touched on the main thread only.
    services_.background([weak = weak_from_this(), id, &catalog, &main] {
        std::optional<int64_t> seconds;
        try {
            if (const std::optional<VodInfoRow> row = catalog.vodInfoRow(id))
                seconds = VodFormat::runtimeSeconds(row->duration);
        } catch (const std::exception&) {
            seconds.reset(); // unreadable details: the engine's length only
        }
        if (!seconds) return;
        main.post([weak, id, length = static_cast<double>(*seconds)] {
            if (const std::shared_ptr<VodSession> self = weak.lock()) {
                self->filmLength_ = length;
                self->filmLengthOf_ = id;
            }
        });
    });
}

void VodSession::armHide() {
    hideTask_.reset();
    // Each call replaces the running timer and so restarts the wait. If there is no picture when
    // it fires, the controls stay, and the first picture arms it again.
    hideTask_ = services_.timers.once(kHideDelay, weakly([](VodSession& self) {
                                          if (self.everPlayed_) self.osdVisible.set(false);
                                      }));
}

void VodSession::showDisplay() {
    if (locked()) return;
    osdVisible.set(true);
    armHide();
}

void VodSession::hideDisplay() {
    hideTask_.reset();
    osdVisible.set(false);
}

void VodSession::pushSystemMedia() {
    // Every fourth call passes: 4 ticks of 500 ms make 2 seconds.
    if (++smCount_ % 4 != 0 || !services_.mediaUpdate) return;
    const std::string sub = subtitleText();
    services_.mediaUpdate(NowPlaying{
        .title = streamName(),
        .subtitle = sub.empty() ? std::nullopt : std::optional<std::string>(sub),
        .position = position(),
        .duration = duration() > 0 ? std::optional<double>(duration()) : std::nullopt,
        .paused = paused(),
    });
}

void VodSession::afterWrites(std::function<void()> done) {
    MainQueue& main = services_.main;
    // This write stores nothing; it only takes its place behind the earlier ones. To cover the
    // last bookmark, call it after end(). It captures the queue and not the session, which may be
    // gone by then.
    bookmarks_.write([&main, done = std::move(done)](CatalogStore&) mutable { main.post(std::move(done)); });
}

void VodSession::end() {
    if (services_.mediaEnd) services_.mediaEnd();
    ticker_.reset();
    hideTask_.reset();
    seekCommit_.reset();
    // Must come before the engine is stopped, since the save reads the engine's position and
    // length.
    if (!finished_) saveBookmark();
    stopped_ = true;
    engine_->stop();
    if (services_.keepAwake) services_.keepAwake(this, false);
}

} // namespace ondrel
