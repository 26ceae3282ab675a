#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// What a merge of the panel's playlists changed in the catalog.
struct PanelSyncResult {
    std::optional<int64_t> defaultId{};
    std::vector<int64_t> removedIds{};
    std::vector<int64_t> addedIds{};
    std::vector<int64_t> updatedIds{};

    friend bool operator==(const PanelSyncResult&, const PanelSyncResult&) = default;
};

} // namespace ondrel
