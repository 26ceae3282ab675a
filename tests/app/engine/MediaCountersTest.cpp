#include "app/engine/MediaCounters.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

// What the player reports for a true count: its low 32 bits, read as a signed number.
int64_t reported(int64_t trueCount) {
    return static_cast<int32_t>(static_cast<uint32_t>(trueCount & 0xFFFFFFFF));
}

MediaCounters::Reading readingOf(int64_t trueCount) {
    const int64_t r = reported(trueCount);
    return MediaCounters::Reading{.readBytes = r,
                                  .decodedAudio = r,
                                  .displayedPictures = r,
                                  .lostPictures = r,
                                  .playedAudioBuffers = r};
}

TEST(MediaCountersTest, TotalsStayRightPastTwoAndFourGibibytes) {
    MediaCounters counters;
    // Past 2^31 the report turns negative, past 2^32 it starts again from small numbers.
    for (const int64_t trueCount : {int64_t{0}, int64_t{1'500'000'000}, int64_t{2'147'483'647},
                                    int64_t{2'147'483'648}, int64_t{2'900'000'000}, int64_t{4'294'967'295},
                                    int64_t{4'294'967'296}, int64_t{5'000'000'000}, int64_t{6'400'000'000}}) {
        const MediaCounters::Reading totals = counters.totals(readingOf(trueCount));
        EXPECT_EQ(totals.readBytes, trueCount);
        EXPECT_EQ(totals.decodedAudio, trueCount);
        EXPECT_EQ(totals.displayedPictures, trueCount);
        EXPECT_EQ(totals.lostPictures, trueCount);
        EXPECT_EQ(totals.playedAudioBuffers, trueCount);
    }
}

TEST(MediaCountersTest, ARestartCountsTheNewMediaFromZero) {
    MediaCounters counters;
    counters.totals(readingOf(3'000'000'000));
    counters.restart();
    EXPECT_EQ(counters.totals(readingOf(0)).readBytes, 0);
    EXPECT_EQ(counters.totals(readingOf(1200)).readBytes, 1200);
    counters.totals(readingOf(1'300'000'000));
    EXPECT_EQ(counters.totals(readingOf(2'500'000'000)).displayedPictures, 2'500'000'000);
}

} // namespace
} // namespace ondrel
