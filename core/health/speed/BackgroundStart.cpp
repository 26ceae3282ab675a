/*
 * Decides whether a due background speed test starts, waits or gives up its step, and whether a
 * running one must stop. Nothing is kept between calls, so the answer depends on the arguments
 * alone. decide() goes through the general conditions first and, only while something plays,
 * through the buffer and speed thresholds that the gate functions use too. Starting needs 8 s of
 * buffer but aborting waits for less than 5 s, so a dip to 6 s does not end a test.
 */
#include "core/health/speed/BackgroundStart.h"

namespace ondrel {

std::optional<double> BackgroundGate::cBarForGate(std::optional<double> cBar, bool lowerBound,
                                                  std::optional<double> r) {
    // With r = 5 the threshold is 15: a lower bound of 12 becomes unknown, since the true figure
    // may still reach 15, while a lower bound of 16 is kept because it already clears the gate.
    if (lowerBound && cBar && r && *cBar < CBAR_X * *r) return std::nullopt;
    return cBar;
}

bool BackgroundGate::mayStart(bool playing, double bufferS, std::optional<double> cBar,
                              std::optional<double> r) {
    if (!playing) return true;
    if (!r || !cBar || bufferS < START_BUFFER_S) return false;
    return *cBar >= CBAR_X * *r;
}

std::string_view BackgroundGate::waitState(bool playing, double bufferS, std::optional<double> cBar,
                                           std::optional<double> r) {
    if (playing) {
        if (bufferS < START_BUFFER_S) return "buffer";
        if (!cBar) return "cbar-unknown";
        if (!r) return "r-unknown";
        // The negated comparison makes a figure that is not a number count as low, as the end of
        // decide() does.
        if (!(*cBar >= CBAR_X * *r)) return "cbar-low";
    }
    return "open";
}

bool BackgroundGate::mustAbort(bool playing, double bufferS, bool stalled) {
    // An unknown buffer (not a number) aborts too.
    return playing && (stalled || !(bufferS >= ABORT_BUFFER_S));
}

std::string_view BackgroundStart::name(Action action) {
    switch (action) {
    case Action::START:
        return "START";
    case Action::NOT_NOW:
        return "NOT_NOW";
    case Action::DROP_DUE:
        return "DROP_DUE";
    }
    return "NOT_NOW";
}

BackgroundStart::Result BackgroundStart::decide(bool probeIdle, bool online, bool speedTestAllowed,
                                                bool metered, bool backgroundEffective,
                                                bool budgetAllowsBackground, bool episodeActive,
                                                bool backoffAllowsBackground, bool playing, double bufferS,
                                                std::optional<double> cBar, std::optional<double> r) {
    using BackgroundGate::CBAR_X;
    // The first condition that fails gives the answer, so the order matters: a metered network
    // during an episode yields DROP_DUE, not NOT_NOW.
    if (!(probeIdle && online)) return {Action::NOT_NOW, "busy-or-offline"};
    if (!speedTestAllowed) return {Action::NOT_NOW, "never-played"};
    if (metered) return {Action::DROP_DUE, "metered"};
    if (!(backgroundEffective && budgetAllowsBackground)) return {Action::DROP_DUE, "setting-or-budget"};
    if (episodeActive) return {Action::NOT_NOW, "episode"};
    if (!backoffAllowsBackground) return {Action::DROP_DUE, "backoff"};
    // Without playback there is no buffer to protect, so cBar and r may both be unknown.
    if (!playing) return {Action::START, "start"};
    // A buffer that is not a number passes here.
    if (bufferS < BackgroundGate::START_BUFFER_S) return {Action::NOT_NOW, "gate:buffer"};
    if (!cBar) return {Action::NOT_NOW, "gate:cbar-unknown"};
    if (!r) return {Action::NOT_NOW, "gate:r-unknown"};
    if (*cBar >= CBAR_X * *r) return {Action::START, "start"};
    return {Action::NOT_NOW, "gate:cbar-low"};
}

} // namespace ondrel
