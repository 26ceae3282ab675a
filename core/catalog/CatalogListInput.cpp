#include "core/catalog/CatalogListInput.h"

#include <exception>

namespace ondrel {

namespace {

std::vector<ListIndex::Pair> categoryPairs(CatalogStore& store, CatalogKind kind, int64_t playlistId) {
    std::vector<ListIndex::Pair> out;
    try {
        for (const CatalogStore::GroupCount& g : store.catalogCategories(kind, playlistId))
            if (g.grp) out.emplace_back(*g.grp, *g.grp);
    } catch (const std::exception&) {
        out.clear(); // a failed read builds without these categories
    }
    return out;
}

} // namespace

ListIndexHolder::InputReader catalogListInput(CatalogStore& store, int64_t playlistId) {
    return [&store, playlistId] {
        ListIndexHolder::Input input;
        try {
            input.channels = store.channelList(playlistId);
        } catch (const std::exception&) {
            input.channels = ChannelList(); // a failed read builds with the categories only
        }
        input.films = categoryPairs(store, CatalogKind::vod, playlistId);
        input.series = categoryPairs(store, CatalogKind::series, playlistId);
        return input;
    };
}

} // namespace ondrel
