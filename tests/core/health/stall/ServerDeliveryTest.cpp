/*
 * Pins the arithmetic of ServerDelivery at its limits. One part turns ticks or byte samples into a
 * delivery rate and compares it with R; the other decides whether the line itself counts as
 * normal, from another channel's witness or from the last verdict. Times are passed in as plain
 * numbers, so no clock is needed, and unusable input gives an empty optional from the rates and
 * the ratio.
 */
#include "core/health/stall/ServerDelivery.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

StallTick tickAt(int64_t t, int64_t dMs, int64_t bytes) {
    return StallTick{t, dMs, bytes, 0, true, true};
}

// A class that verdictLineNormal accepts, so a case can spoil one thing at a time.
VerdictClass usualLine() {
    return VerdictClass{false, 100, true, false, false, true, 1.0};
}

} // namespace

TEST(ServerDelivery, RateOverTheLastTenSeconds) {
    // Twelve 500 ms ticks up to t = 20 000, each 62 500 bytes (1000 kbit/s).
    std::vector<StallTick> ticks;
    for (int i = 0; i < 12; ++i)
        ticks.push_back(tickAt(14'500 + 500 * i, 500, 62'500));
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(ticks, 20'000), 1000); // 12 ticks, 6000 ms
    // The window opens 10 s back, at 14 499, so the tick at 14 500 still counts. One millisecond
    // later 11 ticks are left, 5500 ms, which is under the 6000 ms a rate needs.
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(ticks, 24'499), 1000);
    EXPECT_EQ(ServerDelivery::rateKbps(ticks, 24'500), std::nullopt); // the oldest is exactly 10 s old: out
    EXPECT_EQ(ServerDelivery::rateKbps(ticks, 19'999), std::nullopt); // the 20 000 tick is not yet
    EXPECT_EQ(ServerDelivery::rateKbps({}, 0), std::nullopt);

    // 3 × 2000 ms is exactly the 6000 ms needed: 750 000 bytes × 8 / 6000 ms = 1000 kbit/s.
    const std::vector<StallTick> justEnough{tickAt(1000, 2000, 250'000), tickAt(3000, 2000, 250'000),
                                            tickAt(5000, 2000, 250'000)};
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(justEnough, 5000), 1000);
    const std::vector<StallTick> short1{tickAt(1000, 2000, 250'000), tickAt(3000, 2000, 250'000),
                                        tickAt(5000, 1999, 250'000)};
    EXPECT_EQ(ServerDelivery::rateKbps(short1, 5000), std::nullopt);
    // A tick exactly 10 s old is outside the window.
    const std::vector<StallTick> edge{tickAt(0, 2000, 1), tickAt(4000, 2000, 250'000),
                                      tickAt(7000, 2000, 250'000), tickAt(10'000, 2000, 250'000)};
    // With the first tick counted in, nearly the same bytes would spread over 8000 ms and give
    // about 750.
    EXPECT_DOUBLE_EQ(*ServerDelivery::rateKbps(edge, 10'000), 1000);
}

TEST(ServerDelivery, WallRate) {
    using S = ServerDelivery::ByteSample;
    // Each sample is a time and a running byte total, so the rate is the difference between the
    // oldest and the newest sample in the window over the time between them.
    const std::vector<S> samples{{0, 0}, {2000, 100'000}, {8000, 750'000}};
    EXPECT_DOUBLE_EQ(*ServerDelivery::wallRateKbps(samples, 8000), 750); // 750 000 bytes in 8 s
    // The divisor is the samples' own span, still 8000 ms, and not the time up to now, which would
    // give 600. A sample exactly 10 s old counts here, unlike a tick.
    EXPECT_DOUBLE_EQ(*ServerDelivery::wallRateKbps(samples, 10'000), 750);
    // The sample at 0 has dropped out, so 750 000 − 100 000 bytes over 8000 − 2000 ms remain.
    EXPECT_DOUBLE_EQ(*ServerDelivery::wallRateKbps(samples, 12'000), 650'000 * 8.0 / 6000); // exactly 6 s
    EXPECT_EQ(ServerDelivery::wallRateKbps(samples, 12'001), std::nullopt); // only one sample left
    const std::vector<S> fiveSeconds{{0, 0}, {5999, 600'000}};
    EXPECT_EQ(ServerDelivery::wallRateKbps(fiveSeconds, 6000), std::nullopt);
    const std::vector<S> falling{{0, 5000}, {7000, 10}};
    EXPECT_EQ(ServerDelivery::wallRateKbps(falling, 7000), std::nullopt);
    EXPECT_EQ(ServerDelivery::deliveryKbps(true, {}, samples, 8000), 750.0);
    // With the flag off the samples are not used, though they would give 750, and there are no
    // ticks to use instead.
    EXPECT_EQ(ServerDelivery::deliveryKbps(false, {}, samples, 8000), std::nullopt);
}

TEST(ServerDelivery, RatioAndSourceBelowR) {
    EXPECT_EQ(ServerDelivery::ratio(450.0, 500.0), 0.9);
    EXPECT_EQ(ServerDelivery::ratio(450.0, 0.0), std::nullopt);
    EXPECT_EQ(ServerDelivery::ratio(INFINITY, 5.0), std::nullopt);
    EXPECT_EQ(ServerDelivery::ratio(std::nullopt, 5.0), std::nullopt);
    EXPECT_EQ(ServerDelivery::ratio(1.0, std::nullopt), std::nullopt);
    // 449 / 500 = 0.898 is below 0.9, while 450 / 500 is exactly 0.9 and is not. Without a usable
    // ratio the source is not blamed.
    EXPECT_TRUE(ServerDelivery::sourceBelowR(449.0, 500.0));
    EXPECT_FALSE(ServerDelivery::sourceBelowR(450.0, 500.0));
    EXPECT_FALSE(ServerDelivery::sourceBelowR(std::nullopt, 500.0));
    EXPECT_FALSE(ServerDelivery::sourceBelowR(100.0, -1.0));
}

TEST(ServerDelivery, WitnessLineNormal) {
    const Witness w{10'000, 5, "h", 4000, false, false};
    // Both limits are inclusive: the witness is 100 000 − 10 000 = 90 000 ms old, and R may reach
    // 1.25 × its 4000.
    EXPECT_TRUE(ServerDelivery::witnessLineNormal(w, 6, 5000.0, 100'000));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, 6, 5000.0, 100'001));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, 5, 5000.0, 20'000)); // the same channel
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, 6, 5001.0, 20'000));
    // An unknown R skips the comparison, but an unknown channel fails, as it cannot be told apart
    // from the witness's own.
    EXPECT_TRUE(ServerDelivery::witnessLineNormal(w, 6, std::nullopt, 20'000));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(w, std::nullopt, std::nullopt, 20'000));
    EXPECT_FALSE(ServerDelivery::witnessLineNormal(std::nullopt, 6, std::nullopt, 20'000));
}

TEST(ServerDelivery, VerdictLineNormal) {
    const std::optional<std::string> key = "wifi|-|1a2b3c4d";
    const auto normal = [&](std::optional<VerdictClass> v, std::optional<double> line,
                            std::optional<std::string> vk, std::optional<std::string> ck,
                            std::optional<int64_t> age, std::optional<double> r) {
        return ServerDelivery::verdictLineNormal(v, line, vk, ck, age, r);
    };
    EXPECT_TRUE(normal(usualLine(), 13.0, key, key, 0, 10'000.0)); // 13 / 1.3 = 10
    // 13 Mbit/s has to cover 1.3 × R, and 1.3 × 10 001 = 13 001.3 kbit/s is just too much.
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 0, 10'001.0));
    EXPECT_TRUE(normal(usualLine(), 13.0, key, key, 1'800'000, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 1'800'001, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, -1, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, "eth|-|1a2b3c4d", 0, 10'000.0));
    // Equal keys are not enough: two unknown or blank ones do not prove the same network.
    EXPECT_FALSE(normal(usualLine(), 13.0, "?", "?", 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, " ", " ", 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, std::nullopt, key, 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 0, 0.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, 0, std::nullopt));
    EXPECT_FALSE(normal(usualLine(), std::nullopt, key, key, 0, 10'000.0));
    EXPECT_FALSE(normal(usualLine(), 13.0, key, key, std::nullopt, 10'000.0));
    EXPECT_FALSE(normal(std::nullopt, 13.0, key, key, 0, 10'000.0));
    VerdictClass unusual = usualLine();
    unusual.usual = false;
    EXPECT_FALSE(normal(unusual, 13.0, key, key, 0, 10'000.0));
    VerdictClass noRatio = usualLine();
    noRatio.ratio.reset();
    EXPECT_FALSE(normal(noRatio, 13.0, key, key, 0, 10'000.0));
    VerdictClass insufficient = usualLine();
    insufficient.insufficient = true;
    EXPECT_FALSE(normal(insufficient, 13.0, key, key, 0, 10'000.0));
}
