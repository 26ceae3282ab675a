/*
 * Grades one test outcome against a reference speed and the stream's required rate. The reference
 * yields a ratio, the ratio decides low, and a low result returns early, so the required rate is
 * weighed only for lines that are not low. Nothing is kept between calls.
 */
#include "core/health/stall/StallVerdictLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondrel {

namespace {

// floor() as an int; a ratio from a tiny reference must not overflow the cast.
int floorToInt(double x) {
    // NaN compares false with both bounds and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(x)) return 0;
    constexpr double top = std::numeric_limits<int>::max();
    constexpr double bottom = std::numeric_limits<int>::min();
    if (x >= top) return std::numeric_limits<int>::max();
    if (x <= bottom) return std::numeric_limits<int>::min();
    return static_cast<int>(std::floor(x));
}

} // namespace

VerdictClass StallVerdictLogic::classify(const VerdictOutcome& outcome, std::optional<double> usualMbps,
                                         std::optional<double> contractMbps, std::optional<double> rKbps,
                                         bool rIsDefault, bool slowRamp) {
    std::optional<double> reference;
    double lowBelow = LOW_BELOW;
    // A positive contract speed takes precedence and brings its own lower limit: 45 of 100 Mbit/s
    // is not low here, but would be against the usual speed.
    if (contractMbps && *contractMbps > 0) {
        reference = contractMbps;
        lowBelow = CONTRACT_LOW_BELOW;
    } else if (usualMbps && *usualMbps > 0) {
        reference = usualMbps;
    }
    std::optional<double> ratio;
    if (reference) ratio = outcome.lineMbps / *reference;

    // An early stop says only that the line was good enough so far.
    const bool finished =
        outcome.kind == VerdictOutcome::Kind::SETTLED || outcome.kind == VerdictOutcome::Kind::CHOPPY;
    const bool low = finished && ratio && *ratio < lowBelow;
    // The usual speed comes first here, the reverse of the order above.
    const std::optional<double> rampReference = usualMbps ? usualMbps : contractMbps;
    const bool slowRampChoppy = slowRamp && rampReference && *rampReference >= SLOW_RAMP_MIN_MBPS &&
                                *rampReference < SLOW_RAMP_MAX_MBPS;
    const bool choppy = finished && (outcome.kind == VerdictOutcome::Kind::CHOPPY || slowRampChoppy);

    VerdictClass c;
    c.ratio = ratio;
    c.choppy = choppy;
    c.usual = ratio && *ratio >= USUAL_FROM;
    if (low) {
        c.low = true;
        // Rounded down and kept at 1 or more: a ratio of 0.499 gives 49, and 0.003 gives 1 instead
        // of 0.
        c.pct = std::clamp(floorToInt(100.0 * *ratio), 1, 49);
        return c;
    }
    // Rounded to nearest, so a ratio of 0.746 shows 75 although usual is false.
    c.pct = ratio ? floorToInt(100.0 * *ratio + 0.5) : 0;
    // R of 8000 kbit/s asks for 10.4 Mbit/s; a default R proves nothing. This flag can be set
    // together with normalOrSufficient.
    c.insufficient = rKbps && !rIsDefault && outcome.lineMbps < INSUFFICIENT_X * *rKbps / 1000.0;
    c.normalOrSufficient = !choppy;
    return c;
}

} // namespace ondrel
