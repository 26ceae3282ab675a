/*
 * Checks the rules for playing a past programme from a channel's archive: whether it may be
 * played, how long it counts as for seeking, where a relative seek lands, how many minutes are
 * shown and what follows a playback failure. Each test runs a table of cases in a loop and prints
 * the case's name or input on a mismatch. The functions are static and take the current time as an
 * argument, so there is no clock or player to set up and no state passes from one case to the
 * next.
 */
#include "core/session/live/Archive.h"

#include <gtest/gtest.h>
#include <limits>

namespace ondrel::test {
namespace {

constexpr int64_t kNow = 1'767'225'600; // 2026-01-01 00:00 UTC
constexpr int64_t kDay = 86'400;
// NaN compares unequal even to itself, so it can stand among a case's inputs but never as the
// expected value: EXPECT_EQ would fail on it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Start and end are taken as given, so the cases can build empty, reversed and extreme programmes.
// The default title matters too, because a programme without one is not playable.
EpgEvent programme(int64_t startSec, int64_t endSec, std::string title = "News") {
    return EpgEvent{.epgChannelId = "e1", .startSec = startSec, .endSec = endSec, .title = std::move(title)};
}

TEST(ArchiveTest, AProgrammeIsPlayableOnceEndedWithinTheChannelsArchiveDays) {
    struct Case {
        const char* name;
        EpgEvent event;
        std::optional<std::string> archiveSid;
        int64_t archiveDays;
        bool playable;
    };
    // The window is measured at the programme's start, not its end. With 3 days it opens at kNow -
    // 259200: a start on that second still plays, one second earlier does not, although that
    // programme ends 60 seconds later, inside the window. A depth of 0 or -1 sets no limit, so a
    // programme 30 days old plays. INT64_MAX days cannot be multiplied into seconds within
    // int64_t, yet must still count as a window that reaches back to INT64_MIN.
    const Case cases[] = {
        {"ended a second ago, 3 days", programme(kNow - 1800, kNow - 1), "7", 3, true},
        {"ends this very second", programme(kNow - 1800, kNow), "7", 3, true},
        {"started exactly 3 days ago", programme(kNow - 3 * kDay, kNow - 3 * kDay + 60), "7", 3, true},
        {"started 3 days and a second ago", programme(kNow - 3 * kDay - 1, kNow - 3 * kDay + 60), "7", 3,
         false},
        {"0 days: no window", programme(kNow - 30 * kDay, kNow - 29 * kDay), "7", 0, true},
        {"unknown depth: no window", programme(kNow - 30 * kDay, kNow - 29 * kDay), "7", -1, true},
        {"still running", programme(kNow - 60, kNow + 1), "7", 3, false},
        {"the channel has no archive", programme(kNow - 1800, kNow - 1), std::nullopt, 3, false},
        {"no title", programme(kNow - 1800, kNow - 1, ""), "7", 3, false},
        {"no length", programme(kNow - 60, kNow - 60), "7", 3, false},
        {"ends before it starts", programme(kNow - 60, kNow - 120), "7", 3, false},
        {"a depth past the calendar", programme(INT64_MIN, kNow - 1), "7", INT64_MAX, true},
    };
    for (const Case& c : cases) {
        const Channel channel{.id = "1", .archiveSid = c.archiveSid, .archiveDays = c.archiveDays};
        EXPECT_EQ(Archive::playable(c.event, channel, kNow), c.playable) << c.name;
    }
}

TEST(ArchiveTest, TheSeekLengthIsThePlayersWhenItKnowsOneElseTheProgrammes) {
    struct Case {
        const char* name;
        EpgEvent event;
        std::optional<double> engine;
        double duration;
    };
    // A player's length of 0 or NaN counts as unknown and gives way to end minus start, here 1800
    // - 0. Infinity does count as a length, but is cut to longestSec. INT64_MAX - INT64_MIN does
    // not fit in int64_t and signed overflow is undefined, so the last case fails if the
    // subtraction is done plainly in integers.
    const Case cases[] = {
        {"the player's length", programme(0, 1800), 1234.5, 1234.5},
        {"the player knows none", programme(0, 1800), std::nullopt, 1800},
        {"the player says 0", programme(0, 1800), 0.0, 1800},
        {"the player's NaN", programme(0, 1800), kNaN, 1800},
        {"the player's infinity", programme(0, 1800), kInf, Archive::longestSec},
        {"a programme ending before it starts", programme(1800, 0), std::nullopt, 0},
        {"the widest programme", programme(INT64_MIN, INT64_MAX), std::nullopt, Archive::longestSec},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Archive::virtualDuration(c.event, c.engine), c.duration) << c.name;
}

TEST(ArchiveTest, ARelativeSeekAddsUpStaysAtOrAboveZeroAndStopsAtTheEnd) {
    struct Case {
        const char* name;
        std::optional<double> pending;
        double position;
        double delta;
        std::optional<double> duration;
        double target;
    };
    // A pending target replaces the position as the starting point, so quick presses add up: 160 +
    // 30 = 190, not 100 + 30 = 130. A NaN pending target counts as 0 and does not fall back to the
    // position, hence 30. Infinity minus infinity is NaN, which must end at 0. The cap at
    // longestSec also holds when a longer length is given, as the last case shows with 1e12.
    const Case cases[] = {
        {"from the position", std::nullopt, 100, 30, 1800, 130},
        {"from the pending target", 160, 100, 30, 1800, 190},
        {"back past the start", std::nullopt, 10, -30, 1800, 0},
        {"forward past the end", std::nullopt, 1790, 30, 1800, 1800},
        {"a length of 0 sets no end", std::nullopt, 1790, 30, 0.0, 1820},
        {"no length sets no end", std::nullopt, 1790, 30, std::nullopt, 1820},
        {"a NaN length sets no end", std::nullopt, 1790, 30, kNaN, 1820},
        {"a NaN position counts as 0", std::nullopt, kNaN, 30, 1800, 30},
        {"a NaN target counts as 0", kNaN, 100, 30, 1800, 30},
        {"a NaN step moves nothing", std::nullopt, 100, kNaN, 1800, 100},
        {"an endless step forward stops at the end", std::nullopt, 100, kInf, 1800, 1800},
        {"an endless step forward without a length", std::nullopt, 100, kInf, std::nullopt,
         Archive::longestSec},
        {"an endless step back", std::nullopt, 100, -kInf, 1800, 0},
        {"an endless position and step back", std::nullopt, kInf, -kInf, std::nullopt, 0},
        {"a huge pending target", 1e300, 100, 30, std::nullopt, Archive::longestSec},
        {"the largest double step", std::nullopt, 100, std::numeric_limits<double>::max(), 1e12,
         Archive::longestSec},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Archive::nudge(c.pending, c.position, c.delta, c.duration), c.target) << c.name;
}

TEST(ArchiveTest, MinuteCountsRoundDownWithOneMinuteAtLeastForAnyNumber) {
    struct Case {
        double seconds;
        int64_t minutes;
    };
    // 119.9 / 60 is 1.99 and gives 1; 59.9 gives 0, which is raised to 1. Converting a double
    // outside the range of int64_t is undefined, so infinity and 1e300 have to be cut to
    // longestSec before the cast.
    const Case cases[] = {
        {45, 1},
        {1800, 30},
        {59.9, 1},
        {60, 1},
        {119.9, 1},
        {120, 2},
        {0, 1},
        {-600, 1},
        {kNaN, 1},
        {-kInf, 1},
        {kInf, static_cast<int64_t>(Archive::longestSec / 60)},
        {1e300, static_cast<int64_t>(Archive::longestSec / 60)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Archive::minutes(c.seconds), c.minutes) << c.seconds;
    EXPECT_EQ(Archive::durationMin(programme(kNow, kNow + 45)), 1);
    EXPECT_EQ(Archive::durationMin(programme(kNow, kNow + 1800)), 30);
    EXPECT_EQ(Archive::durationMin(programme(INT64_MIN, INT64_MAX)),
              static_cast<int64_t>(Archive::longestSec / 60));
}

TEST(ArchiveTest, AFailureIsRetriedUnlessTheServerRefusedForGood) {
    using A = Archive::ErrorAction;
    struct Case {
        std::optional<int> http;
        bool retried403;
        A action;
    };
    // The client error range runs from 400 to 499, with 399 and 500 as the neighbours that are
    // retried. The flag for an earlier 403 changes the answer for 403 alone: 499 stays refused and
    // 503 stays retried with it set. A failure without any status, or with 0, is retried.
    const Case cases[] = {
        {std::nullopt, false, A::retry},
        {std::nullopt, true, A::retry},
        {403, false, A::retryOnce403},
        {403, true, A::showUnavailable},
        {404, false, A::showUnavailable},
        {400, false, A::showUnavailable},
        {499, true, A::showUnavailable},
        {410, false, A::showUnavailable},
        {399, false, A::retry},
        {500, false, A::retry},
        {503, true, A::retry},
        {0, false, A::retry},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Archive::errorAction(c.http, c.retried403), c.action)
            << c.http.value_or(-1) << (c.retried403 ? " after a 403" : "");
}

} // namespace
} // namespace ondrel::test
