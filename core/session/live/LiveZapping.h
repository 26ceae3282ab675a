#pragma once

#include "core/base/TimerSource.h"
#include "core/records/Channel.h"
#include "core/records/ChannelList.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/player/Published.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ondrel {

class Engine;
class EpgStore;
class MainQueue;
class Preferences;
class ServerClock;

// Zapping: a step through the shown channel's group, without its hidden channels and in its
// managed order; a burst of steps tunes only its last channel, a short delay after the last
// step. Publishes the neighbours the display offers, with their running programmes. Owned by
// the live session, main thread only.
class LiveZapping {
public:
    using Mode = PlayerSession::Mode;

    // What zapping reads of the session, where it publishes and what it asks the session.
    struct Session {
        Preferences& prefs;
        TimerSource& timers;
        MainQueue& main;
        // Runs work off the main thread.
        std::function<void(std::function<void()>)> background;
        const ServerClock& serverClock;
        EpgStore& epg;
        Engine& engine;
        int64_t playlistId;
        // The catalog: every channel, and each group's members by number.
        const ChannelList& channels;
        const std::map<std::optional<std::string>, std::vector<size_t>>& groups;
        // The session as a weak owner for work that comes back from another thread.
        std::function<std::weak_ptr<const void>()> owner;
        const Published<Mode>& mode;
        const Published<bool>& locked;
        // The shown channel.
        const Published<Channel>& channel;
        Published<std::optional<PlayerSession::ZapNav>>& zapNav;
        // A step leaves the tuned channel: its programme, identity and first picture go.
        Published<std::optional<EpgEvent>>& event;
        Published<std::optional<EpgEvent>>& nextEvent;
        Published<bool>& identityResolved;
        Published<bool>& everPlayed;
        // The open's reopen time (0: none) and address, which a first step clears.
        int64_t& reopenAt;
        std::string& currentUrl;
        // Shows a channel without tuning it.
        std::function<void(const Channel&)> show;
        std::function<void()> showOsd;
        std::function<void(const Channel&, bool showOsd)> tune;
    };

    // A burst of steps tunes only its last channel, this long after the last step.
    static constexpr std::chrono::milliseconds kDelay{240};

    explicit LiveZapping(Session session);

    void zap(int step);
    // Tunes a pending step at once.
    void flush();
    void refreshNav();
    bool pending() const { return pending_.has_value(); }
    // A tune of its own replaces the pending step.
    void dropPending() { pending_.reset(); }
    // The session ends: the pending step's timer goes.
    void end() { timer_.reset(); }

private:
    std::vector<const Channel*> ring() const;
    // The hidden channels and the group orders as the preferences held them at a revision.
    struct ManageChoices {
        uint64_t revision = 0;
        std::unordered_set<std::string> hidden;
        std::map<std::string, std::vector<std::string>> orders;
    };
    const ManageChoices& manageChoices(const std::string& group) const;

    Session session_;
    mutable std::optional<ManageChoices> manage_;
    std::unique_ptr<TimerSource::Handle> timer_;
    std::optional<Channel> pending_;
};

} // namespace ondrel
