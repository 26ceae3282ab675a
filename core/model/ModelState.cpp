/*
 * Copies out the first playlist whose id equals activeId, so the result outlives later changes to
 * the list.
 */
#include "core/model/ModelState.h"

#include <algorithm>

namespace ondrel {

std::optional<Playlist> ModelState::active() const {
    const auto it =
        std::find_if(playlists.begin(), playlists.end(), [&](const Playlist& p) { return p.id == activeId; });
    return it == playlists.end() ? std::nullopt : std::optional<Playlist>(*it);
}

} // namespace ondrel
