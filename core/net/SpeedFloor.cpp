/*
 * Measures a transfer's speed window by window: moved() records the running total and opens the
 * first window, and below() judges a window once it is over.
 */
#include "core/net/SpeedFloor.h"

namespace ondrel::net {

SpeedFloor::SpeedFloor(const HttpLimits& limits)
    : bytesPerSec_(limits.lowSpeedSec > 0 ? limits.lowSpeedBytesPerSec : 0)
    , window_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(limits.lowSpeedSec > 0 ? limits.lowSpeedSec : 0))) {}

void SpeedFloor::moved(uint64_t total, Clock::time_point now) {
    total_ = total;
    if (!windowStart_ && total > 0) windowStart_ = now;
}

bool SpeedFloor::below(Clock::time_point now) {
    if (bytesPerSec_ == 0 || !windowStart_ || now - *windowStart_ < window_) return false;
    const double seconds = std::chrono::duration<double>(now - *windowStart_).count();
    // Scaled by the time really elapsed: at 100 bytes per second, a check after 12 s of a 10 s
    // window asks for 1200 bytes.
    if (static_cast<double>(total_ - windowFrom_) < static_cast<double>(bytesPerSec_) * seconds) return true;
    windowStart_ = now;
    windowFrom_ = total_;
    return false;
}

} // namespace ondrel::net
