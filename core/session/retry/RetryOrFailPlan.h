#pragma once

#include "core/health/recovery/RecoveryAction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

class RefusalRetryPolicy;

// What the refusal policy makes of one playback error of a live source: wait out a refusal
// that follows the player's own reconnect, try a copy, stop, or reopen after a delay. A plan
// without a decision leaves the reopen to the watchdog's own back-off.
struct RetryOrFailPlan {
    struct Input {
        bool live = true;
        std::optional<int> httpCode{};
        int playerErrorCode = 0; // 2001, 2002: no connection; 3003, 3004: the answer is no media
        bool online = true;
        bool delivered = false;
        bool audioError = false;
        std::optional<int64_t> msSinceOwnReconnect{};
    };
    // The refusal policy's answer to one counted failure.
    struct Decision {
        std::string cls{};
        int n = 0; // the series count after this refusal
        int64_t delayMs = 0;
        bool stop = false;
        bool stopIfNoCopy = false;
        bool tryCopies = false;
        bool immediateCopy = false; // a first 404 or 410, or an answer that is no media

        friend bool operator==(const Decision&, const Decision&) = default;
    };

    bool noteEvidence = false;
    bool connectFailure = false;
    bool ghost = false;
    bool tryCopy = false;
    bool copyMidStream = false;
    std::optional<Decision> decision{};
    // Informational: the session does not read it.
    std::optional<RecoveryAction> recovery{};

    // A copy is always asked for at once.
    int64_t copyDelayMs() const { return 0; }

    // First match: not live, an audio error, a ghost refusal, else the policy's count. The
    // policy's series count and ghost counter may change.
    static RetryOrFailPlan plan(const Input& input, RefusalRetryPolicy& policy);

    friend bool operator==(const RetryOrFailPlan&, const RetryOrFailPlan&) = default;
};

} // namespace ondrel
