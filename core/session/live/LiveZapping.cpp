/*
 * Turns steps into one delayed tune and keeps the published neighbours in line with the channel
 * shown. All it reads or changes of the session comes through the references and callbacks in
 * session_; its own state is the pending channel, the timer and a cache of hidden channels and
 * group orders. A step stops the engine if it is the first of a burst, shows its target and
 * restarts the timer, whose callback tunes. The guide is read off the main thread, and its result
 * is posted back and checked before it is published.
 */
#include "core/session/live/LiveZapping.h"

#include "core/base/MainQueue.h"
#include "core/engine/Engine.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"
#include "core/lists/index/LI.h"
#include "core/lists/order/ChannelManage.h"
#include "core/prefs/Preferences.h"
#include "core/session/channel/ZapRing.h"

#include <exception>

namespace ondrel {
namespace {

std::optional<EpgEvent> runningOn(EpgStore& epg, const Channel& c, int64_t nowSec) {
    if (!c.epgChannelId) return std::nullopt;
    try {
        return epg.nowEvent(*c.epgChannelId, nowSec);
    } catch (const std::exception&) {
        return std::nullopt; // an unreadable guide shows no programme
    }
}

} // namespace

LiveZapping::LiveZapping(Session session)
    : session_(std::move(session)) {}

const LiveZapping::ManageChoices& LiveZapping::manageChoices(const std::string& group) const {
    // Read again whenever the preferences changed since the last read.
    Preferences& prefs = session_.prefs;
    // The revision is read before the choices. Should the preferences change in between, the cache
    // carries the older number and the next call loads it again.
    const uint64_t revision = prefs.revision();
    if (!manage_ || manage_->revision != revision) {
        const std::set<std::string> hidden = ChannelManage::hidden(session_.playlistId, prefs);
        manage_ = ManageChoices{revision, {hidden.begin(), hidden.end()}, {}};
    }
    if (!manage_->orders.contains(group))
        manage_->orders.emplace(group, ChannelManage::order(session_.playlistId, group, prefs));
    return *manage_;
}

std::vector<const Channel*> LiveZapping::ring() const {
    const Channel& shown = session_.channel();
    const std::optional<std::string>& group = shown.grp;
    const auto found = session_.groups.find(group);
    if (found == session_.groups.end()) return {};
    std::vector<const Channel*> members;
    members.reserve(found->second.size());
    for (const size_t i : found->second)
        members.push_back(&session_.channels[i]);
    // Channels without a group are looked up in the catalog under nullopt, but their managed order
    // is kept under the empty string.
    const std::string groupKey = group.value_or("");
    const ManageChoices& choices = manageChoices(groupKey);
    const std::string playing = pending_ ? pending_->id : shown.id;
    // Every member has the shown channel's group.
    const bool adultGroup = LI::adultGrp(group);
    return ZapRing::ring(
        members, playing, [&](const Channel& c) { return choices.hidden.contains(c.id); },
        [adultGroup](const Channel& c) { return c.adult || adultGroup; }, choices.orders.at(groupKey));
}

namespace {

int positionOf(const std::vector<const Channel*>& ring, const std::string& id) {
    for (size_t i = 0; i < ring.size(); ++i)
        if (ring[i]->id == id) return static_cast<int>(i);
    return -1;
}

} // namespace

// Nothing is tuned here: the target is only shown, and the facts about the channel left are reset
// so that they don't appear under the new one. An archive or a locked session ignores the step.
void LiveZapping::zap(int step) {
    if (session_.mode() == Mode::archive || session_.locked()) return;
    const std::vector<const Channel*> members = ring();
    if (members.empty()) return;
    // Must run before pending_ is set below, since an empty pending_ marks the first step. A
    // reopen time of 0 means that none is due.
    if (!pending_) {
        session_.reopenAt = 0;
        session_.currentUrl.clear();
        session_.engine.stop();
    }
    const int count = static_cast<int>(members.size());
    const int at = std::max(positionOf(members, pending_ ? pending_->id : session_.channel().id), 0);
    const Channel target = *members[static_cast<size_t>(ZapRing::target(at, step, count))];
    pending_ = target;
    session_.show(target);
    session_.event.set(std::nullopt);
    session_.nextEvent.set(std::nullopt);
    session_.identityResolved.set(false);
    session_.everPlayed.set(false);
    session_.showOsd();
    refreshNav();
    // Dropping the handle cancels the previous step's timer, so the delay starts anew. Steps at 0,
    // 100 and 200 ms lead to a single tune at 440 ms, of the third target.
    timer_.reset();
    // The handle cancels the step when zapping goes, so the step may hold it plainly.
    timer_ = session_.timers.once(kDelay, [this] {
        // dropPending() clears the channel but leaves the timer running, so the callback can find
        // nothing to tune.
        if (!pending_) return;
        const Channel pending = *pending_;
        pending_.reset();
        session_.tune(pending, true);
        refreshNav();
    });
}

// Unlike the timer's callback, this tunes without asking for the display and doesn't refresh the
// neighbours. With no step pending it does nothing.
void LiveZapping::flush() {
    if (!pending_) return;
    timer_.reset();
    const Channel pending = *pending_;
    pending_.reset();
    session_.tune(pending, false);
}

void LiveZapping::refreshNav() {
    using ZapNav = PlayerSession::ZapNav;
    using Neighbour = PlayerSession::Neighbour;
    Published<std::optional<ZapNav>>& zapNav = session_.zapNav;
    const std::vector<const Channel*> members = ring();
    const int at = positionOf(members, pending_ ? pending_->id : session_.channel().id);
    // A lone channel has no neighbours, and for a shown channel outside the ring there is no
    // position to measure them from.
    if (members.size() < 2 || at < 0) {
        zapNav.set(std::nullopt);
        return;
    }
    const int count = static_cast<int>(members.size());
    const Channel prev = *members[static_cast<size_t>(ZapRing::target(at, -1, count))];
    const Channel next = *members[static_cast<size_t>(ZapRing::target(at, 1, count))];
    const int64_t nowSec = session_.serverClock.nowSec();
    const std::optional<ZapNav>& shown = zapNav();
    const auto kept = [&](const Neighbour& side, const Channel& c) {
        return side.channel.id == c.id ? side.event : std::nullopt;
    };
    zapNav.set(ZapNav{Neighbour{prev, shown ? kept(shown->prev, prev) : std::nullopt},
                      Neighbour{next, shown ? kept(shown->next, next) : std::nullopt}});
    // The background part uses only the guide, the main queue and copies; it must not touch this,
    // which may be gone by then. Only the posted part does, once the owner is locked. The guide
    // and the queue are held by reference and have to outlive the work.
    session_.background(
        [weak = session_.owner(), this, &main = session_.main, &epg = session_.epg, prev, next, nowSec] {
            std::optional<EpgEvent> prevEvent = runningOn(epg, prev, nowSec);
            std::optional<EpgEvent> nextEvent = runningOn(epg, next, nowSec);
            main.post(
                [weak, this, prev, next, prevEvent = std::move(prevEvent), nextEvent = std::move(nextEvent)] {
                    // Zapping goes with the session.
                    const std::shared_ptr<const void> alive = weak.lock();
                    if (!alive) return;
                    Published<std::optional<ZapNav>>& zapNav = session_.zapNav;
                    const std::optional<ZapNav>& now = zapNav();
                    // The comparison is by id on both sides: if just one neighbour changed, both
                    // programmes are dropped, and the refresh that changed it has started its own
                    // lookup.
                    if (!now || now->prev.channel.id != prev.id || now->next.channel.id != next.id) return;
                    zapNav.set(ZapNav{Neighbour{now->prev.channel, prevEvent},
                                      Neighbour{now->next.channel, nextEvent}});
                });
        });
}

} // namespace ondrel
