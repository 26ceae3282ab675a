/*
 * Feeds sample rectangles to the bar tracker and checks when it changes its answer. A new
 * rectangle first waits as pending and is applied when the next usable sample agrees with it, so
 * one stray sample cannot move the picture. The result of feed says whether the applied rectangle
 * changed, which is separate from settled. The last tests cover the classification of rectangles
 * into bar types and the threshold for texture sampling.
 */
#include "core/engine/BarTracker.h"

#include "core/engine/BarSampling.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using FitMath::Bars;

const Bars kApplied{0, 0.12f, 1, 0.88f};
// kA and kB differ by 0.1 on the left and right edges, well outside the sameness tolerance, so
// neither can confirm the other.
const Bars kA{0.1f, 0, 0.9f, 1};
const Bars kB{0.2f, 0, 0.8f, 1};

// A tracker that has accepted kApplied.
BarTracker holding() {
    // The first feed leaves the rectangle pending and the second applies it, so callers start with
    // nothing pending.
    BarTracker tracker;
    tracker.feed(kApplied);
    tracker.feed(kApplied);
    return tracker;
}

TEST(BarTrackerTest, SameRectangleTwiceIsAccepted) {
    BarTracker tracker;
    EXPECT_FALSE(tracker.feed(kApplied));
    EXPECT_TRUE(tracker.isPending());
    EXPECT_FALSE(tracker.settled());
    EXPECT_TRUE(tracker.feed(kApplied));
    EXPECT_TRUE(tracker.settled());
    EXPECT_FALSE(tracker.isPending());
    EXPECT_EQ(tracker.applied(), kApplied);
    EXPECT_EQ(tracker.type(), BarType::letterbox);
}

// The second empty sample settles the tracker, yet feed still answers false: the applied value was
// absent before and stays absent.
TEST(BarTrackerTest, NoBarsTwiceFromTheStartSettles) {
    BarTracker tracker;
    EXPECT_FALSE(tracker.feed(std::optional<Bars>()));
    EXPECT_FALSE(tracker.settled());
    EXPECT_FALSE(tracker.feed(std::optional<Bars>()));
    EXPECT_TRUE(tracker.settled());
    EXPECT_EQ(tracker.applied(), std::nullopt);
    EXPECT_EQ(tracker.type(), BarType::none);
}

TEST(BarTrackerTest, SequencesAgainstAnAppliedRectangle) {
    struct Case {
        const char* label;
        std::vector<Bars> fed;
        std::vector<bool> answers;
        Bars applied;
    };
    // A sample equal to the applied rectangle discards the pending one. In the second case the
    // last kA therefore starts over as a first sighting and is not accepted.
    const Case cases[] = {
        {"A B B accepts B on the second B", {kA, kB, kB}, {false, false, true}, kB},
        {"A applied A never accepts A", {kA, kApplied, kA}, {false, false, false}, kApplied},
        {"A A accepts A", {kA, kA}, {false, true}, kA},
    };
    for (const auto& c : cases) {
        BarTracker tracker = holding();
        for (size_t i = 0; i < c.fed.size(); ++i)
            EXPECT_EQ(tracker.feed(c.fed[i]), c.answers[i]) << c.label << " at " << i;
        EXPECT_EQ(tracker.applied(), c.applied) << c.label;
    }
}

TEST(BarTrackerTest, SamenessTolerance) {
    BarTracker tracker = holding();
    // Every edge is 0.01 from kApplied, which counts as the same and leaves nothing pending. The
    // next sample moves the top from 0.12 to 0.15, and 0.03 is enough for a new candidate.
    EXPECT_FALSE(tracker.feed(Bars{0.01f, 0.13f, 0.99f, 0.87f}));
    EXPECT_FALSE(tracker.isPending());
    EXPECT_FALSE(tracker.feed(Bars{0, 0.15f, 1, 0.88f}));
    EXPECT_TRUE(tracker.isPending());
}

TEST(BarTrackerTest, SampleThatCannotTellChangesNothing) {
    BarTracker tracker;
    tracker.feed(kA);
    // An undecided sample neither confirms nor clears the pending kA, so the following kA still
    // counts as the second sighting.
    EXPECT_FALSE(tracker.feed(BarDetector::Sample{std::nullopt, true}));
    EXPECT_TRUE(tracker.isPending());
    EXPECT_TRUE(tracker.feed(BarDetector::Sample{kA, false}));
}

TEST(BarTrackerTest, ResetEmptiesEverything) {
    BarTracker tracker = holding();
    tracker.feed(kA);
    tracker.reset();
    EXPECT_EQ(tracker.applied(), std::nullopt);
    EXPECT_FALSE(tracker.settled());
    EXPECT_FALSE(tracker.isPending());
}

TEST(BarTypeTest, KindOfBars) {
    struct Case {
        std::optional<Bars> bars;
        BarType type;
    };
    // The larger total of bars decides: 0.05 on each side against 0.1 above and below gives 0.1 to
    // 0.2, hence letterbox. Equal totals go to pillarbox.
    const Case cases[] = {
        {std::nullopt, BarType::none},
        {Bars{0, 0, 1, 1}, BarType::none},
        {Bars{0, 0.1f, 1, 0.9f}, BarType::letterbox},
        {Bars{0.1f, 0, 0.9f, 1}, BarType::pillarbox},
        {Bars{0.1f, 0.1f, 0.9f, 0.9f}, BarType::pillarbox},
        {Bars{0.05f, 0.1f, 0.95f, 0.9f}, BarType::letterbox},
    };
    for (const auto& c : cases)
        EXPECT_EQ(barTypeOf(c.bars), c.type) << (c.bars ? c.bars->l : -1) << " " << (c.bars ? c.bars->t : -1);
    EXPECT_EQ(barTypeName(BarType::none), "NONE");
    EXPECT_EQ(barTypeName(BarType::letterbox), "LETTERBOX");
    EXPECT_EQ(barTypeName(BarType::pillarbox), "PILLARBOX");
}

TEST(BarSamplingTest, TextureSamplingFrom29) {
    EXPECT_FALSE(BarSampling::textureSamplingAllowed(28));
    EXPECT_TRUE(BarSampling::textureSamplingAllowed(29));
}

} // namespace
} // namespace ondrel
