/*
 * Plays a past programme from the archive and keeps it going through stalls and errors. A start
 * finds an address for the playlist type, enter switches the session to archive mode and stops the
 * engine, and open hands the address over. From then on tick carries the work: it applies a
 * waiting resume position, and turns errors and stalls into a reopen time that leads back into
 * start. generation_ lets only the newest start open its address, and panelGeneration_ does the
 * same for the panel's list.
 */
#include "core/session/live/LiveCatchup.h"

#include "core/base/MainQueue.h"
#include "core/engine/Engine.h"
#include "core/engine/StreamAddress.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"
#include "core/program/L10n.h"
#include "core/session/live/Archive.h"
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
// With the step above, the six waits are 600, 1200, 1800, 2400, 3000 and 3600 ms, 12.6 seconds in
// total.
constexpr int kQuickReopens = 6;
constexpr int64_t kRetry403Ms = 2000;
// A stream that keeps failing after it showed pictures is tried again this often.
constexpr int64_t kLateReopenMs = 5000;
// Stall samples are counted at most this often.
constexpr int64_t kStallSampleMs = 2000;
// The catch-up panel's share of the guide's last seven days.
constexpr int kPanelPast = 450;
constexpr int kPanelFuture = 300;

// Tells a stall only together with engine.firstFrame(), which tick asks separately; without that
// the first loading would count as one.
bool waiting(PlaybackState::Kind state) {
    return state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering;
}

} // namespace

LiveCatchup::LiveCatchup(Session session)
    : session_(std::move(session))
    , client_(std::make_shared<XtreamClient>()) {}

LiveCatchup::~LiveCatchup() = default;

void LiveCatchup::play(const EpgEvent& event, std::optional<double> resumeAt) {
    start(event, resumeAt, Start::chosen);
}

void LiveCatchup::end() {
    seekCommit_.reset();
}

void LiveCatchup::start(const EpgEvent& event, std::optional<double> resumeAt, Start how) {
    // Must come before the channel is read below, so that the archive asked is that of the channel
    // a pending step leads to.
    session_.flushZap();
    if (session_.playlist.type != "XTREAM") {
        playM3u(event, resumeAt, how);
        return;
    }
    const Channel shown = session_.channel();
    std::optional<std::string> sid = shown.archiveSid;
    if (!sid || sid->empty()) sid = session_.streamId(shown.streamUrl);
    // Leaves before enter, so without any stream identity the mode and the running picture stay as
    // they are.
    if (!sid) return;
    enter(event, how);

    const Playlist& playlist = session_.playlist;
    // Copied, because the closures below run after this call has returned.
    const XtreamServer server{playlist.url, playlist.username.value_or(""), playlist.password.value_or("")};
    // Read after enter has raised it, so it names this start.
    const int generation = generation_;
    std::function<void()> open = session_.whileAlive([this, server, event, sid = *sid, resumeAt, generation] {
        // A later start or a return to live makes this one stop silently.
        if (generation_ != generation || session_.mode() != Mode::archive || session_.archiveEvent() != event)
            return;
        this->open(event, client_->archiveUrl(server, sid, event.startSec, Archive::durationMin(event)),
                   resumeAt);
    });
    const std::optional<std::string> liveId = session_.streamId(shown.streamUrl);
    // Nothing to ask the guide with, so the address is made without the call. It is still posted,
    // so on both paths open runs only after start has returned.
    if (!shown.epgChannelId || !liveId) {
        session_.main.post(std::move(open));
        return;
    }
    // The guide answer only teaches the client the server's clock offset, which the address uses.
    session_.background([weak = session_.owner(), client = client_, &main = session_.main, server,
                         liveId = *liveId, guideId = *shown.epgChannelId, open = std::move(open)] {
        // Skips the request once the session is gone. The post below still happens, and the
        // whileAlive wrapper then drops it.
        if (!weak.expired()) {
            try {
                client->fullEpg(server, liveId, guideId);
            } catch (const std::exception&) {
                // The address is made with whatever offset the client knows.
            }
        }
        // Reached after success and failure alike. archiveUrl is called only inside this task, so
        // the address is made after the guide answer.
        main.post(open);
    });
}

void LiveCatchup::playM3u(const EpgEvent& event, std::optional<double> resumeAt, Start how) {
    const Channel shown = session_.channel();
    std::optional<std::string> url;
    // Only the presence of archiveSid matters here, as its value is not part of the address.
    if (shown.archiveSid)
        url = M3UCatchup::url(shown.streamUrl, shown.archiveSource, event.startSec, event.endSec,
                              session_.serverClock.nowSec());
    // Checked before enter, so a refused address changes neither mode nor engine, only the error
    // text. The Xtream path checks later, in open.
    if (!url || !StreamAddress::wellFormed(*url)) {
        // The live channel goes on playing.
        session_.archiveError.set(L10n::t(kUnavailableKey));
        return;
    }
    enter(event, how);
    open(event, *url, resumeAt);
}

void LiveCatchup::enter(const EpgEvent& event, Start how) {
    // Makes the address tasks of earlier starts return without opening.
    ++generation_;
    session_.mode.set(Mode::archive);
    session_.archiveEvent.set(event);
    session_.archiveError.set(std::nullopt);
    session_.archiveLoading.set(true);
    // A reopen skips this block, so its waits go on growing and a 403 retry already used stays
    // used.
    if (how == Start::chosen) {
        // A newly chosen programme starts with the whole retry budget and no old position.
        retried403_ = false;
        retries_ = 0;
        stall_.reset();
        pendingResume_.reset();
    }
    session_.archivePaused.set(false);
    session_.seekTarget.set(std::nullopt);
    seekCommit_.reset();
    session_.leaveLive();
    // A reopen planned for the former stream would otherwise restart this one.
    session_.reopenAt = 0;
    session_.engine.stop();
}

void LiveCatchup::open(const EpgEvent& event, const std::string& url, std::optional<double> resumeAt) {
    session_.currentUrl = url;
    // Taken before the engine opens: older errors are not charged to this stream, while one raised
    // by this open changes the number and reaches failed.
    session_.seenErr = session_.engine.errorSeq();
    if (!StreamAddress::wellFormed(url)) {
        session_.archiveLoading.set(false);
        session_.archiveError.set(L10n::t(kUnavailableKey));
        return;
    }
    const Channel c = session_.channel();
    session_.engine.open(StreamItem{
        .id = "arch:" + c.id,
        .name = event.title,
        .group = c.grp.value_or(""),
        .kind = StreamItem::Kind::movie,
        .url = url,
        .logo = std::nullopt,
        .note = std::nullopt,
    });
    // A reopen that passes position 0 keeps an earlier resume not yet applied: a programme chosen
    // at 1200 seconds that fails before its first picture still resumes at 1200.
    if (resumeAt && *resumeAt > 0) pendingResume_ = *resumeAt;
    session_.opened();
}

void LiveCatchup::tick(int64_t nowMs) {
    Engine& engine = session_.engine;
    // A due reopen takes the whole step, since the state read below would belong to the stream
    // just stopped.
    if (session_.reopenAt != 0 && nowMs >= session_.reopenAt && session_.archiveEvent()) {
        session_.reopenAt = 0;
        // Copied, because enter sets archiveEvent again while this event is still in use.
        const EpgEvent event = *session_.archiveEvent();
        // The position is read as an argument, before enter stops the engine.
        start(event, engine.position(), Start::reopen);
        return;
    }
    const PlaybackState::Kind state = engine.state().kind();
    if (state == PlaybackState::Kind::playing || state == PlaybackState::Kind::paused)
        session_.archiveLoading.set(false);
    if (engine.firstFrame()) {
        session_.archiveLoading.set(false);
        if (session_.archiveError()) session_.archiveError.set(std::nullopt);
    }
    // The resume waits for a picture and a seekable stream, then is asked for once.
    if (pendingResume_ && engine.isSeekable() && engine.firstFrame()) {
        engine.seek(*pendingResume_);
        pendingResume_.reset();
    }
    // A new error goes before a stall seen in the same step, so one step spends at most one retry.
    if (engine.errorSeq() != session_.seenErr) {
        failed(nowMs);
    } else if (waiting(state) && engine.firstFrame()) {
        stalled(nowMs);
    } else if (state == PlaybackState::Kind::playing && engine.position() > 0) {
        // Real progress renews the budget, so six means failures in a row, not per programme.
        // retried403_ is not renewed here; only a newly chosen programme clears it.
        retries_ = 0;
        stall_.reset();
    }
}

void LiveCatchup::stalled(int64_t nowMs) {
    if (nowMs - session_.lastStallTick < kStallSampleMs) return;
    session_.lastStallTick = nowMs;
    // The sample is counted first, even when the budget is spent. After six retries a stall plans
    // no further reopen.
    if (!stall_.tick(false) || retries_ >= kQuickReopens) return;
    ++retries_;
    // The third retry at 10000 ms is due at 10000 + 3 * 600 = 11800 ms.
    session_.reopenAt = nowMs + retries_ * kReopenStepMs;
}

void LiveCatchup::failed(int64_t nowMs) {
    const Engine& engine = session_.engine;
    // Marks the error as handled; otherwise each following tick would count it again.
    session_.seenErr = engine.errorSeq();
    const std::optional<int> code = engine.errorBucket() ? engine.errorBucket()->httpCode() : std::nullopt;
    switch (Archive::errorAction(code, retried403_)) {
    case Archive::ErrorAction::retryOnce403:
        // This retry has its own flag and wait and takes nothing from retries_.
        retried403_ = true;
        session_.reopenAt = nowMs + kRetry403Ms;
        return;
    case Archive::ErrorAction::showUnavailable:
        session_.archiveLoading.set(false);
        session_.archiveError.set(L10n::t(kUnavailableKey) + " (HTTP " + std::to_string(code.value_or(0)) +
                                  ")");
        return;
    case Archive::ErrorAction::retry:
        break;
    }
    // Past the quick reopens the count stays where it is: only "more than six" matters.
    retries_ = std::min(retries_ + 1, kQuickReopens + 1);
    // Failures one to six wait 600 to 3600 ms. From the seventh on, a stream without a picture
    // ends with the error text, and one that showed a picture is tried again every 5000 ms.
    if (retries_ <= kQuickReopens) {
        session_.reopenAt = nowMs + retries_ * kReopenStepMs;
    } else if (!engine.firstFrame()) {
        session_.archiveLoading.set(false);
        session_.archiveError.set(
            TextFormat::withArgument(L10n::t(kPlayErrorKey), std::to_string(code.value_or(0))));
    } else {
        session_.reopenAt = nowMs + kLateReopenMs;
    }
}

double LiveCatchup::duration() const {
    return session_.archiveEvent()
               ? Archive::virtualDuration(*session_.archiveEvent(), session_.engine.duration())
               : 0;
}

void LiveCatchup::togglePause() {
    session_.archivePaused.set(!session_.archivePaused());
    session_.engine.setPaused(session_.archivePaused());
    session_.showOsd();
}

void LiveCatchup::nudge(double seconds) {
    const double target =
        Archive::nudge(session_.seekTarget(), session_.engine.position(), seconds, duration());
    session_.seekTarget.set(target);
    session_.showOsd();
    // Each nudge restarts the wait, so a quick run of them ends in one seek to the last target.
    seekCommit_.reset();
    // The handle cancels the seek when catch-up goes, so the seek may hold it plainly.
    seekCommit_ = session_.timers.once(std::chrono::milliseconds(Archive::seekCommitMs),
                                       session_.whileAlive([this, target] {
                                           session_.engine.seek(target);
                                           session_.seekTarget.set(std::nullopt);
                                       }));
}

void LiveCatchup::scrub(double fraction) {
    // Dropped first, or the waiting nudge would fire later and move the picture away from the
    // scrubbed place. A fraction of 0.25 in 3600 seconds seeks to 900.
    seekCommit_.reset();
    session_.engine.seek(fraction * duration());
    session_.seekTarget.set(std::nullopt);
}

void LiveCatchup::listPanel() {
    const int generation = ++panelGeneration_;
    const Channel shown = session_.channel();
    // The generation is already raised, so an older answer cannot refill the list emptied here.
    if (!shown.epgChannelId) {
        session_.archiveRowsCache.set({});
        return;
    }
    const int64_t nowSec = session_.serverClock.nowSec();
    // Shared by the worker, which fills it, and the main thread, which reads it. The post comes
    // last, so the two do not touch it at the same time.
    auto rows = std::make_shared<std::vector<EpgEvent>>();
    // Applied only while it answers the latest opening for the channel still shown.
    std::function<void()> apply = session_.whileAlive([this, rows, generation, id = shown.id] {
        if (panelGeneration_ == generation && session_.channel().id == id)
            session_.archiveRowsCache.set(*rows);
    });
    session_.background(
        [&guide = session_.epg, &main = session_.main, shown, nowSec, rows, apply = std::move(apply)] {
            try {
                *rows = guide.programs(*shown.epgChannelId, nowSec, std::nullopt, kPanelPast, kPanelFuture);
            } catch (const std::exception&) {
                rows->clear(); // a failed query lists nothing
            }
            // Judged by the time taken when the panel opened, the same one the query used.
            std::erase_if(*rows, [&](const EpgEvent& e) { return !Archive::playable(e, shown, nowSec); });
            std::stable_sort(rows->begin(), rows->end(),
                             [](const EpgEvent& a, const EpgEvent& b) { return a.startSec > b.startSec; });
            main.post(apply);
        });
}

} // namespace ondrel
