#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/session/channel/RecentChannel.h"
#include "core/session/player/Published.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class EpgStore;
class MainQueue;
class ServerClock;

// Now and next: the shown channel's running and following programmes, read off the main
// thread one question at a time, and the running titles of the recent channels. Owned by the
// live session, main thread only.
class LiveNowNext {
public:
    // What the guide reads of the session and where it publishes.
    struct Session {
        MainQueue& main;
        // Runs work off the main thread.
        std::function<void(std::function<void()>)> background;
        const ServerClock& serverClock;
        EpgStore& epg;
        // The session as a weak owner for work that comes back from another thread.
        std::function<std::weak_ptr<const void>()> owner;
        // The shown channel.
        const Published<Channel>& channel;
        // The recent channels' panel rows.
        std::function<std::vector<RecentChannel>()> recentRows;
        Published<std::optional<EpgEvent>>& event;
        Published<std::optional<EpgEvent>>& nextEvent;
        Published<bool>& identityResolved;
        Published<std::map<std::string, std::string>>& nowTitles;
    };

    explicit LiveNowNext(Session session);

    // Asks for the channel's programmes; while a question runs, its answer asks again for the
    // channel then shown.
    void load(const Channel& channel);
    void prefetchNowTitles();

private:
    Session session_;
    bool loading_ = false;
};

} // namespace ondrel
