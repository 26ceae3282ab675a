/*
 * Keeps the latest stall class apart from the last starvation class and its time, so a later note
 * of another class doesn't erase the starvation that forMeasurement may still return.
 */
#include "core/health/trace/TraceTracker.h"

#include "core/base/Saturating.h"

namespace ondrel {

void TraceTracker::reset() {
    *this = TraceTracker();
}

void TraceTracker::note(StallTrace trace, int64_t nowMs) {
    current_ = trace;
    if (trace == StallTrace::A || trace == StallTrace::A_CUT) {
        lastA_ = trace;
        lastAAt_ = nowMs;
    }
}

bool TraceTracker::wasHotA(int64_t nowMs) const {
    if (!lastA_) return false;
    const int64_t age = saturatingSub(nowMs, lastAAt_);
    // A query time before the note isn't hot; an age of exactly HOT_MS still is.
    return age >= 0 && age <= HOT_MS;
}

StallTrace TraceTracker::forMeasurement(int64_t nowMs) const {
    return wasHotA(nowMs) ? *lastA_ : current_;
}

} // namespace ondrel
