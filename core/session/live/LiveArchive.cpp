/*
 * Plays a past programme of the shown channel, keeps it going through stalls and errors, and fills
 * the catch-up panel. startCatchUp chooses the address route by playlist type; both routes pass
 * through enterCatchUp, which resets the session's state and stops the engine, and then
 * openArchive. tickArchive watches the engine afterwards and lets archiveStalled or archiveFailed
 * set reopenAt_, which later leads back into startCatchUp with the retry counters kept. Work that
 * returns from a background thread carries a generation number, so an answer overtaken by a newer
 * request is dropped.
 */
#include "core/base/MainQueue.h"
#include "core/engine/Engine.h"
#include "core/engine/StreamAddress.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"
#include "core/program/L10n.h"
#include "core/session/live/Archive.h"
#include "core/session/live/LiveSession.h"
#include "core/sources/m3u/M3UCatchup.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/text/TextFormat.h"

#include <algorithm>
#include <exception>

namespace ondrel {
namespace {

constexpr const char* kUnavailableKey = "Keymap.archiveUnavailable";
constexpr const char* kPlayErrorKey = "I18n.playError";
// Reopens after a stall or a failure wait this long times their count.
constexpr int64_t kReopenStepMs = 600;
// With the step above, the waits run 600, 1200, 1800, 2400, 3000 and 3600 ms, 12.6 s in all.
constexpr int kQuickReopens = 6;
constexpr int64_t kRetry403Ms = 2000;
// A stream that keeps failing after it showed pictures is tried again this often.
constexpr int64_t kLateReopenMs = 5000;
// Stall samples are counted at most this often.
constexpr int64_t kStallSampleMs = 2000;
// The catch-up panel's share of the guide's last seven days.
constexpr int kPanelPast = 450;
constexpr int kPanelFuture = 300;

// Opening counts as waiting too, so tickArchive also asks for a first frame before it takes this
// for a stall.
bool waiting(PlaybackState::Kind state) {
    return state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering;
}

} // namespace

std::shared_ptr<XtreamClient> LiveSession::makeArchiveClient() {
    return std::make_shared<XtreamClient>();
}

void LiveSession::playCatchUp(const EpgEvent& event, std::optional<double> resumeAt) {
    startCatchUp(event, resumeAt, CatchUpStart::chosen);
}

// On the Xtream route the opening is a closure posted to the main queue, because the address may
// need a guide request first. A channel that gives no stream id returns before enterCatchUp, so
// the running picture is left alone.
void LiveSession::startCatchUp(const EpgEvent& event, std::optional<double> resumeAt, CatchUpStart how) {
    flushZap();
    if (playlist.type != "XTREAM") {
        playM3uCatchUp(event, resumeAt, how);
        return;
    }
    const Channel shown = channel();
    std::optional<std::string> sid = shown.archiveSid;
    if (!sid || sid->empty()) sid = streamId(shown.streamUrl);
    if (!sid) return;
    enterCatchUp(event, how);

    const XtreamServer server{playlist.url, playlist.username.value_or(""), playlist.password.value_or("")};
    // Must be read after enterCatchUp, which raises the counter; an earlier value would never
    // match and the programme would not open.
    const int generation = catchUpGen_;
    std::function<void()> open = weakly([server, event, sid = *sid, resumeAt, generation](LiveSession& self) {
        // A later start or a return to live makes this one stop silently.
        if (self.catchUpGen_ != generation || self.mode() != Mode::archive || self.archiveEvent() != event)
            return;
        self.openArchive(event,
                         self.client_->archiveUrl(server, sid, event.startSec, Archive::durationMin(event)),
                         resumeAt);
    });
    const std::optional<std::string> liveId = streamId(shown.streamUrl);
    // Without a guide id or a live stream id there is nothing to ask the server, so the opening is
    // posted at once.
    if (!shown.epgChannelId || !liveId) {
        services_.main.post(std::move(open));
        return;
    }
    // The guide answer only teaches the client the server's clock offset, which the address uses.
    services_.background([weak = weak_from_this(), client = client_, &main = services_.main, server,
                          liveId = *liveId, guideId = *shown.epgChannelId, open = std::move(open)] {
        // A session that is already gone saves the request. The client is captured as a shared
        // pointer, so it stays valid even if the session ends during the call.
        if (!weak.expired()) {
            try {
                client->fullEpg(server, liveId, guideId);
            } catch (const std::exception&) {
                // The address is made with whatever offset the client knows.
            }
        }
        main.post(open);
    });
}

// The address is built and checked before enterCatchUp, so an unusable one changes neither the
// mode nor the engine and only sets the message.
void LiveSession::playM3uCatchUp(const EpgEvent& event, std::optional<double> resumeAt, CatchUpStart how) {
    const Channel& shown = channel();
    std::optional<std::string> url;
    if (shown.archiveSid)
        url = M3UCatchup::url(shown.streamUrl, shown.archiveSource, event.startSec, event.endSec,
                              services_.serverClock->nowSec());
    if (!url || !StreamAddress::wellFormed(*url)) {
        // The live channel goes on playing.
        archiveError.set(L10n::t(kUnavailableKey));
        return;
    }
    enterCatchUp(event, how);
    openArchive(event, *url, resumeAt);
}

void LiveSession::enterCatchUp(const EpgEvent& event, CatchUpStart how) {
    // Makes any opening still waiting for its guide answer stop when it arrives.
    ++catchUpGen_;
    mode.set(Mode::archive);
    archiveEvent.set(event);
    archiveError.set(std::nullopt);
    archiveLoading.set(true);
    // A reopen skips this block. If it reset the counters, each retry would begin again at one and
    // the limit of quick reopens would never be reached.
    if (how == CatchUpStart::chosen) {
        // A newly chosen programme starts with the whole retry budget and no old position.
        archive403Retried_ = false;
        archiveRetries_ = 0;
        archiveStall_.reset();
        pendingResume_.reset();
    }
    archivePaused.set(false);
    seekTarget.set(std::nullopt);
    seekCommit_.reset();
    setOsdVisible(true);
    zapNav.set(std::nullopt);
    badge.set(std::nullopt);
    noAnswer.set(false);
    connectCard.set(false);
    recentPanel.set(false);
    refreshBarsPill();
    subsPanel.set(false);
    refreshBarsPill();
    // Zero means that no reopen is planned. An old plan left here would soon restart the programme
    // that is just being opened.
    reopenAt_ = 0;
    engine.stop();
}

void LiveSession::openArchive(const EpgEvent& event, const std::string& url, std::optional<double> resumeAt) {
    currentUrl_ = url;
    // Taken before the open, so errors of the previous stream count as seen and only later ones
    // reach archiveFailed.
    seenErr_ = engine.errorSeq();
    if (!StreamAddress::wellFormed(url)) {
        archiveLoading.set(false);
        archiveError.set(L10n::t(kUnavailableKey));
        return;
    }
    const Channel& c = channel();
    engine.open(StreamItem{
        .id = "arch:" + c.id,
        .name = event.title,
        .group = c.grp.value_or(""),
        .kind = StreamItem::Kind::movie,
        .url = url,
        .logo = std::nullopt,
        .note = std::nullopt,
    });
    applyFit();
    // Only noted here; tickArchive does the seek once the stream can take it. A missing or zero
    // position leaves an older pending one in place, so a reopen after a failure before the first
    // frame still aims at the place first asked for.
    if (resumeAt && *resumeAt > 0) pendingResume_ = *resumeAt;
    if (services_.keepAwake) services_.keepAwake(this, true);
    armHide(kArchiveOsdSeconds);
}

void LiveSession::tickArchive(int64_t nowMs) {
    if (reopenAt_ != 0 && nowMs >= reopenAt_ && archiveEvent()) {
        reopenAt_ = 0;
        // Copied because enterCatchUp sets archiveEvent while the caller's event is still in use.
        const EpgEvent event = *archiveEvent();
        // The position is read as an argument here, before enterCatchUp stops the engine.
        startCatchUp(event, engine.position(), CatchUpStart::reopen);
        return;
    }
    const PlaybackState::Kind state = engine.state().kind();
    if (state == PlaybackState::Kind::playing || state == PlaybackState::Kind::paused)
        archiveLoading.set(false);
    if (engine.firstFrame()) {
        archiveLoading.set(false);
        if (archiveError()) archiveError.set(std::nullopt);
    }
    // The seek waits for both a seekable stream and a first frame, and clearing the value makes it
    // happen once.
    if (pendingResume_ && engine.isSeekable() && engine.firstFrame()) {
        engine.seek(*pendingResume_);
        pendingResume_.reset();
    }
    // One case per tick, with a new error before a stall. The budget comes back only when playback
    // has a position above zero, so a stream that reports playing without having moved keeps its
    // count.
    if (engine.errorSeq() != seenErr_) {
        archiveFailed(nowMs);
    } else if (waiting(state) && engine.firstFrame()) {
        archiveStalled(nowMs);
    } else if (state == PlaybackState::Kind::playing && engine.position() > 0) {
        archiveRetries_ = 0;
        archiveStall_.reset();
    }
}

// Samples are at least 2 s apart however often the session ticks, and archiveStall_ decides when
// they add up to a reopen. The third reopen, for example, is planned 3 * 600 = 1800 ms ahead.
// After six, stalls plan no more.
void LiveSession::archiveStalled(int64_t nowMs) {
    if (nowMs - lastStallTick_ < kStallSampleMs) return;
    lastStallTick_ = nowMs;
    if (!archiveStall_.tick(false) || archiveRetries_ >= kQuickReopens) return;
    ++archiveRetries_;
    reopenAt_ = nowMs + archiveRetries_ * kReopenStepMs;
}

void LiveSession::archiveFailed(int64_t nowMs) {
    // Marks the error as handled; otherwise each following tick would count the same one again.
    seenErr_ = engine.errorSeq();
    const std::optional<int> code = engine.errorBucket() ? engine.errorBucket()->httpCode() : std::nullopt;
    switch (Archive::errorAction(code, archive403Retried_)) {
    case Archive::ErrorAction::retryOnce403:
        // This retry leaves archiveRetries_ alone. The flag outlives the reopen, so a second 403
        // is judged with the knowledge that the first was already retried.
        archive403Retried_ = true;
        reopenAt_ = nowMs + kRetry403Ms;
        return;
    case Archive::ErrorAction::showUnavailable:
        archiveLoading.set(false);
        archiveError.set(L10n::t(kUnavailableKey) + " (HTTP " + std::to_string(code.value_or(0)) + ")");
        return;
    case Archive::ErrorAction::retry:
        break;
    }
    // Past the quick reopens the count stays where it is: only "more than six" matters.
    archiveRetries_ = std::min(archiveRetries_ + 1, kQuickReopens + 1);
    // Failures one to six wait 600 to 3600 ms. The seventh makes the count 7: without a first
    // frame the error is shown and no reopen is planned, with one the next try comes 5 s later.
    if (archiveRetries_ <= kQuickReopens) {
        reopenAt_ = nowMs + archiveRetries_ * kReopenStepMs;
    } else if (!engine.firstFrame()) {
        archiveLoading.set(false);
        archiveError.set(TextFormat::withArgument(L10n::t(kPlayErrorKey), std::to_string(code.value_or(0))));
    } else {
        reopenAt_ = nowMs + kLateReopenMs;
    }
}

// Zero when no programme is set, which makes archiveScrub seek to the start.
double LiveSession::archiveDuration() const {
    return archiveEvent() ? Archive::virtualDuration(*archiveEvent(), engine.duration()) : 0;
}

void LiveSession::archiveTogglePause() {
    archivePaused.set(!archivePaused());
    engine.setPaused(archivePaused());
    showLiveOsd();
}

// The target still pending goes into the calculation beside the engine's position, and each press
// replaces the timer. A quick row of presses therefore ends in one seek, to the last target.
void LiveSession::archiveNudge(double seconds) {
    const double target = Archive::nudge(seekTarget(), engine.position(), seconds, archiveDuration());
    seekTarget.set(target);
    showLiveOsd();
    seekCommit_.reset();
    seekCommit_ = services_.timers.once(std::chrono::milliseconds(Archive::seekCommitMs),
                                        weakly([target](LiveSession& self) {
                                            self.engine.seek(target);
                                            self.seekTarget.set(std::nullopt);
                                        }));
}

void LiveSession::archiveScrub(double fraction) {
    // A nudge still waiting for its timer would otherwise fire after the scrub and jump away from
    // the chosen place.
    seekCommit_.reset();
    // A fraction of 0.25 in a duration of 3600 seeks to 900.
    engine.seek(fraction * archiveDuration());
    seekTarget.set(std::nullopt);
}

void LiveSession::openArchivePanel() {
    archivePanel.set(true);
    refreshBarsPill();
    setOsdVisible(false);
    // Raised before the early return below, so a query from an earlier opening can't fill a list
    // that was just emptied.
    const int generation = ++archivePanelGen_;
    const Channel shown = channel();
    if (!shown.epgChannelId) {
        archiveRowsCache.set({});
        return;
    }
    // Read once, so the query and the playable filter judge by the same moment.
    const int64_t nowSec = services_.serverClock->nowSec();
    auto rows = std::make_shared<std::vector<EpgEvent>>();
    // Applied only while it answers the latest opening for the channel still shown.
    std::function<void()> apply = weakly([rows, generation, id = shown.id](LiveSession& self) {
        if (self.archivePanelGen_ == generation && self.channel().id == id) self.archiveRowsCache.set(*rows);
    });
    // Query, filter and sort run on the worker, and the main queue only takes over the finished
    // rows. Until then the panel keeps its former list. The channel is captured by value because
    // the shown one may change meanwhile.
    services_.background(
        [&guide = epg, &main = services_.main, shown, nowSec, rows, apply = std::move(apply)] {
            try {
                *rows = guide.programs(*shown.epgChannelId, nowSec, std::nullopt, kPanelPast, kPanelFuture);
            } catch (const std::exception&) {
                rows->clear(); // a failed query lists nothing
            }
            std::erase_if(*rows, [&](const EpgEvent& e) { return !Archive::playable(e, shown, nowSec); });
            // Latest start first; programmes with equal starts keep the guide's order.
            std::stable_sort(rows->begin(), rows->end(),
                             [](const EpgEvent& a, const EpgEvent& b) { return a.startSec > b.startSec; });
            main.post(apply);
        });
}

} // namespace ondrel
