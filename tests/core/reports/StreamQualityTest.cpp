/*
 * Drives StreamQuality with a hand-set clock and checks the level it shows for each sample of
 * buffer, byte total, stalls, buffering and frozen state. A sample passes three stages: it is
 * neutral until five seconds after the first frame, then it gets a raw level, and then the last
 * three raw levels decide what is shown. Because the meter remembers earlier samples, the order
 * and times of the calls matter, and a test has to fill the three-sample window before it can see
 * a graded level. The remaining tests cover the colours, the bar counts and the label texts of the
 * levels.
 */
#include "core/reports/quality/StreamQuality.h"

#include "core/reports/text/LangTable.h"
#include "core/reports/quality/StreamQualityTexts.h"
#include "tests/support/ManualClock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

constexpr int64_t T0 = 1'767'225'600'000; // epoch ms, 2026-01-01

const char* name(QualityLevel level) {
    switch (level) {
    case QualityLevel::neutral:
        return "neutral";
    case QualityLevel::risk:
        return "risk";
    case QualityLevel::weak:
        return "weak";
    case QualityLevel::good:
        return "good";
    case QualityLevel::excellent:
        return "excellent";
    }
    // Reached only for a value that no case names, so a failure message still has text to print.
    return "?";
}

// Fixture with one meter and its clock. Members are initialised in declaration order, so clock has
// to stay above meter, which is built from it.
struct StreamQualityTest : ::testing::Test {
    test::ManualClock clock{T0};
    int64_t bytes = 0;
    StreamQuality meter{clock};

    // One sample at `atMs` after T0 with fresh bytes unless `bytesFlow` is false.
    QualityLevel at(int64_t atMs, double bufferS, bool bytesFlow = true, int stalls = 0,
                    bool buffering = false, bool frozen = false, bool firstFrame = true) {
        clock.setWallMs(T0 + atMs);
        // The meter takes a running total, not an amount per sample. Passing the same total again
        // is how a test says that nothing arrived.
        if (bytesFlow) bytes += 100'000;
        const QualityResult r = meter.onSecond(firstFrame, bufferS, bytes, buffering, stalls, frozen);
        // Checked on each sample, so every test that goes through this helper also proves that the
        // colour belongs to the level.
        EXPECT_EQ(r.hex, StreamQuality::hex(r.level));
        return r.level;
    }
};

} // namespace

TEST_F(StreamQualityTest, WithoutAFirstFrameAlwaysNeutral) {
    // The divisors 2, 3, 4 and 5 mix empty and full buffers, buffering, stalls and freezes in
    // changing combinations; none of them may show through while there is no first frame.
    for (int second = 0; second < 20; ++second) {
        clock.setWallMs(T0 + second * 1000);
        const QualityResult r = meter.onSecond(false, second % 2 ? 0.0 : 15.0, second, second % 3 == 0,
                                               second % 4, second % 5 == 0);
        EXPECT_EQ(r, (QualityResult{QualityLevel::neutral, "#8A8F98"})) << second;
    }
}

TEST_F(StreamQualityTest, WarmUpEndsFiveSecondsAfterTheFirstFrame) {
    for (int64_t t = 0; t <= 4000; t += 1000)
        EXPECT_EQ(at(t, 12), QualityLevel::neutral) << t;
    EXPECT_EQ(at(4999, 12), QualityLevel::neutral);
    // From 5000 ms samples count; the first level shows at the third of them.
    EXPECT_EQ(at(5000, 12), QualityLevel::neutral);
    // One millisecond after the last sample: the window counts samples, not seconds, so three
    // quick ones are enough.
    EXPECT_EQ(at(5001, 12), QualityLevel::neutral);
    EXPECT_EQ(at(5002, 12), QualityLevel::excellent);
}

TEST_F(StreamQualityTest, LosingTheFirstFrameRestartsTheWarmUp) {
    // The samples at 5000, 6000 and 7000 ms fill the window, so excellent is on show before the
    // frame is lost.
    for (int64_t t = 0; t <= 7000; t += 1000)
        at(t, 12);
    ASSERT_EQ(at(8000, 12), QualityLevel::excellent);
    // Neutral at once, although the buffer is full: the loss is not held back by the three-sample
    // window.
    EXPECT_EQ(at(9000, 12, true, 0, false, false, false), QualityLevel::neutral);
    // The frame is back, so the new warm-up runs from 10'000 to 15'000 ms. The samples at 15'000,
    // 16'000 and 17'000 ms then fill an empty window, and the third one shows the level.
    EXPECT_EQ(at(10'000, 12), QualityLevel::neutral);
    EXPECT_EQ(at(14'999, 12), QualityLevel::neutral);
    EXPECT_EQ(at(15'000, 12), QualityLevel::neutral);
    EXPECT_EQ(at(16'000, 12), QualityLevel::neutral);
    EXPECT_EQ(at(17'000, 12), QualityLevel::excellent);
}

TEST_F(StreamQualityTest, FrozenPictureDuringTheWarmUpIsNeutral) {
    EXPECT_EQ(at(0, 12, true, 0, false, true), QualityLevel::neutral);
    // Stalls, buffering and a freeze together would be graded risk later on; the warm-up comes
    // before all grading.
    EXPECT_EQ(at(4000, 12, true, 3, true, true), QualityLevel::neutral);
}

// Each case warms up with `priorS` of buffer (bytes last arriving at 2000 ms), then grades three
// samples taken at one instant, so that the hold gives out the raw level itself.
TEST_F(StreamQualityTest, RawLevels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows sit on both sides of each limit. A buffer going from 6 to 4.9 s counts as falling
    // and from 6 to 5 s does not, so the drop must exceed 1 s. A byte gap counts from 4000 ms, not
    // at 3999 ms, and the buffer left then decides: risk at 4.9 s, weak at 5 s, and no effect at
    // 10 s. Stalls and a frozen picture outrank even a 12 s buffer, and a NaN buffer is neither
    // falling nor excellent.
    const struct {
        const char* name;
        double priorS;
        double bufferS;
        int stalls;
        bool buffering;
        bool frozen;
        int64_t gapMs; // since the last new byte; 0 for bytes flowing
        QualityLevel expected;
    } cases[] = {
        {"sound buffer", 12, 12, 0, false, false, 0, QualityLevel::excellent},
        {"just below excellent", 7.9, 7.9, 0, false, false, 0, QualityLevel::good},
        {"buffer not a number", 6, nan, 0, false, false, 0, QualityLevel::good},
        {"frozen picture", 12, 12, 0, false, true, 0, QualityLevel::risk},
        {"one stall", 12, 12, 1, false, false, 0, QualityLevel::weak},
        {"two stalls", 12, 12, 2, false, false, 0, QualityLevel::risk},
        {"buffering below 2 s", 1.9, 1.9, 0, true, false, 0, QualityLevel::risk},
        {"buffering at 2 s", 2, 2, 0, true, false, 0, QualityLevel::good},
        {"low but steady", 1.9, 1.9, 0, false, false, 0, QualityLevel::good},
        {"falling 6.0 to 4.9", 6, 4.9, 0, false, false, 0, QualityLevel::weak},
        {"6.0 to 5.0 is not falling", 6, 5, 0, false, false, 0, QualityLevel::good},
        {"falling below 2 s", 3.5, 1.9, 0, false, false, 0, QualityLevel::risk},
        {"falling 12 to 9.9", 12, 9.9, 0, false, false, 0, QualityLevel::weak},
        {"falling but 10 s left", 12, 10.5, 0, false, false, 0, QualityLevel::excellent},
        {"gap of 4000 ms at 4.9 s", 4.9, 4.9, 0, false, false, 4000, QualityLevel::risk},
        {"gap of 4000 ms at 5.0 s", 5, 5, 0, false, false, 4000, QualityLevel::weak},
        {"gap of 4000 ms at 10.0 s", 10, 10, 0, false, false, 4000, QualityLevel::excellent},
        {"gap of 3999 ms at 4.9 s", 4.9, 4.9, 0, false, false, 3999, QualityLevel::good},
    };
    for (const auto& c : cases) {
        // Each case starts from the same time with a zero byte total and its own meter, so no case
        // sees the history of another.
        clock.setWallMs(T0);
        bytes = 0;
        StreamQuality fresh{clock};
        auto sample = [&](int64_t t, double buffer, bool flow, int stalls, bool buffering, bool frozen) {
            clock.setWallMs(T0 + t);
            if (flow) bytes += 1000;
            return fresh.onSecond(true, buffer, bytes, buffering, stalls, frozen).level;
        };
        sample(0, c.priorS, true, 0, false, false);
        sample(1000, c.priorS, true, 0, false, false);
        sample(2000, c.priorS, true, 0, false, false);
        // A gap is measured from the last new bytes at 2000 ms, so a gap of 3999 ms is graded at
        // 5999 ms. All cases are graded later than 5000 ms, when the warm-up is over.
        const int64_t graded = c.gapMs > 0 ? 2000 + c.gapMs : 6000;
        QualityLevel level = QualityLevel::neutral;
        // The warm-up samples do not enter the window, so the third of these is the first to show
        // a level, and all three carry the same raw one.
        for (int i = 0; i < 3; ++i)
            level = sample(graded, c.bufferS, c.gapMs == 0, c.stalls, c.buffering, c.frozen);
        EXPECT_EQ(name(level), name(c.expected)) << c.name;
    }
}

// Buffer 7 s throughout, so stalls alone pick the raw level: 0 good, 1 weak, 2 risk.
TEST_F(StreamQualityTest, HoldKeepsTheShownLevelWhileAnyRecentSampleAgrees) {
    int64_t t = 0;
    auto next = [&](int stalls) {
        t += 1000;
        return at(t, 7, true, stalls);
    };
    at(0, 7);
    // These run up to 4000 ms, inside the warm-up. The next three fill the window at 5000, 6000
    // and 7000 ms.
    for (int i = 0; i < 4; ++i)
        next(0);
    next(0);
    next(0);
    ASSERT_EQ(next(0), QualityLevel::good);

    // The window now holds good, good, risk. The shown level stays as long as it appears anywhere
    // in the window, even once, as after the next sample.
    EXPECT_EQ(next(2), QualityLevel::good);
    EXPECT_EQ(next(2), QualityLevel::good);
    EXPECT_EQ(next(0), QualityLevel::good) << "risk, risk, good: good stays";
    EXPECT_EQ(next(2), QualityLevel::good);
    EXPECT_EQ(next(1), QualityLevel::good) << "good is still among the last three";
    EXPECT_EQ(next(2), QualityLevel::risk)
        << "risk, weak, risk: good is gone, the middle by raw value is risk";
}

TEST_F(StreamQualityTest, MedianOfTheLastThreeByRawValue) {
    int64_t t = 0;
    auto next = [&](int stalls) {
        t += 1000;
        return at(t, 7, true, stalls);
    };
    at(0, 7);
    for (int i = 0; i < 6; ++i)
        next(0);
    ASSERT_EQ(next(0), QualityLevel::good);
    // After these two the window is good, risk, risk, so good is still held. The weak sample
    // pushes it out, and sorted by value risk, risk, weak has risk in the middle, although the
    // newest sample says weak.
    next(2);
    next(2);
    EXPECT_EQ(next(1), QualityLevel::risk) << "risk, risk, weak: two of three say risk";
}

TEST_F(StreamQualityTest, AChangeNeedsThreeSamplesSinceTheLast) {
    int64_t t = 0;
    auto next = [&](int stalls) {
        t += 1000;
        return at(t, 7, true, stalls);
    };
    at(0, 7);
    for (int i = 0; i < 6; ++i)
        next(1);
    ASSERT_EQ(next(1), QualityLevel::weak);
    // The window goes weak, weak, risk, then weak, risk, risk, then risk three times. Only the
    // third new sample removes the old level, so a lasting change shows on its third sample, in
    // the better direction just as in the worse one.
    EXPECT_EQ(next(2), QualityLevel::weak);
    EXPECT_EQ(next(2), QualityLevel::weak);
    EXPECT_EQ(next(2), QualityLevel::risk);
    EXPECT_EQ(next(0), QualityLevel::risk);
    EXPECT_EQ(next(0), QualityLevel::risk);
    EXPECT_EQ(next(0), QualityLevel::good);
}

// The session's once-a-second sampling: a stream that plays well, then stops delivering and
// drains its buffer.
TEST_F(StreamQualityTest, OnceASecondGrading) {
    // Bytes stop after 8000 ms. The falling buffer is weak at 9000, 10'000 and 11'000 ms, so weak
    // shows at the third of them. From 12'000 ms the gap is at least 4000 ms with under 5 s left,
    // which is risk, and that shows at 14'000 ms, again on the third sample.
    const struct {
        int64_t t;
        double bufferS;
        bool bytesFlow;
        QualityLevel shown;
    } timeline[] = {
        {0, 12, true, QualityLevel::neutral},        {1000, 12, true, QualityLevel::neutral},
        {2000, 12, true, QualityLevel::neutral},     {3000, 12, true, QualityLevel::neutral},
        {4000, 12, true, QualityLevel::neutral},     {5000, 12, true, QualityLevel::neutral},
        {6000, 12, true, QualityLevel::neutral},     {7000, 12, true, QualityLevel::excellent},
        {8000, 12, true, QualityLevel::excellent}, // the last new bytes
        {9000, 9, false, QualityLevel::excellent}, // falling: weak, held
        {10'000, 8, false, QualityLevel::excellent}, {11'000, 7, false, QualityLevel::weak},
        {12'000, 4.5, false, QualityLevel::weak}, // byte gap of 4000 ms below 5 s: risk, held
        {13'000, 4, false, QualityLevel::weak},      {14'000, 3, false, QualityLevel::risk},
    };
    for (const auto& step : timeline) {
        EXPECT_EQ(name(at(step.t, step.bufferS, step.bytesFlow)), name(step.shown)) << step.t;
    }
}

TEST_F(StreamQualityTest, ResetReturnsToTheStart) {
    for (int64_t t = 0; t <= 7000; t += 1000)
        at(t, 12);
    ASSERT_EQ(at(8000, 12), QualityLevel::excellent);
    // Forgets the first frame and the window. The frame at 9000 ms starts a warm-up that ends at
    // 14'000 ms, so the samples at 14'000 and 15'000 ms are still neutral and the one at 16'000 ms
    // shows the level.
    meter.reset();
    // A new warm-up from the next first frame.
    for (int64_t t = 9000; t <= 15'000; t += 1000)
        EXPECT_EQ(at(t, 9), QualityLevel::neutral) << t;
    EXPECT_EQ(at(16'000, 9), QualityLevel::excellent);
}

TEST(StreamQualityColours, Levels) {
    const struct {
        QualityLevel level;
        const char* hex;
    } cases[] = {
        {QualityLevel::neutral, "#8A8F98"},   {QualityLevel::risk, "#D55E00"},
        {QualityLevel::weak, "#EDC82F"},      {QualityLevel::good, "#7DC462"},
        {QualityLevel::excellent, "#009E73"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamQuality::hex(c.level), c.hex) << name(c.level);
}

TEST(StreamQualityColours, LevelsAndBars) {
    int expected = 0;
    // The bar count is the level's rank from 0 for neutral to 4 for excellent, so allQualityLevels
    // has to list the levels from worst to best.
    for (QualityLevel level : allQualityLevels)
        EXPECT_EQ(bars(level), expected++) << name(level);
    EXPECT_EQ(QualityResult{}, (QualityResult{QualityLevel::neutral, "#8A8F98"}));
    EXPECT_EQ((QualityResult{QualityLevel::good, StreamQuality::hex(QualityLevel::good)}).bars(), 3);
    // Results compare by colour as well as by level: one different hex digit makes them unequal.
    EXPECT_NE((QualityResult{QualityLevel::good, "#7DC462"}), (QualityResult{QualityLevel::good, "#7DC463"}));
}

TEST(StreamQualityTexts, SixteenLanguagesWithEveryLabel) {
    // Built as a set, so the order of HEALTH_LANGS plays no part in the comparison.
    const std::set<std::string> expected(HEALTH_LANGS.begin(), HEALTH_LANGS.end());
    EXPECT_EQ(StreamQualityTexts::codes(), expected);
    for (const std::string& code : StreamQualityTexts::codes()) {
        const StreamQualityL& l = StreamQualityTexts::of(code);
        EXPECT_EQ(l.none, "–") << code;
        // The field none is left out here because it is the same dash in every language, checked
        // above. These texts are shown as they are, so a brace or percent sign in one would be a
        // stray placeholder.
        for (const std::string* text : {&l.good, &l.fair, &l.poor, &l.measuring, &l.normal, &l.low,
                                        &l.srcHint, &l.lineHint, &l.noNet}) {
            EXPECT_FALSE(text->empty()) << code;
            EXPECT_EQ(text->find_first_of("{}%"), std::string::npos) << code << ": " << *text;
        }
        // German would be compared with itself. For the others one differing field is enough,
        // which catches a record copied whole from German.
        if (code != "de") {
            EXPECT_NE(l, StreamQualityTexts::of("de")) << code;
        }
    }
}

TEST(StreamQualityTexts, GermanAndEnglish) {
    // The strings are matched to the fields by position, so swapping two fields in StreamQualityL
    // still compiles and is noticed here.
    EXPECT_EQ(StreamQualityTexts::of("de"),
              (StreamQualityL{"Gut", "Mittel", "Schwach", "–", "Internet wird gemessen …", "wie gewohnt",
                              "niedriger als sonst",
                              "Das Internet ist in Ordnung – der Sender liefert gerade schlecht.",
                              "Ihre Internetverbindung ist gerade schwach.", "Keine Internetverbindung"}));
    EXPECT_EQ(
        StreamQualityTexts::of("en"),
        (StreamQualityL{"Good", "Fair", "Weak", "–", "Measuring internet…", "as usual", "lower than usual",
                        "Your internet is fine – the channel is delivering poorly right now.",
                        "Your internet connection is weak right now.", "No internet connection"}));
}

TEST(StreamQualityTexts, UnknownOrNoCodeGivesGerman) {
    // Compares addresses, not texts: the fallback must hand out the German record itself and not
    // an equal copy.
    EXPECT_EQ(&StreamQualityTexts::of("xx"), &StreamQualityTexts::of("de"));
    EXPECT_EQ(&StreamQualityTexts::of(std::nullopt), &StreamQualityTexts::of("de"));
    EXPECT_EQ(&StreamQualityTexts::of("EN"), &StreamQualityTexts::of("de")) << "codes are looked up exactly";
}
