/*
 * Feeds each second's measurements to a still-picture detector, adds up the time in motion and
 * ends the watch once a still run has lasted long enough.
 */
#include "core/health/picture/MainStaticWatch.h"

#include "core/base/Saturating.h"

namespace ondrel {

MainStaticWatch::MainStaticWatch(int64_t afterMotionMs, int64_t fromStartMs, int64_t needMotionMs)
    : afterMotionMs_(afterMotionMs)
    , fromStartMs_(fromStartMs)
    , needMotionMs_(needMotionMs)
    , detector_(ENDLESS_MS, ENDLESS_MS, DIFF_STATIC_PCT, ABS_LOW_KBPS, REL_LOW, RATE_WINDOW_MS) {}

void MainStaticWatch::start(int64_t startMs) {
    detector_.start(startMs, std::nullopt);
    motionMs_ = 0;
    lastAt_ = -1;
    refEma_.reset();
}

void MainStaticWatch::stop() {
    finished_ = true;
    detector_.stop();
}

MainStaticWatch::Decision MainStaticWatch::onSecond(int64_t nowMs, int64_t pictures, double rateKbps,
                                                    std::optional<double> diffPct) {
    if (!active()) return Decision::watching;
    const int64_t dt = StaticPictureDetector::secondLength(nowMs, lastAt_);
    lastAt_ = nowMs;
    detector_.onSecond(nowMs, pictures, rateKbps, diffPct);

    // A still second adds no motion and leaves the reference alone, so a frozen picture's low rate
    // cannot drag it down.
    if (detector_.staticRunMs() != 0) {
        const bool moved = hadMotion();
        if (detector_.staticRunMs() < (moved ? afterMotionMs_ : fromStartMs_)) return Decision::watching;
        // Stopping first means the decision is given once; later calls return watching.
        stop();
        return moved ? Decision::afterMotion : Decision::fromStart;
    }
    motionMs_ = saturatingAdd(motionMs_, dt);
    // A reference of 1000 and a rate of 2000 give 0.1 * 2000 + 0.9 * 1000 = 1100. A rate of zero
    // cannot start the average.
    if (refEma_)
        refEma_ = REF_WEIGHT * rateKbps + (1 - REF_WEIGHT) * *refEma_;
    else if (rateKbps > 0)
        refEma_ = rateKbps;
    detector_.setReference(refEma_);
    return Decision::watching;
}

} // namespace ondrel
