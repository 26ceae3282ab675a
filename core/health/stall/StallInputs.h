#pragma once

#include "core/health/speed/ChainDecision.h"
#include "core/health/stall/VerdictClass.h"
#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// The raw facts of one confirmed stall, as the live session gathers them.
struct StallInputs {
    // The latest classified verdict.
    struct LastVerdict {
        std::optional<VerdictClass> cls;
        std::optional<double> lineMbps;
        std::optional<std::string> net; // network key of that verdict
        int64_t ageMs = 0;              // wall-clock ms since the verdict
        friend bool operator==(const LastVerdict&, const LastVerdict&) = default;
    };

    int64_t now = 0;            // monotonic ms
    int64_t stallStartedAt = 0; // monotonic ms
    EventKind kind = EventKind::STALL;
    StallTrace trace = StallTrace::U;
    std::optional<std::string> netKey;
    bool accessProof = false;
    bool warmup = false;
    bool ownCaused = false;
    bool chanPlayedThisSession = false;
    bool anyChannelPlayedSinceStart = false;
    bool metered = false;
    int meteredVerdictsToday = 0;
    bool meteredTestAllowed = false;
    bool measureEnabled = true;
    bool backoffBlocked = false;
    double rKbps = 0;
    bool rIsDefault = false;
    std::optional<std::string> host;
    std::optional<int64_t> channelId;
    std::optional<double> deliveryKbps;
    std::optional<LastVerdict> lastVerdict;
    bool callAccessEvidence = false;
    bool channelDelivered = false;

    friend bool operator==(const StallInputs&, const StallInputs&) = default;
};

} // namespace ondrel
