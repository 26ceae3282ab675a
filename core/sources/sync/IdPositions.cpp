/*
 * Builds and searches a linear-probing hash table whose slots refer back into the caller's list,
 * so ids are compared there and not copied.
 */
#include "core/sources/sync/IdPositions.h"

#include <functional>
#include <stdexcept>

namespace ondrel {

IdPositions::IdPositions(const std::vector<std::pair<std::string, int64_t>>& pairs, Repeated repeated)
    : pairs_(pairs) {
    if (pairs.size() >= UINT32_MAX / 2) throw std::length_error("too many ids");
    // At most half full, so a miss ends after a slot or two.
    size_t size = 16;
    // A power of two lets the mask replace a modulo: 10 pairs need 20 slots, so size becomes 32
    // and the mask 31.
    while (size < pairs.size() * 2)
        size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    const std::hash<std::string_view> hash;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string_view id = pairs[i].first;
        for (size_t slot = hash(id) & mask_;; slot = (slot + 1) & mask_) {
            uint32_t& entry = slots_[slot];
            if (entry == 0) {
                entry = static_cast<uint32_t>(i + 1);
                break;
            }
            // A repeated id reuses its slot, so it takes no second one.
            if (pairs_[entry - 1].first == id) {
                unique_ = false;
                if (repeated == Repeated::last) entry = static_cast<uint32_t>(i + 1);
                break;
            }
        }
    }
}

size_t IdPositions::find(std::string_view id) const {
    const std::hash<std::string_view> hash;
    // The walk wraps at the end and terminates because empty slots always remain.
    for (size_t slot = hash(id) & mask_;; slot = (slot + 1) & mask_) {
        const uint32_t entry = slots_[slot];
        if (entry == 0) return npos;
        if (pairs_[entry - 1].first == id) return entry - 1;
    }
}

} // namespace ondrel
