/*
 * Checks the rules for remembering a playback position. Bookmark::length picks a usable duration,
 * decide turns position and duration into save, clear, finished or ignore, and inRange tells
 * whether a stored row can be believed. Positions and durations are seconds for the first two and
 * milliseconds in the stored rows.
 */
#include "core/vod/Bookmark.h"

#include "core/vod/ResumeRow.h"

#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace ondrel {
namespace {

using Bookmark::Decision;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The numbers in the decision table below rest on these values, so changing one means working out
// the table again.
TEST(BookmarkTest, Constants) {
    EXPECT_EQ(Bookmark::finishFraction, 0.95);
    EXPECT_EQ(Bookmark::minSeconds, 60);
    EXPECT_EQ(Bookmark::minFraction, 0.05);
    EXPECT_EQ(Bookmark::saveEveryMs, 15000);
}

struct DecideCase {
    double position;
    std::optional<double> duration;
    Decision decision;
};

// Without a finite position and a finite duration above zero the answer is ignore. From 95 % on it
// is finished (0.95 * 3600 = 3420). Below that, either 60 s or 5 % is enough to save: 179 s of
// 3600 is under 5 % but over 60 s, and 30 s of 600 is under 60 s but exactly 5 %. 59 s of 3600
// misses both and clears.
TEST(BookmarkTest, Decisions) {
    const DecideCase cases[] = {
        {500, std::nullopt, Decision::ignore},
        {500, 0.0, Decision::ignore},
        {500, -10.0, Decision::ignore},
        {0, 0.0, Decision::ignore},
        {3420, 3600.0, Decision::finished}, // exactly 95 %
        {3419.9, 3600.0, Decision::save},
        {179, 3600.0, Decision::save}, // at least 60 s
        {60, 3600.0, Decision::save},  // exactly 60 s
        {59, 3600.0, Decision::clear},
        {30, 600.0, Decision::save}, // exactly 5 %
        {29, 600.0, Decision::clear},
        {38, 40.0, Decision::finished},
        {2, 40.0, Decision::save},
        {1, 40.0, Decision::clear},
        {0, 40.0, Decision::clear},
        {5000, 3600.0, Decision::finished}, // past the end
        {kNaN, 3600.0, Decision::ignore},
        {kInf, 3600.0, Decision::ignore},
        {-kInf, 3600.0, Decision::ignore},
        {100, kNaN, Decision::ignore},
        {100, kInf, Decision::ignore},
        {100, -kInf, Decision::ignore},
    };
    for (const DecideCase& c : cases)
        EXPECT_EQ(Bookmark::decide(c.position, c.duration), c.decision)
            << c.position << " of " << (c.duration ? std::to_string(*c.duration) : "none");
}

// The engine's length when it is a usable one, else the details'; a transport stream over HTTP
// gives none, or 0, or a broken value.
TEST(BookmarkTest, LengthFallsBackToTheDetails) {
    const std::tuple<std::optional<double>, std::optional<double>, std::optional<double>> cases[] = {
        {5400.0, 6000.0, 5400.0},
        {std::nullopt, 600.0, 600.0},
        {0.0, 600.0, 600.0},
        {-1.0, 600.0, 600.0},
        {kNaN, 600.0, 600.0},
        {kInf, 600.0, 600.0},
        {std::nullopt, std::nullopt, std::nullopt},
        {0.0, 0.0, std::nullopt},
        {std::nullopt, kNaN, std::nullopt},
    };
    // An unusable length has to come out as absent and never as NaN, which would not compare equal
    // even to itself.
    for (const auto& [engine, details, expected] : cases)
        EXPECT_EQ(Bookmark::length(engine, details), expected)
            << engine.value_or(-99) << " / " << details.value_or(-99);
    // The 76 s of a 600 s transport stream are now saved.
    EXPECT_EQ(Bookmark::decide(76, Bookmark::length(std::nullopt, 600.0)), Decision::save);
}

// A row is kept when its duration is above zero and its position lies from 0 up to and including
// the duration. One millisecond past the end is already damage.
TEST(BookmarkTest, StoredResumePointsOutsideTheirLengthAreDamage) {
    const std::pair<ResumeRow, bool> cases[] = {
        {{.positionMs = 0, .durationMs = 600000}, true},
        {{.positionMs = 300000, .durationMs = 600000}, true},
        {{.positionMs = 600000, .durationMs = 600000}, true},
        {{.positionMs = 600001, .durationMs = 600000}, false},
        {{.positionMs = -5000, .durationMs = 600000}, false},
        {{.positionMs = 9'200'000'000'000'000'000, .durationMs = 600000}, false},
        {{.positionMs = 1000, .durationMs = 0}, false},
        {{.positionMs = 0, .durationMs = -1}, false},
    };
    for (const auto& [row, kept] : cases)
        EXPECT_EQ(Bookmark::inRange(row), kept) << row.positionMs << " of " << row.durationMs;
}

} // namespace
} // namespace ondrel
