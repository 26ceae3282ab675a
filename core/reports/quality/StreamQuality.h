#pragma once

#include "core/base/Clock.h"
#include "core/reports/quality/QualityLevel.h"
#include "core/reports/quality/QualityResult.h"

#include <cstdint>
#include <deque>
#include <string>

namespace ondrel {

// Turns once-a-second player samples into the signal-bar level: neutral through a warm-up after
// the first frame, then graded by buffer, its trend, byte gaps, stalls and a frozen picture, with
// a hold so that the level does not flicker. One owner on one thread.
class StreamQuality {
public:
    static constexpr int64_t WARMUP_MS = 5'000;
    static constexpr int64_t TREND_MS = 6'000;
    static constexpr double FALL_S = 1.0;
    static constexpr int64_t GAP_MS = 4'000;
    static constexpr double T_LOW_S = 2.0;
    static constexpr double T_OK_S = 10.0;
    static constexpr double T_EXCELLENT_S = 8.0;
    static constexpr int HOLD_TICKS = 3;
    // Below this much buffer a byte gap is already a risk.
    static constexpr double GAP_RISK_S = 5.0;

    // Reads the wall time of `clock`, which must outlive the meter.
    explicit StreamQuality(const Clock& clock);

    QualityResult onSecond(bool firstFrame, double bufferS, int64_t totalBytes, bool buffering,
                           int stalls10min, bool videoFrozen);
    void reset();

    // "#8A8F98" for neutral, else the health ramp at 0, 0.4, 0.75 and 1.
    static std::string hex(QualityLevel level);

private:
    struct BufferSample {
        int64_t t = 0;
        double buf = 0;
    };

    QualityLevel rawLevel(int64_t now, double bufferS, bool buffering, int stalls10min,
                          bool videoFrozen) const;
    void hold(QualityLevel raw);

    const Clock& clock_;
    std::deque<BufferSample> hist_;
    int64_t lastBytes_ = -1;
    int64_t lastBytesAt_ = 0;
    int64_t firstFrameAt_ = -1;
    QualityLevel shown_ = QualityLevel::neutral;
    std::deque<QualityLevel> recentRaw_;
    int sinceChange_ = 0;
};

} // namespace ondrel
