/*
 * Decides what can be replayed, how far a seek may go and what a stream error leads to. The
 * functions keep no state, and lengths and seek targets pass through clamps to `longestSec` before
 * they are used or converted.
 */
#include "core/session/live/Archive.h"

#include "core/sources/catchup/ArchiveRule.h"

#include <algorithm>
#include <cmath>

namespace ondrel::Archive {
namespace {

double finiteOrZero(double value) {
    // Only a NaN becomes 0; an infinity passes through and is cut by the clamps in `nudge`.
    return std::isnan(value) ? 0 : value;
}

// The programme's length as a double: the difference of two 64-bit integers never overflows.
double lengthSec(const EpgEvent& event) {
    return static_cast<double>(event.endSec) - static_cast<double>(event.startSec);
}

} // namespace

bool playable(const EpgEvent& event, const Channel& channel, int64_t nowSec) {
    return channel.archiveSid && nowSec >= event.endSec && event.startSec < event.endSec &&
           ArchiveRule::inWindow(channel.archiveDays, event.startSec, nowSec) && !event.title.empty();
}

double virtualDuration(const EpgEvent& event, std::optional<double> engineDuration) {
    // A NaN fails the comparison and falls through to the programme's length.
    if (engineDuration && *engineDuration > 0) return std::min(*engineDuration, longestSec);
    return std::clamp(lengthSec(event), 0.0, longestSec);
}

double nudge(std::optional<double> pending, double position, double delta, std::optional<double> duration) {
    const double from = finiteOrZero(pending.value_or(position));
    // Clamped before the sum can be infinite minus infinite.
    const double moved =
        std::clamp(from, 0.0, longestSec) + std::clamp(finiteOrZero(delta), -longestSec, longestSec);
    double target = std::clamp(moved, 0.0, longestSec);
    // From 100 with a delta of 30 the target is 130, cut to 120 if that is the duration. A zero or
    // NaN duration sets no limit.
    if (duration && *duration > 0 && *duration < target) target = *duration;
    return target;
}

int64_t minutes(double seconds) {
    // Negated so that a NaN lands here too, as a plain `seconds < 60` would let it through to the
    // conversion.
    if (!(seconds >= 60)) return 1;
    return static_cast<int64_t>(std::min(seconds, longestSec) / 60);
}

int64_t durationMin(const EpgEvent& event) {
    return minutes(lengthSec(event));
}

ErrorAction errorAction(std::optional<int> http, bool already403Retried) {
    if (!http) return ErrorAction::retry;
    // Tested ahead of the 4xx range, which would make the first 403 final.
    if (*http == 403) return already403Retried ? ErrorAction::showUnavailable : ErrorAction::retryOnce403;
    if (*http >= 400 && *http <= 499) return ErrorAction::showUnavailable;
    return ErrorAction::retry;
}

} // namespace ondrel::Archive
