/*
 * Holds the limits and the single stateless function that grade a speed test; the first three
 * limits are shares of a reference speed.
 */
#pragma once

#include "core/health/speed/VerdictOutcome.h"
#include "core/health/stall/VerdictClass.h"

#include <optional>

namespace ondrel {

struct StallVerdictLogic {
    static constexpr double LOW_BELOW = 0.5;
    static constexpr double CONTRACT_LOW_BELOW = 0.4;
    static constexpr double USUAL_FROM = 0.75;
    // Headroom over R, not a share of the reference.
    static constexpr double INSUFFICIENT_X = 1.3;
    // The lower bound is inclusive, the upper exclusive: 20 qualifies, 300 does not.
    static constexpr double SLOW_RAMP_MIN_MBPS = 20;
    static constexpr double SLOW_RAMP_MAX_MBPS = 300;

    // usual and contract in Mbit/s, R in kbit/s.
    static VerdictClass classify(const VerdictOutcome& outcome, std::optional<double> usualMbps,
                                 std::optional<double> contractMbps, std::optional<double> rKbps,
                                 bool rIsDefault, bool slowRamp);
};

} // namespace ondrel
