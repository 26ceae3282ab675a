#include "core/catalog/CatalogListInput.h"

#include <exception>
#include <future>

namespace ondrel {

namespace {

std::vector<ListIndex::Pair> categoryPairs(CatalogStore& store, CatalogKind kind, int64_t playlistId) {
    std::vector<ListIndex::Pair> out;
    try {
        for (std::string& name : store.categoryOrder(kind, playlistId)) {
            std::string id = name;
            out.emplace_back(std::move(id), std::move(name));
        }
    } catch (const std::exception&) {
        out.clear(); // a failed read builds without these categories
    }
    return out;
}

// The committed writes of the tables the input comes from, with the store that counts them.
ListIndexHolder::Stamp writesOf(CatalogStore& store, bool begun) {
    ListIndexHolder::Stamp stamp{store.serial()};
    for (const char* table : {"channel", "vod", "series"})
        stamp.push_back(begun ? store.pool().tableWritesBegun(table) : store.pool().tableWrites(table));
    return stamp;
}

} // namespace

ListIndexHolder::StampedReader catalogListInput(CatalogStore& store, int64_t playlistId) {
    ListIndexHolder::StampedReader reader;
    reader.stamp = [&store] { return writesOf(store, false); };
    reader.read = [&store, playlistId] {
        ListIndexHolder::Stamped read;
        const ListIndexHolder::Stamp before = writesOf(store, false);
        // Three reads on three reader connections at once: the category scans take about as
        // long as the channel rows.
        auto films = std::async(std::launch::async,
                                [&] { return categoryPairs(store, CatalogKind::vod, playlistId); });
        auto series = std::async(std::launch::async,
                                 [&] { return categoryPairs(store, CatalogKind::series, playlistId); });
        try {
            read.input.channels = store.channelList(playlistId);
        } catch (const std::exception&) {
            read.input.channels = ChannelList(); // a failed read builds with the categories only
        }
        read.input.films = films.get();
        read.input.series = series.get();
        // No write began or ended during the reads: they saw the state `before` names.
        if (writesOf(store, true) == before) read.stamp = before;
        return read;
    };
    return reader;
}

} // namespace ondrel
