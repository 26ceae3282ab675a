/*
 * Converts stall classes to text and back. Parsing compares the text with name() for each entry of
 * allStallTraces, so a new class must be added both there and to the switch.
 */
#include "core/health/trace/StallTrace.h"

namespace ondrel {

std::string_view name(StallTrace trace) {
    switch (trace) {
    case StallTrace::C:
        return "C";
    case StallTrace::B:
        return "B";
    case StallTrace::K_HARD:
        return "K_HARD";
    case StallTrace::A:
        return "A";
    case StallTrace::A_CUT:
        return "A_CUT";
    case StallTrace::K_CLIFF:
        return "K_CLIFF";
    case StallTrace::U:
        return "U";
    }
    // Reached only for a value outside the enumerators.
    return "U";
}

std::optional<StallTrace> stallTraceFromName(std::string_view text) {
    for (const StallTrace trace : allStallTraces)
        if (name(trace) == text) return trace;
    return std::nullopt;
}

} // namespace ondrel
