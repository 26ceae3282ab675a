#include "app/engine/PlayerStatus.h"

#include "EngineTestSupport.h"
#include "app/engine/PlayerController.h"
#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using VlcState = PlayerController::VlcState;

// The views' names for the player's states, one notification after another.
TEST(PlayerStatusTest, NamesThePlayersStatesAsTheyChange) {
    MemoryPreferences preferences;
    auto controller = test::makeController(preferences, Clock::system());
    const PlayerStatus status(controller.get());
    EXPECT_FALSE(status.opening());
    EXPECT_FALSE(status.failed());
    EXPECT_TRUE(status.playingLive());
    QSignalSpy opening(&status, &PlayerStatus::openingChanged);
    QSignalSpy failed(&status, &PlayerStatus::failedChanged);

    struct Step {
        int vlcState;
        bool opening;
        bool failed;
    };
    const Step steps[] = {
        {VlcState::opening, true, false},   {VlcState::playing, false, false},
        {VlcState::buffering, true, false}, {VlcState::playing, false, false},
        {VlcState::paused, false, false},   {VlcState::error, false, true},
    };
    int told = 0;
    for (const Step& step : steps) {
        controller->handleStateNotification(step.vlcState);
        ++told;
        EXPECT_EQ(status.opening(), step.opening) << step.vlcState;
        EXPECT_EQ(status.failed(), step.failed) << step.vlcState;
        EXPECT_EQ(opening.count(), told) << step.vlcState;
        EXPECT_EQ(failed.count(), told) << step.vlcState;
    }
}

TEST(PlayerStatusTest, FitWrittenIsClampedStoredAndTold) {
    MemoryPreferences preferences;
    preferences.set("video_fit_mode", int64_t{1});
    auto controller = test::makeController(preferences, Clock::system());
    PlayerStatus status(controller.get());
    EXPECT_EQ(status.fit(), 1);
    QSignalSpy told(&status, &PlayerStatus::fitChanged);
    EXPECT_TRUE(status.setProperty("fit", 7));
    EXPECT_EQ(status.fit(), 2);
    EXPECT_EQ(controller->fit(), 2);
    EXPECT_EQ(preferences.integer("video_fit_mode"), 2);
    EXPECT_EQ(told.count(), 1);
}

TEST(PlayerStatusTest, WithoutAPlayerEveryStateIsOffAndAFitGoesNowhere) {
    PlayerStatus status(nullptr);
    status.setFit(2);
    EXPECT_FALSE(status.opening());
    EXPECT_FALSE(status.failed());
    EXPECT_FALSE(status.playingLive());
    EXPECT_EQ(status.fit(), 0);
}

} // namespace
} // namespace ondrel
