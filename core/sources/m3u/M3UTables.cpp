/*
 * Inserts pairs by linear probing and doubles the table before it would pass half full, so a probe
 * always reaches a free slot and ends.
 */
#include "core/sources/m3u/M3UTables.h"

#include <algorithm>

namespace ondrel::m3u {

bool EpisodeIdSet::insert(uint32_t series, uint64_t address) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = position(address);; at = (at + 1) & mask) {
        Slot& s = slots_[at];
        if (s.series == 0) {
            s = Slot{address, series};
            ++count_;
            return true;
        }
        if (s.series == series && s.address == address) return false;
    }
}

void EpisodeIdSet::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    // Reset because insert counts each pair again; the table is already doubled, so these calls do
    // not grow it in turn.
    count_ = 0;
    for (const Slot& s : old)
        if (s.series != 0) insert(s.series, s.address);
}

} // namespace ondrel::m3u
