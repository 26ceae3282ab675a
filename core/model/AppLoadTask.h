#pragma once

#include "core/net/Http.h"
#include "core/model/AppCore.h"

#include <cstdint>
#include <memory>

namespace ondrel {

// The background sync of one activation.
struct AppCore::LoadTask {
    int64_t playlistId = 0;
    bool firstLoad = false;
    std::shared_ptr<net::CancelToken> cancel = std::make_shared<net::CancelToken>();
    bool finished = false; // main thread only
};

} // namespace ondrel
