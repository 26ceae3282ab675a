#pragma once

#include "core/sources/panel/PanelList.h"
#include "core/sources/panel/PanelSyncResult.h"

#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class CatalogStore;
class Clock;
class PanelClient;
class Preferences;

// One ask of the web panel taken through to the catalog: delivered playlists are merged,
// an empty answer starts or continues the confirmation span and removes the panel's rows
// only once it has lasted PanelEmptyGuard::confirmMs, and a failed ask changes nothing.
class PanelRefresh {
public:
    // When the panel first answered with no playlist (ms since 1970, as a double).
    static constexpr const char* kEmptySinceKey = "act_empty_since";
    // The playlist the panel marks as default (as a double).
    static constexpr const char* kDefaultIdKey = "panel_default_id";

    struct Outcome {
        enum class Kind { failed, merged, emptyWaiting, emptyCleared };
        Kind kind = Kind::failed;
        std::optional<PanelSyncResult> result{}; // merged and emptyCleared
        std::string error{};                     // failed: the ask's short text

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    PanelRefresh(const PanelClient& client, CatalogStore& store, Preferences& prefs, const Clock& clock);

    // Asks the panel and takes its answer. Throws only the catalog's database errors.
    Outcome run();
    // Takes an answer that holds the device's playlists (possibly none).
    Outcome take(const std::vector<PanelList>& lists);

private:
    const PanelClient& client_;
    CatalogStore& store_;
    Preferences& prefs_;
    const Clock& clock_;
};

} // namespace ondrel
