#pragma once

#include "core/health/stall/ChainCtx.h"
#include "core/health/stall/StallInputs.h"

#include <functional>
#include <optional>
#include <string>

namespace ondrel {

class ConnectivityAudit;
class StallChain;

// Turns the raw facts of a stall into the chain's context, adding what the chain's parts and
// the connectivity audit know. Main thread.
struct StallDecisionAssembly {
    static constexpr int64_t VERDICT_FRESH_MS = 1'800'000;
    static constexpr int64_t HOT_TRACE_MS = 60'000;
    static constexpr int64_t MIN_STALL_MS = 1000;

    static ChainCtx ctx(StallChain& chain, ConnectivityAudit& audit, const StallInputs& inputs);
    // ctx, the chain's decision, then the never-played gate.
    static StallStep decide(StallChain& chain, ConnectivityAudit& audit, const StallInputs& inputs,
                            const std::function<bool()>& checkAllowed);
    static bool callAccessEvidence(std::optional<int> httpStatus, bool flag);

    // The trace line of one decided stall: "OndrelPlayer K-105: iz=… kural=… ölçüm=… kanıt=… F=…
    // R=…ρ=…"; rho is the trace window's delivery ratio.
    static std::string traceLine(const ChainCtx& ctx, const ChainDecision& decision, double rho);
    static void logDecision(const ChainCtx& ctx, const ChainDecision& decision, double rho);
};

} // namespace ondrel
