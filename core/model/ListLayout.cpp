/*
 * Works out the layout of a playlist's live group column from its group titles and the saved
 * preferences. channelTitles and groupTitles gather titles from channels; make puts a list of
 * titles in the saved order and fills in the sort mode, country codes, hidden sets and country
 * index. Hidden groups, and adult ones when the adult mode hides them, are kept out of the index
 * but remain in the layout's titles.
 */
#include "core/model/ListLayout.h"

#include "core/lists/groups/AdultGate.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/lists/order/ChannelManage.h"
#include "core/lists/order/FavKey.h"
#include "core/lists/order/ManageOrder.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/TextArray.h"
#include "core/settings/AdultMode.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {
namespace {

std::set<std::string> textSet(const Preferences& prefs, const std::string& key) {
    const auto texts = ListLayout::textArray(prefs, key);
    return texts ? std::set<std::string>(texts->begin(), texts->end()) : std::set<std::string>{};
}

} // namespace

// The key texts name values that are already saved, so a changed prefix would lose them; playlist
// 7 has its order under "vw_cat_order_live_7".
std::string ListLayout::orderKey(int64_t playlistId) {
    return "vw_cat_order_live_" + std::to_string(playlistId);
}
std::string ListLayout::sortKey(int64_t playlistId) {
    return "sort_live_" + std::to_string(playlistId);
}
std::string ListLayout::hiddenGroupsKey(int64_t playlistId) {
    return "vw_cat_hidden_live_" + std::to_string(playlistId);
}
std::string ListLayout::hiddenChannelsKey(int64_t playlistId) {
    return ChannelManage::hiddenKey(playlistId);
}

std::optional<std::vector<std::string>> ListLayout::textArray(const Preferences& prefs,
                                                              const std::string& key) {
    return ondrel::textArray(prefs, key);
}

// Titles come in the order of their first channel, unlike in groupTitles, which sorts them.
std::vector<std::string> ListLayout::channelTitles(const std::vector<Channel>& channels) {
    std::vector<std::string> titles;
    // The views point into the channels, which stay put, and not into titles, whose strings move
    // when the vector grows.
    std::unordered_set<std::string_view> seen;
    for (const Channel& c : channels) {
        if (c.isSeparator || !c.grp) continue;
        if (seen.insert(*c.grp).second) titles.push_back(*c.grp);
    }
    return titles;
}

// The two minimums are taken separately: channels with order and number (2, 40) and (1, 90) give
// their group (1, 40). Separators and channels without a group do not count.
std::vector<std::string> ListLayout::groupTitles(const std::vector<Channel>& channels) {
    struct Group {
        int64_t catOrder;
        int64_t num;
        std::string_view title;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string_view, size_t> at;
    for (const Channel& c : channels) {
        if (c.isSeparator || !c.grp) continue;
        // groups.size() is the index the new group is about to get, so a later channel with that
        // title finds its entry directly.
        const auto [found, added] = at.try_emplace(*c.grp, groups.size());
        if (added) {
            groups.push_back(Group{c.catOrder, c.num, *c.grp});
            continue;
        }
        Group& g = groups[found->second];
        g.catOrder = std::min(g.catOrder, c.catOrder);
        g.num = std::min(g.num, c.num);
    }
    // Groups whose smallest order and number are equal come in the grouping's order: by title,
    // byte by byte.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.catOrder != b.catOrder) return a.catOrder < b.catOrder;
        if (a.num != b.num) return a.num < b.num;
        return a.title < b.title;
    });
    std::vector<std::string> titles;
    titles.reserve(groups.size());
    for (const Group& g : groups)
        titles.emplace_back(g.title);
    return titles;
}

ListLayout ListLayout::make(std::vector<std::string> titles, std::optional<int64_t> playlistId,
                            const Preferences& prefs) {
    ListLayout layout;
    // Without a playlist the titles keep their given order, and the sort and country settings keep
    // their defaults.
    if (playlistId) {
        if (const auto order = textArray(prefs, orderKey(*playlistId)))
            titles = ManageOrder::apply(
                std::move(titles), [](const std::string& t) { return FavKey::storedOfTitle(t); }, *order);
        const auto stored = prefs.text(sortKey(*playlistId));
        // A stored mode that cannot be read, or that is not among the live modes, ends up as
        // standard.
        const auto sort = stored ? vodSortFromRaw(*stored) : std::nullopt;
        const bool offered = sort && std::find(std::begin(kLiveSortModes), std::end(kLiveSortModes), *sort) !=
                                         std::end(kLiveSortModes);
        layout.liveSort = offered ? *sort : VodSort::standard;
    }

    // cleaned runs parallel to the ordered titles and is paired with them by index below, so
    // titles must not be reordered after this point. Codes are read from the cleaned text but
    // filed under the original title.
    std::vector<std::string> cleaned;
    cleaned.reserve(titles.size());
    for (const std::string& title : titles) {
        cleaned.push_back(ChannelNaming::clean(title));
        if (auto code = TvGroupLabels::of(cleaned.back(), false).code)
            layout.groupCodes.emplace(title, std::move(*code));
    }

    // With no playlist the hidden sets are read under id 0.
    const int64_t keyId = playlistId.value_or(0);
    layout.hiddenGroups = textSet(prefs, hiddenGroupsKey(keyId));
    layout.hiddenChannels = textSet(prefs, hiddenChannelsKey(keyId));

    const bool adultHide = AdultMode::hides(prefs);
    std::vector<GroupCountry::G> entries;
    entries.reserve(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        if (layout.hiddenGroups.contains(titles[i])) continue;
        if (adultHide && AdultGate::isAdultGroup(titles[i])) continue;
        entries.push_back({titles[i], cleaned[i]});
    }
    layout.countryIndex = GroupCountry::Index(
        entries, [](const GroupCountry::G& g) { return AdultGate::isAdultGroup(g.id); }, {});

    if (playlistId) {
        layout.countryOn = GroupCountry::Prefs::enabled(*playlistId, prefs);
        layout.countrySel =
            GroupCountry::Prefs::lastCountry(*playlistId, "live", prefs).value_or(GroupCountry::all);
    }
    layout.titles = std::move(titles);
    return layout;
}

} // namespace ondrel
