/*
 * Measures a playback's download rate and derives the link's capacity from it. Byte counts feed a
 * short window, whose rate goes into a history and, while loading, into the peak of the phase.
 * When a long enough phase closes, its peak is blended into the capacity estimate. A phase has to
 * be reported before its byte samples, or their rates do not count toward the peak. The score
 * itself comes from LinkScale, which gets this state together with the caller's figures.
 */
#include "core/health/link/LinkHealth.h"

#include "core/base/Saturating.h"
#include "core/health/link/LinkHealthConst.h"
#include "core/health/link/LinkInputs.h"
#include "core/health/link/LinkScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ondrel {

using C = LinkHealthConst;

LinkHealth::LinkHealth(const Clock& clock)
    : clock_(clock)
    , playStart_(clock_.wallMs()) {}

void LinkHealth::onStall() {
    stallTimes_.push_back(clock_.wallMs());
}

int LinkHealth::stalls10min() {
    const int64_t from = saturatingSub(clock_.wallMs(), C::STALL_WINDOW_MS);
    std::erase_if(stallTimes_, [from](int64_t t) { return t < from; });
    return static_cast<int>(stallTimes_.size());
}

std::optional<double> LinkHealth::effectiveR(std::optional<int64_t> formatBitrateBps) const {
    if (formatBitrateBps && *formatBitrateBps > 0) return static_cast<double>(*formatBitrateBps) / 1'000'000;
    if (!rHist_.empty()) {
        double sum = 0;
        for (const RateSample& s : rHist_)
            sum += s.r;
        const double mean = sum / static_cast<double>(rHist_.size());
        // A history of nothing but zero rates has mean 0, which is no usable need, so the result
        // is none.
        if (mean > 0) return mean;
    }
    return std::nullopt;
}

void LinkHealth::onPlayStart() {
    playStart_ = clock_.wallMs();
    samples_.clear();
    rHist_.clear();
    r_.reset();
    anyBytes_ = false;
    // A loading phase still open is abandoned here, and its peak does not reach the capacity
    // estimate.
    loading_ = false;
}

std::optional<double> LinkHealth::onSecond(int64_t totalBytes) {
    const int64_t now = clock_.wallMs();
    // Once set, the flag holds until the next onPlayStart; a counter that stays at 0 leaves the
    // score gray.
    if ((samples_.empty() && totalBytes > 0) || (!samples_.empty() && totalBytes > samples_.back().bytes))
        anyBytes_ = true;
    samples_.push_back({now, totalBytes});
    const int64_t windowStart = saturatingSub(now, C::WINDOW_MS);
    // The first sample goes only when the second is already as old as the window, so the span is
    // not cut below two seconds. With samples at 0, 1000, 2000 and 3000 ms, the one at 0 goes and
    // the span is 2000.
    while (samples_.size() >= 3 && samples_[1].t <= windowStart)
        samples_.erase(samples_.begin());

    const int64_t span = saturatingSub(now, samples_.front().t);
    // A window much shorter than its two seconds gives a jumpy rate.
    if (span <= 1'799) {
        r_.reset();
        return std::nullopt;
    }
    // 2,500,000 bytes over 2000 ms are 20,000,000 bits in 2 s, which is 10 Mbit/s.
    const double rate = static_cast<double>(saturatingSub(totalBytes, samples_.front().bytes)) * 8 /
                        (static_cast<double>(span) / 1000) / 1'000'000;
    r_ = rate;

    rHist_.push_back({now, rate});
    const int64_t historyStart = saturatingSub(now, C::R_FALLBACK_WINDOW_MS);
    const auto kept =
        std::find_if(rHist_.begin(), rHist_.end(), [&](const RateSample& s) { return s.t >= historyStart; });
    rHist_.erase(rHist_.begin(), kept);

    if (loading_) loadMax_ = std::max(loadMax_, rate);
    return rate;
}

std::optional<double> LinkHealth::onLoadingChanged(bool loading) {
    const int64_t now = clock_.wallMs();
    if (loading && !loading_) {
        loading_ = true;
        loadStart_ = now;
        loadMax_ = 0;
        return std::nullopt;
    }
    if (!loading && loading_) {
        loading_ = false;
        // The peak is still 0 when no window rate above 0 came during the phase, and then there is
        // no capacity to learn.
        if (saturatingSub(now, loadStart_) >= C::MIN_LOAD_PHASE_MS && loadMax_ > 0) {
            addCapacity(loadMax_);
            return loadMax_;
        }
    }
    return std::nullopt;
}

void LinkHealth::addCapacity(double mbps) {
    // One sample that is no number would spoil the estimate for the rest of the session.
    if (!std::isfinite(mbps)) return;
    // The first sample is taken whole; later ones move the estimate by an eighth of the gap, so
    // from 10 a sample of 18 gives 11.
    cBar_ = cBar_ ? *cBar_ + (mbps - *cBar_) * C::EWMA_ALPHA : mbps;
}

LinkResult LinkHealth::evaluate(std::optional<double> baseline, std::optional<double> bufferS,
                                bool bufferFalling, bool bufferStableOrFull,
                                std::optional<int64_t> formatBitrateBps, std::optional<double> rttRatio,
                                std::optional<double> jitterRatio) {
    LinkInputs in;
    in.hasData = anyBytes_;
    in.sincePlayMs = saturatingSub(clock_.wallMs(), playStart_);
    in.cBar = cBar_;
    in.rNeed = effectiveR(formatBitrateBps);
    in.baseline = baseline;
    in.contract = contractMbps_;
    in.bufferS = bufferS;
    in.bufferFalling = bufferFalling;
    in.bufferStableOrFull = bufferStableOrFull;
    in.stalls10min = stalls10min();
    in.rttRatio = rttRatio;
    in.jitterRatio = jitterRatio;
    return LinkScale::evaluate(in);
}

} // namespace ondrel
