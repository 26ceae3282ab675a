/*
 * Checks how a live session turns stored guide events into its current and next event and the
 * titles of the recent panel, and how PlayerText words them. The session tests store events under
 * "e" plus the channel id, start a session and call pump() before reading the answers, because the
 * guide lookup runs in the background. The clock is the test's own, so the end of a programme is
 * reached by setting it. The label tests need no session.
 */
#include "core/session/overlay/PlayerText.h"
#include "tests/core/session/LiveSessionSupport.h"

#include <cmath>
#include <cstdio>

namespace ondrel::test {
namespace {

class LiveGuideTest : public LiveSessionTest {
protected:
    Channel guided(const std::string& id, int64_t num) const {
        Channel c = channel(id, num);
        c.epgChannelId = "e" + id;
        return c;
    }
    int64_t now() const { return clock.wallSeconds(); }
};

TEST_F(LiveGuideTest, AChannelWithoutGuideIdIsResolvedAtOnce) {
    // The flag must be set before pump() runs, since with no guide id there is nothing to look up.
    const auto session = make(channel("1", 1));
    session->start();
    EXPECT_TRUE(session->identityResolved());
    pump();
    EXPECT_EQ(session->event(), std::nullopt);
}

TEST_F(LiveGuideTest, ALateAnswerForAnotherChannelIsDroppedAndTheShownOneAsked) {
    storeGuide(
        {EpgEvent{.epgChannelId = "e1", .startSec = now() - 60, .endSec = now() + 60, .title = "One"},
         EpgEvent{.epgChannelId = "e2", .startSec = now() - 60, .endSec = now() + 60, .title = "Two"}});
    const auto session = make(guided("1", 1));
    session->start();
    // The switch comes before pump(), so the first answer arrives for a channel no longer shown.
    session->playChannel(guided("2", 2), false); // dropped: a lookup runs
    pump();
    ASSERT_TRUE(session->event());
    EXPECT_EQ(session->event()->title, "Two");
    EXPECT_TRUE(session->identityResolved());
}

TEST_F(LiveGuideTest, AGapInTheGuideEndsTheRefresh) {
    const int64_t end = now() + 30;
    storeGuide(
        {EpgEvent{.epgChannelId = "e1", .startSec = end - 600, .endSec = end, .title = "One"},
         EpgEvent{.epgChannelId = "e1", .startSec = end + 600, .endSec = end + 1200, .title = "Later"}});
    const auto session = make(guided("1", 1));
    session->start();
    pump();
    EXPECT_EQ(session->nextEvent()->title, "Later");
    // Set exactly to the end second: an event no longer counts as current at its endSec.
    clock.setWallMs(end * 1000);
    session->tick();
    pump();
    EXPECT_EQ(session->event(), std::nullopt);
    EXPECT_EQ(session->nextEvent()->title, "Later");
    // Another tick inside the gap must queue no new lookup, as "Later" is still 600 s away.
    session->tick();
    EXPECT_EQ(background.pending(), 0u);
}

TEST_F(LiveGuideTest, RecentTitlesAreMergedByGuideId) {
    storeGuide(
        {EpgEvent{.epgChannelId = "e1", .startSec = now() - 60, .endSec = now() + 600, .title = "One"}});
    // Shares "e1" with channel 1, so both recent channels lead to one title entry.
    Channel twin = guided("3", 3);
    twin.epgChannelId = "e1";
    storeChannels({guided("1", 1), guided("2", 2), twin});
    const auto session = make(guided("1", 1));
    pump();
    session->start();
    session->playChannel(twin, false);
    session->playChannel(guided("2", 2), false);
    pump();
    // A title already held for an unrelated guide id shows that new titles are merged in, not
    // swapped for the map.
    session->nowTitles.set({{"e9", "Kept"}});
    session->openRecent();
    pump();
    EXPECT_TRUE(session->recentPanel());
    EXPECT_EQ(session->nowTitles(), (std::map<std::string, std::string>{{"e1", "One"}, {"e9", "Kept"}}));
}

TEST(PlayerTextTest, Labels) {
    // Formats without a time zone, so the expected labels are the same on every machine.
    const PlayerText::ClockTime hm = [](int64_t s) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", int(s / 3600 % 24), int(s / 60 % 60));
        return std::string(text);
    };
    const EpgEvent evening{
        .epgChannelId = "e", .startSec = 20 * 3600, .endSec = 21 * 3600 + 1800, .title = "Film"};
    EXPECT_EQ(PlayerText::nextLabel(evening, "min", hm), "20:00 \u2013 21:30 \u00B7 90 min \u00B7 Film");
    // 59 seconds is less than a whole minute, so the length is cut to 0, not rounded up to 1.
    const EpgEvent brief{.epgChannelId = "e", .startSec = 0, .endSec = 59, .title = "Spot"};
    EXPECT_EQ(PlayerText::nextLabel(brief, "min", hm), "00:00 \u2013 00:00 \u00B7 0 min \u00B7 Spot");
    EXPECT_EQ(PlayerText::liveLabel(7, "Eins", evening, "min", hm), "7  Eins   20:00 - 21:30   90 min");
    EXPECT_EQ(PlayerText::liveLabel(7, "Eins", std::nullopt, "min", hm), "7  Eins");
}

TEST(PlayerTextTest, Clock) {
    // Fractions are dropped (3725.9 s is 1 h 2 min 5 s), hours run past 24, negative or
    // non-numeric input gives zero, and huge values stop at 876000 hours.
    const std::vector<std::pair<double, std::string>> cases{
        {3725.9, "01:02:05"},       {-4, "00:00:00"},        {90000, "25:00:00"},     {0, "00:00:00"},
        {std::nan(""), "00:00:00"}, {-INFINITY, "00:00:00"}, {1e300, "876000:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayerText::clock(seconds), text) << seconds;
}

TEST(PlayerTextTest, ShortTimeIsAClockTime) {
    const std::string text = LiveSession::shortTime(1'767'225'600'000);
    // Only a digit is required, so the exact format of the time stays open.
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << text;
}

} // namespace
} // namespace ondrel::test
