/*
 * Turns a growing list of timed byte totals into throughput figures and decides when a speed test
 * may end. feed appends points, and the figures are worked out from that list on demand through
 * bytesAt or windows, so no result is cached between calls. Only shouldStop changes the judging
 * flags: its first call from 5 seconds and before 10 fixes unstable_ for good. isComplete reads
 * that flag, so shouldStop has to run before it.
 */
#include "core/health/speed/SpeedProbeSampler.h"

#include "core/base/Variation.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

namespace {

constexpr double MBIT = 1'000'000.0;
constexpr double WINDOWS_PER_SECOND = 4.0;
constexpr double NEAR_ZERO_MBPS = 0.01;
constexpr int64_t STOP_SPAN_MS = 1500;
constexpr int64_t COMPLETE_SPAN_MS = 2000;
constexpr int64_t SLOW_RAMP_FROM_MS = 3000;
constexpr double SLOW_START_MBPS = 1.0;
constexpr double SLOW_FLOOR_MBPS = 0.05;

double mbitOver(int64_t bytes, double seconds) {
    return static_cast<double>(bytes) * 8.0 / seconds / MBIT;
}

// Interpolated byte counts at rising times in one pass over the points. The first point from
// the second on that is late enough for a time is never earlier than the one for an earlier
// time, even among points out of order, so the search goes on where it stopped.
class RisingBytes {
public:
    explicit RisingBytes(const std::vector<SpeedProbeSampler::Point>& points)
        : points_(points) {}

    // Times before the first point take its count and times after the last keep the last count, so
    // nothing is extrapolated. With 1,000 bytes at 400 ms and 3,000 at 600 ms, 500 ms gives 1,000
    // + 2,000 * 100 / 200 = 2,000.
    int64_t at(int64_t t) {
        if (points_.empty()) return 0;
        if (points_.front().t >= t) return points_.front().bytes;
        while (next_ < points_.size() && points_[next_].t < t)
            ++next_;
        if (next_ == points_.size()) return points_.back().bytes;
        const SpeedProbeSampler::Point& p = points_[next_];
        const SpeedProbeSampler::Point& q = points_[next_ - 1];
        if (p.t == q.t) return p.bytes;
        // Bytes times milliseconds is formed in 128 bits, so the product cannot overflow before
        // the division.
        const __int128 grown = static_cast<__int128>(p.bytes - q.bytes) * (t - q.t) / (p.t - q.t);
        return q.bytes + static_cast<int64_t>(grown);
    }

private:
    const std::vector<SpeedProbeSampler::Point>& points_;
    size_t next_ = 1;
};

} // namespace

void SpeedProbeSampler::feed(int64_t t, int64_t bytes) {
    points_.push_back({t, bytes});
}

int64_t SpeedProbeSampler::bytesAt(int64_t t) const {
    return RisingBytes(points_).at(t);
}

std::vector<double> SpeedProbeSampler::windows(std::optional<int64_t> end) const {
    std::vector<double> out;
    if (points_.empty()) return out;
    // An end past the last point is pulled back to it; beyond it the count stands still and would
    // add windows of zero throughput.
    const int64_t e = end ? std::min(points_.back().t, *end) : points_.back().t;
    if (e < SKIP_MS + SUB_MS) return out;
    // Only whole windows count: e = 5100 gives 4600 / 250 = 18, and the last 100 ms are left out.
    const int64_t count = (e - SKIP_MS) / SUB_MS;
    out.reserve(static_cast<size_t>(count));
    // The check reads the windows every 100 ms of a test with tens of thousands of points.
    RisingBytes bytes(points_);
    int64_t left = bytes.at(SKIP_MS);
    for (int64_t k = 1; k <= count; ++k) {
        const int64_t right = bytes.at(SKIP_MS + k * SUB_MS);
        out.push_back(mbitOver(right - left, 1.0 / WINDOWS_PER_SECOND));
        left = right;
    }
    return out;
}

std::vector<double> SpeedProbeSampler::postRamp(std::optional<int64_t> end) const {
    std::vector<double> w = windows(end);
    // The six windows dropped span 500 to 2,000 ms, so RAMP_WINDOWS has to follow any change to
    // SKIP_MS, SUB_MS or RAMP_MS.
    if (w.size() <= RAMP_WINDOWS) return {};
    w.erase(w.begin(), w.begin() + RAMP_WINDOWS);
    return w;
}

double SpeedProbeSampler::cv(const std::vector<double>& values) {
    return coefficientOfVariation(values);
}

double SpeedProbeSampler::p90(std::vector<double> values) {
    if (values.empty()) return 0;
    // NaN sorts after the numbers, because a plain < would break the ordering std::sort requires.
    std::sort(values.begin(), values.end(),
              [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    // For 18 values ceil(16.2) - 1 = 16, the second largest.
    const auto rank = static_cast<int64_t>(std::ceil(0.9 * static_cast<double>(values.size()))) - 1;
    return values[static_cast<size_t>(std::max<int64_t>(rank, 0))];
}

// Compares the 90th percentiles of the last two spans. 1,500 ms is 6 windows, so 12 are needed; a
// move from 100 to 104 passes, one to 106 does not.
bool SpeedProbeSampler::stable(int64_t t, int64_t spanMs) const {
    const std::vector<double> w = windows(t);
    const int64_t c = spanMs / SUB_MS;
    if (c <= 0 || static_cast<int64_t>(w.size()) < 2 * c) return false;
    const auto lastBegin = w.end() - c;
    const std::vector<double> last(lastBegin, w.end());
    const std::vector<double> prev(lastBegin - c, lastBegin);
    const double before = p90(prev);
    // Rejects zero and NaN alike before the division.
    if (!(before > 0)) return false;
    return std::abs(p90(last) - before) / before * 100.0 < STABLE_PCT && cv(last) < SETTLED_CV;
}

bool SpeedProbeSampler::choppy(std::optional<int64_t> end) const {
    const std::vector<double> post = postRamp(end);
    if (cv(post) > UNSTABLE_CV) return true;
    // One nearly empty window is tolerated, a second is not. With fewer than four windows cv is 0
    // and this count alone decides.
    return std::count_if(post.begin(), post.end(), [](double v) { return v < NEAR_ZERO_MBPS; }) > 1;
}

double SpeedProbeSampler::p50(std::optional<int64_t> end) const {
    std::vector<double> post = postRamp(end);
    if (post.empty()) return 0;
    std::sort(post.begin(), post.end());
    const size_t mid = post.size() / 2;
    return post.size() % 2 == 1 ? post[mid] : (post[mid - 1] + post[mid]) / 2.0;
}

bool SpeedProbeSampler::slowRamp(int64_t t) const {
    if (t < SLOW_RAMP_FROM_MS) return false;
    // The factor 0.5 averages over the first two seconds: 200,000 bytes give 0.8 Mbit/s, so the
    // last second must reach 1.6. The floor keeps a start of zero from passing with less than 0.1.
    const double start = static_cast<double>(bytesAt(RAMP_MS)) * 8.0 * 0.5 / MBIT;
    const double lastSecond = mbitOver(bytesAt(t) - bytesAt(t - 1000), 1.0);
    return start < SLOW_START_MBPS && lastSecond >= 2.0 * std::max(SLOW_FLOOR_MBPS, start);
}

std::optional<double> SpeedProbeSampler::recent(int64_t t) const {
    if (t < SKIP_MS) return std::nullopt;
    // Early on the span shrinks to the time elapsed; the check above keeps it at 500 ms or more,
    // so the divisor is never zero.
    const int64_t w = std::min<int64_t>(t, 1000);
    return mbitOver(bytesAt(t) - bytesAt(t - w), static_cast<double>(w) / 1000.0);
}

bool SpeedProbeSampler::shouldStop(int64_t t) {
    if (t >= HARD_MS) return true;
    if (t < MIN_COMPLETE_MS) return false;
    // Judged once, so later calls repeat the verdict and an unstable test runs on to HARD_MS
    // unless isComplete ends it.
    if (!judged_) {
        judged_ = true;
        unstable_ = !stable(t, STOP_SPAN_MS) || choppy(t);
    }
    return !unstable_;
}

bool SpeedProbeSampler::isComplete(int64_t t, bool stopFlag) const {
    if (t < MIN_COMPLETE_MS || stopFlag) return false;
    // An unstable test can still complete once two spans of 2,000 ms agree, which takes 16
    // windows.
    return unstable_ ? stable(t, COMPLETE_SPAN_MS) : true;
}

double SpeedProbeSampler::result(std::optional<int64_t> end) const {
    return p90(windows(end));
}

double SpeedProbeSampler::variation(std::optional<int64_t> end) const {
    return cv(windows(end));
}

} // namespace ondrel
