#pragma once

#include "core/health/speed/ChainDecision.h"

#include <functional>

namespace ondrel {

// The last step on every stall decision: a channel that never delivered gets no full test,
// and at most the checks its refusal series allows.
struct NeverPlayedGate {
    // checkAllowed is asked only for a check of a channel that never delivered.
    static ChainDecision apply(const ChainDecision& decision, bool delivered,
                               const std::function<bool()>& checkAllowed);
    static bool speedTestAllowed(bool first, bool second) { return !(first && !second); }
};

// Whether a run of outage signals should trip: some, and not excused.
struct OutageBreaker {
    static bool shouldTrip(int count, bool excused) { return count > 0 && !excused; }
};

} // namespace ondrel
