/*
 * Turns samples of a cumulative byte counter into intervals by subtracting the previous sample.
 * onTick adds the first usable intervals to the prefill totals and puts later ones in the bounded
 * list, which snapshot copies out.
 */
#include "core/health/trace/StallTickRing.h"

#include "core/base/Saturating.h"

namespace ondrel {

double StallTickRing::Prefill::lowerBoundKbps() const {
    if (ms <= 0) return 0;
    return static_cast<double>(bytes) * 8.0 / static_cast<double>(ms);
}

StallTickRing::StallTickRing(size_t max)
    : max_(max) {}

std::optional<StallTick> StallTickRing::onTick(int64_t tMs, int64_t cumulativeBytes, int64_t bufferedMs,
                                               bool loading, bool playing) {
    const int64_t previousT = lastT_;
    const int64_t previousCum = lastCum_;
    // The sample is the next baseline even when its own interval is dropped.
    lastT_ = tMs;
    lastCum_ = cumulativeBytes;
    // A negative time means no earlier sample, so the first one after a reset only sets the
    // baseline.
    if (previousT < 0) return std::nullopt;

    const int64_t d = saturatingSub(tMs, previousT);
    if (d < MIN_DT || d > MAX_DT) return std::nullopt;
    int64_t b = saturatingSub(cumulativeBytes, previousCum);
    // A counter going from 9000 to 200 gives -8800, counted as 0; the next interval is measured
    // from 200.
    if (b < 0) b = 0; // a restarted counter

    // The count stops at 6: usable intervals one to five go to the prefill, the sixth and later
    // become ticks. Intervals of a bad length don't advance it.
    if (seen_ <= PREFILL_SKIP) ++seen_;
    if (seen_ <= PREFILL_SKIP) {
        prefillBytes_ = saturatingAdd(prefillBytes_, b);
        prefillMs_ = saturatingAdd(prefillMs_, d);
        return std::nullopt;
    }

    const StallTick tick{tMs, d, b, bufferedMs, loading, playing};
    list_.push_back(tick);
    while (list_.size() > max_)
        list_.pop_front();
    return tick;
}

std::vector<StallTick> StallTickRing::snapshot() const {
    return {list_.begin(), list_.end()};
}

void StallTickRing::reset() {
    list_.clear();
    lastT_ = -1;
    lastCum_ = 0;
    seen_ = 0;
    prefillBytes_ = 0;
    prefillMs_ = 0;
}

std::optional<StallTickRing::Prefill> StallTickRing::prefill() const {
    // Nothing is reported until all five start-up intervals are in.
    if (seen_ < PREFILL_SKIP || prefillMs_ <= 0) return std::nullopt;
    return Prefill{prefillBytes_, prefillMs_};
}

} // namespace ondrel
