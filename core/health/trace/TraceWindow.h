#pragma once

#include "core/health/trace/StallTrace.h"

#include <cstdint>

namespace ondrel {

// The tick-window view of a stall.
struct TraceWindow {
    StallTrace trace = StallTrace::U; // K_CLIFF, A, A_CUT or U
    double p = 0;                     // share of loading ticks that carried data
    double rho = 0;                   // delivery rate over the loading ticks / R
    double rhoPre = 0;                // delivery rate before the trailing idle run / R
    int64_t z = 0;                    // trailing idle loading ticks
    int64_t g = 0;                    // short gaps (idle runs of 1..3) before the trailing run
    int64_t n = 0;                    // loading ticks in the window
    bool cCandidate = false;          // unclear although delivery was sufficient

    friend bool operator==(const TraceWindow&, const TraceWindow&) = default;
};

} // namespace ondrel
