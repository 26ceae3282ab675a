/*
 * Narrows search results to the regions the user selected, words the tag for that selection and
 * keeps the list of recent searches. The filter looks up the region of each entry's group or
 * category and lets the shared search rules decide whether it stays. Nothing is changed in place:
 * each function works on its arguments and returns a new value.
 */
#include "core/search/SearchFilter.h"

#include "core/lists/naming/SearchNorm.h"
#include "core/search/SearchRules.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <algorithm>

namespace ondrel {

namespace {

// A title without a known region gives the empty code, which always passes.
bool passes(const ListRegions& regions, int section, const std::optional<std::string>& title,
            const std::set<std::string>& selected) {
    return SearchRules::passes(regions.of(section, title).value_or(std::string()), selected);
}

// Keeps the order of the entries and copies those that pass. `title` is a callable that gets the
// group or category name from an entry, which lets one loop serve channels, catalogue items and
// archive hits.
template <class T, class Title>
std::vector<T> kept(const std::vector<T>& entries, const Title& title, const ListRegions& regions,
                    int section, const std::set<std::string>& selected) {
    std::vector<T> out;
    for (const T& entry : entries)
        if (passes(regions, section, title(entry), selected)) out.push_back(entry);
    return out;
}

} // namespace

SearchGroups SearchFilter::shown(const SearchGroups& groups, const ListRegions& regions,
                                 const std::set<std::string>& selected, bool groupContext) {
    // Without a selection, or within a group, the results come back whole. This also spares the
    // region lookup for each entry.
    if (selected.empty() || groupContext) return groups;
    const auto channelGroup = [](const Channel& c) { return c.grp; };
    const auto category = [](const CatalogItem& i) { return i.category; };
    const auto hitGroup = [](const ArchiveHit& h) { return h.channel.grp; };
    // The number is the section in which the region is looked up. Archive hits use 0 like live
    // channels, because their group is that of a channel. Films and series share one lambda, so
    // only the 1 and the 2 keep their lookups apart.
    return SearchGroups{kept(groups.live, channelGroup, regions, 0, selected),
                        kept(groups.films, category, regions, 1, selected),
                        kept(groups.series, category, regions, 2, selected),
                        kept(groups.archive, hitGroup, regions, 0, selected)};
}

// The set is sorted, so the same selection gives the same tag whatever the order of clicking: "FR"
// and "DE" give " · DE+FR". No selection gives no tag, not even the separator.
std::string SearchFilter::filterTag(const std::set<std::string>& selected) {
    if (selected.empty()) return {};
    std::string tag = " · ";
    for (auto it = selected.begin(); it != selected.end(); ++it)
        tag += (it == selected.begin() ? "" : "+") + *it;
    return tag;
}

// A query of blanks alone counts as not typed.
bool SearchFilter::typed(std::string_view query) {
    return !text::trimBlanks(query).empty();
}

// Puts the new query at the front and drops older entries that differ from it only in case, so the
// latest spelling wins: with "News" and "Sport" stored, an accepted "sport " gives "sport",
// "News".
std::vector<std::string> SearchFilter::withRecent(const std::vector<std::string>& recents,
                                                  std::string_view query) {
    const std::string trimmed(text::trimBlanks(query));
    // A query that the rules reject leaves the list as it was, without reordering or shortening
    // it.
    if (!SearchRules::query(trimmed)) return recents;
    const std::string folded = text::foldCase(trimmed);
    // The new query is already counted when the loop checks the limit, so a full list loses its
    // last entry unless an older spelling was dropped. Older entries are compared with the new
    // query only, not with each other.
    std::vector<std::string> out{trimmed};
    for (const std::string& entry : recents)
        if (text::foldCase(entry) != folded && out.size() < recentLimit) out.push_back(entry);
    return out;
}

} // namespace ondrel
