/*
 * Reduces the signals of a stall to one class through ordered tests, where an earlier match hides
 * the later ones.
 */
#include "core/health/trace/StallTraceClassifier.h"

namespace ondrel {

StallTrace StallTraceClassifier::classify(const TraceSignals& s) {
    // The window's ratio takes precedence over phi; with neither, C can't be chosen.
    const std::optional<double> ratio = s.window ? std::optional<double>(s.window->rho) : s.phi;
    if (ratio && *ratio >= SUFFICIENT && s.bufferedMs >= C_MIN_BUFFER_MS &&
        (s.decoderError || (s.framesStalledMs >= FRAMES_STALL_MS && s.audioProgressing) ||
         s.droppedFrameRatio > DROPPED_MAX))
        return StallTrace::C;
    if (s.osNetworkDown || s.dnsBothFail || s.checkBothFail) return StallTrace::B;
    if (s.hardSourceError) return StallTrace::K_HARD;
    // An unclear segment class falls through to the window rather than ending the search.
    if (s.hls && *s.hls != StallTrace::U) return *s.hls;
    if (s.window) return s.window->trace;
    return StallTrace::U;
}

bool StallTraceClassifier::conflict(std::optional<double> phi, std::optional<double> rho) {
    if (!phi || !rho) return false;
    return (*phi >= SUFFICIENT) != (*rho >= SUFFICIENT);
}

} // namespace ondrel
