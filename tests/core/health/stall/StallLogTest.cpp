/*
 * Feeds confirmed stalls into a StallLog and checks how they merge into clusters and what is
 * concluded from those clusters. Each reported stall either joins a recent cluster of its channel
 * or opens a new one, and its length is settled when it ends. Two questions are then asked of the
 * clusters: frequent, which latches while the episode is open, and reportPattern, which looks back
 * over half an hour. The fixture supplies the clock, the record of clean playback and the episode
 * state that the log reads through a callback.
 */
#include "core/health/stall/StallLog.h"

#include "core/health/stall/WitnessBook.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

const std::string NET = "wifi|-|1a2b3c4d";

// The log keeps a pointer to book and a callback that captures this, so book is declared before
// log and a Log must not be copied or moved.
struct Log {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 100'000'000};
    WitnessBook book{clock};
    // Read through the callback when the log asks, so a test can change it after the log has been
    // built.
    bool episodeOpen = true;
    StallLog log{clock, &book, [this] { return episodeOpen; }};

    // A stall confirmed now after running `ranMs`; its start identifies it.
    void stall(int64_t ch, StallTrace trace = StallTrace::A, std::optional<std::string> copy = "c1",
               int64_t ranMs = 1000, bool own = false) {
        log.onStall(ch, "host", trace, own, false, std::nullopt, false, std::move(copy), ranMs,
                    clock.monotonicMs() - ranMs);
    }
    // The stall is reported after its first 1000 ms, and the clock then runs for the rest: a
    // length of 5000 advances it by 4000. lengthMs must therefore be at least 1000.
    void stallAndEnd(int64_t ch, int64_t lengthMs, StallTrace trace = StallTrace::A,
                     std::optional<std::string> copy = "c1") {
        stall(ch, trace, std::move(copy), 1000);
        clock.advance(lengthMs - 1000);
        log.onStallEnded();
    }
};

} // namespace

TEST(StallLog, StallsWithinAMinuteMerge) {
    Log x;
    x.stall(1);
    x.clock.advance(60'000);
    x.stall(1);
    EXPECT_EQ(x.log.clusterCount(), 1u);
    // One millisecond over the limit since the previous stall of this channel opens a second
    // cluster. Another channel never joins it, so channel 2 gets its own cluster at the same
    // moment.
    x.clock.advance(60'001);
    x.stall(1);
    EXPECT_EQ(x.log.clusterCount(), 2u);
    x.stall(2);
    EXPECT_EQ(x.log.clusterCount(), 3u);
}

TEST(StallLog, AStallCountsItsRealLength) {
    Log x;
    x.stall(1, StallTrace::A, "c1", 1000);
    EXPECT_EQ(x.log.clusters()[0].stallMs, 1000);
    x.clock.advance(7000);
    x.log.onStallEnded(); // ended 8 s after it began
    EXPECT_EQ(x.log.clusters()[0].stallMs, 8000);
    x.log.onStallEnded(); // nothing open any more
    EXPECT_EQ(x.log.clusters()[0].stallMs, 8000);
    EXPECT_EQ(x.log.clusters()[0].openStartMs, -1);

    Log longOne;
    // A single stall counts for at most 300 000 ms, however long it really ran.
    longOne.stallAndEnd(1, 400'000);
    EXPECT_EQ(longOne.log.clusters()[0].stallMs, 300'000);

    Log unknownStart;
    unknownStart.log.onStall(1, std::nullopt, StallTrace::A, false, false, std::nullopt, false, std::nullopt,
                             -50, -1);
    unknownStart.clock.advance(5000);
    unknownStart.log.onStallEnded();
    EXPECT_EQ(unknownStart.log.clusters()[0].stallMs, 0); // a negative duration counts 0, no open stall
}

TEST(StallLog, MergedStallWhileOneIsOpenAddsNothingYet) {
    Log x;
    x.stall(1, StallTrace::A, "c1", 1000);
    x.clock.advance(2000);
    // Both reports describe one stall: 3000 ms ago now is the same start as 1000 ms ago was then.
    // Adding 3000 here would count it twice, so the total waits for the end, which comes 4000 ms
    // after that start.
    x.stall(1, StallTrace::A, "c1", 3000);
    EXPECT_EQ(x.log.clusters()[0].stallMs, 1000);
    x.clock.advance(1000);
    x.log.onStallEnded(x.clock.monotonicMs());
    EXPECT_EQ(x.log.clusters()[0].stallMs, 4000);
    // The next merged stall, with none open, counts at once.
    x.clock.advance(10'000);
    x.stall(1, StallTrace::A, "c1", 2000);
    EXPECT_EQ(x.log.clusters()[0].stallMs, 6000);
}

TEST(StallLog, ANewClusterClosesTheOldOnesRunningStall) {
    Log x;
    x.stall(1, StallTrace::A, "c1", 1000);
    x.clock.advance(60'001);
    x.stall(1);
    ASSERT_EQ(x.log.clusterCount(), 2u);
    // The old stall is closed at the moment the new one is reported: it had run 1000 ms when
    // logged, and 60 001 ms have passed since, which makes 61 001.
    EXPECT_EQ(x.log.clusters()[0].stallMs, 61'001);
    EXPECT_EQ(x.log.clusters()[0].openStartMs, -1);
}

TEST(StallLog, TraceOfACluster) {
    const struct {
        // K_HARD takes over the cluster whether it comes first or second. In the other rows the
        // trace that opened the cluster stays.
        StallTrace first, second, expected;
    } cases[] = {{StallTrace::A, StallTrace::K_HARD, StallTrace::K_HARD},
                 {StallTrace::K_HARD, StallTrace::A, StallTrace::K_HARD},
                 {StallTrace::A, StallTrace::U, StallTrace::A},
                 {StallTrace::U, StallTrace::A_CUT, StallTrace::U}};
    for (const auto& c : cases) {
        Log x;
        x.stall(1, c.first);
        x.clock.advance(5000);
        x.stall(1, c.second);
        EXPECT_EQ(x.log.clusters()[0].trace, c.expected) << name(c.first) << " then " << name(c.second);
    }
}

TEST(StallLog, CopiesAreKeptOnceInOrder) {
    Log x;
    x.stall(1, StallTrace::A, "c1");
    x.stall(1, StallTrace::A, "c2");
    x.stall(1, StallTrace::A, "c1");
    x.stall(1, StallTrace::A, std::nullopt);
    EXPECT_EQ(x.log.clusters()[0].copies, (std::vector<std::string>{"c1", "c2"}));
}

TEST(StallLog, KeepsTwoHundredClustersOfADay) {
    Log x;
    // Channels 0 to 200 make 201 clusters, one over the limit. The oldest is dropped, which leaves
    // channel 1 at the front.
    for (int i = 0; i < 201; ++i)
        x.stall(i);
    EXPECT_EQ(x.log.clusterCount(), 200u);
    EXPECT_EQ(x.log.clusters().front().channelId, 1);

    Log day;
    day.stall(1);
    // A cluster exactly one day old is still kept. The next millisecond removes it when channel 3
    // is logged, so the count stays at two.
    day.clock.advance(86'400'000);
    day.stall(2);
    EXPECT_EQ(day.log.clusterCount(), 2u);
    day.clock.advance(1);
    day.stall(3);
    EXPECT_EQ(day.log.clusterCount(), 2u);
    EXPECT_EQ(day.log.clusters().front().channelId, 2);
}

TEST(StallLog, EventsAreNotRecorded) {
    Log x;
    x.log.onStall(1, "host", StallTrace::A, false, false, std::nullopt, true, "c1", 1000,
                  x.clock.monotonicMs());
    EXPECT_EQ(x.log.clusterCount(), 0u);
}

TEST(StallLog, GivenTimeIsUsed) {
    Log x;
    x.log.onStall(1, std::nullopt, StallTrace::A, false, true, 5000, false, std::nullopt, 0, -1);
    EXPECT_EQ(x.log.clusters()[0].startMs, 5000);
    EXPECT_TRUE(x.log.clusters()[0].warmup);
}

TEST(StallLog, FrequentStalls) {
    Log two;
    two.stall(1);
    two.clock.advance(5000);
    two.stall(2);
    EXPECT_TRUE(two.log.frequent(NET));

    Log one;
    one.stall(1);
    // 61 000 ms is just over the merge limit, so each stall opens its own cluster. Two clusters
    // are enough on two channels, but a single channel needs three.
    one.clock.advance(61'000);
    one.stall(1);
    EXPECT_FALSE(one.log.frequent(NET)); // two clusters of one channel
    one.clock.advance(61'000);
    one.stall(1);
    EXPECT_TRUE(one.log.frequent(NET)); // three
}

TEST(StallLog, AnotherChannelPlayingCleanlyExcusesTheLine) {
    Log x;
    // Channel 9 plays for 20 s on NET without a stall. Three clusters of channel 1 would otherwise
    // count as frequent, so this shows that the channel is at fault and not the line.
    x.book.cleanStart(NET, 9, "h", 5000);
    x.clock.advance(20'000);
    x.book.cleanEnd();
    for (int i = 0; i < 3; ++i) {
        x.clock.advance(61'000);
        x.stall(1);
    }
    EXPECT_FALSE(x.log.frequent(NET));
    EXPECT_TRUE(x.log.frequent("eth|-|00000000")); // not on that network
    Log noBook;
    // Without a book there is no evidence of clean playback, so the same three clusters count.
    // Only the clock of noBook is used.
    StallLog log(noBook.clock, nullptr, [] { return true; });
    for (int i = 0; i < 3; ++i) {
        noBook.clock.advance(61'000);
        log.onStall(1, std::nullopt, StallTrace::A, false, false, std::nullopt, false, std::nullopt, 1000,
                    -1);
    }
    EXPECT_TRUE(log.frequent(NET));
}

TEST(StallLog, SomeClustersNeverCountAsFrequent) {
    const struct {
        const char* label;
        StallTrace trace;
        bool own, warmup;
    } cases[] = {{"hard source errors", StallTrace::K_HARD, false, false},
                 {"own tests", StallTrace::A, true, false},
                 {"warm-up", StallTrace::A, false, true}};
    // Two channels would be enough to count as frequent, so the false result comes from the trace
    // or the flag alone.
    for (const auto& c : cases) {
        Log x;
        x.log.onStall(1, std::nullopt, c.trace, c.own, c.warmup, std::nullopt, false, std::nullopt, 0, -1);
        x.log.onStall(2, std::nullopt, c.trace, c.own, c.warmup, std::nullopt, false, std::nullopt, 0, -1);
        EXPECT_FALSE(x.log.frequent(NET)) << c.label;
    }
    Log old;
    old.stall(1);
    old.clock.advance(600'001);
    old.stall(2);
    EXPECT_FALSE(old.log.frequent(NET)); // ten minutes apart
}

TEST(StallLog, TheLatchHoldsWhileTheEpisodeIsOpen) {
    Log x;
    x.stall(1);
    x.stall(2);
    ASSERT_TRUE(x.log.frequent(NET));
    // An hour is far beyond the ten minutes that frequent looks back, so only the latch can still
    // answer true. After release the same question is decided by the clusters again and gives
    // false.
    x.clock.advance(3'600'000);
    EXPECT_TRUE(x.log.frequent(NET)); // the clusters aged out
    x.log.release();
    EXPECT_FALSE(x.log.frequent(NET));
    x.stall(3);
    x.stall(4);
    ASSERT_TRUE(x.log.frequent(NET));
    // With the episode closed the next question drops the latch. Fresh stalls can still be found
    // frequent afterwards, and reset then clears both the latch and the clusters.
    x.episodeOpen = false;
    x.clock.advance(3'600'000);
    EXPECT_FALSE(x.log.frequent(NET));
    EXPECT_FALSE(x.log.latched());
    x.stall(5);
    x.stall(6);
    ASSERT_TRUE(x.log.frequent(NET));
    x.log.reset();
    EXPECT_FALSE(x.log.latched());
    EXPECT_EQ(x.log.clusterCount(), 0u);
}

TEST(ReportTrigger, Patterns) {
    // r1 needs three clusters spread over more than one channel. r2 needs three on one channel
    // with at least two copies, and copies are counted per channel, which is why the last row sets
    // only r1.
    const struct {
        const char* label;
        std::vector<std::pair<int64_t, std::string>> stalls; // channel, copy
        bool r1, r2;
    } cases[] = {
        {"three clusters on two channels", {{1, "c1"}, {2, "c1"}, {1, "c1"}}, true, false},
        {"three on one channel with two copies", {{1, "c1"}, {1, "c2"}, {1, "c1"}}, false, true},
        {"three on one channel with one copy", {{1, "c1"}, {1, "c1"}, {1, "c1"}}, false, false},
        {"two clusters only", {{1, "c1"}, {2, "c2"}}, false, false},
        {"copies of different channels do not add up", {{1, "c1"}, {2, "c2"}, {3, "c3"}}, true, false}};
    for (const auto& c : cases) {
        Log x;
        for (const auto& [ch, copy] : c.stalls) {
            x.stall(ch, StallTrace::A, copy);
            // The gap keeps entries from merging, so the expected cluster count is simply the
            // number of stalls in the row.
            x.clock.advance(61'000);
        }
        const auto r = x.log.reportPattern();
        EXPECT_EQ(r.r1, c.r1) << c.label;
        EXPECT_EQ(r.r2, c.r2) << c.label;
        EXPECT_EQ(r.pattern(), c.r1 || c.r2) << c.label;
        EXPECT_EQ(r.clusterCount, static_cast<int64_t>(c.stalls.size())) << c.label;
    }
}

TEST(ReportTrigger, HalfHourWindow) {
    Log x;
    x.stall(1, StallTrace::K_CLIFF);
    const int64_t first = x.clock.monotonicMs();
    x.clock.advance(61'000);
    x.stall(2, StallTrace::U);
    x.clock.advance(61'000);
    x.stall(3, StallTrace::A_CUT);
    // A cluster exactly 1 800 000 ms old still counts and drops out one millisecond later. The
    // traces follow the same window and come oldest first.
    EXPECT_EQ(x.log.reportPattern(first + 1'800'000).clusterCount, 3);
    EXPECT_EQ(x.log.reportPattern(first + 1'800'001).clusterCount, 2);
    EXPECT_EQ(x.log.reportPattern(first - 1).clusterCount, 0); // from the future: none
    EXPECT_EQ(x.log.reportTraces(first + 1'800'000),
              (std::vector<StallTrace>{StallTrace::K_CLIFF, StallTrace::U, StallTrace::A_CUT}));
    EXPECT_EQ(x.log.reportTraces(first + 1'800'001),
              (std::vector<StallTrace>{StallTrace::U, StallTrace::A_CUT}));
}

TEST(ReportTrigger, OnlyOutsideTroubleCounts) {
    Log x;
    // Six channels give six separate clusters, but the traces K_HARD, B and C, the own test and
    // the warm-up are left out, so only channel 6 remains.
    x.stall(1, StallTrace::K_HARD);
    x.stall(2, StallTrace::B);
    x.stall(3, StallTrace::C);
    x.stall(4, StallTrace::A, "c1", 1000, true);
    x.log.onStall(5, std::nullopt, StallTrace::A, false, true, std::nullopt, false, std::nullopt, 0, -1);
    x.stall(6, StallTrace::A);
    EXPECT_EQ(x.log.reportPattern().clusterCount, 1);
    EXPECT_EQ(x.log.reportTraces(), std::vector<StallTrace>{StallTrace::A});
}

TEST(ReportTrigger, Ongoing) {
    const struct {
        const char* label;
        int64_t stallTotal;
        int64_t sinceLast;
        bool episode;
        bool ongoing;
    } cases[] = {{"14 999 ms of stalls", 14'999, 0, true, false},
                 {"15 000 ms, last 600 000 ms ago", 15'000, 600'000, true, true},
                 {"15 000 ms, last 600 001 ms ago", 15'000, 600'001, true, false},
                 {"episode closed", 20'000, 0, false, false}};
    for (const auto& c : cases) {
        Log x;
        // Three channels; the last stall carries the rest of the total.
        x.stallAndEnd(1, 5000);
        x.clock.advance(61'000);
        x.stallAndEnd(2, 5000);
        x.clock.advance(61'000);
        // The first two stalls use 10 000 ms, so a total of 14 999 leaves 4999 for this one. Three
        // channels already satisfy the pattern, so fired depends only on ongoing.
        x.stallAndEnd(3, c.stallTotal - 10'000);
        const int64_t last = x.log.clusters().back().lastMs;
        const auto r = x.log.reportPattern(last + c.sinceLast, c.episode);
        EXPECT_EQ(r.totalStallMs, c.stallTotal) << c.label;
        EXPECT_EQ(r.channelCount, 3) << c.label;
        EXPECT_EQ(r.ongoing, c.ongoing) << c.label;
        EXPECT_EQ(r.fired(), c.ongoing) << c.label;
    }
    Log none;
    EXPECT_EQ(none.log.reportPattern(), ReportTrigger::Result{});
}

TEST(ReportTrigger, EpisodeStateFromTheCallback) {
    Log x;
    for (int ch = 1; ch <= 3; ++ch) {
        x.stallAndEnd(ch, 6000);
        x.clock.advance(61'000);
    }
    EXPECT_TRUE(x.log.reportPattern().fired());
    x.episodeOpen = false;
    EXPECT_FALSE(x.log.reportPattern().fired());
    // Three stalls of 6000 ms make 18 000, above the 15 000 needed. An episode state passed as an
    // argument takes the place of the callback's answer, which is false here.
    EXPECT_TRUE(x.log.reportPattern(std::nullopt, true).fired());
}
