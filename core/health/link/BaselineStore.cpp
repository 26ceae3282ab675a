/*
 * Hands out one shared baseline per network key and moves that key to the end of the use order on
 * every ask.
 */
#include "core/health/link/BaselineStore.h"

#include "core/health/link/LinkHealthConst.h"

#include <algorithm>
#include <utility>

namespace ondrel {

BaselineStore::BaselineStore(const Clock& clock)
    : clock_(clock) {}

std::shared_ptr<NetworkBaseline> BaselineStore::forNetwork(std::string_view key) {
    std::shared_ptr<NetworkBaseline> baseline;
    if (const auto found = map_.find(key); found != map_.end()) {
        baseline = found->second;
        if (const auto at = std::find(order_.begin(), order_.end(), key); at != order_.end())
            order_.erase(at);
    } else {
        baseline = std::make_shared<NetworkBaseline>(clock_);
        map_.emplace(std::string(key), baseline);
    }
    order_.emplace_back(key);
    // The key just asked stands last, so it is not the one dropped. A holder of a dropped baseline
    // keeps it alive through its shared pointer.
    while (map_.size() > static_cast<size_t>(LinkHealthConst::MAX_NETWORKS) && !order_.empty()) {
        map_.erase(order_.front());
        order_.erase(order_.begin());
    }
    return baseline;
}

} // namespace ondrel
