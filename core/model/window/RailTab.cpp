/*
 * Translates the rail's tabs to their raw texts and back, and to their icon keys.
 */
#include "core/model/window/RailTab.h"

namespace ondrel::Rail {

std::string_view rawValue(Tab tab) {
    switch (tab) {
    case Tab::suchen:
        return "suchen";
    case Tab::live:
        return "live";
    case Tab::filme:
        return "filme";
    case Tab::serien:
        return "serien";
    case Tab::einstellungen:
        return "einstellungen";
    }
    // Reached only by a value outside the enum, which is treated as live.
    return "live";
}

// Searches by way of rawValue, so both directions share one spelling; a tab missing from allTabs
// is never found.
std::optional<Tab> tabFromRaw(std::string_view text) {
    for (const Tab tab : allTabs)
        if (rawValue(tab) == text) return tab;
    return std::nullopt;
}

std::string_view iconKey(Tab tab) {
    switch (tab) {
    case Tab::suchen:
        return "sy_ara";
    case Tab::live:
        return "sy_canli_tv";
    case Tab::filme:
        return "sy_filmler";
    case Tab::serien:
        return "sy_diziler";
    case Tab::einstellungen:
        return "sy_ayarlar";
    }
    return "sy_canli_tv";
}

} // namespace ondrel::Rail
