#include "core/lists/index/ListIndex.h"

#include "core/base/ParallelSlices.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/GroupIdentityParser.h"
#include "core/lists/index/ListIndexSignature.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <string_view>

namespace ondrel {

namespace {
std::atomic<uint64_t> indexSerials{0};
} // namespace

ListIndex::ListIndex(int64_t playlistId, int64_t generation, std::shared_ptr<const GroupTable> groups,
                     std::shared_ptr<const LiveLayer> live, int64_t signature)
    : playlistId_(playlistId)
    , generation_(generation)
    , serial_(++indexSerials)
    , groups_(std::move(groups))
    , live_(std::move(live))
    , signature_(signature) {}

ListIndex::ListIndex(EmptyTag)
    : groups_(GroupTable::empty()) {}

const ListIndex::Ptr& ListIndex::empty() {
    static const Ptr e(new ListIndex(EmptyTag{}));
    return e;
}

namespace {

// Below this many channels per slice, helper threads cost more than they save.
constexpr size_t kSignatureSlice = 20000;
constexpr size_t kTitlesPerThread = 400;

void addChannels(ListIndexSignature& h, const std::vector<Channel>& channels, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        const Channel& c = channels[i];
        h.addText(c.id);
        h.addText(c.name);
        if (c.grp) {
            h.addByte(1);
            h.addText(*c.grp);
        } else {
            h.addByte(0);
        }
    }
}

// Everything the signature is fed but the hints' version, which comes last.
void addInputs(ListIndexSignature& h, const std::vector<Channel>& channels,
               const std::vector<ListIndex::Pair>& films, const std::vector<ListIndex::Pair>& series) {
    using Pair = ListIndex::Pair;
    h.addInt(static_cast<int64_t>(channels.size()));
    const size_t n = channels.size();
    const size_t slices = sliceCount(n, kSignatureSlice);
    auto addCategories = [&](ListIndexSignature& to) {
        for (const auto* pairs : {&films, &series}) {
            to.addInt(static_cast<int64_t>(pairs->size()));
            for (const Pair& p : *pairs) {
                to.addText(p.first);
                to.addText(p.second);
            }
        }
    };
    if (slices <= 1) {
        h.reserve(n * 64 + (films.size() + series.size()) * 48 + 32);
        addChannels(h, channels, 0, n);
        addCategories(h);
    } else {
        // The canonical forms are worked out per slice at once (the categories are one more
        // slice); the bytes are hashed in order.
        const size_t step = (n + slices - 1) / slices;
        std::vector<ListIndexSignature> parts(slices + 1);
        for (size_t k = 0; k < slices; ++k)
            parts[k].reserve(step * 64);
        parts[slices].reserve((films.size() + series.size()) * 48 + 16);
        // Each part is hashed as soon as it is ready.
        runSlices(
            slices + 1,
            [&](size_t k) {
                if (k == slices)
                    addCategories(parts[slices]);
                else
                    addChannels(parts[k], channels, std::min(n, k * step), std::min(n, (k + 1) * step));
            },
            [&](size_t k) { h.append(parts[k]); });
    }
}

} // namespace

int64_t ListIndex::signature(const std::vector<Channel>& channels, const std::vector<Pair>& films,
                             const std::vector<Pair>& series) {
    ListIndexSignature h;
    addInputs(h, channels, films, series);
    h.addInt(GroupDecor::hintsVersion());
    return h.value();
}

std::unordered_set<std::string> ListIndex::liveEvidence(const std::vector<Channel>& channels) {
    std::unordered_set<std::string> seen;
    std::vector<const std::string*> titles;
    for (const Channel& c : channels)
        if (c.grp && seen.insert(*c.grp).second) titles.push_back(&*c.grp);
    // Each distinct title is tested on its own, so the tests are spread over threads.
    const size_t n = titles.size();
    std::vector<char> ar(n, 0);
    auto run = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            ar[i] = GroupIdentityParser::hasArToken(GroupDecor::strip(ChannelNaming::cleanGroup(*titles[i])));
    };
    forEachSlice(n, kTitlesPerThread, run);
    std::unordered_set<std::string> arGroups;
    for (size_t i = 0; i < n; ++i)
        if (ar[i]) arGroups.insert(*titles[i]);
    return arGroups;
}

ListIndex::Ptr ListIndex::build(int64_t playlistId, ChannelList given, const std::vector<Pair>& films,
                                const std::vector<Pair>& series, const ChannelAliases& aliases,
                                int64_t generation, const ListIndex* previous) {
    const LiveLayer* previousLayer = previous ? previous->live().get() : nullptr;
    const GroupTable* previousGroups = previous ? &previous->groups() : nullptr;
    // Read on both threads below and kept by the live layer.
    const ChannelList::Shared shared = given.shared();
    const std::vector<Channel>& channels = given.all();
    // The inputs are hashed beside the decoding; the hints' version is added once it is done.
    std::future<ListIndexSignature> inputs = std::async(std::launch::async, [&] {
        ListIndexSignature h;
        addInputs(h, channels, films, series);
        return h;
    });
    // The group-free half of the live layer runs beside the group decoding.
    std::future<std::shared_ptr<LiveLayer>> layer;
    if (!channels.empty())
        layer = std::async(std::launch::async, [&] {
            return std::make_shared<LiveLayer>(LiveLayer::Untitled{}, shared, aliases, previousLayer);
        });
    std::unordered_map<std::string, GroupEv> evidence;
    if (!channels.empty())
        evidence = GroupIdentityParser::evidence(
            channels.size(), [&](size_t i) { return channels[i].grp; },
            [&](size_t i) { return channels[i].name; }, liveEvidence(channels));
    // The table keeps each live title at its first appearance only: it is handed those alone
    // rather than a copy of every channel's title.
    std::vector<std::optional<std::string>> titles;
    std::unordered_set<std::string_view> seen;
    for (const Channel& c : channels)
        if (c.grp && seen.insert(*c.grp).second) titles.push_back(c.grp);
    seen.clear();
    auto groups = GroupTable::build(titles, films, series, evidence, previousGroups);
    std::shared_ptr<const LiveLayer> live;
    if (layer.valid()) {
        std::shared_ptr<LiveLayer> untitled = layer.get();
        untitled->addTitles(*groups, previousLayer, previousGroups);
        live = std::move(untitled);
    }
    ListIndexSignature hashed = inputs.get();
    hashed.addInt(GroupDecor::hintsVersion());
    const int64_t sig = hashed.value();
    return std::make_shared<const ListIndex>(playlistId, generation, std::move(groups), std::move(live), sig);
}

} // namespace ondrel
