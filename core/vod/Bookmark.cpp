/*
 * Judges playback positions against a title's length, in seconds, and checks stored resume points,
 * in milliseconds. The thresholds come from the header.
 */
#include "core/vod/Bookmark.h"

#include "core/vod/ResumeRow.h"

#include <cmath>

namespace ondrel::Bookmark {

Decision decide(double positionSec, std::optional<double> durationSec) {
    if (!durationSec || !std::isfinite(*durationSec) || !(*durationSec > 0)) return Decision::ignore;
    if (!std::isfinite(positionSec)) return Decision::ignore;
    const double duration = *durationSec;
    // Tested before the save rule, which such a position would usually meet as well. For 6000
    // seconds, finished starts at 5700.
    if (positionSec >= finishFraction * duration) return Decision::finished;
    // The share decides for titles under 1200 seconds: at 600 seconds, saving starts at 30 rather
    // than 60.
    if (positionSec >= minSeconds || positionSec >= minFraction * duration) return Decision::save;
    return Decision::clear;
}

std::optional<double> length(std::optional<double> engineSec, std::optional<double> detailsSec) {
    const auto usable = [](std::optional<double> seconds) {
        return seconds && std::isfinite(*seconds) && *seconds > 0;
    };
    if (usable(engineSec)) return engineSec;
    if (usable(detailsSec)) return detailsSec;
    return std::nullopt;
}

bool inRange(const ResumeRow& row) {
    return row.durationMs > 0 && row.positionMs >= 0 && row.positionMs <= row.durationMs;
}

} // namespace ondrel::Bookmark
