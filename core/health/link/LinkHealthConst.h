/*
 * Holds the time windows, limits and weights shared by the score, the baselines and the capacity
 * estimate.
 */
#pragma once

#include <cstdint>

namespace ondrel {

// The fixed figures of the link model.
struct LinkHealthConst {
    static constexpr int64_t WINDOW_MS = 2'000;
    static constexpr int64_t GRAY_FIRST_MS = 5'000;
    static constexpr double H_RISK = 1.4;
    // Must stay above H_RISK, since mapH divides by the difference.
    static constexpr double H_COMFORT = 2.0;
    static constexpr int64_t STALL_WINDOW_MS = 600'000;
    static constexpr double T_LOW_S = 2.0;
    static constexpr double EWMA_ALPHA = 0.125;
    static constexpr double RISE_GAIN = 0.125;
    static constexpr double RISE_CAP = 2.0;
    // Serves both as the number of closed days kept and as the divisor of a daily fall.
    static constexpr int FALL_DAYS = 14;
    static constexpr int MAX_NETWORKS = 5;
    static constexpr int READY_DAYS = 3;
    static constexpr int READY_SAMPLES = 6;
    static constexpr int64_t MIN_LOAD_PHASE_MS = 2'000;
    static constexpr int64_t R_FALLBACK_WINDOW_MS = 30'000;
    static constexpr double CONTRACT_WEIGHT = 0.5;
    static constexpr double LATENCY_CAP_X = 0.5;
    static constexpr double LATENCY_RATIO = 2.0;
};

} // namespace ondrel
