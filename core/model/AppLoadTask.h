#pragma once

#include "core/model/AppCore.h"
#include "core/net/Http.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ondrel {

// The background sync of one activation.
struct AppCore::LoadTask {
    int64_t playlistId = 0;
    bool firstLoad = false;
    std::shared_ptr<net::CancelToken> cancel = std::make_shared<net::CancelToken>();
    bool finished = false; // main thread only
    // Loader thread only: the live section was read when films and series began.
    bool liveRead = false;
    // Main thread only: the count of shown lists once that section was shown.
    std::optional<uint64_t> liveShown;
};

} // namespace ondrel
