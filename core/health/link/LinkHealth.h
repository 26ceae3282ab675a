#pragma once

#include "core/base/Clock.h"
#include "core/health/link/LinkResult.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// The link one live session's streams run over: its stall moments of the last ten minutes and
// the rate a channel needs, plus a 0..1 link score from per-second byte samples and the
// capacity seen in loading phases. One owner on one thread.
class LinkHealth {
public:
    // Reads the wall time of `clock`, which must outlive the tracker.
    explicit LinkHealth(const Clock& clock);

    void onStall();
    // Stall moments of the last ten minutes; one exactly ten minutes old still counts.
    int stalls10min();
    // A known format bitrate (bit/s) in Mbit/s, else the mean rate of the last 30 s, else none.
    std::optional<double> effectiveR(std::optional<int64_t> formatBitrateBps) const;

    // Starts a new playback; the stall moments and the capacity estimate are kept.
    void onPlayStart();
    // The cumulative byte count, once a second; the window rate when the window spans enough.
    std::optional<double> onSecond(int64_t totalBytes);
    // The highest rate of a loading phase that just closed and lasted long enough, else none.
    std::optional<double> onLoadingChanged(bool loading);
    void addCapacity(double mbps);
    LinkResult evaluate(std::optional<double> baseline, std::optional<double> bufferS, bool bufferFalling,
                        bool bufferStableOrFull, std::optional<int64_t> formatBitrateBps,
                        std::optional<double> rttRatio, std::optional<double> jitterRatio);

    std::optional<double> r() const { return r_; }
    std::optional<double> cBar() const { return cBar_; }
    std::optional<double> contractMbps() const { return contractMbps_; }
    void setContractMbps(std::optional<double> mbps) { contractMbps_ = mbps; }

private:
    struct ByteSample {
        int64_t t = 0;
        int64_t bytes = 0;
    };
    struct RateSample {
        int64_t t = 0;
        double r = 0;
    };

    const Clock& clock_;
    std::vector<ByteSample> samples_;
    std::vector<RateSample> rHist_;
    std::vector<int64_t> stallTimes_;
    int64_t playStart_ = 0;
    bool anyBytes_ = false;
    bool loading_ = false;
    int64_t loadStart_ = 0;
    double loadMax_ = 0;
    std::optional<double> r_;
    std::optional<double> cBar_;
    std::optional<double> contractMbps_;
};

} // namespace ondrel
