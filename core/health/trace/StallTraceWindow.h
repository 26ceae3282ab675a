#pragma once

#include "core/health/trace/StallTick.h"
#include "core/health/trace/TraceWindow.h"

#include <span>

namespace ondrel {

// Classifies a stall from the ticks that led up to it: the window runs from where the buffer
// began to drain to the stall.
struct StallTraceWindow {
    static constexpr size_t MIN_WINDOW = 5;
    static constexpr size_t MAX_WINDOW = 30;
    static constexpr size_t MIN_N = 5;
    static constexpr double STARVE_HI = 0.9;
    static constexpr double STARVE_HI_DEFAULT_R = 0.7;
    static constexpr double STARVE_LO = 0.1;

    // ticks oldest first; rKbps the required rate; defaultR when R is only a guess by height.
    static TraceWindow classify(std::span<const StallTick> ticks, double rKbps, bool defaultR);
    // kbit/s over the ticks; 0 for none.
    static double rate(std::span<const StallTick> ticks);
};

} // namespace ondrel
