/*
 * Checks a meter that derives a rate in Mbit/s from a running byte counter, and the text made from
 * such a rate. Samples go in with a time in seconds; one that comes too soon is refused, one that
 * runs backwards starts a new series, and the rate spans the oldest and newest samples kept.
 * Formatting is independent of the meter's state and depends on the value and the language.
 */
#include "core/health/link/LinkRate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

// One sample and what must hold right after it: accepted is the return value of feed(), and mbit
// the rate, empty while there is none.
struct Feed {
    int64_t bytes = 0;
    double at = 0;
    bool accepted = false;
    std::optional<double> mbit;
};

struct FeedCase {
    const char* name;
    std::vector<Feed> feeds;
};

} // namespace

TEST(LinkRate, FeedSeries) {
    // A rate is bytes × 8 / seconds / 1,000,000 between the oldest and newest kept samples. In the
    // two-second case the sample at 0 s goes when the one at 3 s arrives, because the one at 1 s
    // is then old enough to span the window: 750,000 × 8 / 2 gives 3.0. A refused sample leaves
    // the rate as it was, and a restarting one is accepted but has no rate.
    const FeedCase cases[] = {
        {"first sample has no rate", {{1000, 0, true, std::nullopt}}},
        {"half a second later is ignored",
         {{0, 0, true, std::nullopt}, {1'000'000, 0.5, false, std::nullopt}}},
        {"0.999 s later is taken", {{0, 0, true, std::nullopt}, {124'875, 0.999, true, 1.0}}},
        {"counter going back restarts",
         {{0, 0, true, std::nullopt}, {250'000, 1, true, 2.0}, {100, 2, true, std::nullopt}}},
        {"clock going back restarts",
         {{0, 0, true, std::nullopt}, {250'000, 1, true, 2.0}, {500'000, 0.5, true, std::nullopt}}},
        {"three samples in two seconds are all kept",
         {{0, 0, true, std::nullopt}, {250'000, 1, true, 2.0}, {375'000, 2, true, 1.5}}},
        {"the oldest goes once the second one is two seconds old",
         {{0, 0, true, std::nullopt},
          {250'000, 1, true, 2.0},
          {375'000, 2, true, 1.5},
          {1'000'000, 3, true, 3.0}}},
        {"every second half-second tick counts",
         {{0, 0, true, std::nullopt},
          {0, 0.5, false, std::nullopt},
          {125'000, 1.0, true, 1.0},
          {125'000, 1.5, false, 1.0},
          {250'000, 2.0, true, 1.0}}},
        {"an unchanged counter is a zero rate", {{500, 0, true, std::nullopt}, {500, 1, true, 0.0}}},
    };
    for (const FeedCase& c : cases) {
        // One meter per case, fed in order, as each answer depends on the samples before it.
        LinkRate meter;
        for (size_t i = 0; i < c.feeds.size(); ++i) {
            const Feed& f = c.feeds[i];
            EXPECT_EQ(meter.feed(f.bytes, f.at), f.accepted) << c.name << " #" << i;
            // Ends the test on a mismatch, so the dereference below has a value.
            ASSERT_EQ(meter.mbit().has_value(), f.mbit.has_value()) << c.name << " #" << i;
            if (f.mbit) {
                EXPECT_NEAR(*meter.mbit(), *f.mbit, 1e-9) << c.name << " #" << i;
            }
        }
    }
}

TEST(LinkRate, IgnoredSampleChangesNothing) {
    LinkRate meter;
    meter.feed(0, 10);
    meter.feed(250'000, 11);
    // Comparing whole meters also catches a change in the kept samples that would not show in the
    // rate until later.
    const LinkRate before = meter;
    EXPECT_FALSE(meter.feed(9'999'999, 11.5));
    EXPECT_EQ(meter, before);
}

TEST(LinkRate, ResetStartsANewSeries) {
    LinkRate meter;
    meter.feed(0, 0);
    meter.feed(250'000, 1);
    ASSERT_TRUE(meter.mbit());
    meter.reset();
    // Nothing of the old series may remain, so the meter equals a newly made one.
    EXPECT_EQ(meter, LinkRate{});
    // Right after a reset even a sample close to the old one is the first of a new series.
    EXPECT_TRUE(meter.feed(300'000, 1.2));
    EXPECT_FALSE(meter.mbit());
}

TEST(LinkRate, Format) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Negative and non-finite values give no text, but -0.0 is not below zero and prints without
    // its sign. From 100 upwards the decimal is dropped. Ties go to the even digit, so 100.5 gives
    // 100 and 101.5 gives 102. They are judged on the decimal form: the double for 0.35 lies
    // slightly below it, yet it counts as a tie and gives 0.4.
    const struct {
        std::optional<double> value;
        const char* locale;
        std::optional<std::string> text;
    } cases[] = {
        {std::nullopt, "en", std::nullopt},
        {-1, "en", std::nullopt},
        {inf, "en", std::nullopt},
        {nan, "en", std::nullopt},
        {12.34, "en", "12.3 Mbit/s"},
        {12.34, "de", "12,3 Mbit/s"},
        {12.34, "de_DE", "12,3 Mbit/s"},
        {150.4, "en", "150 Mbit/s"},
        {0, "en", "0.0 Mbit/s"},
        {-0.0, "en", "0.0 Mbit/s"},
        {99.96, "en", "100.0 Mbit/s"}, // one decimal below 100, whatever
                                       // the rounding makes of it
        {100, "en", "100 Mbit/s"},
        {0.25, "en", "0.2 Mbit/s"}, // half to even
        {0.35, "en", "0.4 Mbit/s"},
        {100.5, "en", "100 Mbit/s"},
        {101.5, "en", "102 Mbit/s"},
        {1234.4, "en", "1,234 Mbit/s"},
        {1234.4, "de", "1.234 Mbit/s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkRate::format(c.value, c.locale), c.text)
            << (c.value ? std::to_string(*c.value) : "none") << " " << c.locale;
}
