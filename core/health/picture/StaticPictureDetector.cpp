/*
 * Each call of onSecond feeds one second's data rate into a sliding average, judges that second
 * still or moving, and lengthens, keeps or resets a run of still time. The verdict staticPicture
 * is given once, when the run reaches the needed length. start must come first: before it, after
 * stop, after a verdict or past the watch window, onSecond answers done until the next start.
 */
#include "core/health/picture/StaticPictureDetector.h"

#include "core/base/Saturating.h"

#include <algorithm>
#include <cstdlib>

namespace ondrel {

StaticPictureDetector::StaticPictureDetector(int64_t windowMs, int64_t needStaticMs, double diffStaticPct,
                                             double absLowKbps, double relLow, int64_t rateWindowMs)
    : windowMs_(windowMs)
    , needStaticMs_(needStaticMs)
    , diffStaticPct_(diffStaticPct)
    , absLowKbps_(absLowKbps)
    , relLow_(relLow)
    , rateWindowMs_(rateWindowMs) {}

void StaticPictureDetector::start(int64_t startMs, std::optional<double> refKbps) {
    startAt_ = startMs;
    runMs_ = 0;
    lastSecondAt_ = -1;
    nonStaticStreak_ = 0;
    done_ = false;
    rateWin_.clear();
    rateHead_ = 0;
    winMs_ = 0;
    winKbitMs_ = 0;
    setReference(refKbps);
}

void StaticPictureDetector::stop() {
    startAt_ = -1;
    done_ = true;
}

void StaticPictureDetector::setReference(std::optional<double> refKbps) {
    // Zero or a negative value counts as no reference; a limit computed from zero would let no
    // positive rate be low.
    refKbps_ = refKbps && *refKbps > 0 ? refKbps : std::nullopt;
}

std::optional<double> StaticPictureDetector::averageKbps() const {
    // A near-zero byte sum is no rate at all, not a very low one.
    if (winMs_ <= 0 || winKbitMs_ <= 0.5) return std::nullopt;
    return winKbitMs_ / winMs_;
}

bool StaticPictureDetector::lowBitrate(double kbps) const {
    // Both limits must hold. With absLowKbps 800, relLow 0.5 and a reference of 1000, a rate of
    // 600 is not low but 400 is. The negated test also turns away NaN.
    if (!(kbps < absLowKbps_)) return false;
    return !refKbps_ || kbps < *refKbps_ * relLow_;
}

bool StaticPictureDetector::lowRate() const {
    const std::optional<double> avg = averageKbps();
    return avg && lowBitrate(*avg);
}

int64_t StaticPictureDetector::secondLength(int64_t nowMs, int64_t previousMs) {
    if (previousMs < 0) return FIRST_SECOND_MS;
    // A clock that steps back gives a negative gap, which counts as 500 ms; a pause of 10 s counts
    // as 3000 ms.
    return std::clamp(saturatingSub(nowMs, previousMs), MIN_SECOND_MS, MAX_SECOND_MS);
}

void StaticPictureDetector::feedRate(double dtMs, double kbps) {
    rateWin_.emplace_back(dtMs, kbps * dtMs);
    winMs_ += dtMs;
    winKbitMs_ += kbps * dtMs;
    const auto span = static_cast<double>(rateWindowMs_);
    // The newest sample stays even when it alone exceeds the window. With a window of 2000 ms, a
    // third sample of 1000 ms brings the sum to 3000, so the oldest is dropped.
    while (winMs_ > span && static_cast<int64_t>(rateWin_.size()) - rateHead_ >= 2) {
        const auto& [dt, kbitMs] = rateWin_[static_cast<size_t>(rateHead_)];
        winMs_ -= dt;
        winKbitMs_ -= kbitMs;
        ++rateHead_;
    }
    if (rateHead_ >= COMPACT_AT) {
        rateWin_.erase(rateWin_.begin(), rateWin_.begin() + rateHead_);
        rateHead_ = 0;
    }
}

StaticPictureDetector::Verdict StaticPictureDetector::onSecond(int64_t nowMs, int64_t pictures,
                                                               double rateKbps,
                                                               std::optional<double> diffPct) {
    if (startAt_ < 0 || done_) return Verdict::done;
    if (saturatingSub(nowMs, startAt_) > windowMs_) {
        done_ = true;
        return Verdict::done;
    }
    const int64_t dt = secondLength(nowMs, lastSecondAt_);
    lastSecondAt_ = nowMs;
    feedRate(static_cast<double>(dt), rateKbps);

    // Pictures without a snapshot difference count as moving; no picture at all counts as still
    // whatever the rate.
    const bool still = diffPct && pictures > 0 ? *diffPct < diffStaticPct_ && lowRate() : pictures <= 0;
    if (still) {
        runMs_ = saturatingAdd(runMs_, dt);
        nonStaticStreak_ = 0;
    } else {
        // A forgiven second adds nothing to the run but keeps it: still, still, moving, still at
        // 1000 ms each gives 3000. A second moving one in a row sets it to 0.
        ++nonStaticStreak_;
        // One moving second inside a still run is forgiven.
        if (nonStaticStreak_ >= 2) runMs_ = 0;
    }
    if (runMs_ >= needStaticMs_) {
        done_ = true;
        return Verdict::staticPicture;
    }
    return Verdict::watching;
}

std::optional<double> StaticPictureDetector::lumaDiffPct(const std::optional<std::vector<uint8_t>>& a,
                                                         const std::optional<std::vector<uint8_t>>& b) {
    if (!a || !b || a->empty() || a->size() != b->size()) return std::nullopt;
    uint64_t sum = 0;
    for (size_t i = 0; i < a->size(); ++i)
        sum += static_cast<uint64_t>(std::abs(int{(*a)[i]} - int{(*b)[i]}));
    // Snapshots {0, 255} and {255, 255} have the sum 255, a mean of 127.5, and so differ by 50
    // percent.
    return static_cast<double>(sum) / static_cast<double>(a->size()) / 255.0 * 100.0;
}

} // namespace ondrel
