/*
 * Answers at once from the known dates and starts a missing ask on the side. An answer travels
 * from the background runner through the main queue into the map, and the changed callback then
 * lets the caller read it. The maps are touched on the main thread only, so they need no lock.
 */
#include "core/settings/AccountExpiries.h"

#include "core/base/MainQueue.h"

#include <exception>

namespace ondrel {

AccountExpiries::AccountExpiries(Setup setup)
    : setup_(std::move(setup))
    , self_(std::make_shared<AccountExpiries*>(this)) {}

AccountExpiries::~AccountExpiries() {
    *self_ = nullptr;
}

std::optional<int64_t> AccountExpiries::expiry(const Playlist& playlist) {
    if (!playlist.id) return std::nullopt;
    const int64_t id = *playlist.id;
    if (const auto found = known_.find(id); found != known_.end()) return found->second;
    const bool askable = playlist.type == "XTREAM" && playlist.username && playlist.password;
    // The order matters: a playlist that cannot be asked yet is not marked, so it can still be
    // asked once it has its login. A marked one is not asked again, even after a failure.
    if (!askable || !asked_.insert(id).second) return std::nullopt;
    std::weak_ptr<AccountExpiries*> self = self_;
    // The work holds copies and the queue's address, not this object, so the queue must outlive
    // each running ask.
    setup_.background([ask = setup_.ask, main = &setup_.main, self, playlist, id] {
        std::optional<int64_t> answer;
        try {
            answer = ask(playlist);
        } catch (const std::exception&) {
            // Unknown, as for an account without a date: the row shows dashes.
        }
        if (!answer) return;
        main->post([self, id, value = *answer] {
            const auto owner = self.lock();
            if (!owner || !*owner) return;
            (*owner)->known_[id] = value;
            if ((*owner)->setup_.changed) (*owner)->setup_.changed();
        });
    });
    return std::nullopt;
}

} // namespace ondrel
