/*
 * Checks the HLS stall verdict at two levels. The pure functions of StallTraceHls get segment
 * times and playlist ages directly, which makes the limits easy to hit to the millisecond.
 * HlsTraceTracker is then driven by events: a segment start opens a segment, ticks record when
 * bytes arrive, and completion moves it to a bounded list that classify() reads together with
 * playlist and error times. Times are passed in as plain numbers, so no test waits for a clock.
 */
#include "core/health/trace/StallTraceHls.h"

#include "core/health/trace/HlsTraceTracker.h"

#include <gtest/gtest.h>

using namespace ondrel;

using Seg = StallTraceHls::Seg;

// tau is the loading time from the first byte divided by the segment's duration. The complete
// segment gives (5000 - 1000) / 4000 = 1.0, the open one (9000 - 1000) / 4000 = 2.0. A duration of
// zero or less gives 0 instead of a division.
TEST(StallTraceHls, Tau) {
    EXPECT_EQ(StallTraceHls::tau(Seg{0, 0, 5000, true}, 9000), 0.0);
    EXPECT_EQ(StallTraceHls::tau(Seg{-1, 0, 5000, true}, 9000), 0.0);
    EXPECT_DOUBLE_EQ(StallTraceHls::tau(Seg{4000, 1000, 5000, true}, 9000), 1.0);
    EXPECT_DOUBLE_EQ(StallTraceHls::tau(Seg{4000, 1000, 5000, false}, 9000), 2.0); // still loading: up to now
}

TEST(StallTraceHls, Classify) {
    // Both segments here have tau 1.0, while those in fast have 0.5. A needs the last two to be
    // slow, so one slow segment after a fast one stays U.
    const std::vector<Seg> slow{{4000, 0, 4000, true}, {4000, 4000, 8000, true}};
    const std::vector<Seg> fast{{4000, 0, 2000, true}, {4000, 4000, 6000, true}};
    const struct {
        const char* label;
        std::vector<Seg> segments;
        // Milliseconds. The playlist is stale when unchanged is greater than three times target,
        // so 6001 against 2000 is K_HARD and 6000 is not; a target of 0 switches that check off.
        // An open segment is a cliff once now is 3000 past its last byte: 7000 - 4000 qualifies,
        // 7000 - 4001 does not.
        int64_t now, unchanged, target;
        bool httpError;
        StallTrace expected;
    } cases[] = {
        {"HTTP error", fast, 9000, 0, 0, true, StallTrace::K_HARD},
        {"playlist stale beyond three targets", fast, 9000, 6001, 2000, false, StallTrace::K_HARD},
        {"playlist unchanged exactly three targets", fast, 9000, 6000, 2000, false, StallTrace::U},
        {"no target duration", fast, 9000, 60'000, 0, false, StallTrace::U},
        {"open segment silent 3000 ms",
         {{4000, 0, 2000, true}, {4000, 3000, 4000, false}},
         7000,
         0,
         0,
         false,
         StallTrace::K_CLIFF},
        {"open segment silent 2999 ms",
         {{4000, 0, 2000, true}, {4000, 3000, 4001, false}},
         7000,
         0,
         0,
         false,
         StallTrace::U},
        {"two segments as slow as they play", slow, 9000, 0, 0, false, StallTrace::A},
        {"only the last one slow",
         {{4000, 0, 2000, true}, {4000, 4000, 8000, true}},
         9000,
         0,
         0,
         false,
         StallTrace::U},
        {"one segment only", {{4000, 0, 8000, true}}, 9000, 0, 0, false, StallTrace::U},
        {"a segment without duration",
         {{0, 0, 8000, true}, {4000, 4000, 8000, true}},
         9000,
         0,
         0,
         false,
         StallTrace::U},
        {"no segments", {}, 9000, 0, 0, false, StallTrace::U},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StallTraceHls::classify(c.segments, c.now, c.unchanged, c.target, c.httpError), c.expected)
            << c.label;
}

TEST(HlsTraceTracker, FollowsSegments) {
    // Keeps at most two completed segments, so the third one below pushes out the oldest.
    HlsTraceTracker tracker(2);
    tracker.onSegmentStarted(1000, 4000);
    tracker.onTick(1200, false);
    EXPECT_EQ(tracker.silentOpenMs(1500), 0); // no byte yet
    // The first tick with bytes sets the first-byte time to 1500, and the next one moves the
    // last-byte time to 2500, hence 500 ms of silence at 3000.
    tracker.onTick(1500, true);
    tracker.onTick(2500, true);
    EXPECT_EQ(tracker.silentOpenMs(3000), 500);
    tracker.onSegmentCompleted(5500);
    ASSERT_EQ(tracker.done().size(), 1u);
    // The completion time 5500 becomes the last-byte time, replacing the 2500 from the last tick.
    EXPECT_EQ(tracker.done().back(), (Seg{4000, 1500, 5500, true}));
    EXPECT_EQ(tracker.silentOpenMs(6000), 0);

    // No byte seen: the first-byte time falls back to the start.
    tracker.onSegmentStarted(6000, 4000);
    tracker.onSegmentCompleted(10'000);
    EXPECT_EQ(tracker.done().back(), (Seg{4000, 6000, 10'000, true}));
    EXPECT_EQ(tracker.classify(10'000), StallTrace::A); // both took their playing time

    tracker.onSegmentStarted(11'000, 4000);
    tracker.onSegmentCompleted(12'000);
    EXPECT_EQ(tracker.done().size(), 2u); // capacity
    EXPECT_EQ(tracker.done().front().firstByteAt, 6000);

    tracker.onSegmentStarted(13'000, 4000);
    // Closes the open segment without recording it, so the completion that follows finds nothing
    // and the newest entry is still the one from 12'000.
    tracker.onSegmentEnded();
    tracker.onSegmentCompleted(14'000); // nothing open
    EXPECT_EQ(tracker.done().back().lastByteAt, 12'000);
}

TEST(HlsTraceTracker, OpenSegmentCountsOnceItHasBytes) {
    HlsTraceTracker tracker(5);
    tracker.onSegmentStarted(0, 4000);
    tracker.onTick(100, true);
    tracker.onSegmentCompleted(1000);
    tracker.onSegmentStarted(1000, 4000);
    EXPECT_EQ(tracker.classify(20'000), StallTrace::U); // the open one has no byte yet
    tracker.onTick(1200, true);
    // The last byte came at 1200, so 4200 is exactly 3000 ms of silence and 4199 is one short. The
    // completed segment took 900 ms for 4000, which keeps A out of the result.
    EXPECT_EQ(tracker.classify(4200), StallTrace::K_CLIFF);
    EXPECT_EQ(tracker.classify(4199), StallTrace::U);
}

TEST(HlsTraceTracker, PlaylistAndErrors) {
    HlsTraceTracker tracker(5);
    EXPECT_EQ(tracker.playlistUnchangedMs(5000), 0);
    tracker.onPlaylist(1000, 7, 2000);
    // The age still counts from 1000, when sequence 7 was first seen, so at 7000 it is 6000. That
    // is exactly three targets and not yet stale.
    tracker.onPlaylist(3000, 7, 0); // same sequence, no target: nothing changes
    EXPECT_EQ(tracker.targetMs(), 2000);
    EXPECT_EQ(tracker.playlistUnchangedMs(7000), 6000);
    EXPECT_EQ(tracker.classify(7000), StallTrace::U);
    EXPECT_EQ(tracker.classify(7001), StallTrace::K_HARD);
    // A new sequence number restarts the age, which clears K_HARD at the very same time.
    tracker.onPlaylist(7001, 8, 2000);
    EXPECT_EQ(tracker.classify(7001), StallTrace::U);

    tracker.reset();
    EXPECT_EQ(tracker.targetMs(), 0);
    EXPECT_EQ(tracker.playlistUnchangedMs(50'000), 0);
    EXPECT_EQ(tracker.classify(10'001), StallTrace::U);
}

// The limit is inclusive: an error at 10'000 still counts at 20'000 and no longer at 20'001.
TEST(HlsTraceTracker, HttpErrorCountsForTenSeconds) {
    HlsTraceTracker tracker(5);
    tracker.onHttpError(10'000);
    EXPECT_EQ(tracker.classify(20'000), StallTrace::K_HARD);
    EXPECT_EQ(tracker.classify(20'001), StallTrace::U);
}

// Both arguments matter: with true, the values -1, 0 and 2 count while 1 and 3 do not, and with
// false even 2 is refused.
TEST(HlsTraceTracker, CountsAsSegment) {
    EXPECT_TRUE(HlsTraceTracker::countsAsSegment(true, -1));
    EXPECT_TRUE(HlsTraceTracker::countsAsSegment(true, 0));
    EXPECT_TRUE(HlsTraceTracker::countsAsSegment(true, 2));
    EXPECT_FALSE(HlsTraceTracker::countsAsSegment(true, 1));
    EXPECT_FALSE(HlsTraceTracker::countsAsSegment(true, 3));
    EXPECT_FALSE(HlsTraceTracker::countsAsSegment(false, 2));
}
