#pragma once

#include "core/health/speed/ChainDecision.h"
#include "core/health/stall/Witness.h"
#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// The one flat record of evidence the stall rule chain decides from.
struct ChainCtx {
    EventKind kind = EventKind::STALL;
    StallTrace trace = StallTrace::U;
    StallTrace measureTrace = StallTrace::U; // a starvation class still hot, else the current one
    bool accessProof = false;
    bool paused = false;
    bool background = false;
    bool warmup = false;
    bool ownCaused = false;
    bool chanPlayedThisSession = false;
    bool anyChannelPlayedSinceStart = false;
    bool metered = false;
    int meteredVerdictsToday = 0;
    bool meteredTestAllowed = false;
    std::optional<std::string> host;
    std::optional<int64_t> channelId;
    bool measureEnabled = true;
    bool backoffBlocked = false;
    bool budgetCeiling = false;
    bool endpointUnreachable = false;
    std::optional<Witness> witness{};
    bool fEstablished = false;
    int64_t stallMs = 1000;
    std::optional<double> rKbps{};
    int64_t stallAt = 0;
    std::optional<double> deliveryKbps;
    bool verdictLineNormal = false;
    std::optional<Witness> otherWitness{};
    bool rIsDefault = false;
    bool callAccessEvidence = false;

    friend bool operator==(const ChainCtx&, const ChainCtx&) = default;
};

// A context and its decision.
struct StallStep {
    ChainCtx ctx;
    ChainDecision decision;
};

} // namespace ondrel
