/*
 * Drives two frozen-picture judges with made-up seconds, each holding a time, a picture count, a
 * bit rate and an optional snapshot difference. StaticPictureDetector adds up still time inside a
 * limited window, and MainStaticWatch builds on such a detector to learn a normal rate from moving
 * seconds and to choose how long a freeze must last. Both must be started before they judge
 * anything, and both go inactive once they have decided. The last test closes the loop: the watch
 * asks for snapshots, the caller compares them, and the difference goes into the next call.
 */
#include "core/health/picture/MainStaticWatch.h"
#include "core/health/picture/StaticPictureDetector.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

using namespace ondrel;

namespace {

using Verdict = StaticPictureDetector::Verdict;
using Decision = MainStaticWatch::Decision;
using Luma = std::optional<std::vector<uint8_t>>;

// Snapshots are 32 columns by 18 rows with one byte per pixel, 576 bytes in all.
constexpr size_t LUMA_SIZE = 32 * 18;

// The live session's copy detector.
StaticPictureDetector copyDetector() {
    // In order: the watch window, the still time needed, the snapshot difference limit in percent,
    // the fixed low-rate limit in kbit/s, the share of the reference rate that also counts as low,
    // and the span of the rate average. Times are in milliseconds.
    return StaticPictureDetector(20'000, 8'000, 0.4, 300.0, 0.35, 15'000);
}

// The live session's main watch.
MainStaticWatch mainWatch() {
    // In order: still time needed after motion, still time needed when there was too little
    // motion, and the motion time that separates the two cases, all in milliseconds.
    return MainStaticWatch(30'000, 20'000, 5'000);
}

Luma flat(uint8_t grey) {
    return std::vector<uint8_t>(LUMA_SIZE, grey);
}

// A picture whose left half is dark and right half light, shifted by offset columns.
Luma bars(int offset) {
    std::vector<uint8_t> picture(LUMA_SIZE);
    // The remainder by 32 is the column. One step of offset changes two columns by 200 grey
    // levels, a mean of 12.5 or about 4.9 percent, which is far above the 0.4 limit.
    for (size_t i = 0; i < LUMA_SIZE; ++i)
        picture[i] = (static_cast<int>(i % 32) + offset) % 32 < 16 ? 20 : 220;
    return picture;
}

// One second per letter, 1000 ms apart from t = 1000: 'S' shows no picture, 'M' shows pictures
// without a snapshot difference (both at 5000 kbit/s). Returns the last verdict.
Verdict feed(StaticPictureDetector& detector, std::string_view seconds, int64_t& t) {
    // An empty string makes no call and returns this starting value.
    Verdict last = Verdict::watching;
    for (char c : seconds) {
        // The clock belongs to the caller and moves before each call, so a second feed carries on
        // where the first one stopped.
        t += 1000;
        // With no difference and a high rate, an 'M' second cannot pass as still, so the letters
        // alone decide the run.
        last = detector.onSecond(t, c == 'S' ? 0 : 25, 5000, std::nullopt);
    }
    return last;
}

std::string name(Verdict v) {
    switch (v) {
    case Verdict::watching:
        return "watching";
    case Verdict::staticPicture:
        return "static";
    case Verdict::done:
        return "done";
    }
    // Reached only by a value outside the enumerators; it also gives every path a return value.
    return "?";
}

std::string name(Decision d) {
    switch (d) {
    case Decision::watching:
        return "watching";
    case Decision::afterMotion:
        return "afterMotion";
    case Decision::fromStart:
        return "fromStart";
    }
    return "?";
}

} // namespace

TEST(FrozenPictureLuma, DifferenceOfSnapshots) {
    // Against 10, 0, 20, 40 the absolute differences are 10, 10, 0 and 10, a mean of 7.5 or about
    // 2.94 percent of 255. Summing signed values would let the first two cancel.
    const std::vector<uint8_t> small = {0, 10, 20, 30};
    const struct {
        const char* label;
        Luma a;
        Luma b;
        std::optional<double> pct;
    } cases[] = {
        {"black against white", flat(0), flat(255), 100.0},
        {"identical", bars(0), bars(0), 0.0},
        {"one step everywhere", flat(100), flat(101), 100.0 / 255},
        {"order does not matter", flat(101), flat(100), 100.0 / 255},
        {"mixed signs", small, std::vector<uint8_t>{10, 0, 20, 40}, 30.0 / 4 / 255 * 100},
        {"576 against 575 bytes", flat(0), std::vector<uint8_t>(575, 0), std::nullopt},
        {"both empty", std::vector<uint8_t>{}, std::vector<uint8_t>{}, std::nullopt},
        {"first absent", std::nullopt, flat(0), std::nullopt},
        {"second absent", flat(0), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> pct = StaticPictureDetector::lumaDiffPct(c.a, c.b);
        // This has to stop the test on a mismatch, because the comparison below dereferences the
        // expected value whenever the actual one exists.
        ASSERT_EQ(pct.has_value(), c.pct.has_value()) << c.label;
        if (pct) {
            EXPECT_NEAR(*pct, *c.pct, 1e-12) << c.label;
        }
    }
}

TEST(FrozenPictureDetector, NoPicturesForEightSecondsIsStatic) {
    StaticPictureDetector detector = copyDetector();
    detector.start(0, std::nullopt);
    int64_t t = 0;
    EXPECT_EQ(feed(detector, "SSSSSSS", t), Verdict::watching);
    // Seven still seconds of 1000 ms each leave the run one second short of the 8000 needed.
    EXPECT_EQ(detector.staticRunMs(), 7000);
    EXPECT_EQ(feed(detector, "S", t), Verdict::staticPicture);
    EXPECT_FALSE(detector.active());
    // The static verdict is given once; later calls on the finished detector answer done.
    EXPECT_EQ(feed(detector, "S", t), Verdict::done);
}

TEST(FrozenPictureDetector, WhichSecondIsStill) {
    // A second is still when no picture was shown, whatever the rate and difference, or when the
    // difference is under 0.4 and the average rate is low. Both limits are exclusive. A missing
    // difference or an unknown average counts as moving, so lack of evidence never builds a
    // freeze.
    const struct {
        const char* label;
        int64_t pictures;
        std::optional<double> diff;
        double kbps;
        std::optional<double> ref;
        bool still;
    } cases[] = {
        {"no picture, high rate", 0, std::nullopt, 5000, std::nullopt, true},
        {"no picture with a large difference", 0, 30.0, 5000, std::nullopt, true},
        {"counter reported negative", -3, std::nullopt, 5000, std::nullopt, true},
        {"pictures without a difference", 25, std::nullopt, 10, std::nullopt, false},
        {"same picture at 250 kbit/s", 25, 0.3, 250, std::nullopt, true},
        {"same picture, reference 600 (limit 210)", 25, 0.3, 250, 600.0, false},
        {"same picture at 200, reference 600", 25, 0.3, 200, 600.0, true},
        {"reference 0 counts as none", 25, 0.3, 250, 0.0, true},
        {"negative reference counts as none", 25, 0.3, 250, -5.0, true},
        {"difference exactly 0.4", 25, 0.4, 250, std::nullopt, false},
        {"difference just below 0.4", 25, 0.399, 250, std::nullopt, true},
        {"rate exactly 300", 25, 0.3, 300, std::nullopt, false},
        {"rate just below 300", 25, 0.3, 299.9, std::nullopt, true},
        {"rate zero: average unknown", 25, 0.0, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        // A positive reference can lower the limit: 600 gives 600 * 0.35 = 210, so 250 kbit/s is
        // no longer low while 200 still is.
        detector.start(0, c.ref);
        EXPECT_EQ(detector.onSecond(1000, c.pictures, c.kbps, c.diff), Verdict::watching) << c.label;
        // Each row uses a fresh detector, so its single second counts either the full 1000 ms or
        // nothing.
        EXPECT_EQ(detector.staticRunMs(), c.still ? 1000 : 0) << c.label;
    }
}

TEST(FrozenPictureDetector, OneMovingSecondIsForgiven) {
    // A lone moving second adds no time but keeps the run, so SSMSS gives 4000. A second one
    // directly after it clears the run, so SSMMS restarts at 1000. Any still second renews the
    // allowance, which is why SMSMSMS reaches 4000.
    const struct {
        const char* seconds;
        int64_t runMs;
    } cases[] = {
        {"SSMSS", 4000}, {"SSMMS", 1000}, {"SSMM", 0}, {"MSSS", 3000}, {"SMSMSMS", 4000}, {"SSSMMM", 0},
    };
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        detector.start(0, std::nullopt);
        int64_t t = 0;
        feed(detector, c.seconds, t);
        EXPECT_EQ(detector.staticRunMs(), c.runMs) << c.seconds;
    }
}

TEST(FrozenPictureDetector, WindowEndsAfterTwentySeconds) {
    // The window is measured from the start time and includes its last millisecond. Starting at
    // 5000 shows that it does not run from zero.
    const struct {
        int64_t at;
        Verdict verdict;
    } cases[] = {{20'000, Verdict::watching}, {20'001, Verdict::done}};
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        detector.start(5'000, std::nullopt);
        EXPECT_EQ(name(detector.onSecond(5'000 + c.at, 25, 5000, std::nullopt)), name(c.verdict)) << c.at;
        EXPECT_EQ(detector.active(), c.verdict == Verdict::watching) << c.at;
    }
}

TEST(FrozenPictureDetector, SecondLengthIsBounded) {
    // The gap since the previous call is clamped to 500 to 3000 ms, so a stalled caller cannot
    // fill the run in one step and a clock that jumps back still counts 500.
    const struct {
        int64_t gap;
        int64_t counted;
    } cases[] = {{200, 500},   {499, 500},   {500, 500},    {1000, 1000}, {2999, 2999},
                 {3000, 3000}, {3001, 3000}, {10000, 3000}, {0, 500},     {-4000, 500}};
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        detector.start(0, std::nullopt);
        detector.onSecond(10'000, 0, 0, std::nullopt); // the first second counts 1000
        // The longest gap lands on 20 000, the last moment inside the window, so the row still
        // measures the clamp and not the end of the watch.
        detector.onSecond(10'000 + c.gap, 0, 0, std::nullopt);
        EXPECT_EQ(detector.staticRunMs(), 1000 + c.counted) << "gap " << c.gap;
    }
}

TEST(FrozenPictureDetector, NeedStaticEdge) {
    // With 500 ms seconds 16 still seconds reach exactly 8000 ms.
    StaticPictureDetector detector = copyDetector();
    detector.start(0, std::nullopt);
    detector.onSecond(500, 0, 0, std::nullopt); // 1000
    for (int64_t i = 1; i < 14; ++i)
        EXPECT_EQ(detector.onSecond(500 + i * 500, 0, 0, std::nullopt), Verdict::watching) << i;
    // The first call counts 1000 ms and the 13 after it 500 each, which makes 7500. The next call
    // reaches exactly 8000, and reaching the limit is enough.
    EXPECT_EQ(detector.staticRunMs(), 7500);
    EXPECT_EQ(detector.onSecond(500 + 14 * 500, 0, 0, std::nullopt), Verdict::staticPicture);
}

TEST(FrozenPictureDetector, StillSnapshotsAtLowRateAreStatic) {
    // Pictures keep coming while the snapshots barely change and the rate stays low.
    const struct {
        const char* label;
        double kbps;
        bool moving;
        Verdict after8;
    } cases[] = {
        {"frozen picture, 200 kbit/s", 200, false, Verdict::staticPicture},
        {"frozen picture, 3000 kbit/s", 3000, false, Verdict::watching},
        {"moving picture, 200 kbit/s", 200, true, Verdict::watching},
    };
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        detector.start(0, std::nullopt);
        // Seeding the earlier snapshot gives the first second a difference too. Without it that
        // second would count as moving and eight seconds would hold only 7000 ms of still time.
        Luma previous = bars(0);
        Verdict last = Verdict::watching;
        for (int second = 1; second <= 8; ++second) {
            // The moving case shifts the bars one column per second, so neighbouring snapshots
            // differ even though the rate is low. The 3000 kbit/s row fails the other condition,
            // which shows that both are required.
            const Luma snapshot = c.moving ? bars(second) : bars(0);
            last = detector.onSecond(second * 1000, 25, c.kbps,
                                     StaticPictureDetector::lumaDiffPct(previous, snapshot));
            previous = snapshot;
        }
        EXPECT_EQ(name(last), name(c.after8)) << c.label;
    }
}

TEST(FrozenPictureDetector, StartAndStop) {
    StaticPictureDetector detector = copyDetector();
    EXPECT_FALSE(detector.active());
    // A detector that was never started answers done, the same as one that has finished.
    EXPECT_EQ(detector.onSecond(1000, 0, 0, std::nullopt), Verdict::done);

    detector.start(0, 900.0);
    EXPECT_TRUE(detector.active());
    EXPECT_EQ(detector.refKbps(), 900.0);
    int64_t t = 0;
    feed(detector, "SSS", t);
    detector.stop();
    EXPECT_FALSE(detector.active());
    EXPECT_EQ(feed(detector, "S", t), Verdict::done);

    // A new start forgets the run, the rate samples and the previous second.
    detector.start(100'000, -1.0);
    EXPECT_TRUE(detector.active());
    // A reference that is not positive is stored as absent, so the old 900 does not survive the
    // restart either.
    EXPECT_FALSE(detector.refKbps());
    EXPECT_FALSE(detector.averageKbps());
    EXPECT_EQ(detector.staticRunMs(), 0);
    // Only 200 ms have passed since the start, yet the first second counts a fixed 1000. Had the
    // second at 3000 been remembered, the gap would have been clamped to 3000.
    detector.onSecond(100'200, 0, 0, std::nullopt);
    EXPECT_EQ(detector.staticRunMs(), 1000);

    // A static verdict ends the watch until the next start.
    t = 100'200;
    // Seven more seconds on top of the 1000 already counted reach 8000 and end the watch.
    feed(detector, "SSSSSSS", t);
    EXPECT_FALSE(detector.active());
    detector.start(200'000, std::nullopt);
    EXPECT_TRUE(detector.active());
}

TEST(FrozenPictureDetector, LowBitrateRule) {
    // The limit is the smaller of 300 and 0.35 times the reference. A reference of 600 gives 210,
    // while 2000 would give 700 and so leaves the limit at 300. Zero is low here, although a zero
    // average counts as unknown elsewhere.
    const struct {
        double kbps;
        std::optional<double> ref;
        bool low;
    } cases[] = {
        {299.99, std::nullopt, true}, {300, std::nullopt, false}, {0, std::nullopt, true},
        {209.9, 600.0, true},         {210, 600.0, false},        {299, 1000.0, true},
        {301, 2000.0, false},
    };
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        detector.setReference(c.ref);
        EXPECT_EQ(detector.lowBitrate(c.kbps), c.low) << c.kbps << " ref " << c.ref.value_or(0);
    }
}

TEST(FrozenPictureDetector, AverageRateKnownAboveHalfAKilobit) {
    // Over one second 0.0004 kbit/s is 0.4 bit and leaves the average unknown, while 0.0006 is 0.6
    // bit and makes it known. A negative rate carries no data. An unknown average is never
    // reported as low.
    const struct {
        double kbps;
        bool known;
    } cases[] = {{0, false}, {0.0004, false}, {0.0006, true}, {-100, false}};
    for (const auto& c : cases) {
        StaticPictureDetector detector = copyDetector();
        detector.start(0, std::nullopt);
        detector.onSecond(1000, 25, c.kbps, std::nullopt);
        EXPECT_EQ(detector.averageKbps().has_value(), c.known) << c.kbps;
        EXPECT_EQ(detector.lowRate(), c.known) << c.kbps;
    }
}

TEST(FrozenPictureDetector, AverageCoversTheRateWindow) {
    // A watch that outlives the test, with the session's 15 s rate window.
    StaticPictureDetector detector(1'000'000, 1'000'000, 0.4, 300.0, 0.35, 15'000);
    detector.start(0, std::nullopt);
    int64_t t = 0;
    for (int i = 0; i < 15; ++i)
        detector.onSecond(t += 1000, 25, 900, std::nullopt);
    EXPECT_NEAR(*detector.averageKbps(), 900, 1e-9);
    for (int i = 0; i < 5; ++i)
        detector.onSecond(t += 1000, 25, 0, std::nullopt);
    EXPECT_NEAR(*detector.averageKbps(), 600, 1e-9); // ten of the last fifteen seconds at 900
    EXPECT_FALSE(detector.lowRate());
    // Well past the point where old samples are dropped from the list.
    for (int i = 0; i < 100; ++i)
        detector.onSecond(t += 1000, 25, 100 + i % 2 * 100, std::nullopt);
    // The loop ends on an odd index, so the last fifteen samples hold eight of 200 and seven of
    // 100, about 153 kbit/s on average.
    EXPECT_NEAR(*detector.averageKbps(), (8 * 200 + 7 * 100) / 15.0, 1e-6);
    EXPECT_TRUE(detector.lowRate());
}

TEST(FrozenPictureDetector, SingleLongSampleStaysInTheWindow) {
    StaticPictureDetector detector(60'000, 60'000, 0.4, 300.0, 0.35, 1'000);
    detector.start(0, std::nullopt);
    detector.onSecond(1000, 25, 100, std::nullopt);
    detector.onSecond(4000, 25, 500, std::nullopt); // 3000 ms alone is longer than the window
    // The newest sample stays even though it is longer than the window, and the older one is
    // dropped. Weighing both by length would give 400, and dropping both would leave no average.
    EXPECT_NEAR(*detector.averageKbps(), 500, 1e-9);
}

TEST(FrozenPictureMainWatch, StillTimeNeededDependsOnMotion) {
    // Five seconds of motion switch the needed still time from 20 to 30 seconds. Four seconds are
    // not enough and are treated like a picture that never moved.
    const struct {
        int movingSeconds;
        int stillSecondsToDecide;
        Decision decision;
    } cases[] = {
        {0, 20, Decision::fromStart},
        {4, 20, Decision::fromStart},
        {5, 30, Decision::afterMotion},
        {12, 30, Decision::afterMotion},
    };
    for (const auto& c : cases) {
        MainStaticWatch watch = mainWatch();
        watch.start(0);
        int64_t t = 0;
        for (int i = 0; i < c.movingSeconds; ++i)
            ASSERT_EQ(watch.onSecond(t += 1000, 25, 4000, std::nullopt), Decision::watching);
        EXPECT_EQ(watch.hadMotion(), c.movingSeconds >= 5) << c.movingSeconds;
        for (int i = 1; i < c.stillSecondsToDecide; ++i)
            ASSERT_EQ(name(watch.onSecond(t += 1000, 0, 4000, std::nullopt)), "watching")
                << c.movingSeconds << " moving, still second " << i;
        EXPECT_EQ(name(watch.onSecond(t += 1000, 0, 4000, std::nullopt)), name(c.decision))
            << c.movingSeconds;
        EXPECT_FALSE(watch.active());
        EXPECT_FALSE(watch.wantsDiff());
        // The decision is handed out once. Afterwards the watch answers watching while inactive,
        // so a caller has to act on the first answer or ask active().
        EXPECT_EQ(watch.onSecond(t += 1000, 0, 4000, std::nullopt), Decision::watching);
    }
}

TEST(FrozenPictureMainWatch, MotionCountsOnlyOutsideStillRuns) {
    // A forgiven moving second belongs to the still run and adds no motion. In SMM the first M is
    // forgiven and only the second counts, and in MSMSM only the opening M does.
    const struct {
        const char* seconds; // 'S' no picture, 'M' pictures
        int64_t motionMs;
    } cases[] = {{"MMM", 3000}, {"SSMS", 0}, {"SMM", 1000}, {"MSMSM", 1000}, {"SSMMMS", 2000}};
    for (const auto& c : cases) {
        MainStaticWatch watch = mainWatch();
        watch.start(0);
        int64_t t = 0;
        for (char s : std::string_view(c.seconds))
            watch.onSecond(t += 1000, s == 'S' ? 0 : 25, 4000, std::nullopt);
        EXPECT_EQ(watch.motionMs(), c.motionMs) << c.seconds;
    }
}

TEST(FrozenPictureMainWatch, MotionUsesItsOwnBoundedSeconds) {
    MainStaticWatch watch = mainWatch();
    watch.start(0);
    watch.onSecond(50'000, 25, 4000, std::nullopt); // first: 1000
    watch.onSecond(50'200, 25, 4000, std::nullopt); // 500
    watch.onSecond(60'200, 25, 4000, std::nullopt); // 3000
    // 1000 + 500 + 3000 is 4500, just short of the 5000 that count as motion; the next second
    // brings it to 5500.
    EXPECT_EQ(watch.motionMs(), 4500);
    EXPECT_FALSE(watch.hadMotion());
    watch.onSecond(61'200, 25, 4000, std::nullopt);
    EXPECT_TRUE(watch.hadMotion());
}

TEST(FrozenPictureMainWatch, ReferenceFollowsMovingSeconds) {
    MainStaticWatch watch = mainWatch();
    watch.start(0);
    watch.onSecond(1000, 25, 0, std::nullopt);
    EXPECT_FALSE(watch.refEma()); // started only by a positive rate
    watch.onSecond(2000, 25, 1000, std::nullopt);
    EXPECT_DOUBLE_EQ(*watch.refEma(), 1000);
    watch.onSecond(3000, 25, 2000, std::nullopt);
    // Each moving second pulls the reference a tenth of the way to the new rate: 1000 + 0.1 *
    // (2000 - 1000) = 1100.
    EXPECT_DOUBLE_EQ(*watch.refEma(), 1100);
    // The watch passes its reference on to the inner detector, where it sets the low-rate limit.
    EXPECT_DOUBLE_EQ(*watch.detector().refKbps(), 1100);
    watch.onSecond(4000, 0, 50, std::nullopt); // still: the reference stays
    EXPECT_DOUBLE_EQ(*watch.refEma(), 1100);
    watch.onSecond(5000, 25, 0, std::nullopt); // forgiven moving second: still inside the run
    EXPECT_DOUBLE_EQ(*watch.refEma(), 1100);
    watch.onSecond(6000, 25, 0, std::nullopt); // the run is broken: a zero rate pulls it down
    // Once a reference exists a zero rate does count: 1100 * 0.9 = 990.
    EXPECT_DOUBLE_EQ(*watch.refEma(), 990);
}

TEST(FrozenPictureMainWatch, WantsDiffOnlyWhileTheRateIsLow) {
    const struct {
        const char* label;
        double kbps;
        bool wants;
    } cases[] = {{"low without reference", 100, true},
                 {"just below 300", 299, true},
                 {"300", 300, false},
                 {"high", 4000, false},
                 {"no rate yet", 0, false}};
    for (const auto& c : cases) {
        MainStaticWatch watch = mainWatch();
        // Before the start and after the stop no snapshots are requested, whatever the rate.
        EXPECT_FALSE(watch.wantsDiff()) << c.label;
        watch.start(0);
        watch.onSecond(1000, 0, c.kbps, std::nullopt); // still, so no reference is taken
        EXPECT_EQ(watch.wantsDiff(), c.wants) << c.label;
        watch.stop();
        EXPECT_FALSE(watch.wantsDiff()) << c.label;
        EXPECT_FALSE(watch.active()) << c.label;
    }
}

TEST(FrozenPictureMainWatch, LowRateIsJudgedAgainstTheMovingReference) {
    MainStaticWatch watch = mainWatch();
    watch.start(0);
    int64_t t = 0;
    // The reference settles at 250, which puts the low-rate limit at 87.5, well under the steady
    // average.
    for (int i = 0; i < 15; ++i)
        watch.onSecond(t += 1000, 25, 250, std::nullopt);
    // 250 kbit/s is below 300 but it is what this stream always carries.
    EXPECT_FALSE(watch.wantsDiff());
    // Frozen snapshots at a collapsed rate: still, and from then on worth comparing.
    for (int i = 0; i < 20; ++i)
        watch.onSecond(t += 1000, 25, 20, 0.1);
    // The reference keeps falling while the seconds still count as moving. By the fifteenth
    // collapsed second the window holds only 20 kbit/s and the reference is about 73, so the limit
    // of about 25 lies above the average and still time starts to build.
    EXPECT_TRUE(watch.wantsDiff());
    EXPECT_GT(watch.detector().staticRunMs(), 0);
}

TEST(FrozenPictureMainWatch, NeverEndsByItself) {
    MainStaticWatch watch = mainWatch();
    watch.start(0);
    // The main watch has no closing window, so even a huge time jump only counts as one bounded
    // second.
    EXPECT_EQ(watch.onSecond(1'000'000'000'000, 25, 4000, std::nullopt), Decision::watching);
    EXPECT_TRUE(watch.active());
    watch.stop();
    EXPECT_FALSE(watch.active());
    EXPECT_EQ(watch.onSecond(1'000'000'001'000, 0, 4000, std::nullopt), Decision::watching);
    // start does not revive a finished watch: the session makes a new one per tune.
    watch.start(2'000'000'000'000);
    // This differs from the copy detector, which can be started again after it has finished.
    EXPECT_FALSE(watch.active());
}

TEST(FrozenPictureMainWatch, FrozenMainSourceFromLumaSnapshots) {
    // Five seconds of a lively stream, then pictures are still counted but the snapshot never
    // changes and the bytes collapse.
    MainStaticWatch watch = mainWatch();
    watch.start(0);
    int64_t t = 0;
    Luma previous;
    Decision decision = Decision::watching;
    int seconds = 0;
    int firstDiffSecond = 0;
    // The cap of 120 turns a watch that never decides into failed expectations instead of an
    // endless loop.
    while (decision == Decision::watching && seconds < 120) {
        ++seconds;
        std::optional<double> diff;
        // The answer reflects the seconds already reported, so a snapshot is taken one second
        // after the rate became low.
        if (watch.wantsDiff()) {
            const Luma snapshot = flat(90);
            diff = StaticPictureDetector::lumaDiffPct(previous, snapshot);
            previous = snapshot;
            if (diff && firstDiffSecond == 0) firstDiffSecond = seconds;
        } else {
            // Forgetting the old snapshot keeps a later one from being compared with a picture
            // from before a gap.
            previous.reset();
        }
        decision = watch.onSecond(t += 1000, 25, seconds <= 5 ? 2000 : 120, diff);
    }
    // The 15 s rate window has to forget the lively start before snapshots are worth taking;
    // the first of them has nothing to compare with.
    EXPECT_EQ(firstDiffSecond, 22);
    EXPECT_EQ(name(decision), "afterMotion");
    // Seconds 22 to 51 are 30 still seconds, the longer requirement, because the stream had moved
    // before.
    EXPECT_EQ(seconds, 22 + 29);
}
