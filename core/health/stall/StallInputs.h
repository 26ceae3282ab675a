#pragma once

#include "core/health/speed/ChainDecision.h"
#include "core/health/stall/ChainCtx.h"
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
    std::optional<std::string> netKey;
    double rKbps = 0;
    std::optional<LastVerdict> lastVerdict;
    bool channelDelivered = false;
    // The chain's evidence as the session gathers it (kind, trace, access proof, the played and
    // metered facts, host, channel, delivery rate, ...); the assembly fills in what the chain's
    // parts and the audit know, overwriting those fields here.
    ChainCtx facts;

    friend bool operator==(const StallInputs&, const StallInputs&) = default;
};

} // namespace ondrel
