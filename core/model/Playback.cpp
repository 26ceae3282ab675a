/*
 * Carries out the playback commands by starting, reusing and ending the live and film sessions,
 * and publishes the playing channel, the full-window flag and the catalogue version through the
 * core. A live tune publishes the channel before the session is told to play it, so the
 * subscription to the session's channel reacts only to changes that did not start here. Callbacks
 * that may outlive this object hold a weak reference to alive_ and do nothing once it has gone.
 */
#include "core/model/Playback.h"

#include "core/catalog/CatalogStore.h"
#include "core/engine/StreamAddress.h"
#include "core/lists/index/LI.h"
#include "core/lists/order/FavKey.h"
#include "core/model/AppCore.h"
#include "core/model/ModelContext.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/session/channel/ChannelKey.h"
#include "core/trace/Trace.h"
#include "core/vod/VodTitle.h"

#include <ctime>
#include <exception>

namespace ondrel {
namespace {

// "HH:mm" of Unix seconds in the process's time zone.
std::string clockTime(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

} // namespace

Playback::Playback(ModelContext& context, Setup setup)
    : context_(context)
    , setup_(std::move(setup)) {}

Playback::~Playback() {
    // Released first, so a callback that still arrives during or after the teardown sees an
    // expired reference and does not touch this object.
    alive_.reset();
    liveSub_.reset();
}

void Playback::setPlaying(std::optional<Channel> channel) {
    context_.core.publish(ModelState::Field::playing, &ModelState::playing, std::move(channel));
}

void Playback::setFullscreen(bool on) {
    context_.core.publish(ModelState::Field::fullscreen, &ModelState::fullscreen, on);
}

void Playback::setLive(std::shared_ptr<PlayerSession> session) {
    live_ = std::move(session);
    // Bound before the listener is told, so the subscription already belongs to the new session,
    // or is gone when there is none.
    bindLive();
    if (setup_.changed) setup_.changed();
}

// The old session ends before it is known whether a new one can be made, so an empty result leaves
// no live session at all.
std::shared_ptr<PlayerSession> Playback::replaceLive(const Channel& channel,
                                                     const std::optional<EpgEvent>& archive) {
    AppCore& core = context_.core;
    if (live_) {
        live_->end();
        setLive(nullptr);
    }
    Engine* engine = setup_.engine ? setup_.engine() : nullptr;
    const std::optional<Playlist> active = core.state().active();
    if (!setup_.liveSession || !engine || !active) return nullptr;
    return setup_.liveSession(*engine, *core.store(), *core.epg(), *active, channel, archive);
}

// The session must not be null. It is stored and subscribed to before it starts, so a channel
// change during the start is not missed.
void Playback::startLive(std::shared_ptr<PlayerSession> session) {
    setLive(std::move(session));
    live_->start();
}

void Playback::play(const Channel& channel) {
    if (channel.isSeparator) return;
    if (!StreamAddress::wellFormed(channel.streamUrl)) return;
    // The film ends before the checks below, so it is gone even when there is no active playlist
    // to play from. A separator row or a malformed address has already returned and disturbs
    // nothing.
    endVod();
    AppCore& core = context_.core;
    const std::optional<Playlist> active = core.state().active();
    if (!core.store() || !core.epg() || !active) return;
    // The channel shows as playing, and is kept for the next start, only once a session plays it.
    // Remembered after the session's tune, which keeps the channel's own group: a channel
    // chosen in a favourites list reopens that list.
    if (live_ && live_->playlist.id == active->id) {
        // Published before the tune: bindLive's callback then sees the same id and returns,
        // instead of remembering the channel and loading the programmes a second time.
        setPlaying(channel);
        live_->playChannel(channel, false);
    } else {
        std::shared_ptr<PlayerSession> session = replaceLive(channel, std::nullopt);
        if (!session) return;
        setPlaying(channel);
        startLive(std::move(session));
    }
    remember(channel);
    if (setup_.loadPrograms) setup_.loadPrograms();
}

void Playback::zap(int step) {
    // In the full window the session steps by itself; a channel change it makes comes back through
    // the subscription in bindLive.
    if (context_.core.state().fullscreen && live_ && live_->mode() == PlayerSession::Mode::live) {
        live_->zap(step);
        return;
    }
    // Only the channel played is copied: the list may hold every channel of the playlist.
    static const std::vector<const Channel*> none;
    const std::vector<const Channel*>& shown = setup_.visible ? setup_.visible() : none;
    std::vector<size_t> rows;
    rows.reserve(shown.size());
    for (size_t k = 0; k < shown.size(); ++k)
        if (!shown[k]->isSeparator) rows.push_back(k);
    if (rows.empty()) return;
    const auto n = static_cast<int64_t>(rows.size());
    // With no playing channel among the rows, i + step is 0, so a step either way lands on the
    // first row.
    int64_t i = -step;
    if (const std::optional<Channel>& playing = context_.core.state().playing) {
        for (int64_t k = 0; k < n; ++k) {
            if (shown[rows[static_cast<size_t>(k)]]->id == playing->id) {
                i = k;
                break;
            }
        }
    }
    // The second modulo keeps the result in range when stepping back: with 5 rows, i = 0 and step
    // = -1, -1 % 5 is -1, and (-1 + 5) % 5 gives 4, the last row.
    const int64_t target = ((i + step) % n + n) % n;
    // A copy, because play publishes state and may rebuild the list this pointer leads into.
    const Channel channel = *shown[rows[static_cast<size_t>(target)]];
    play(channel);
}

void Playback::playCatchUp(const Channel& channel, const EpgEvent& event) {
    AppCore& core = context_.core;
    const std::optional<Playlist> active = core.state().active();
    if (!core.store() || !core.epg() || !active) return;
    endVod();
    // Stricter than in play: the session is reused only if it already shows this very channel,
    // since playCatchUp is given just the event.
    if (live_ && live_->playlist.id == active->id && live_->channel().id == channel.id) {
        setPlaying(channel);
        live_->playCatchUp(event, std::nullopt);
    } else {
        std::shared_ptr<PlayerSession> session = replaceLive(channel, event);
        if (!session) return;
        setPlaying(channel);
        startLive(std::move(session));
    }
    Kanit::log("ARSIV " + std::to_string(channel.num) + " " + trace::clipped(event.title) + " " +
               clockTime(event.startSec) + "-" + clockTime(event.endSec));
    setFullscreen(true);
}

void Playback::playVod(const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                       const std::optional<SeriesDetail>& detail, VodSession::PanelFilms films,
                       std::optional<double> from) {
    AppCore& core = context_.core;
    CatalogStore* store = core.store();
    if (!store) return;
    const std::optional<std::string> url =
        episode ? std::optional<std::string>(episode->streamUrl) : item.streamUrl;
    if (!url || !StreamAddress::wellFormed(*url)) return;
    endVod();
    endLive();
    setPlaying(std::nullopt);

    // An explicit start wins over the stored resume point, which is in milliseconds: 90500 becomes
    // 90.5 seconds.
    double startSec = 0;
    if (from) {
        startSec = *from;
    } else {
        try {
            if (const auto resume = store->resume(episode ? episode->id : item.id))
                startSec = static_cast<double>(resume->positionMs) / 1000.0;
        } catch (const std::exception&) {
            startSec = 0; // an unreadable resume point starts the film at the beginning
        }
    }
    if (!setup_.vodSession) return;
    if (!films) films = [] { return std::vector<CatalogItem>{}; };
    vod_ = setup_.vodSession(*store, item, episode, detail, startSec, std::move(films));
    if (setup_.changed) setup_.changed();
    if (!vod_) return;
    vod_->start();

    const std::optional<EpisodeRef>& playingEpisode = vod_->episode();
    const std::string label = playingEpisode
                                  ? playingEpisode->tag() + "  |  " + playingEpisode->displayTitle()
                                  : VodTitle::clean(item.name);
    Kanit::log("VOD " + trace::clipped(label) + " devam_s=" + std::to_string(static_cast<int64_t>(startSec)));
    setFullscreen(true);
}

void Playback::endLive() {
    if (!live_) return;
    live_->end();
    setLive(nullptr);
}

void Playback::endVod() {
    if (!vod_) return;
    vod_->end();
    // The marks are read again once the last bookmark, written behind the main thread, is in.
    vod_->afterWrites([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) catalogChanged();
    });
    // The session is let go only after it has ended and taken the callback. The version therefore
    // rises twice: now, for the ended film, and again when its writes are in.
    vod_.reset();
    if (setup_.changed) setup_.changed();
    catalogChanged();
}

void Playback::catalogChanged() {
    AppCore& core = context_.core;
    core.publish(ModelState::Field::catalogVersion, &ModelState::catalogVersion,
                 core.state().catalogVersion + 1);
}

void Playback::closeFullscreen() {
    endVod();
    // A catch-up programme does not go on outside the full window: the same channel is tuned
    // again.
    if (live_ && live_->mode() == PlayerSession::Mode::archive) live_->playChannel(live_->channel(), false);
    setFullscreen(false);
    if (setup_.loadFavs) setup_.loadFavs();
}

void Playback::endForQuit() {
    // The sessions end first, so a catch-up programme is not turned back to live on the way out.
    endSessions();
    closeFullscreen();
}

void Playback::remember(const Channel& channel) {
    // An adult channel or group is not written to the preferences; the channel remembered before
    // it stays.
    if (channel.adult || LI::adultGrp(channel.grp)) return;
    Preferences& prefs = context_.prefs;
    const std::optional<std::string> id = ChannelKey::of(prefs).stored(channel.id);
    // Without a stored form of the id neither preference is touched, so channel and group keep
    // belonging together.
    if (!id) return;
    prefs.set("last_channel_id", *id);
    // An open favourites list takes precedence over the channel's own group; a channel without a
    // group is stored under the empty title.
    if (const auto listId = FavKey::listId(context_.core.state().group)) {
        prefs.set("last_group", FavKey::stored(*listId));
    } else {
        prefs.set("last_group", FavKey::storedOfTitle(channel.grp.value_or("")));
    }
}

void Playback::bindLive() {
    liveSub_.reset();
    if (!live_) return;
    liveSub_ = live_->channel.subscribe([this, alive = std::weak_ptr<int>(alive_)](const Channel& c) {
        if (alive.expired()) return;
        const std::optional<Channel>& playing = context_.core.state().playing;
        // Skips the echo of a tune that play or playCatchUp has already published; a change made
        // by the session itself goes on.
        if (playing && playing->id == c.id) return;
        setPlaying(c);
        remember(c);
        if (setup_.loadPrograms) setup_.loadPrograms();
    });
}

int Playback::previewMode() const {
    // Only a stored 2 gives 2; a missing key or any other number falls back to 1.
    return context_.prefs.contains(kPreviewModeKey) && context_.prefs.integer(kPreviewModeKey) == 2 ? 2 : 1;
}

} // namespace ondrel
