#pragma once

#include "core/health/trace/StallTrace.h"
#include "core/health/trace/TraceSignals.h"

#include <cstdint>
#include <optional>

namespace ondrel {

// The trace class of a stall from its window and the outside signals, first match.
struct StallTraceClassifier {
    static constexpr int64_t FRAMES_STALL_MS = 5000;
    static constexpr double DROPPED_MAX = 0.3;
    static constexpr int64_t C_MIN_BUFFER_MS = 3000;
    static constexpr double SUFFICIENT = 0.9;

    static StallTrace classify(const TraceSignals& signals);
    // Both ratios known and exactly one of them sufficient.
    static bool conflict(std::optional<double> phi, std::optional<double> rho);
};

} // namespace ondrel
