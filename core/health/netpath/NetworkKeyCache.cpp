/*
 * Keeps one computed result, a missing one included, until it is invalidated.
 */
#include "core/health/netpath/NetworkKeyCache.h"

#include <utility>

namespace ondrel {

NetworkKeyCache::NetworkKeyCache(Compute compute)
    : compute_(std::move(compute)) {}

std::optional<std::string> NetworkKeyCache::get() {
    if (!fresh_) {
        // Set before the call, so an invalidate() made during it still counts.
        fresh_ = true;
        value_ = compute_();
    }
    return value_;
}

} // namespace ondrel
