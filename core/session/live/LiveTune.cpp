/*
 * Tunes the live session to a channel and opens its stream in the engine. A tune resets the retry
 * and failover state, chooses a start address (own, other container, remembered or a copy) and
 * hands it to the open functions, which reset the state of a single open before the engine starts.
 * Reopens and moves to a copy use the same functions but keep some of that state. The watchdog
 * reads and writes the same session fields, so their reset must come before the new stream is
 * judged. The rest stores the last channel and the codec chips and looks up the favourite mark.
 */
#include "core/base/MainQueue.h"
#include "core/base/NumberText.h"
#include "core/catalog/CatalogStore.h"
#include "core/engine/Engine.h"
#include "core/engine/StreamAddress.h"
#include "core/lists/index/LI.h"
#include "core/lists/order/FavKey.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/TextArray.h"
#include "core/session/channel/RecentList.h"
#include "core/session/live/LiveLinkState.h"
#include "core/session/live/LivePictureWatch.h"
#include "core/session/live/LiveSession.h"
#include "core/session/live/LiveWatchdog.h"
#include "core/session/live/LiveZapping.h"

#include <nlohmann/json.hpp>

namespace ondrel {
namespace {

// Either the channel's own flag or its group is enough. For such a channel rememberLast and
// writeChips store nothing.
bool adult(const Channel& c) {
    return c.adult || LI::adultGrp(c.grp);
}

std::vector<std::string> nonEmpty(std::initializer_list<std::string> items) {
    std::vector<std::string> out;
    for (const std::string& item : items)
        if (!item.empty()) out.push_back(item);
    return out;
}

} // namespace

void LiveSession::setChannel(const Channel& c) {
    // The channel is set first because refreshFav reads the id from it.
    channel.set(c);
    refreshFav();
}

void LiveSession::rememberLast(const Channel& c) {
    if (adult(c)) return;
    const std::optional<std::string> id = key_.stored(c.id);
    if (!id) return;
    services_.prefs.set(kLastChannelKey, *id);
    // Stored as the live list stores a group, so a title that reads as a favourites entry stays a group.
    services_.prefs.set(kLastGroupKey, FavKey::storedOfTitle(c.grp.value_or("")));
    // A missing logo is written as empty text, so the former channel's logo does not stay beside
    // the new id.
    services_.prefs.set(kLastLogoKey, c.logo.value_or(""));
}

void LiveSession::playChannel(const Channel& ch, bool showOsd) {
    const int64_t nowMs = now();
    // Runs before the channel changes, while the session still holds the one being left. Coming
    // from another mode there is no live context to end.
    if (mode() == Mode::live) stallContextChanged();
    mode.set(Mode::live);
    setChannel(ch);
    archiveEvent.set(std::nullopt);
    archiveError.set(std::nullopt);
    zapping_->dropPending();
    rememberLast(ch);

    parts_.failover->newTune();
    parts_.failover->resetMemoryRule();
    nonMediaMoveUsed_ = false;
    parts_.refusals->reset();
    parts_.refusals->resetCard();
    refusalStopped.set(false);
    statusSentence.set(std::nullopt);
    ownReconnectAt_ = nowMs;

    // A malformed address ends the tune with the no-answer state: no source is opened and the
    // recent list stays as it was.
    if (!StreamAddress::wellFormed(ch.streamUrl)) {
        badge.set(RetryBadge::noAnswer(std::nullopt));
        noAnswer.set(true);
        return;
    }
    ownUrl_ = StreamAddress::playable(ch.streamUrl);
    parts_.failover->seed(ch.streamUrl);
    const std::string containerUrl = parts_.containers->urlFor(playlistId(), ch.id, ch.streamUrl);
    // A remembered address wins over the container form, which wins over the channel's own
    // address. containerApplied_ lets the watchdog fall back to the own address when the container
    // form is rejected.
    const std::optional<std::string> remembered = parts_.failover->memory(ch.id);
    containerApplied_ = !remembered && containerUrl != ch.streamUrl;
    std::string start = remembered.value_or(containerUrl);

    pictures_->stopAll();
    bool copyWatch = false;
    // A channel whose main picture is suspect starts on its first family copy, even when another
    // address was remembered. Without an alternative the choice above stands.
    if (pictures_->mainSuspects().isSuspect(ch.id, ch.streamUrl)) {
        const std::vector<Channel> alternatives = parts_.families->familyAlts(ch);
        if (!alternatives.empty()) {
            start = alternatives.front().streamUrl;
            copyWatch = true;
        }
    }
    if (start != ch.streamUrl) parts_.failover->seed(start);

    // Names the channel whose address is really opened. If channel A starts on the address listed
    // for channel B, the source is B; an address found in no listed channel leaves A as the
    // source.
    std::string source = ch.id;
    if (start != ch.streamUrl)
        for (const Channel& c : allChannels_)
            if (c.streamUrl == start) {
                source = c.id;
                break;
            }
    sourceChId.set(source);

    event.set(std::nullopt);
    nextEvent.set(std::nullopt);
    identityResolved.set(false);
    // These stand in until the engine describes the new stream; see chips().
    cachedChips.set(storedChips(ch.id));

    // The channel's own address was checked above, and its other container form keeps it well
    // formed; a remembered address or a family copy is checked where it is opened.
    if (start == ch.streamUrl || start == containerUrl) {
        openCheckedSource(start);
    } else {
        openSource(start);
    }

    // A remembered address or a changed container form gets neither picture watch.
    if (copyWatch) {
        pictures_->startCopy(start);
    } else if (start == ch.streamUrl) {
        pictures_->startMain(start);
    }

    recent.set(RecentList::push(recent(), ch, key_));
    services_.prefs.set(RecentList::kKey, RecentList::encode(recent()));
    if (showOsd) showLiveOsd();
    loadEpg(ch);
}

// A malformed address is dropped without a change, so whatever was open stays open.
void LiveSession::openSource(const std::string& raw) {
    if (StreamAddress::wellFormed(raw)) openCheckedSource(raw);
}

void LiveSession::openCheckedSource(const std::string& raw) {
    // The played form of a well-formed address is well formed too.
    const std::string abs = StreamAddress::playable(raw);
    // Must run before the fields below are overwritten: it reports the address being left, and
    // only if that address had delivered.
    if (everProgressed_ && !currentRaw_.empty()) parts_.lease->deliveringClosed(currentRaw_, now());
    currentRaw_ = raw;
    currentUrl_ = abs;

    everPlayed.set(false);
    everProgressed_ = false;
    firstFrameSeen_ = false;
    timedOut_ = false;
    reopenAt_ = 0;
    badge.set(std::nullopt);
    noAnswer.set(false);
    connectCard.set(false);
    lastStallTick_ = now();
    watchdog_->onOpen(now());
    link_->onOpen(now());
    // Errors counted up to now belong to the former source. Without this line the next watchdog
    // tick would treat them as failures of the new one.
    seenErr_ = engine.errorSeq();

    bool adopted = false;
    // A stream already running in the engine is taken over instead of restarted, once per request,
    // if channel, played address and state match. Otherwise it is stopped and opened anew.
    if (adoptRunning_) {
        adoptRunning_ = false;
        const std::optional<StreamItem>& current = engine.current();
        const PlaybackState::Kind state = engine.state().kind();
        adopted = current && current->id == channel().id && StreamAddress::playable(current->url) == abs &&
                  (state == PlaybackState::Kind::opening || state == PlaybackState::Kind::buffering ||
                   state == PlaybackState::Kind::playing);
        // With a picture already showing, the state is set as after a first progress. This comes
        // after the watchdog's onOpen, which would wipe the adopted position.
        if (adopted && engine.firstFrame()) {
            everPlayed.set(true);
            everProgressed_ = true;
            firstFrameSeen_ = true;
            watchdog_->adopt(engine.position());
            parts_.failover->progressed(watchdog_->openedAt());
        }
    }
    if (!adopted) {
        adoptRunning_ = false;
        engine.stop();
        openItem(abs);
    }
    applyFit();
    if (services_.keepAwake) services_.keepAwake(this, true);
}

void LiveSession::openItem(const std::string& url) {
    // The item carries the tuned channel's id and name even when the address is a copy's. The
    // adoption check compares that id with the tuned channel.
    const Channel& c = channel();
    engine.open(StreamItem{
        .id = c.id,
        .name = c.name,
        .group = c.grp.value_or("Live"),
        .kind = StreamItem::Kind::live,
        .url = url,
        .logo = std::nullopt,
        .note = std::nullopt,
    });
}

void LiveSession::applyFit() {
    // An unreadable stored mode falls back to fit, and the engine is called only on a change.
    const FitMode wanted = fitModeFromRaw(fit).value_or(FitMode::fit);
    if (engine.fitMode() != wanted) engine.setFitMode(wanted);
}

// With resetTimes this is a full new open. Without it only the engine restarts: progress flags,
// retry count and the watchdog's start time live on, so repeated reopens still add up to a
// failure.
void LiveSession::reopenLive(bool silent, bool resetTimes) {
    ownReconnectAt_ = now();
    const int keptRetries = watchdog_->retries();
    const std::optional<RetryBadge> keptBadge = badge();
    // Before any source was opened there is no current address, and the tune's own one is used.
    const std::string url = currentUrl_.empty() ? ownUrl_ : currentUrl_;
    if (resetTimes) {
        openSource(url);
        if (silent) badge.set(std::nullopt);
        return;
    }
    seenErr_ = engine.errorSeq();
    engine.stop();
    if (StreamAddress::wellFormed(url)) openItem(url);
    applyFit();
    watchdog_->onReopen();
    lastStallTick_ = now();
    watchdog_->setRetries(keptRetries);
    badge.set(keptBadge);
    if (silent) badge.set(std::nullopt);
}

void LiveSession::open(const Channel& copy, bool http, bool remember) {
    (void)remember;
    // openSource clears timedOut_, so it is saved first. A copy opened because of an HTTP error
    // leaves it cleared; other moves restore it.
    const bool keptTimedOut = timedOut_;
    sourceChId.set(copy.id);
    debugOpens.set(debugOpens() + 1);
    openSource(copy.streamUrl);
    timedOut_ = http ? false : keptTimedOut;
    pictures_->stopMain();
    pictures_->startCopy(copy.streamUrl);
}

// Takes the last path segment without its extension: a path "/live/a/b/77.ts" gives "77". A path
// without "/live/" has no id.
std::optional<std::string> LiveSession::streamId(const std::string& url) {
    if (!StreamAddress::wellFormed(url)) return std::nullopt;
    const std::string_view path = StreamAddress::parts(url).path;
    if (path.find("/live/") == std::string_view::npos) return std::nullopt;
    std::string_view last = path.substr(path.rfind('/') + 1);
    if (const size_t dot = last.rfind('.'); dot != std::string_view::npos) last = last.substr(0, dot);
    return std::string(last);
}

// Returns the first word in capitals: " h264 main" gives "H264". Only a to z are changed, and
// blank text gives an empty chip, which nonEmpty drops.
std::string LiveSession::chip(const std::string& description) {
    const size_t from = description.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    std::string word = description.substr(from, description.find(' ', from) - from);
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

std::vector<std::string> LiveSession::chips() const {
    const StreamInfo& info = engine.streamInfo();
    const std::string video = info.video == StreamInfo::notDescribed ? std::string() : info.video;
    const std::string audio = info.audio == StreamInfo::notDescribed ? std::string() : info.audio;
    std::vector<std::string> out = nonEmpty({chip(video), chip(audio)});
    return out.empty() ? cachedChips() : out;
}

void LiveSession::writeChips() {
    const Channel& c = channel();
    if (adult(c)) return;
    const StreamInfo& info = engine.streamInfo();
    // Waits until both tracks are described, so a half-known stream does not replace chips stored
    // earlier.
    if (info.video == StreamInfo::notDescribed || info.audio == StreamInfo::notDescribed) return;
    const std::optional<std::string> id = key_.stored(c.id);
    if (!id) return;
    const std::string video = chip(info.video);
    const std::string audio = chip(info.audio);
    // Stored in the form "|H264|AAC". storedChips splits at the bars and skips empty pieces,
    // including the one before the first bar.
    services_.prefs.set(kBadgePrefix + *id, "|" + video + "|" + audio);
    keepChipsOf(*id);
    cachedChips.set(nonEmpty({video, audio}));
}

void LiveSession::keepChipsOf(const std::string& storedId) {
    // The list of channels with chips, newest first; a channel beyond the bound loses its key.
    std::vector<std::string> order =
        textArray(services_.prefs, kBadgeOrderKey).value_or(std::vector<std::string>{});
    // Erasing first moves a known channel to the front instead of listing it twice, which would
    // later remove the key of a channel still in the list.
    std::erase(order, storedId);
    order.insert(order.begin(), storedId);
    while (order.size() > kChipsKept) {
        services_.prefs.remove(kBadgePrefix + order.back());
        order.pop_back();
    }
    services_.prefs.set(kBadgeOrderKey, nlohmann::json(order).dump());
}

std::vector<std::string> LiveSession::storedChips(const std::string& channelId) const {
    const std::optional<std::string> id = key_.stored(channelId);
    if (!id) return {};
    const std::optional<std::string> text = services_.prefs.text(kBadgePrefix + *id);
    std::vector<std::string> chips;
    if (text)
        for (const std::string_view piece : numtext::split(*text, '|'))
            if (!piece.empty()) chips.emplace_back(piece);
    return chips;
}

void LiveSession::refreshFav() {
    // Each lookup gets a number, and only the newest may set the mark. If lookup 4 ends after
    // lookup 5 was started, its result is dropped, so a quick zap does not show the former
    // channel's mark.
    const int generation = ++favGen_;
    const int64_t pl = playlistId();
    const std::string id = channel().id;
    services_.background(
        [weak = weak_from_this(), &main = services_.main, &store = store, pl, id, generation] {
            const bool on = !store.favListIds(pl, id).empty();
            main.post([weak, on, generation] {
                // Checked on the main queue, since the session may have ended while the lookup
                // ran.
                const std::shared_ptr<LiveSession> self = weak.lock();
                if (self && self->favGen_ == generation) self->favOn.set(on);
            });
        });
}

// Gives the channel whose address is open, which differs from the tuned one on a copy. A source no
// longer in the list falls back to the tuned channel.
Channel LiveSession::playingCh() const {
    const std::optional<std::string>& source = sourceChId();
    if (source && *source != channel().id)
        for (const Channel& c : allChannels_)
            if (c.id == *source) return c;
    return channel();
}

} // namespace ondrel
