/*
 * Copies the enabled playlists in their given order, then tries one rule after another on that
 * copy and returns at the first hit. The caller gets a playlist of its own, or nothing when none
 * is enabled.
 */
#include "core/sources/panel/ActiveList.h"

#include <algorithm>

namespace ondrel {

std::optional<Playlist> ActiveList::resolve(const std::vector<Playlist>& playlists,
                                            std::optional<int64_t> userPick,
                                            std::optional<int64_t> panelDefault) {
    std::vector<Playlist> enabled;
    std::copy_if(playlists.begin(), playlists.end(), std::back_inserter(enabled),
                 [](const Playlist& p) { return p.enabled; });
    // An absent id and the id of a missing or disabled playlist both give nothing, so the next
    // rule is tried.
    const auto withId = [&](std::optional<int64_t> id) -> std::optional<Playlist> {
        if (!id) return std::nullopt;
        const auto it =
            std::find_if(enabled.begin(), enabled.end(), [&](const Playlist& p) { return p.id == id; });
        if (it == enabled.end()) return std::nullopt;
        return *it;
    };
    if (auto pick = withId(userPick)) return pick;
    if (auto panel = withId(panelDefault)) return panel;
    const auto fromPanel =
        std::find_if(enabled.begin(), enabled.end(), [](const Playlist& p) { return p.fromPanel; });
    if (fromPanel != enabled.end()) return *fromPanel;
    if (!enabled.empty()) return enabled.front();
    return std::nullopt;
}

} // namespace ondrel
