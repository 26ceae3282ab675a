#pragma once

#include "core/health/netpath/NetCaps.h"

#include <functional>
#include <optional>

namespace ondrel {

// The current network capabilities, computed once until invalidated. No locks.
class NetCapsCache {
public:
    using Compute = std::function<std::optional<NetCaps>()>;

    explicit NetCapsCache(Compute compute);

    // A first answer of none is asked once more, as the platform may not have settled yet.
    std::optional<NetCaps> get();
    void invalidate() { fresh_ = false; }

private:
    Compute compute_;
    bool fresh_ = false;
    std::optional<NetCaps> value_;
};

} // namespace ondrel
