#pragma once

#include "core/records/Channel.h"
#include "core/search/ArchiveHit.h"
#include "core/vod/CatalogItem.h"

#include <vector>

namespace ondrel {

// The four result sections of one search, each in its source's order.
struct SearchGroups {
    std::vector<Channel> live{};
    std::vector<CatalogItem> films{};
    std::vector<CatalogItem> series{};
    std::vector<ArchiveHit> archive{};

    bool isEmpty() const { return live.empty() && films.empty() && series.empty() && archive.empty(); }
    size_t size() const { return live.size() + films.size() + series.size() + archive.size(); }

    friend bool operator==(const SearchGroups&, const SearchGroups&) = default;
};

} // namespace ondrel
