/*
 * Exercises the history of test speeds per network on a clock set by hand. record() filters
 * results and adds samples, stats() weighs them by age and answers only with enough data,
 * reference() also demands a narrow spread, and classify() compares a new speed with that
 * reference. Recording and reading statistics both move a network to the end of the order of use,
 * which decides who is evicted and in which order encode() writes. decode() replaces the whole
 * state and leaves the limits to the next record().
 */
#include "core/health/speed/SpeedReference.h"

#include "tests/support/ManualClock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

using namespace ondrel;

using Stats = SpeedReference::Stats;
using Level = SpeedReference::Level;

namespace ondrel {
// Lets the test library print Stats when an expectation fails. It must stand in the namespace of
// the type, since it is found by argument-dependent lookup.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const SpeedReference::Stats& s) {
    return out << "min=" << s.min << " max=" << s.max << " p25=" << s.p25 << " p50=" << s.p50
               << " p75=" << s.p75;
}
} // namespace ondrel

namespace {

constexpr int64_t HOUR = 3'600'000;
constexpr int64_t DAY = SpeedReference::DAY_MS;
// The separator as a string, so that it can be joined to literals with +.
const std::string SEP(1, SpeedReference::SEPARATOR);

// The clock starts at noon of day 100, so times up to 12 hours back are still on the same day.
// clock comes before ref because ref is built from it.
struct History {
    test::ManualClock clock{100 * DAY + 12 * HOUR};
    SpeedReference ref{clock};

    // Adds a complete, quiet test at a chosen time and fails the test if it is refused.
    void add(const std::string& key, double mbps, int64_t at) {
        ASSERT_TRUE(ref.record(key, mbps, true, false, false, at));
    }
};

} // namespace

// One condition is broken per row, and each row gets a new history, so a refusal can have only
// that cause. Speeds must be finite and above zero.
TEST(SpeedReference, RecordOnlyCompleteQuietTests) {
    const struct {
        const char* label;
        double mbps;
        bool complete, duringStall, networkChanged;
        bool recorded;
    } cases[] = {
        {"complete", 20, true, false, false, true},       {"incomplete", 20, false, false, false, false},
        {"during a stall", 20, true, true, false, false}, {"network changed", 20, true, false, true, false},
        {"zero", 0, true, false, false, false},           {"negative", -3, true, false, false, false},
        {"not a number", NAN, true, false, false, false}, {"infinite", INFINITY, true, false, false, false}};
    for (const auto& c : cases) {
        History h;
        EXPECT_EQ(h.ref.record("k", c.mbps, c.complete, c.duringStall, c.networkChanged), c.recorded)
            << c.label;
        EXPECT_EQ(h.ref.sampleCount("k"), c.recorded ? 1u : 0u) << c.label;
    }
    History h;
    h.ref.record("k", 20, true, false, false);
    EXPECT_EQ(h.ref.encode(), "k" + SEP + std::to_string(h.clock.wallMs()) + ",20.0,1.0"); // the clock's time
}

TEST(SpeedReference, NeedsFiveSamplesOnTwoDays) {
    History h;
    // A day boundary: an hour earlier belongs to the day before.
    const int64_t today = 100 * DAY;
    for (int i = 1; i <= 5; ++i)
        h.add("k", 20, today + i * HOUR);
    EXPECT_EQ(h.ref.stats("k"), std::nullopt); // all on one day
    EXPECT_EQ(h.ref.reference("k"), std::nullopt);
    // The sixth sample falls on day 99 at 23:00 and brings the second day.
    h.add("k", 20, today - HOUR);
    EXPECT_EQ(h.ref.stats("k"), (Stats{20, 20, 20, 20, 20}));

    History few;
    few.add("k", 20, today - HOUR);
    for (int i = 1; i <= 3; ++i)
        few.add("k", 20, today + i * HOUR);
    EXPECT_EQ(few.ref.stats("k"), std::nullopt); // four samples
    few.add("k", 20, today + 4 * HOUR);
    EXPECT_TRUE(few.ref.stats("k"));
    EXPECT_EQ(few.ref.stats("other"), std::nullopt);
}

TEST(SpeedReference, SixtyDayLimit) {
    History h;
    // Exactly at the limit still counts, so this sample is the fifth one that stats() needs.
    h.add("k", 20, h.clock.wallMs() - SpeedReference::MAX_AGE_MS);
    for (int i = 1; i <= 4; ++i)
        h.add("k", 20, h.clock.wallMs() - i * HOUR);
    EXPECT_TRUE(h.ref.stats("k"));
    // Moving only the time of the question leaves four samples in range, too few for an answer.
    // Reading ignores old samples but does not remove them.
    EXPECT_EQ(h.ref.stats("k", h.clock.wallMs() + 1), std::nullopt); // the oldest is one ms too old
    EXPECT_EQ(h.ref.sampleCount("k"), 5u);                           // still stored
    h.clock.advance(1);
    // Five stored, one added, one dropped for its age: still five.
    h.add("k", 20, h.clock.wallMs());
    EXPECT_EQ(h.ref.sampleCount("k"), 5u); // the record dropped it
}

// All samples are at most two hours old, so each weighs nearly 1. The four tens hold about 80 % of
// the weight, which covers even the upper quartile, and the single 100 shows only in the maximum,
// which ignores weights.
TEST(SpeedReference, WeightedQuartilesWithPlainExtremes) {
    History h;
    const int64_t today = 100 * DAY;
    h.clock.setWallMs(today + HOUR);
    h.add("k", 10, today - HOUR);
    h.add("k", 100, today - HOUR);
    for (int i = 0; i < 3; ++i)
        h.add("k", 10, today + 30 * 60'000);
    EXPECT_EQ(h.ref.stats("k"), (Stats{10, 100, 10, 10, 10}));
}

TEST(SpeedReference, RecentTestsWeighMore) {
    History h;
    const int64_t d = 14 * DAY; // one half-life
    // Two half-lives back, so each of these weighs 0.25. Of the total 2.75 a quarter is about
    // 0.69, which the 0.75 of the tens still covers; half is 1.375, which lies among the thirties.
    h.add("k", 10, h.clock.wallMs() - 2 * d);
    h.add("k", 10, h.clock.wallMs() - 2 * d);
    h.add("k", 10, h.clock.wallMs() - 2 * d);
    h.add("k", 30, h.clock.wallMs());
    h.add("k", 30, h.clock.wallMs());
    // Three old samples weigh 0.75 together, the two new ones 2: the median is new.
    EXPECT_EQ(h.ref.stats("k")->p50, 30);
    EXPECT_EQ(h.ref.stats("k")->p25, 10);
    EXPECT_EQ(h.ref.stats("k")->min, 10);
}

TEST(SpeedReference, FutureSamplesWeighFully) {
    History h;
    // The weight is capped at 1, so the two future samples weigh 2 together. The three of 100
    // weigh about 2.9, more than half of the total 4.9.
    h.add("k", 10, h.clock.wallMs() + 28 * DAY);
    h.add("k", 10, h.clock.wallMs() + 28 * DAY);
    h.add("k", 100, h.clock.wallMs());
    h.add("k", 100, h.clock.wallMs() - DAY);
    h.add("k", 100, h.clock.wallMs() - DAY);
    // Counted with a negative age the two future samples would weigh 4 each and take the median.
    EXPECT_EQ(h.ref.stats("k")->p50, 100);
}

TEST(SpeedReference, KeepsFortySamples) {
    History h;
    // The samples run from 41 hours ago with speed 10 to one hour ago with speed 50. None is near
    // the age limit, so only the count can push out the first.
    for (int i = 0; i < 41; ++i)
        h.add("k", 10 + i, h.clock.wallMs() - (41 - i) * HOUR);
    EXPECT_EQ(h.ref.sampleCount("k"), 40u);
    const std::string text = h.ref.encode();
    EXPECT_EQ(text.find(std::to_string(h.clock.wallMs() - 41 * HOUR) + ","), std::string::npos);
    EXPECT_NE(text.find(std::to_string(h.clock.wallMs() - 40 * HOUR) + ",11.0,"), std::string::npos);
}

TEST(SpeedReference, SixthNetworkEvictsTheLeastRecentlyUsed) {
    History h;
    for (int n = 1; n <= 5; ++n)
        h.add("n" + std::to_string(n), 20, h.clock.wallMs());
    EXPECT_EQ(h.ref.order(), (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5"}));
    // One sample is too few for statistics, but the call still moves n1 to the end. That leaves n2
    // first, and n6 pushes it out.
    h.ref.stats("n1"); // a read counts as use
    h.add("n6", 20, h.clock.wallMs());
    EXPECT_EQ(h.ref.order(), (std::vector<std::string>{"n3", "n4", "n5", "n1", "n6"}));
    EXPECT_EQ(h.ref.sampleCount("n2"), 0u);
    EXPECT_EQ(h.ref.sampleCount("n1"), 1u);
}

// A key read straight from order() is an element that the read itself moves (read freed
// memory before, under AddressSanitizer, and left a network twice in the order).
TEST(SpeedReference, KeysTakenFromTheOrderStayValid) {
    History h;
    const int64_t today = 100 * DAY;
    // Each network gets five samples on two days, three today and two yesterday, so every read
    // gives statistics.
    for (int n = 1; n <= 3; ++n)
        for (int i = 0; i < 5; ++i)
            h.add("n" + std::to_string(n), 10.0 * n, today - (i % 2) * DAY);
    std::vector<std::optional<Stats>> read;
    // Each read moves the first network to the end, so the next turn finds another one in front.
    // After three reads the order is back where it began.
    for (size_t i = 0; i < 3; ++i)
        read.push_back(h.ref.stats(h.ref.order()[0], today));
    EXPECT_EQ(read[0]->p50, 10);
    EXPECT_EQ(read[1]->p50, 20);
    EXPECT_EQ(read[2]->p50, 30);
    EXPECT_EQ(h.ref.order(), (std::vector<std::string>{"n1", "n2", "n3"}));
    // Classifying moves n1 behind n3 and leaves n2 in front, so the record on the next line goes
    // to n2, which then has six samples.
    EXPECT_EQ(h.ref.classify(h.ref.order()[0], 10, today), Level::NORMAL);
    EXPECT_TRUE(h.ref.record(h.ref.order()[0], 10, true, false, false, today));
    EXPECT_EQ(h.ref.order(), (std::vector<std::string>{"n3", "n1", "n2"}));
    EXPECT_EQ(h.ref.sampleCount(h.ref.order()[2]), 6u);
}

TEST(SpeedReference, ReferenceNeedsANarrowSpread) {
    const auto build = [](std::vector<double> values) {
        // ref is built on the clock beside it, so the pair is kept on the heap, where returning it
        // does not move either.
        auto h = std::make_unique<History>();
        // Five values 6 hours apart reach back 24 hours from noon, which gives the two days
        // needed.
        for (size_t i = 0; i < values.size(); ++i)
            h->add("k", values[i], h->clock.wallMs() - static_cast<int64_t>(i) * 6 * HOUR);
        return h;
    };
    // Median 4, median deviation 3: a spread of exactly 0.75 still gives a reference.
    EXPECT_EQ(build({1, 4, 4, 7, 7})->ref.reference("k"), 4.0);
    // Median deviation 3.1: too wide, though the statistics still answer.
    auto wide = build({0.9, 4, 4, 7.1, 7.1});
    // 3.1 / 4 is 0.775, over the limit of 0.75. Without a reference even a speed of 100 cannot be
    // judged.
    EXPECT_EQ(wide->ref.reference("k"), std::nullopt);
    EXPECT_TRUE(wide->ref.stats("k"));
    EXPECT_EQ(wide->ref.classify("k", 100), Level::UNKNOWN);
}

TEST(SpeedReference, Classify) {
    History h;
    for (int i = 0; i < 5; ++i)
        h.add("k", 10, h.clock.wallMs() - i * 6 * HOUR);
    ASSERT_EQ(h.ref.reference("k"), 10.0);
    // The limit is 0.6 of the reference of 10 and belongs to normal. There is no level above
    // normal, so 50 gets the same answer.
    EXPECT_EQ(h.ref.classify("k", 6), Level::NORMAL);
    EXPECT_EQ(h.ref.classify("k", 5.99), Level::LOW);
    EXPECT_EQ(h.ref.classify("k", 50), Level::NORMAL);
    EXPECT_EQ(h.ref.classify("k", NAN), Level::LOW);
    EXPECT_EQ(h.ref.classify("other", 6), Level::UNKNOWN);
}

TEST(SpeedReference, LevelNames) {
    for (Level l : {Level::UNKNOWN, Level::NORMAL, Level::LOW})
        EXPECT_EQ(SpeedReference::levelFromName(SpeedReference::name(l)), l);
    EXPECT_EQ(SpeedReference::name(Level::LOW), "LOW");
    // Names are matched exactly, including upper case.
    EXPECT_EQ(SpeedReference::levelFromName("normal"), std::nullopt);
    EXPECT_EQ(SpeedReference::levelFromName(""), std::nullopt);
}

TEST(SpeedReference, EncodeForm) {
    History h;
    EXPECT_EQ(h.ref.encode(), "");
    // The clock stands at day 100, yet this sample is still there after the next record for k. So
    // record() counts the age limit from the time it is given, not from the clock.
    h.add("k", 12.5, 900);
    EXPECT_EQ(h.ref.encode(), "k" + SEP + "900,12.5,1.0");
    h.add("wifi|-|0a1b2c3d", 0.1, -5);
    // Recording k again moves it behind the other network, and the text follows that order: one
    // line per network, samples divided by semicolons.
    h.add("k", 100, 1000);
    EXPECT_EQ(h.ref.encode(),
              "wifi|-|0a1b2c3d" + SEP + "-5,0.1,1.0\nk" + SEP + "900,12.5,1.0;1000,100.0,1.0");
    // The filter is asked with the key and decides which networks are written.
    EXPECT_EQ(h.ref.encode([](const std::string& key) { return key == "k"; }),
              "k" + SEP + "900,12.5,1.0;1000,100.0,1.0");
    EXPECT_EQ(h.ref.encode([](const std::string&) { return false; }), "");
}

TEST(SpeedReference, RoundTrip) {
    History h;
    for (int i = 0; i < 7; ++i) {
        // 10 / 3 has no short decimal form. The text must carry enough digits to give back the
        // same double, or the statistics compared below would differ.
        h.add("a", 10.0 / 3 + i, h.clock.wallMs() - i * 7 * HOUR);
        h.add("b", 1e-3 * (i + 1), h.clock.wallMs() - i * 9 * HOUR);
    }
    const std::string text = h.ref.encode();
    History restored;
    restored.ref.decode(text);
    EXPECT_EQ(restored.ref.encode(), text);
    EXPECT_EQ(restored.ref.order(), h.ref.order());
    EXPECT_EQ(restored.ref.stats("a"), h.ref.stats("a"));
    EXPECT_EQ(restored.ref.stats("b"), h.ref.stats("b"));
}

// Of the entries for a, 100, 400 and 900 survive. The others lack a field or have one too many,
// have a time or speed that is no number, a speed not above zero, or a third field that is nan. A
// leading plus and a negative third field are accepted. b is dropped for having no samples and c
// for its second separator, and neither enters the order.
TEST(SpeedReference, DecodeSkipsDamagedEntriesOneByOne) {
    History h;
    const std::string text = SEP + "1,2.0,1.0\n"   // no key
                             + "nokey 1,2.0,1.0\n" // no separator
                             + "a" + SEP +
                             "100,5.5,1.0;200,6.5;300,0,1.0;400,7.5,1.0;,1.0,1.0;x,1,1;500,abc,1;600,1,1,1;"
                             "700,-2,1;800,1.5,nan;+900,2.5,-2\n" +
                             "\n" + "b" + SEP + "\n" + "c" + SEP + "1,1.0,1.0" + SEP + "2\n" + "d" + SEP +
                             "5,0.5,1";
    h.ref.decode(text);
    EXPECT_EQ(h.ref.order(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(h.ref.encode(), "a" + SEP + "100,5.5,1.0;400,7.5,1.0;900,2.5,-2.0\nd" + SEP + "5,0.5,1.0");
}

TEST(SpeedReference, DecodeReplacesEverything) {
    History h;
    h.add("old", 20, h.clock.wallMs());
    h.ref.decode("a" + SEP + "1,1.0,1.0\nb" + SEP + "2,2.0,1.0\na" + SEP + "3,3.0,1.0");
    EXPECT_EQ(h.ref.order(), (std::vector<std::string>{"b", "a"})); // the later line wins and moves last
    EXPECT_EQ(h.ref.encode(), "b" + SEP + "2,2.0,1.0\na" + SEP + "3,3.0,1.0");
    for (const std::optional<std::string_view> empty :
         {std::optional<std::string_view>(), std::optional<std::string_view>(""),
          std::optional<std::string_view>(" \n\t\r\n ")}) {
        // Puts something in first, so that the empty result proves the clearing. Missing text and
        // blank text clear the history just as new text replaces it.
        h.add("x", 20, h.clock.wallMs());
        h.ref.decode(empty);
        EXPECT_EQ(h.ref.encode(), "");
        EXPECT_TRUE(h.ref.order().empty());
    }
}

TEST(SpeedReference, DecodeAppliesNoLimitsUntilTheNextRecord) {
    std::string text = "k" + SEP;
    History h;
    // All 45 samples lie within 45 hours, so the later cut to 40 comes from the count and not from
    // age.
    for (int i = 0; i < 45; ++i)
        text += (i ? ";" : "") + std::to_string(h.clock.wallMs() - (45 - i) * HOUR) + ",10.0,1.0";
    h.ref.decode(text);
    EXPECT_EQ(h.ref.sampleCount("k"), 45u);
    // Makes 46 samples, and the record cuts them to 40 in one go.
    h.add("k", 10, h.clock.wallMs());
    EXPECT_EQ(h.ref.sampleCount("k"), 40u);
}
