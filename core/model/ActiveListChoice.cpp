/*
 * Resolves a stored preference number to a playlist id and walks the candidates in order, so an id
 * whose playlist is gone falls through to the next choice.
 */
#include "core/model/ActiveListChoice.h"

#include "core/prefs/Preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondrel {

int64_t ActiveListChoice::storedId(const Preferences& prefs, const char* key) {
    const double value = prefs.real(key);
    // Out of range or not a number matches no playlist, like an absent key.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18) return 0;
    // The cast drops the fraction, so 42.9 gives 42; the bounds above keep it inside int64_t,
    // which ends near 9.22e18.
    return static_cast<int64_t>(value);
}

std::optional<Playlist> ActiveListChoice::pick(const std::vector<Playlist>& playlists, int64_t activeListId,
                                               int64_t panelDefaultId) {
    for (const int64_t wanted : {activeListId, panelDefaultId}) {
        const auto it = std::find_if(playlists.begin(), playlists.end(),
                                     [&](const Playlist& p) { return p.id && *p.id == wanted; });
        if (it != playlists.end()) return *it;
    }
    if (!playlists.empty()) return playlists.front();
    return std::nullopt;
}

} // namespace ondrel
