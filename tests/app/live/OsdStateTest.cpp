/*
 * Pins down the timing rules of OsdState without any QML. A poke shows the controls and arms one
 * hide, a toggle flips them, and the volume indicator runs on a timer of its own. The tests move
 * the manual timers to one millisecond before a deadline and then onto it, so both an early and a
 * late hide fail. Signal spies count the changes, which shows that a call without effect also
 * emits nothing.
 */
#include "app/live/OsdState.h"

#include "core/prefs/Preferences.h"
#include "core/settings/OsdDuration.h"
#include "tests/support/ManualTimerSource.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {
namespace {

using namespace std::chrono_literals;

class OsdStateTest : public ::testing::Test {
protected:
    MemoryPreferences prefs;
    test::ManualTimerSource timers;
    OsdState osd{prefs, timers};
};

TEST_F(OsdStateTest, StartsVisibleWithNothingPending) {
    EXPECT_TRUE(osd.visible());
    // -1 stands for no volume on screen; 0 would be a real volume.
    EXPECT_EQ(osd.volumeHud(), -1);
    EXPECT_FALSE(osd.panelOpen());
    EXPECT_TRUE(osd.panelRequest().isEmpty());
    EXPECT_EQ(timers.pending(), 0u);
    timers.advance(60s);
    EXPECT_TRUE(osd.visible()) << "only a poke arms the hide";
}

TEST_F(OsdStateTest, PokeWhileVisibleAnimatesNothingAndMovesTheHideToTheFullDuration) {
    QSignalSpy changes(&osd, &OsdState::visibleChanged);
    osd.poke();
    timers.advance(3s);
    osd.poke();
    EXPECT_EQ(changes.count(), 0);
    // The second poke at 3 s moves the hide from 5 s to 8 s. The controls must still be up at
    // 7.999 s and go at 8 s, with a single change signal in all.
    timers.advance(4999ms);
    EXPECT_TRUE(osd.visible());
    timers.advance(1ms);
    EXPECT_FALSE(osd.visible());
    EXPECT_EQ(osd.fadeMs(), OsdState::kHideMs);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(OsdStateTest, PokesShorterThanTheDurationKeepTheControlsUp) {
    for (int i = 0; i < 30; ++i) {
        osd.poke();
        timers.advance(4900ms);
        ASSERT_TRUE(osd.visible()) << "poke " << i;
    }
    // The last poke was 4900 ms ago, so these 100 ms complete the default 5 s.
    timers.advance(100ms);
    EXPECT_FALSE(osd.visible());
}

TEST_F(OsdStateTest, PokeWhileHiddenShowsWithTheShortFade) {
    osd.poke();
    timers.advance(5s);
    ASSERT_FALSE(osd.visible());
    QSignalSpy changes(&osd, &OsdState::visibleChanged);
    osd.poke();
    EXPECT_TRUE(osd.visible());
    EXPECT_EQ(osd.fadeMs(), OsdState::kShowMs);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(OsdStateTest, TheDurationComesFromThePreferenceAtEveryPoke) {
    struct Row {
        std::optional<int64_t> stored;
        int seconds;
    };
    // An absent value gives 5 s and values from 1 to 15 are taken as they are; 0, 16 and -3 all
    // give 15 s.
    const Row rows[] = {{std::nullopt, 5}, {1, 1}, {7, 7}, {15, 15}, {0, 15}, {16, 15}, {-3, 15}};
    for (const Row& row : rows) {
        if (row.stored) {
            prefs.set(OsdState::kDurationKey, *row.stored);
        } else {
            prefs.remove(OsdState::kDurationKey);
        }
        const std::string label = row.stored ? std::to_string(*row.stored) : "absent";
        EXPECT_EQ(OsdDuration::seconds(prefs), row.seconds) << label;
        // The preference is read again here, and the row before has left the controls hidden, so
        // each poke both shows them and arms a hide of the new length.
        osd.poke();
        timers.advance(std::chrono::milliseconds(row.seconds * 1000 - 1));
        EXPECT_TRUE(osd.visible()) << label;
        timers.advance(1ms);
        EXPECT_FALSE(osd.visible()) << label;
    }
}

TEST_F(OsdStateTest, ToggleHidesAtOnceAndLeavesNoHidePending) {
    osd.poke();
    osd.toggle();
    EXPECT_FALSE(osd.visible());
    EXPECT_EQ(osd.fadeMs(), OsdState::kToggleHideMs);
    // The poke had armed a hide. The toggle must cancel it, or it would fire later against
    // controls that are hidden already.
    EXPECT_EQ(timers.pending(), 0u);

    // Hidden, it behaves as a poke.
    osd.toggle();
    EXPECT_TRUE(osd.visible());
    EXPECT_EQ(osd.fadeMs(), OsdState::kShowMs);
    timers.advance(5s);
    EXPECT_FALSE(osd.visible());
    EXPECT_EQ(osd.fadeMs(), OsdState::kHideMs);
}

TEST_F(OsdStateTest, TenVolumeStepsHalfASecondApartKeepTheIndicatorForFiveSecondsSevenTenths) {
    QSignalSpy changes(&osd, &OsdState::volumeHudChanged);
    for (int i = 0; i < 10; ++i) {
        osd.showVolume(40 + i);
        EXPECT_EQ(osd.volumeHud(), 40 + i) << "shown at once";
        EXPECT_EQ(osd.volumeFadeMs(), 0);
        if (i < 9) timers.advance(500ms);
    }
    // The tenth step falls at 9 x 500 = 4500 ms, and the indicator lasts 1200 ms after the last
    // step, so it ends at 5700 ms.
    timers.advance(1199ms); // 5.699 s after the first
    EXPECT_EQ(osd.volumeHud(), 49);
    timers.advance(1ms);
    EXPECT_EQ(osd.volumeHud(), -1);
    EXPECT_EQ(osd.volumeFadeMs(), OsdState::kVolumeHideMs);
    // Ten new values and the final drop to -1.
    EXPECT_EQ(changes.count(), 11);
}

TEST_F(OsdStateTest, TheTwoTimersAreIndependent) {
    osd.poke();
    timers.advance(4s);
    osd.showVolume(70);
    // Now at 5 s, when the hide armed at 0 s is due. The indicator shown at 4 s lasts until 5.2 s,
    // which the next 200 ms reach.
    timers.advance(1s);
    EXPECT_FALSE(osd.visible()) << "showing the volume does not re-arm the controls";
    EXPECT_EQ(osd.volumeHud(), 70);
    osd.poke();
    timers.advance(200ms);
    EXPECT_EQ(osd.volumeHud(), -1) << "a poke does not keep the indicator";
    EXPECT_TRUE(osd.visible());
}

TEST_F(OsdStateTest, TimersOfAStateThatIsGoneDoNothing) {
    auto gone = std::make_unique<OsdState>(prefs, timers);
    gone->poke();
    gone->showVolume(10);
    EXPECT_EQ(timers.pending(), 2u);
    gone.reset();
    // Destruction must take back both the hide and the volume timer. Advancing by 20 s then passes
    // both deadlines, where a callback left behind would run on a destroyed object.
    EXPECT_EQ(timers.pending(), 0u);
    timers.advance(20s);
}

TEST_F(OsdStateTest, PanelRequestIsPublishedAndPanelOpenIsPlain) {
    QSignalSpy requests(&osd, &OsdState::panelRequestChanged);
    osd.setPanelRequest("archive");
    osd.setPanelRequest("archive");
    osd.setPanelRequest({});
    // The repeated "archive" emits nothing, so only the first request and its clearing count.
    EXPECT_EQ(requests.count(), 2);
    osd.setPanelOpen(true);
    EXPECT_TRUE(osd.panelOpen());
}

} // namespace
} // namespace ondrel
