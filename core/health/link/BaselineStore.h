#pragma once

#include "core/health/link/NetworkBaseline.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// The baselines of the few most recently asked networks, by network key. No locks.
class BaselineStore {
public:
    using Clock = std::function<int64_t()>;

    explicit BaselineStore(Clock clock);

    // The network's baseline, made on first ask; the least recently asked beyond five is dropped.
    std::shared_ptr<NetworkBaseline> forNetwork(std::string_view key);
    size_t size() const { return map_.size(); }

private:
    Clock clock_;
    std::map<std::string, std::shared_ptr<NetworkBaseline>, std::less<>> map_;
    std::vector<std::string> order_; // least recently used first
};

} // namespace ondrel
