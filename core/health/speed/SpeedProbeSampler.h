#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrel {

// The byte counts of one speed test turned into 250 ms throughput windows (Mbit/s) and judged.
// Times are ms since the test's first byte. Used on its test's thread only.
class SpeedProbeSampler {
public:
    static constexpr int64_t SKIP_MS = 500;
    static constexpr int64_t SUB_MS = 250;
    static constexpr int64_t RAMP_MS = 2000;
    static constexpr size_t RAMP_WINDOWS = 6;
    static constexpr double STABLE_PCT = 5.0;
    static constexpr double SETTLED_CV = 0.25;
    static constexpr double UNSTABLE_CV = 0.35;
    static constexpr int64_t MIN_COMPLETE_MS = 5000;
    static constexpr int64_t HARD_MS = 10'000;

    struct Point {
        int64_t t = 0;
        int64_t bytes = 0; // cumulative
        friend bool operator==(const Point&, const Point&) = default;
    };

    void feed(int64_t t, int64_t bytes);
    int64_t bytesAt(int64_t t) const;
    std::vector<double> windows(std::optional<int64_t> end = std::nullopt) const;
    std::vector<double> postRamp(std::optional<int64_t> end = std::nullopt) const;
    bool stable(int64_t t, int64_t spanMs) const;
    bool choppy(std::optional<int64_t> end = std::nullopt) const;
    double p50(std::optional<int64_t> end = std::nullopt) const;
    bool slowRamp(int64_t t) const;
    std::optional<double> recent(int64_t t) const;
    bool shouldStop(int64_t t);
    bool isComplete(int64_t t, bool stopFlag) const;
    double result(std::optional<int64_t> end = std::nullopt) const;
    double variation(std::optional<int64_t> end = std::nullopt) const;

    // Population coefficient of variation; 0 for fewer than 4 values or a mean <= 0.
    static double cv(const std::vector<double>& values);
    // Nearest-rank 90th percentile; 0 for no values.
    static double p90(std::vector<double> values);

    const std::vector<Point>& points() const { return points_; }
    bool unstable() const { return unstable_; }
    bool judged() const { return judged_; }

private:
    std::vector<Point> points_;
    bool unstable_ = false;
    bool judged_ = false;
};

} // namespace ondrel
