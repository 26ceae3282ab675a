#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// What a non-media probe's answer is checked against, and how it acts on the live session.
struct ContainerSessionLink {
    struct Facts {
        std::string channelId;
        bool everProgressed = false;
        std::string currentRaw;
    };

    // None when the session is gone.
    std::function<std::optional<Facts>()> facts;
    // Seeds the failover state with the address and opens it as the new source.
    std::function<void(const std::string& url)> openOther;
    // Schedules the reopen at a wall time in epoch milliseconds.
    std::function<void(int64_t atMs)> reopenAt;
};

} // namespace ondrel
