#pragma once

#include "core/records/Playlist.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace ondrel {

class MainQueue;

// The provider accounts' expiry dates of the account page: one background ask per Xtream
// playlist with a user name and password for the life of the process; M3U playlists, playlists
// without an id and failed asks have none. Main thread, the asks on the background runner.
class AccountExpiries {
public:
    struct Setup {
        // Asks the provider; none for no date. May throw: the playlist then has none.
        std::function<std::optional<int64_t>(const Playlist&)> ask;
        // Runs work off the main thread.
        std::function<void(std::function<void()>)> background;
        MainQueue& main;
        // An answer came in; on the main thread.
        std::function<void()> changed;
    };

    explicit AccountExpiries(Setup setup);
    ~AccountExpiries();
    AccountExpiries(const AccountExpiries&) = delete;
    AccountExpiries& operator=(const AccountExpiries&) = delete;

    // The expiry in ms since 1970 once known; the first call for a playlist starts its ask.
    std::optional<int64_t> expiry(const Playlist& playlist);
    // The answers so far, by playlist id.
    const std::map<int64_t, int64_t>& known() const { return known_; }

private:
    Setup setup_;
    std::set<int64_t> asked_;
    std::map<int64_t, int64_t> known_;
    // Answers that arrive after this is gone are dropped.
    std::shared_ptr<AccountExpiries*> self_;
};

} // namespace ondrel
