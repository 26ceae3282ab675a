/*
 * Drives one real window through two playbacks and sends the pause shortcut as key presses, first
 * on a live channel, then on a film. Each half starts playback, waits until it runs, presses twice
 * and checks the player's state after each press. The film half also checks the session's own
 * paused flag. One signal spy counts the presses over both halves, which is why they share a test.
 */
#include "app/engine/PlayerController.h"
#include "core/catalog/CatalogStore.h"
#include "core/session/vod/VodSession.h"
#include "tests/e2e/DemoApp.h"

#include <QSignalSpy>
#include <QTest>
#include <vector>

namespace ondrel::test {
namespace {

// The menu's shortcut as the user presses it on the window.
void pressCtrlP(QQuickWindow& window) {
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
}

// One suite with the other playback runs, so that it plays alone.
TEST(DemoPlaybackTest, CtrlPPausesAndResumesAChannelAndAFilm) {
    DemoApp run;
    ASSERT_TRUE(run.filmReady());
    AppModel& model = run.model();
    QQuickWindow& window = run.window();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PlayerController& player = *model.player();
    QObject* action = nullptr;
    // Matches by class name and shortcut text, so the test needs no QQuickAction type; the last
    // match is kept.
    for (QObject* object : window.findChildren<QObject*>())
        if (object->inherits("QQuickAction") && object->property("shortcut").toString() == "Ctrl+P")
            action = object;
    ASSERT_TRUE(action);
    // The presses reach the menu's item.
    QSignalSpy triggered(action, SIGNAL(triggered(QObject*)));
    Playback& playback = model.parts().playback();

    const std::optional<Channel> channel = run.channelNamed(firstLanguageChannel(run.demo().catalog()).name);
    ASSERT_TRUE(channel);
    playback.play(*channel);
    model.setFullscreen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == PlayerController::State::playing; }, 60'000));
    pressCtrlP(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.state() == PlayerController::State::paused; }, 10'000));
    pressCtrlP(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.state() == PlayerController::State::playing; }, 10'000))
        << "state " << static_cast<int>(player.state());
    model.endPlayback();

    // A film pauses through its session, which keeps its own paused state.
    const std::vector<CatalogItem> films =
        model.core().store()->catalogAlle(CatalogKind::vod, model.activeId(), {});
    ASSERT_FALSE(films.empty());
    playback.playVod(films.front(), std::nullopt, std::nullopt, [films] { return films; });
    const std::shared_ptr<VodSession> session = playback.vod();
    ASSERT_TRUE(session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->everPlayed() && !session->loading(); }, 60'000))
        << session->errorText().value_or("no picture within a minute");
    pressCtrlP(window);
    // Checked without a wait, unlike the player's state: keyClick has delivered the press by the
    // time it returns, so the session must have changed its flag already.
    EXPECT_TRUE(session->paused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.state() == PlayerController::State::paused; }, 10'000));
    pressCtrlP(window);
    EXPECT_FALSE(session->paused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.state() == PlayerController::State::playing; }, 10'000));
    // Two presses on the channel and two on the film; a pause that came some other way would leave
    // the count short.
    EXPECT_EQ(triggered.count(), 4);
    playback.closeFullscreen();
}

} // namespace
} // namespace ondrel::test
