/*
 * Derives a search scope from what was being browsed in the tab just left. The live tab goes
 * through its group key, the film and series tabs share catalogScope, and the remaining tabs give
 * none.
 */
#include "core/model/window/ShellTabs.h"

#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/order/FavKey.h"

namespace ondrel {
namespace {

std::optional<SearchGroupScope> catalogScope(SearchGroupScope::Kind kind,
                                             const std::optional<ShellTabs::CatalogRow>& row) {
    // Favourites, recent, all and adult rows are no category, so the search stays unscoped.
    if (!row || row->kind != ShellTabs::CatalogRow::Kind::group) return std::nullopt;
    return SearchGroupScope{kind, row->category, row->label};
}

} // namespace

std::optional<SearchGroupScope> ShellTabs::searchContext(Rail::Tab from, const Browsing& browsing) {
    switch (from) {
    case Rail::Tab::live: {
        const std::optional<std::string> title = FavKey::groupTitle(browsing.liveGroup);
        if (!title) return std::nullopt;
        const std::string& group = *title;
        // The scope keeps the group's title as it is for matching and carries the display form
        // separately as its label.
        return SearchGroupScope{SearchGroupScope::Kind::live, group,
                                TvGroupLabels::of(group, false).display().first};
    }
    case Rail::Tab::filme:
        return catalogScope(SearchGroupScope::Kind::films, browsing.filmRow);
    case Rail::Tab::serien:
        return catalogScope(SearchGroupScope::Kind::series, browsing.seriesRow);
    case Rail::Tab::suchen:
    case Rail::Tab::einstellungen:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ondrel
