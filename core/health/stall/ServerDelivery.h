/*
 * Holds no state of its own: the caller keeps the clock and the sample history and passes both in.
 * Rates are in kbit/s except lineMbps, and times are in milliseconds. An absent rate means too
 * little evidence, which is not the same as a rate of 0.
 */
#pragma once

#include "core/health/stall/VerdictClass.h"
#include "core/health/stall/Witness.h"
#include "core/health/trace/StallTick.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace ondrel {

// How fast the source delivered, and whether other evidence says the line itself is fine.
struct ServerDelivery {
    static constexpr int64_t WINDOW_MS = 10'000;
    static constexpr int64_t MIN_COVERAGE_MS = 6000;
    // Delivery of 4400 against 5000 required gives 0.88 and counts as below; 4500 gives 0.9 and
    // doesn't.
    static constexpr double RATIO_SOURCE_BELOW = 0.9;
    static constexpr int64_t VERDICT_FRESH_MS = 1'800'000;
    static constexpr int64_t WITNESS_FRESH_MS = 90'000;
    static constexpr double WITNESS_RATE = 0.8;
    // The measured line is divided by this, so it must exceed the stream's need by 30 %.
    static constexpr double LINE_HEADROOM = 1.3;

    // (time ms, cumulative bytes)
    using ByteSample = std::pair<int64_t, int64_t>;

    // kbit/s over the ticks of the last 10 s; none when they cover less than 6 s.
    static std::optional<double> rateKbps(std::span<const StallTick> ticks, int64_t now);
    // Rate between the first and last counter samples in the window; a pause between them lowers
    // it, since wall time counts.
    static std::optional<double> wallRateKbps(std::span<const ByteSample> samples, int64_t now);
    static std::optional<double> deliveryKbps(bool useWallSamples, std::span<const StallTick> ticks,
                                              std::span<const ByteSample> samples, int64_t now);
    // None when either value is absent, b isn't above 0 or a isn't finite.
    static std::optional<double> ratio(std::optional<double> a, std::optional<double> b);
    static bool sourceBelowR(std::optional<double> deliveryKbps, std::optional<double> requiredKbps);
    static bool witnessLineNormal(const std::optional<Witness>& witness, std::optional<int64_t> channelId,
                                  std::optional<double> requiredKbps, int64_t now);
    // The age comes in already computed, and every optional argument must be present for a yes.
    static bool verdictLineNormal(const std::optional<VerdictClass>& verdict, std::optional<double> lineMbps,
                                  const std::optional<std::string>& verdictNetKey,
                                  const std::optional<std::string>& currentNetKey,
                                  std::optional<int64_t> ageMs, std::optional<double> requiredKbps);
};

} // namespace ondrel
