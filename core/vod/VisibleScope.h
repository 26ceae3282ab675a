#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The row of a film or series list that shows the titles of every category.
namespace ondrel::VisibleScope {

// The items whose category is not hidden, in their order; an item without a category counts as
// the category "" and goes only when "" is hidden.
template <class T, class CategoryOf>
std::vector<T> alleVisible(const std::vector<T>& items, const std::set<std::string>& hidden,
                           CategoryOf categoryOf) {
    if (hidden.empty()) return items;
    std::vector<T> kept;
    for (const T& item : items) {
        const std::optional<std::string> category = categoryOf(item);
        if (!hidden.contains(category.value_or(""))) kept.push_back(item);
    }
    return kept;
}

// The number the row shows: every distinct title, or, while a category is hidden, no more
// than the visible categories hold.
inline int64_t alleCount(int64_t distinct, const std::vector<int64_t>& visibleGroupCounts, bool anyHidden) {
    if (!anyHidden) return distinct;
    return std::min(distinct,
                    std::accumulate(visibleGroupCounts.begin(), visibleGroupCounts.end(), int64_t{0}));
}

} // namespace ondrel::VisibleScope
