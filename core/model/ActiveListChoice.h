#pragma once

#include "core/records/Playlist.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

class Preferences;

// Which playlist opening the active list shows: the user's pick, else the panel's default,
// else the first playlist.
struct ActiveListChoice {
    static constexpr const char* kActiveKey = "active_list_id";
    static constexpr const char* kPanelDefaultKey = "panel_default_id";

    // A playlist id stored as a number, read as a double and truncated; absent reads 0, which
    // matches no playlist.
    static int64_t storedId(const Preferences& prefs, const char* key);
    static std::optional<Playlist> pick(const std::vector<Playlist>& playlists, int64_t activeListId,
                                        int64_t panelDefaultId);
};

} // namespace ondrel
