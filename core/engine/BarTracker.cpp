/*
 * Compares each known sample with the accepted bars first and with the single waiting candidate
 * second, so one odd sample does not change what is applied.
 */
#include "core/engine/BarTracker.h"

namespace ondrel {

bool BarTracker::same(const std::optional<FitMath::Bars>& a, const std::optional<FitMath::Bars>& b) {
    if (!a || !b) return !a && !b;
    return a->near(b, kSameTolerance);
}

bool BarTracker::feed(const BarDetector::Sample& sample) {
    if (sample.unknown) return false;
    return feed(sample.bars);
}

bool BarTracker::feed(const std::optional<FitMath::Bars>& bars) {
    if (same(bars, applied_)) {
        pending_.reset();
        hasPending_ = false;
        // The start state is "no bars", so two samples without bars settle it with no change
        // reported.
        if (++agree_ >= 2) settled_ = true;
        return false;
    }
    agree_ = 0;
    if (hasPending_ && same(bars, pending_)) {
        applied_ = bars;
        pending_.reset();
        hasPending_ = false;
        settled_ = true;
        return true;
    }
    // A differing candidate replaces the waiting one.
    pending_ = bars;
    hasPending_ = true;
    return false;
}

void BarTracker::reset() {
    *this = BarTracker();
}

} // namespace ondrel
