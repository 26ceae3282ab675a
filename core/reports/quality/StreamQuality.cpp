/*
 * Grades a playing stream once per tick and returns a level with its colour. Each sample first
 * updates the shared marks: when the first frame came, when the byte total last moved, and a short
 * buffer history. After the warm-up those marks give a raw level, which passes through a
 * three-sample hold before it replaces the level shown.
 */
#include "core/reports/quality/StreamQuality.h"

#include "core/base/Saturating.h"
#include "core/health/link/LinkColors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ondrel {

StreamQuality::StreamQuality(const Clock& clock)
    : clock_(clock) {}

QualityResult StreamQuality::onSecond(bool firstFrame, double bufferS, int64_t totalBytes, bool buffering,
                                      int stalls10min, bool videoFrozen) {
    const int64_t now = clock_.wallMs();
    if (!firstFrame) {
        // Losing the first frame restarts the warm-up from the next sample that has one.
        firstFrameAt_ = -1;
    } else if (firstFrameAt_ < 0) {
        firstFrameAt_ = now;
    }
    if (totalBytes != lastBytes_) {
        lastBytes_ = totalBytes;
        lastBytesAt_ = now;
    }
    hist_.push_back({now, bufferS});
    const int64_t trendStart = saturatingSub(now, TREND_MS);
    // The front that remains is the oldest sample within the window, the baseline for the falling
    // test.
    while (hist_.size() >= 2 && hist_.front().t < trendStart)
        hist_.pop_front();

    // The history and the byte marks keep running through the warm-up; only the level waits.
    if (!firstFrame || saturatingSub(now, firstFrameAt_) < WARMUP_MS) {
        shown_ = QualityLevel::neutral;
        recentRaw_.clear();
        sinceChange_ = 0;
        return {QualityLevel::neutral, hex(QualityLevel::neutral)};
    }

    hold(rawLevel(now, bufferS, buffering, stalls10min, videoFrozen));
    return {shown_, hex(shown_)};
}

// The order decides: risk rules come first, so one stall with a draining 1 s buffer is risk, not
// weak.
QualityLevel StreamQuality::rawLevel(int64_t now, double bufferS, bool buffering, int stalls10min,
                                     bool videoFrozen) const {
    const bool falling = hist_.size() >= 2 && hist_.front().buf - FALL_S > bufferS;
    const bool gap = saturatingSub(now, lastBytesAt_) >= GAP_MS;
    if (videoFrozen || stalls10min > 1) return QualityLevel::risk;
    if ((buffering || falling) && bufferS < T_LOW_S) return QualityLevel::risk;
    if (gap && bufferS < GAP_RISK_S) return QualityLevel::risk;
    if (stalls10min == 1) return QualityLevel::weak;
    // Must precede the excellent test: a falling 9 s buffer is weak, though 9 passes the 8 s mark.
    if ((falling || gap) && bufferS < T_OK_S) return QualityLevel::weak;
    if (bufferS >= T_EXCELLENT_S) return QualityLevel::excellent;
    return QualityLevel::good; // also for a buffer figure that is not a number
}

void StreamQuality::hold(QualityLevel raw) {
    recentRaw_.push_back(raw);
    while (recentRaw_.size() > 3)
        recentRaw_.pop_front();
    ++sinceChange_;
    if (recentRaw_.size() != 3 || sinceChange_ < HOLD_TICKS) return;
    // One recent sample equal to the shown level blocks the change.
    if (std::find(recentRaw_.begin(), recentRaw_.end(), shown_) != recentRaw_.end()) return;
    std::array<QualityLevel, 3> sorted{recentRaw_[0], recentRaw_[1], recentRaw_[2]};
    std::sort(sorted.begin(), sorted.end(), [](QualityLevel a, QualityLevel b) { return bars(a) < bars(b); });
    // The median drops a lone outlier: from good, the samples weak, risk, weak give weak.
    shown_ = sorted[1];
    sinceChange_ = 0;
}

void StreamQuality::reset() {
    hist_.clear();
    recentRaw_.clear();
    // With -1 here, the next non-negative total counts as movement and restamps lastBytesAt_,
    // which is not cleared.
    lastBytes_ = -1;
    firstFrameAt_ = -1;
    shown_ = QualityLevel::neutral;
    sinceChange_ = 0;
}

std::string StreamQuality::hex(QualityLevel level) {
    switch (level) {
    case QualityLevel::neutral:
        return std::string(LinkColors::GRAY);
    case QualityLevel::risk:
        return LinkColors::hex(0.0);
    case QualityLevel::weak:
        return LinkColors::hex(0.4);
    case QualityLevel::good:
        return LinkColors::hex(0.75);
    case QualityLevel::excellent:
        return LinkColors::hex(1.0);
    }
    return std::string(LinkColors::GRAY);
}

} // namespace ondrel
