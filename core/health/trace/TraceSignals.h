#pragma once

#include "core/health/trace/StallTrace.h"
#include "core/health/trace/TraceWindow.h"

#include <cstdint>
#include <optional>

namespace ondrel {

// What is known about a stall besides its ticks.
struct TraceSignals {
    bool osNetworkDown = false;
    bool dnsBothFail = false;
    bool checkBothFail = false;
    bool hardSourceError = false;
    bool decoderError = false;
    int64_t framesStalledMs = 0;
    bool audioProgressing = false;
    double droppedFrameRatio = 0;
    std::optional<double> phi; // delivery ratio from another source, when there is no window
    int64_t bufferedMs = 0;
    std::optional<TraceWindow> window;
    std::optional<StallTrace> hls; // the segment-timing class

    friend bool operator==(const TraceSignals&, const TraceSignals&) = default;
};

} // namespace ondrel
