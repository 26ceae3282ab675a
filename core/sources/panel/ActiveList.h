#pragma once

#include "core/records/Playlist.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// Which playlist to open: the user's last pick, else the panel's default, else the first
// panel playlist, else the first one; only enabled playlists count.
struct ActiveList {
    static std::optional<Playlist> resolve(const std::vector<Playlist>& playlists,
                                           std::optional<int64_t> userPick,
                                           std::optional<int64_t> panelDefault);
};

} // namespace ondrel
