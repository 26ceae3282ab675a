#pragma once

#include "core/model/window/RailTab.h"
#include "core/search/SearchGroupScope.h"

#include <optional>
#include <string>

namespace ondrel {

// The shell's rules for a change of the selected tab.
struct ShellTabs {
    // The selected row of a film or series tab's category column.
    struct CatalogRow {
        enum class Kind { group, fav, recent, alle, adultRow };
        Kind kind = Kind::group;
        std::string category; // the category of a group row
        std::string label;
    };

    // What the shell knows when the search tab opens.
    struct Browsing {
        std::optional<std::string> liveGroup{}; // the model's group key
        std::optional<CatalogRow> filmRow{};    // absent without a browse model or a selection
        std::optional<CatalogRow> seriesRow{};
    };

    // The search scope implied by the tab that was left, or none.
    static std::optional<SearchGroupScope> searchContext(Rail::Tab from, const Browsing& browsing);

    // Leaving for any tab but the live one stops live playback (unless a film plays).
    static bool stopsLive(Rail::Tab to) { return to != Rail::Tab::live; }
};

} // namespace ondrel
