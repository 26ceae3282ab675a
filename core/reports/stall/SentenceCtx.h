#pragma once

#include "core/health/stall/VerdictClass.h"

#include <cstdint>
#include <optional>

namespace ondrel {

// The evidence a cause sentence is chosen from; the caller sets every field.
struct SentenceCtx {
    bool traceB = false;       // the network is down (trace B, or the device is offline)
    bool accountCause = false; // the viewer's account is the cause
    bool hardSource = false;   // a hard source error (trace K_HARD, or a refusal)
    bool copiesExhausted = false;
    bool sameHostWitnessOrOtherChannelOpened = false;
    int64_t providerDistinctKChannels = 0; // distinct channels of the provider that failed hard
    bool providerWitnessSince = false;     // something of the provider played since then
    bool internetOk = false;
    std::optional<VerdictClass> verdict; // the last fresh throughput verdict
    bool traceA = false;                 // starvation (trace A or A_CUT)
    bool sourceSideOpenFail = false;
    bool sourceByDelivery = false; // the stall chain blamed the source's delivery

    friend bool operator==(const SentenceCtx&, const SentenceCtx&) = default;
};

} // namespace ondrel
