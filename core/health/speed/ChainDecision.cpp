/*
 * Translates event kinds and measures to their names and back, and builds the fixed part of a
 * chain decision. The reverse lookups compare against name(), so each spelling stands in one place
 * only.
 */
#include "core/health/speed/ChainDecision.h"

namespace ondrel {

std::string_view name(EventKind kind) {
    switch (kind) {
    case EventKind::STALL:
        return "STALL";
    case EventKind::OPEN_FAIL:
        return "OPEN_FAIL";
    case EventKind::HARD_ERROR:
        return "HARD_ERROR";
    }
    // Reached only by a value outside the enumerators, which then passes for a stall.
    return "STALL";
}

std::optional<EventKind> eventKindFromName(std::string_view text) {
    // A new enumerator must join this list as well as the switch, or its own name would not be
    // found. The match is exact, including case.
    for (const EventKind kind : {EventKind::STALL, EventKind::OPEN_FAIL, EventKind::HARD_ERROR})
        if (name(kind) == text) return kind;
    return std::nullopt;
}

std::string_view name(Measure measure) {
    switch (measure) {
    case Measure::NONE:
        return "NONE";
    case Measure::CHECK:
        return "CHECK";
    case Measure::VERDICT:
        return "VERDICT";
    }
    return "NONE";
}

std::optional<Measure> measureFromName(std::string_view text) {
    for (const Measure measure : {Measure::NONE, Measure::CHECK, Measure::VERDICT})
        if (name(measure) == text) return measure;
    return std::nullopt;
}

// Leaves the three public flags at false for the chain to set later.
ChainDecision::ChainDecision(Measure measure, std::string rule, int64_t startDelayMs,
                             int64_t checkAfterSilenceMs, int64_t checkDelayFromEventMs, int64_t maxBytes,
                             int64_t maxMs, bool escalateOnSlowAudit)
    : measure_(measure)
    , rule_(std::move(rule))
    , startDelayMs_(startDelayMs)
    , checkAfterSilenceMs_(checkAfterSilenceMs)
    , checkDelayFromEventMs_(checkDelayFromEventMs)
    , maxBytes_(maxBytes)
    , maxMs_(maxMs)
    , escalateOnSlowAudit_(escalateOnSlowAudit) {}

} // namespace ondrel
