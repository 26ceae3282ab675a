/*
 * Assembles the index of one playlist from its channels and its film and series categories. The
 * groups are decoded first, the live layer is built on top of them, and a signature of the input
 * lists is stored beside both. An index made by build() takes a fresh serial, while empty() hands
 * out one shared instance.
 */
#include "lists/ListIndex.h"

#include "lists/GroupDecor.h"
#include "lists/ListIndexSignature.h"

#include <atomic>

namespace ondrel {

namespace {
// Atomic so that indexes built on several threads still get different serials; the first one is 1.
std::atomic<uint64_t> indexSerials{0};
} // namespace

ListIndex::ListIndex(int64_t playlistId, int64_t generation, std::shared_ptr<const ListIndexGroups> groups,
                     std::shared_ptr<const LiveLayer> live, int64_t signature)
    : playlistId_(playlistId)
    , generation_(generation)
    , serial_(++indexSerials)
    , groups_(std::move(groups))
    , live_(std::move(live))
    , signature_(signature) {}

ListIndex::ListIndex(EmptyTag)
    : groups_(ListIndexGroups::empty()) {}

const ListIndex::Ptr& ListIndex::empty() {
    static const Ptr e(new ListIndex(EmptyTag{}));
    return e;
}

int64_t ListIndex::signature(const std::vector<Channel>& channels, const std::vector<Pair>& films,
                             const std::vector<Pair>& series) {
    ListIndexSignature h;
    // The sizes go in before the items so that list borders count: one film and no series feeds
    // differently from no films and one series. Order counts too.
    h.addInt(static_cast<int64_t>(channels.size()));
    for (const Channel& c : channels) {
        h.addText(c.id);
        h.addText(c.name);
        if (c.grp) {
            // The marker byte keeps a channel without a group apart from one whose group is an
            // empty text.
            h.addByte(1);
            h.addText(*c.grp);
        } else {
            h.addByte(0);
        }
    }
    for (const auto* pairs : {&films, &series}) {
        h.addInt(static_cast<int64_t>(pairs->size()));
        for (const Pair& p : *pairs) {
            h.addText(p.first);
            h.addText(p.second);
        }
    }
    // Group decoding depends on the hints, so their version is part of the signature even when the
    // lists are unchanged.
    h.addInt(GroupDecor::hintsVersion());
    return h.value();
}

ListIndex::Ptr ListIndex::build(int64_t playlistId, const std::vector<Channel>& channels,
                                const std::vector<Pair>& films, const std::vector<Pair>& series,
                                const ChannelAliases& aliases, int64_t generation) {
    // Seam: the per-group evidence of the live channels (Arabic-token groups, content codes)
    // joins the group build once the identity rules decode groups.
    std::vector<std::optional<std::string>> titles;
    titles.reserve(channels.size());
    for (const Channel& c : channels)
        titles.push_back(c.grp);
    auto groups = ListIndexGroups::build(titles, films, series);
    std::shared_ptr<const LiveLayer> live;
    // Reads *groups, so it must run before groups is moved into the index below. Without channels
    // the layer stays null.
    if (!channels.empty()) live = std::make_shared<const LiveLayer>(channels, *groups, aliases);
    const int64_t sig = signature(channels, films, series);
    return std::make_shared<const ListIndex>(playlistId, generation, std::move(groups), std::move(live), sig);
}

} // namespace ondrel
