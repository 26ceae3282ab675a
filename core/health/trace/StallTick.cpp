/*
 * Computes the rate of one tick; bits per millisecond equal kbit/s.
 */
#include "core/health/trace/StallTick.h"

namespace ondrel {

double StallTick::kbps() const {
    if (dMs <= 0) return 0;
    return static_cast<double>(bytes) * 8.0 / static_cast<double>(dMs);
}

} // namespace ondrel
