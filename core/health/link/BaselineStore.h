#pragma once

#include "core/base/Clock.h"
#include "core/health/link/NetworkBaseline.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The baselines of the few most recently asked networks, by network key. No locks.
class BaselineStore {
public:
    // The baselines read the wall time of `clock`, which must outlive the store.
    explicit BaselineStore(const Clock& clock);

    // The network's baseline, made on first ask; the least recently asked beyond five is dropped.
    std::shared_ptr<NetworkBaseline> forNetwork(std::string_view key);
    size_t size() const { return map_.size(); }

private:
    const Clock& clock_;
    std::map<std::string, std::shared_ptr<NetworkBaseline>, std::less<>> map_;
    std::vector<std::string> order_; // least recently used first
};

} // namespace ondrel
