#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ondrel {

// Judges one watch window of once-a-second samples: the stream is static when enough seconds in
// a row are still, that is no new picture, or nearly identical snapshots while the data rate is
// low. Times are the caller's wall-clock milliseconds.
class StaticPictureDetector {
public:
    enum class Verdict { watching, staticPicture, done };

    // Past this many samples the ones already out of the rate window are dropped from the list.
    static constexpr int64_t COMPACT_AT = 65;
    static constexpr int64_t FIRST_SECOND_MS = 1000;
    static constexpr int64_t MIN_SECOND_MS = 500;
    static constexpr int64_t MAX_SECOND_MS = 3000;

    StaticPictureDetector(int64_t windowMs, int64_t needStaticMs, double diffStaticPct, double absLowKbps,
                          double relLow, int64_t rateWindowMs);

    void start(int64_t startMs, std::optional<double> refKbps);
    void stop();
    bool active() const { return startAt_ >= 0 && !done_; }

    // pictures: shown since the last second; rateKbps: received over it; diffPct: lumaDiffPct of
    // the two previous snapshots, absent when there were none.
    Verdict onSecond(int64_t nowMs, int64_t pictures, double rateKbps, std::optional<double> diffPct);

    // Mean absolute difference of two grey snapshots in percent of full scale; absent unless both
    // are there, non-empty and of one size.
    static std::optional<double> lumaDiffPct(const std::optional<std::vector<uint8_t>>& a,
                                             const std::optional<std::vector<uint8_t>>& b);

    int64_t staticRunMs() const { return runMs_; }
    // The averaged rate is known and low.
    bool lowRate() const;
    bool lowBitrate(double kbps) const;
    void setReference(std::optional<double> refKbps);

    // The second's length as counted: 1 s for the first, else the gap bounded to 0.5..3 s.
    static int64_t secondLength(int64_t nowMs, int64_t previousMs);

    std::optional<double> averageKbps() const;
    std::optional<double> refKbps() const { return refKbps_; }

private:
    void feedRate(double dtMs, double kbps);

    int64_t windowMs_;
    int64_t needStaticMs_;
    double diffStaticPct_;
    double absLowKbps_;
    double relLow_;
    int64_t rateWindowMs_;

    int64_t startAt_ = -1;
    int64_t runMs_ = 0;
    int64_t lastSecondAt_ = -1;
    int64_t nonStaticStreak_ = 0;
    std::optional<double> refKbps_;
    bool done_ = false;
    // (dt ms, kbit/s × dt) per fed second; the sums cover the samples from rateHead_ on.
    std::vector<std::pair<double, double>> rateWin_;
    int64_t rateHead_ = 0;
    double winMs_ = 0;
    double winKbitMs_ = 0;
};

} // namespace ondrel
