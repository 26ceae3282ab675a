#pragma once

#include "core/lists/order/ListSortSpoken.h"
#include "core/search/SearchGroups.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// What the search screen shows of a published result, and the list rules of the search model.
// Pure.
namespace SearchFilter {

// Most recent queries kept.
inline constexpr size_t recentLimit = 10;

// Each section keeps, in order, the entries whose region passes the selected chips; an
// empty selection or a group context shows the result unchanged.
SearchGroups shown(const SearchGroups& groups, const ListRegions& regions,
                   const std::set<std::string>& selected, bool groupContext);
// "" without a selection, else " · " and the codes in ascending order joined by "+".
std::string filterTag(const std::set<std::string>& selected);
// The query holds something besides spaces and tabs.
bool typed(std::string_view query);
// The trimmed query at the front, an entry equal to it but for letter case dropped, at most
// ten kept; unchanged when the trimmed query is too short to search.
std::vector<std::string> withRecent(const std::vector<std::string>& recents, std::string_view query);

} // namespace SearchFilter

} // namespace ondrel
