/*
 * Judges a measured speed against a reference, and places a live figure relative to the usual one.
 * A positive contract speed takes precedence over the usual median. A result below half the
 * reference outranks choppiness, which then survives only as a tip.
 */
#include "core/health/speed/SpeedVerdict.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

std::string_view SpeedVerdict::name(Kind kind) {
    switch (kind) {
    case Kind::NONE:
        return "NONE";
    case Kind::LOW_PCT:
        return "LOW_PCT";
    case Kind::CHOPPY:
        return "CHOPPY";
    }
    return "NONE";
}

SpeedVerdict::Result SpeedVerdict::assess(double mbps, bool unstable, bool slowRamp,
                                          std::optional<double> usualP50,
                                          std::optional<double> contractMbps) {
    std::optional<double> ref;
    if (contractMbps && *contractMbps > 0) {
        ref = contractMbps;
    } else if (usualP50 && *usualP50 > 0) {
        ref = usualP50;
    }
    bool choppy = unstable;
    // A slow ramp alone counts as choppy only with a reference from 20 up to, but not including,
    // 300 Mbit/s.
    if (slowRamp && !unstable && ref) choppy = RAMP_REF_MBPS <= *ref && *ref < MAX_RAMP_REF_MBPS;
    if (ref && mbps > 0 && mbps < LOW_BELOW * *ref) {
        // 49.8 against 100 rounds to 50, so the clamp holds it at 49, under the half just tested.
        const int pct = static_cast<int>(std::clamp(std::round(100.0 * mbps / *ref), 1.0, 49.0));
        return {Kind::LOW_PCT, pct, choppy};
    }
    return {choppy ? Kind::CHOPPY : Kind::NONE, 0, false};
}

SpeedStrip::Sentence SpeedStrip::sentence(double live, double usual) {
    const double ratio = live / usual;
    if (ratio >= USUAL_FROM) return Usual{};
    const double pct = std::round(100.0 * ratio);
    if (std::isnan(pct)) return 1; // callers pass figures above 0; never cast a NaN
    return static_cast<int>(std::clamp(pct, 1.0, 99.0));
}

double SpeedStrip::frac(double value, double low, double high) {
    // An empty range would divide by zero; the middle is returned instead.
    if (low >= high) return 0.5;
    return std::clamp((value - low) / (high - low), 0.0, 1.0);
}

} // namespace ondrel
