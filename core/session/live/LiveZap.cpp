/*
 * Moves the session through the shown channel's group and plays a channel only once a burst of
 * steps has paused. A step picks its target from the ring, shows it at once and keeps it as the
 * pending channel; a timer that restarts with the next step plays it later, or a flush plays it
 * sooner. While a channel is pending, positions are measured from it. The neighbours are published
 * twice: first the channels, then their programmes after a guide lookup in the background.
 */
#include "core/base/MainQueue.h"
#include "core/engine/Engine.h"
#include "core/guide/EpgStore.h"
#include "core/guide/ServerClock.h"
#include "core/lists/index/LI.h"
#include "core/lists/order/ChannelManage.h"
#include "core/prefs/Preferences.h"
#include "core/session/live/LiveSession.h"
#include "core/session/channel/ZapRing.h"

#include <exception>

namespace ondrel {
namespace {

// A failed read counts as no programme, so an exception for the previous channel neither skips the
// lookup of the next one nor the post that publishes both.
std::optional<EpgEvent> runningOn(EpgStore& epg, const Channel& c, int64_t nowSec) {
    if (!c.epgChannelId) return std::nullopt;
    try {
        return epg.nowEvent(*c.epgChannelId, nowSec);
    } catch (const std::exception&) {
        return std::nullopt; // an unreadable guide shows no programme
    }
}

} // namespace

const LiveSession::ManageChoices& LiveSession::manageChoices(const std::string& group) const {
    // Read again whenever the preferences changed since the last read.
    const uint64_t revision = services_.prefs.revision();
    // A new revision replaces the whole cache, the orders of all groups included; the step below
    // then loads just the group asked for. That insertion is what lets ring() use orders.at()
    // without a check.
    if (!manage_ || manage_->revision != revision) {
        const std::set<std::string> hidden = ChannelManage::hidden(playlistId(), services_.prefs);
        manage_ = ManageChoices{revision, {hidden.begin(), hidden.end()}, {}};
    }
    if (!manage_->orders.contains(group))
        manage_->orders.emplace(group, ChannelManage::order(playlistId(), group, services_.prefs));
    return *manage_;
}

// The pointers lead into allChannels_, so the result is for immediate use and callers copy the
// channels they keep. A group without an entry gives an empty ring: zap() then does nothing and
// refreshZapNav() clears the neighbours.
std::vector<const Channel*> LiveSession::ring() const {
    const std::optional<std::string>& group = channel().grp;
    const auto found = groups_.find(group);
    if (found == groups_.end()) return {};
    std::vector<const Channel*> members;
    members.reserve(found->second.size());
    for (const size_t i : found->second)
        members.push_back(&allChannels_[i]);
    const std::string groupKey = group.value_or("");
    const ManageChoices& choices = manageChoices(groupKey);
    const std::string playing = zapPending_ ? zapPending_->id : channel().id;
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

void LiveSession::zap(int step) {
    if (mode() == Mode::archive || locked()) return;
    const std::vector<const Channel*> members = ring();
    if (members.empty()) return;
    // Only the first step of a burst stops the engine, as later ones find a pending channel. This
    // comes after the empty check, so a step with nowhere to go leaves playback alone.
    if (!zapPending_) {
        reopenAt_ = 0;
        currentUrl_.clear();
        engine.stop();
    }
    const int count = static_cast<int>(members.size());
    // A channel outside the ring has position -1; the step then counts from 0.
    const int at = std::max(positionOf(members, zapPending_ ? zapPending_->id : channel().id), 0);
    const Channel target = *members[static_cast<size_t>(ZapRing::target(at, step, count))];
    zapPending_ = target;
    setChannel(target);
    event.set(std::nullopt);
    nextEvent.set(std::nullopt);
    identityResolved.set(false);
    everPlayed.set(false);
    showLiveOsd();
    refreshZapNav();
    zapTimer_.reset();
    zapTimer_ = services_.timers.once(kZapDelay, weakly([](LiveSession& self) {
                                          if (!self.zapPending_) return;
                                          // Cleared before playing, so that the refresh below
                                          // measures from the shown channel and a later flushZap()
                                          // finds nothing to play again.
                                          const Channel pending = *self.zapPending_;
                                          self.zapPending_.reset();
                                          self.playChannel(pending, true);
                                          self.refreshZapNav();
                                      }));
}

void LiveSession::flushZap() {
    if (!zapPending_) return;
    zapTimer_.reset();
    const Channel pending = *zapPending_;
    zapPending_.reset();
    playChannel(pending, false);
}

void LiveSession::refreshZapNav() {
    const std::vector<const Channel*> members = ring();
    const int at = positionOf(members, zapPending_ ? zapPending_->id : channel().id);
    if (members.size() < 2 || at < 0) {
        zapNav.set(std::nullopt);
        return;
    }
    const int count = static_cast<int>(members.size());
    const Channel prev = *members[static_cast<size_t>(ZapRing::target(at, -1, count))];
    const Channel next = *members[static_cast<size_t>(ZapRing::target(at, 1, count))];
    const int64_t nowSec = services_.serverClock->nowSec();
    const std::optional<ZapNav>& shown = zapNav();
    // A neighbour that stays on its side keeps its programme until the lookup returns. When A and
    // C become A and D, A keeps its own and D starts without one.
    const auto kept = [&](const Neighbour& side, const Channel& c) {
        return side.channel.id == c.id ? side.event : std::nullopt;
    };
    zapNav.set(ZapNav{Neighbour{prev, shown ? kept(shown->prev, prev) : std::nullopt},
                      Neighbour{next, shown ? kept(shown->next, next) : std::nullopt}});
    services_.background([weak = weak_from_this(), &main = services_.main, &epg = epg, prev, next, nowSec] {
        std::optional<EpgEvent> prevEvent = runningOn(epg, prev, nowSec);
        std::optional<EpgEvent> nextEvent = runningOn(epg, next, nowSec);
        main.post([weak, prev, next, prevEvent = std::move(prevEvent), nextEvent = std::move(nextEvent)] {
            const std::shared_ptr<LiveSession> self = weak.lock();
            if (!self) return;
            const std::optional<ZapNav>& now = self->zapNav();
            // Further steps may have moved the neighbours during the lookup. Unless both ids still
            // match, the result is dropped, so a programme can't appear beside another channel.
            if (!now || now->prev.channel.id != prev.id || now->next.channel.id != next.id) return;
            self->zapNav.set(
                ZapNav{Neighbour{now->prev.channel, prevEvent}, Neighbour{now->next.channel, nextEvent}});
        });
    });
}

} // namespace ondrel
