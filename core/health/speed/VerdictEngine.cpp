/*
 * Decides from throughput windows when a download test may stop and which figures it reports.
 * check() goes by elapsed time: nothing before 3 s, early verdicts up to 5 s, then a settled
 * verdict, and from 10 s a choppy one if none was reached. cappedOutcome() closes a test that hit
 * its byte limit and asks for no minimum number of windows. Both read the windows from the
 * sampler, so feed() must have run first, and both add the player's average rate to the displayed
 * figure.
 */
#include "core/health/speed/VerdictEngine.h"

#include "core/base/Quantile.h"
#include "core/base/Variation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ondrel {

namespace {

constexpr size_t RAMP_WINDOWS = 6;
constexpr size_t LAST_WINDOWS = 4;
constexpr size_t SETTLE_WINDOWS = 8;
constexpr size_t CHOPPY_MIN_WINDOWS = 4;
constexpr double NEAR_ZERO_SHARE = 0.01;

double p90(std::span<const double> w) {
    return Quantile::type7(w, 0.9);
}
double median(std::span<const double> w) {
    return Quantile::type7(w, 0.5);
}
double positive(double x) {
    return x > 0 ? x : 0;
}

// The windows after the ramp-up, or all of them when there are no more.
std::span<const double> afterRamp(std::span<const double> w) {
    return w.size() > RAMP_WINDOWS ? w.subspan(RAMP_WINDOWS) : w;
}

} // namespace

VerdictEngine::VerdictEngine(std::optional<SpeedReference::Stats> baseline, std::optional<double> rKbps,
                             bool rIsDefault)
    : baseline_(baseline)
    , rKbps_(rKbps)
    , rIsDefault_(rIsDefault) {}

double VerdictEngine::cv(std::span<const double> values) {
    return coefficientOfVariation(values);
}

// Compares the 90th percentiles of the last eight windows and the eight before them: 20.0 then
// 20.8 is a 4 % move, under the 5 % limit. The last eight must also vary little among themselves.
// Fewer than 16 windows never settle.
bool VerdictEngine::settled(std::span<const double> w) {
    if (w.size() < 2 * SETTLE_WINDOWS) return false;
    const auto last = w.last(SETTLE_WINDOWS);
    const auto before = w.subspan(w.size() - 2 * SETTLE_WINDOWS, SETTLE_WINDOWS);
    const double p = p90(before);
    return p > 0 && std::abs(p90(last) - p) / p < SETTLE_PCT && cv(last) < SETTLE_CV;
}

bool VerdictEngine::choppy(std::span<const double> w) {
    const auto s = w.subspan(std::min(RAMP_WINDOWS, w.size()));
    // Six ramp windows are dropped first, so fewer than ten in total are never judged choppy.
    if (s.size() < CHOPPY_MIN_WINDOWS) return false;
    if (cv(s) > CHOPPY_CV) return true;
    const double m = median(s);
    // Two windows under 1 % of the median are enough, even if the overall variation stays within
    // its limit.
    return std::count_if(s.begin(), s.end(), [m](double v) { return v < NEAR_ZERO_SHARE * m; }) >= 2;
}

std::optional<VerdictOutcome> VerdictEngine::check(int64_t t, double playerAverageMbps,
                                                   double playerRecentMbps) const {
    using Kind = VerdictOutcome::Kind;
    if (t < EARLY_MS) return std::nullopt;
    const std::vector<double> w = sampler_.windows(t);
    if (w.size() < MIN_WINDOWS) return std::nullopt;
    const double a = positive(playerAverageMbps);

    if (t < SETTLE_MS) {
        // The MIN_WINDOWS check above guarantees the four windows that last() needs.
        const double line =
            positive(playerRecentMbps) + median(std::span<const double>(w).last(LAST_WINDOWS));
        if (!baseline_) {
            // With only a guessed R the stream's needs are unknown: wait for a settled figure.
            if (!rKbps_ || rIsDefault_) return std::nullopt;
            // With R at 5000 kbit/s the line must reach 8 * 5000 / 1000 = 40 Mbit/s.
            if (line >= SUFFICIENT_X * *rKbps_ / 1000.0)
                return VerdictOutcome{Kind::SUFFICIENT_EARLY, a + p90(w), line, t};
            return std::nullopt;
        }
        if (line >= baseline_->p25) return VerdictOutcome{Kind::NORMAL_EARLY, a + p90(w), line, t};
        return std::nullopt;
    }
    if (settled(w) && !choppy(w)) return VerdictOutcome{Kind::SETTLED, a + p90(w), a + p90(w), t};
    if (t < HARD_MS) return std::nullopt;
    // Dropouts can pull the median down for judging, while the display keeps the 90th percentile.
    return VerdictOutcome{Kind::CHOPPY, a + p90(w), a + median(afterRamp(w)), t};
}

std::optional<VerdictOutcome> VerdictEngine::cappedOutcome(int64_t t, double playerAverageMbps,
                                                           int64_t bytes) const {
    using Kind = VerdictOutcome::Kind;
    if (bytes <= 0) return std::nullopt;
    const std::vector<double> w = sampler_.windows(t);
    const double a = positive(playerAverageMbps);
    if (t < SETTLE_MS) {
        double d = 0;
        if (!w.empty()) {
            d = p90(w);
        } else {
            // Below 2 ms the time counts as 1 ms, which avoids dividing by zero. 5,000,000 bytes
            // in 4000 ms give 10 Mbit/s.
            const double seconds = static_cast<double>(t >= 2 ? t : 1) / 1000.0;
            d = static_cast<double>(bytes) * 8.0 / seconds / 1'000'000.0;
        }
        return VerdictOutcome{Kind::NORMAL_EARLY, a + d, a + d, t};
    }
    if (w.empty()) return std::nullopt;
    if (settled(w) && !choppy(w)) return VerdictOutcome{Kind::SETTLED, a + p90(w), a + p90(w), t};
    return VerdictOutcome{Kind::CHOPPY, a + p90(w), a + median(afterRamp(w)), t};
}

} // namespace ondrel
