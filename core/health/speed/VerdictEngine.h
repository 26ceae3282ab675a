#pragma once

#include "core/health/speed/SpeedProbeSampler.h"
#include "core/health/speed/SpeedReference.h"
#include "core/health/speed/VerdictOutcome.h"

#include <cstdint>
#include <optional>
#include <span>

namespace ondrel {

// Watches one stall-time download: stops it early once the line has shown enough, and says at
// the end what the line speed is. Rates are Mbit/s; one engine per test, on the test's thread.
class VerdictEngine {
public:
    static constexpr int64_t EARLY_MS = 3000;
    static constexpr int64_t SETTLE_MS = 5000;
    static constexpr int64_t HARD_MS = 10'000;
    static constexpr size_t MIN_WINDOWS = 8;
    static constexpr double SUFFICIENT_X = 8.0;
    static constexpr double SETTLE_PCT = 0.05;
    static constexpr double SETTLE_CV = 0.25;
    static constexpr double CHOPPY_CV = 0.35;
    static constexpr int64_t RAMP_MS = 2000;

    VerdictEngine(std::optional<SpeedReference::Stats> baseline, std::optional<double> rKbps,
                  bool rIsDefault);

    // playerAverage and playerRecent: the player's own stream during the test, added to the test's figures.
    std::optional<VerdictOutcome> check(int64_t elapsedMs, double playerAverageMbps,
                                        double playerRecentMbps) const;
    // The download stopped at its byte cap.
    std::optional<VerdictOutcome> cappedOutcome(int64_t elapsedMs, double playerAverageMbps,
                                                int64_t bytes) const;
    void feed(int64_t tMs, int64_t bytes) { sampler_.feed(tMs, bytes); }

    SpeedProbeSampler& sampler() { return sampler_; }
    const SpeedProbeSampler& sampler() const { return sampler_; }
    const std::optional<SpeedReference::Stats>& baseline() const { return baseline_; }

    // The window judgements, over the windows of one moment.
    static bool settled(std::span<const double> windows);
    static bool choppy(std::span<const double> windows);
    static double cv(std::span<const double> values);

private:
    std::optional<SpeedReference::Stats> baseline_;
    std::optional<double> rKbps_;
    bool rIsDefault_;
    SpeedProbeSampler sampler_;
};

} // namespace ondrel
