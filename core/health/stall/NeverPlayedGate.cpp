/*
 * Replaces a full test or a refused check with no measurement when nothing was delivered, and
 * marks the rule name to show it.
 */
#include "core/health/stall/NeverPlayedGate.h"

namespace ondrel {

ChainDecision NeverPlayedGate::apply(const ChainDecision& decision, bool delivered,
                                     const std::function<bool()>& checkAllowed) {
    if (delivered || decision.measure() == Measure::NONE) return decision;
    std::string suffix;
    if (decision.measure() == Measure::CHECK) {
        // A missing callback counts as a refusal.
        if (checkAllowed && checkAllowed()) return decision;
        suffix = "/K-109-seri";
    } else {
        suffix = "/K-109";
    }
    // Besides the rule, only the two fields copied below survive.
    ChainDecision gated(Measure::NONE, decision.rule() + suffix);
    gated.cancelRunningTest = decision.cancelRunningTest;
    gated.sourceCause = decision.sourceCause;
    return gated;
}

} // namespace ondrel
