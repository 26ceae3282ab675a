#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// What the refusal policy makes of one playback error of a live source: wait out a refusal
// that follows the player's own reconnect, try a copy, stop, or reopen after a delay. A plan
// without a decision leaves the reopen to the watchdog's own back-off.
struct RetryOrFailPlan {
    struct Input {
        bool live = true;
        std::optional<int> httpCode{};
        int playerErrorCode = 0; // 2001: a network error
        bool online = true;
        bool delivered = false;
        bool audioError = false;
        std::optional<int64_t> msSinceOwnReconnect{};
    };
    struct Decision {
        std::string cls{};
        int n = 0;
        int64_t delayMs = 0;
        bool stop = false;
        bool stopIfNoCopy = false;
    };

    bool noteEvidence = false;
    bool connectFailure = false;
    bool ghost = false;
    bool tryCopy = false;
    bool copyMidStream = false;
    std::optional<Decision> decision{};
};

} // namespace ondrel
