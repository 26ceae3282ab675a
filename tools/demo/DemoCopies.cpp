#include "tools/demo/DemoCopies.h"

#include "core/lists/naming/ChannelVariant.h"
#include "core/records/Channel.h"
#include "core/session/copies/VariantIndex.h"

#include <map>
#include <string>

namespace ondrel::demo {

std::vector<std::vector<const DemoChannel*>> copySets(const DemoCatalog& catalog) {
    std::map<std::string, const DemoCategory*> groups;
    for (const DemoCategory& category : catalog.liveCategories)
        groups[category.id] = &category;
    std::map<std::string, size_t> setOfKey;
    std::vector<std::vector<const DemoChannel*>> sets;
    for (const DemoChannel& c : catalog.channels) {
        // A name without words is no one's copy.
        if (c.separator || ChannelVariant::normName(c.name).empty()) continue;
        // The channel as the player stores it: its name, its group's title, the group's adult mark.
        Channel row;
        row.name = c.name;
        if (const auto it = groups.find(c.categoryId); it != groups.end()) {
            row.grp = it->second->name;
            row.adult = it->second->adult;
        }
        const auto [it, added] = setOfKey.try_emplace(VariantIndex::variantKey(row), sets.size());
        if (added) sets.emplace_back();
        sets[it->second].push_back(&c);
    }
    std::erase_if(sets, [](const std::vector<const DemoChannel*>& set) { return set.size() < 2; });
    return sets;
}

} // namespace ondrel::demo
