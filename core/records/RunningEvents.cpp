/*
 * Packs running programmes into one text block, with records that point into it by offset and a
 * list of positions sorted by guide id. Both constructors settle that list first and then let pack
 * copy the texts. Lookups search the list through locate and rebuild a programme from its record,
 * so callers get copies. Everything rests on the list being strictly ascending by guide id and
 * holding positions in events_.
 */
#include "core/records/RunningEvents.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <stdexcept>

namespace ondrel {

RunningEvents::RunningEvents(std::vector<EpgEvent> events)
    : order_(events.size()) {
    std::iota(order_.begin(), order_.end(), 0u);
    const auto before = [&](uint32_t a, uint32_t b) {
        return events[a].epgChannelId < events[b].epgChannelId;
    };
    // Must be stable: equal ids keep the order they were given in, which is what puts the last one
    // given at the end of its run.
    std::stable_sort(order_.begin(), order_.end(), before);
    // Of equal ids the last given stands last in its run: keep that one.
    size_t kept = 0;
    // Compacts in place; kept never passes i, so no position is overwritten before it is read.
    for (size_t i = 0; i < order_.size(); ++i)
        if (i + 1 == order_.size() || events[order_[i]].epgChannelId != events[order_[i + 1]].epgChannelId)
            order_[kept++] = order_[i];
    order_.resize(kept);
    if (kept == events.size()) {
        pack(events, nullptr);
        return;
    }
    // The ones left out go; the others keep the order they came in.
    std::vector<bool> keep(events.size(), false);
    for (const uint32_t at : order_)
        keep[at] = true;
    // Positions still refer to the full input and must be renumbered for the packed records. For
    // ids b, a, a the sorted list 1, 2, 0 shrinks to 2, 0; inputs 0 and 2 become records 0 and 1,
    // so the list ends as 1, 0.
    std::vector<uint32_t> packedAt(events.size(), 0);
    uint32_t next = 0;
    for (size_t i = 0; i < events.size(); ++i)
        if (keep[i]) packedAt[i] = next++;
    for (uint32_t& at : order_)
        at = packedAt[at];
    pack(events, &keep);
}

RunningEvents::RunningEvents(std::vector<EpgEvent> events, std::vector<uint32_t> order)
    : order_(std::move(order)) {
    // These checks vanish in builds with NDEBUG, so the caller has to guarantee them: one position
    // per record, ids strictly ascending. An unsorted list would make the binary search miss
    // channels.
    assert(order_.size() == events.size());
    assert(std::adjacent_find(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
               return !(events[a].epgChannelId < events[b].epgChannelId);
           }) == order_.end());
    pack(events, nullptr);
}

void RunningEvents::pack(const std::vector<EpgEvent>& events, const std::vector<bool>* kept) {
    const auto taken = [&](size_t i) { return !kept || (*kept)[i]; };
    // A first pass adds up the exact sizes, so that the block and the records are each allocated
    // once.
    size_t bytes = 0;
    size_t count = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!taken(i)) continue;
        const EpgEvent& e = events[i];
        bytes += e.epgChannelId.size() + e.title.size() + e.titleNorm.size() + (e.desc ? e.desc->size() : 0);
        ++count;
    }
    text_.reserve(bytes);
    events_.reserve(count);
    const auto add = [this](const std::string& s) {
        // The offset is taken before the append, while the block's size is still where this text
        // will start. Offsets, unlike pointers, stay valid when the object is copied or moved.
        const Text text{text_.size(), static_cast<uint32_t>(s.size())};
        text_.append(s);
        return text;
    };
    for (size_t i = 0; i < events.size(); ++i) {
        if (!taken(i)) continue;
        const EpgEvent& e = events[i];
        // In the order of the texts in the block.
        events_.push_back(Packed{.epgChannelId = add(e.epgChannelId),
                                 .title = add(e.title),
                                 .titleNorm = add(e.titleNorm),
                                 .desc = e.desc ? add(*e.desc) : Text{},
                                 .startSec = e.startSec,
                                 .endSec = e.endSec,
                                 .hasDesc = e.desc.has_value(),
                                 .hasArchive = e.hasArchive});
    }
}

EpgEvent RunningEvents::unpack(const Packed& p) const {
    EpgEvent e{.epgChannelId = std::string(view(p.epgChannelId)),
               .startSec = p.startSec,
               .endSec = p.endSec,
               .title = std::string(view(p.title)),
               .titleNorm = std::string(view(p.titleNorm)),
               .hasArchive = p.hasArchive};
    // An absent description and an empty one both have size 0; hasDesc tells them apart.
    if (p.hasDesc) e.desc = std::string(view(p.desc));
    return e;
}

const RunningEvents::Packed* RunningEvents::locate(std::string_view epgChannelId) const {
    const auto found =
        std::lower_bound(order_.begin(), order_.end(), epgChannelId, [&](uint32_t at, std::string_view id) {
            return view(events_[at].epgChannelId) < id;
        });
    // lower_bound gives the first id not less than the one sought, which may be another channel's,
    // so equality is tested too.
    if (found == order_.end() || view(events_[*found].epgChannelId) != epgChannelId) return nullptr;
    return &events_[*found];
}

std::optional<EpgEvent> RunningEvents::find(std::string_view epgChannelId) const {
    const Packed* found = locate(epgChannelId);
    if (!found) return std::nullopt;
    return unpack(*found);
}

EpgEvent RunningEvents::at(std::string_view epgChannelId) const {
    const Packed* found = locate(epgChannelId);
    if (!found) throw std::out_of_range("no running programme for " + std::string(epgChannelId));
    return unpack(*found);
}

// The texts are compared through each owner's own block, since equal programmes may lie at
// different offsets.
bool RunningEvents::same(const RunningEvents& a, const Packed& x, const RunningEvents& b, const Packed& y) {
    return x.startSec == y.startSec && x.endSec == y.endSec && x.hasDesc == y.hasDesc &&
           x.hasArchive == y.hasArchive && a.view(x.epgChannelId) == b.view(y.epgChannelId) &&
           a.view(x.title) == b.view(y.title) && a.view(x.titleNorm) == b.view(y.titleNorm) &&
           (!x.hasDesc || a.view(x.desc) == b.view(y.desc));
}

// Walking both sorted lists in step pairs the channels by guide id, whatever order the records are
// stored in. The size test keeps the index within b.
bool operator==(const RunningEvents& a, const RunningEvents& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!RunningEvents::same(a, a.events_[a.order_[i]], b, b.events_[b.order_[i]])) return false;
    return true;
}

} // namespace ondrel
