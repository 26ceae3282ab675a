/*
 * Checks when a report box may appear, and when one on screen has to go. A table drives
 * ReportBoxPolicy::decide, which weighs the verdict, the switch, playback, recent keys, overlays
 * and earlier boxes, and returns one reason. ReportBoxGuard looks at which surfaces are open at
 * the moment. InputClock and CoverEdge hold the little state involved: the last input time and
 * whether the card was covered.
 */
#include "core/reports/report/ReportBoxPolicy.h"

#include "core/reports/report/ReportBoxGuard.h"

#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;
using Reason = ReportBoxPolicy::Reason;

namespace {

constexpr int64_t DAY = 86'400'000;
// One minute past midnight puts an entry from 30 seconds ago on the same day and one from two
// minutes ago on the day before.
constexpr int64_t WALL = 1'767'225'600'000 + 60'000; // 2026-01-01 00:01 UTC
const std::string NET = "0011223344556677";

// The defaults describe a case that shows a box, so each row names just what it changes.
struct Case {
    const char* label;
    ReportKind kind = ReportKind::V2;
    bool a10 = true;
    int64_t playbackMs = 60'000;
    // This is 2^61 ms, far beyond the key limit of 3000 ms yet well inside the int64_t range.
    int64_t keyAgoMs = 2'305'843'009'213'693'952;
    bool overlay = false;
    std::vector<ReportBoxEntry> history{};
    Reason reason = Reason::SHOW;
};

// The who is derived from the kind. The row that needs a mismatch between them builds its entry by
// hand.
ReportBoxEntry entry(int64_t wallMs, std::string key, ReportKind kind, int64_t episode) {
    return {wallMs, std::move(key), whoOf(kind), kind, episode};
}

// Rows that break two rules at once fix their order: verdict before switch, key before overlay,
// episode before network. Playback of 10000 and a key age of 3000 already pass. The same cause
// blocks for less than 604800000 ms, which is seven days, and an entry dated in the future still
// blocks.
const Case CASES[] = {
    {.label = "empty history shows", .reason = Reason::SHOW},
    {.label = "V5 with the switch off",
     .kind = ReportKind::V5,
     .a10 = false,
     .reason = Reason::NO_BOX_VERDICT},
    {.label = "V0", .kind = ReportKind::V0, .reason = Reason::NO_BOX_VERDICT},
    {.label = "switch off", .a10 = false, .reason = Reason::A10_OFF},
    {.label = "playback 9999", .playbackMs = 9'999, .reason = Reason::PLAYBACK_TOO_SHORT},
    {.label = "playback 10000", .playbackMs = 10'000, .reason = Reason::SHOW},
    {.label = "key 2999", .keyAgoMs = 2'999, .reason = Reason::KEY_RECENT},
    {.label = "key 3000", .keyAgoMs = 3'000, .reason = Reason::SHOW},
    {.label = "key before overlay", .keyAgoMs = 10, .overlay = true, .reason = Reason::KEY_RECENT},
    {.label = "overlay", .overlay = true, .reason = Reason::OVERLAY_OPEN},
    {.label = "episode before network",
     .history = {entry(WALL - 1000, "other", ReportKind::V1A, 42),
                 entry(WALL - 1000, NET, ReportKind::V1A, 1)},
     .reason = Reason::EPISODE_ALREADY},
    {.label = "network today",
     .history = {entry(WALL - 30'000, NET, ReportKind::V1A, 1)},
     .reason = Reason::NETWORK_TODAY},
    {.label = "network yesterday at 23:59, same kind",
     .history = {entry(WALL - 120'000, NET, ReportKind::V2, 1)},
     .reason = Reason::SAME_CAUSE_7D},
    {.label = "network yesterday, other kind",
     .history = {entry(WALL - 120'000, NET, ReportKind::V1A, 1)},
     .reason = Reason::SHOW},
    {.label = "same kind 604799999 ago",
     .history = {entry(WALL - 604'799'999, "other", ReportKind::V2, 1)},
     .reason = Reason::SAME_CAUSE_7D},
    {.label = "same kind 604800000 ago",
     .history = {entry(WALL - 604'800'000, "other", ReportKind::V2, 1)},
     .reason = Reason::SHOW},
    {.label = "same kind in the future",
     .history = {entry(WALL + 30 * DAY, "other", ReportKind::V2, 1)},
     .reason = Reason::SAME_CAUSE_7D},
    {.label = "same kind, other who",
     .history = {ReportBoxEntry{WALL - 1000, "other", ReportWho::ISP, ReportKind::V2, 1}},
     .reason = Reason::SHOW},
};

} // namespace

TEST(ReportBoxPolicy, Table) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.label);
        const ReportVerdict verdict{c.kind, false, "x"};
        // The current episode is 42, which is why the history entry carrying 42 gives
        // EPISODE_ALREADY.
        const auto d = ReportBoxPolicy::decide(verdict, c.a10, NET, 42, WALL, 0, c.playbackMs, c.keyAgoMs,
                                               c.overlay, c.history);
        EXPECT_EQ(ReportBoxPolicy::name(d.reason), ReportBoxPolicy::name(c.reason));
        EXPECT_EQ(d.show, c.reason == Reason::SHOW);
        // A withheld box still keeps its record; a verdict that calls for no box is the one
        // exception.
        EXPECT_EQ(d.recordKept, c.reason != Reason::NO_BOX_VERDICT);
    }
}

TEST(ReportBoxPolicy, NetworkDayUsesTheCurrentZone) {
    // 22:30 UTC yesterday is today at two hours east.
    const std::vector<ReportBoxEntry> history{entry(WALL - 60'000 - 5'400'000, NET, ReportKind::V1A, 1)};
    const ReportVerdict verdict{ReportKind::V2, false, "x"};
    EXPECT_EQ(ReportBoxPolicy::decide(verdict, true, NET, 42, WALL, 0, 60'000, 10'000, false, history).reason,
              Reason::SHOW);
    EXPECT_EQ(ReportBoxPolicy::decide(verdict, true, NET, 42, WALL, 7'200'000, 60'000, 10'000, false, history)
                  .reason,
              Reason::NETWORK_TODAY);
}

TEST(ReportBoxGuard, Surfaces) {
    ReportBoxGuard::Surfaces s;
    EXPECT_FALSE(s.anyOpen());
    EXPECT_TRUE(ReportBoxGuard::mayShow(s));
    // The band counts as an open surface but does not cover the card, so a card may show where a
    // box must close.
    s.osdBand = true;
    EXPECT_TRUE(s.anyOpen());
    EXPECT_FALSE(s.coversCard());
    EXPECT_TRUE(ReportBoxGuard::mayShowCard(s));
    EXPECT_TRUE(ReportBoxGuard::shouldClose(true, s, true));
    // With the first argument false there is nothing to close, whatever the others say.
    EXPECT_FALSE(ReportBoxGuard::shouldClose(false, s, false));
    s = {};
    s.komfortGate = true;
    EXPECT_TRUE(s.coversCard());
    s = {};
    s.zapNav = true;
    s.komfortBand = true;
    EXPECT_FALSE(s.coversCard());
    // With no surface open, a false third argument alone is enough to close the box.
    EXPECT_TRUE(ReportBoxGuard::shouldClose(true, ReportBoxGuard::Surfaces{}, false));
    EXPECT_FALSE(ReportBoxGuard::shouldClose(true, ReportBoxGuard::Surfaces{}, true));
}

TEST(ReportBoxGuard, InputClockAndCoverEdge) {
    // The start value lies 2^61 ms in the past, so the subtraction stays in range; the smallest
    // int64_t would overflow here.
    InputClock clock(-2'305'843'009'213'693'952);
    EXPECT_EQ(clock.sinceMs(1000), 2'305'843'009'213'694'952);
    clock.mark(500);
    EXPECT_EQ(clock.sinceMs(1000), 500);

    // The edge fires once, on the change from covered to uncovered. It starts out uncovered, so
    // the first false reports nothing.
    CoverEdge edge;
    EXPECT_FALSE(edge.update(false));
    EXPECT_FALSE(edge.update(true));
    EXPECT_TRUE(edge.update(false));
    EXPECT_FALSE(edge.update(false));
}
