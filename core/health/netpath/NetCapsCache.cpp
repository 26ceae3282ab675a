/*
 * Holds the last computed answer, even an empty one, and recomputes only in the first get() after
 * invalidate().
 */
#include "core/health/netpath/NetCapsCache.h"

#include <utility>

namespace ondrel {

NetCapsCache::NetCapsCache(Compute compute)
    : compute_(std::move(compute)) {}

std::optional<NetCaps> NetCapsCache::get() {
    if (!fresh_) {
        fresh_ = true;
        value_ = compute_();
        if (!value_) value_ = compute_();
    }
    return value_;
}

} // namespace ondrel
