#include "core/vod/Bookmark.h"

#include <cmath>

namespace ondrel::Bookmark {

Decision decide(double positionSec, std::optional<double> durationSec) {
    if (!durationSec || !std::isfinite(*durationSec) || !(*durationSec > 0)) return Decision::ignore;
    if (!std::isfinite(positionSec)) return Decision::ignore;
    const double duration = *durationSec;
    if (positionSec >= finishFraction * duration) return Decision::finished;
    if (positionSec >= minSeconds || positionSec >= minFraction * duration) return Decision::save;
    return Decision::clear;
}

} // namespace ondrel::Bookmark
