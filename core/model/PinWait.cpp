/*
 * Keeps a run of wrong tries and the time the next one may be judged, on a monotonic clock that
 * changes of the wall time do not move.
 */
#include "core/model/PinWait.h"

#include "core/base/Clock.h"

#include <algorithm>

namespace ondrel {

int64_t PinWait::waitAfter(int wrongTries) {
    if (wrongTries <= kFreeTries) return 0;
    int64_t wait = kFirstWaitMs;
    // Wrong tries 3, 4 and 5 wait 5, 10 and 20 seconds; the ninth reaches 320 and is cut to 300.
    for (int n = kFreeTries + 1; n < wrongTries && wait < kLongestWaitMs; ++n)
        wait *= 2;
    return std::min(wait, kLongestWaitMs);
}

int64_t PinWait::remainingMs() const {
    return std::max<int64_t>(0, until_ - clock_.monotonicMs());
}

void PinWait::wrong() {
    ++wrongTries_;
    until_ = clock_.monotonicMs() + waitAfter(wrongTries_);
}

void PinWait::right() {
    wrongTries_ = 0;
    until_ = 0;
}

} // namespace ondrel
