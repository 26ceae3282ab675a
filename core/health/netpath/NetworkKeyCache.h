#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// The current network key, computed once until invalidated. No locks.
class NetworkKeyCache {
public:
    using Compute = std::function<std::optional<std::string>()>;

    explicit NetworkKeyCache(Compute compute);

    std::optional<std::string> get();
    // The old value stays until the next get() computes a new one.
    void invalidate() { fresh_ = false; }

private:
    Compute compute_;
    bool fresh_ = false;
    std::optional<std::string> value_;
};

} // namespace ondrel
