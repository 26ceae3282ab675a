#include "app/live/OsdState.h"
#include "app/window/ViewServices.h"
#include "core/base/Clock.h"
#include "tests/app/window/ShellWindow.h"
#include "tests/support/ManualTimerSource.h"

#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <cmath>

// The live band of the full-window player in the real program follows the running programme:
// its title moves on at the programme's end and its progress every minute, on the views'
// timers that the test fires. Any QML warning fails the test.
namespace ondrel::test {
namespace {

using namespace std::chrono_literals;

TEST(LiveBandWindowTest, TheBandsTitleMovesOnAtTheProgrammesEndAndItsProgressEachMinute) {
    ManualTimerSource viewTimers;
    ShellWindow w("de", XtreamServer::Mode::serve, ShellWindow::Extras{.viewTimers = &viewTimers});
    ASSERT_TRUE(w.shown);
    w.server->setXmltv(guideAroundNow());
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
    ASSERT_TRUE(w.model().player());

    // A channel of the guide and its running programme.
    std::optional<Channel> channel;
    std::optional<EpgEvent> running;
    ASSERT_TRUE(w.waitFor([&] {
        for (const Channel& c : w.model().state().channels)
            if (!c.isSeparator)
                if (std::optional<EpgEvent> now = w.model().parts().guide().nowEvent(c)) {
                    channel = c;
                    running = now;
                    return true;
                }
        return false;
    })) << "the guide never came";
    ASSERT_EQ(running->title, "Nachrichten live");

    // Half a second before that programme ends, the channel plays in the full window.
    w.clock.shiftMs = running->endSec * 1000 - 500 - Clock::system().wallMs();
    w.model().parts().playback().play(*channel);
    w.model().setFullscreen(true);
    QQuickItem* title = nullptr;
    ASSERT_TRUE(w.waitFor([&] {
        title = w.item("liveTitle");
        return title && title->property("text").toString() == "Nachrichten live";
    }));
    w.picture("LiveBandWindowTest.before_de");

    // The end passes: the next programme, its bar at the start.
    w.clock.shiftMs += 1000;
    viewTimers.advance(1s);
    w.app->views().osd().poke();
    EXPECT_TRUE(w.waitFor([&] { return w.item("liveTitle")->property("text").toString() == "Sendung 101"; }))
        << w.item("liveTitle")->property("text").toString().toStdString();
    QQuickItem* fill = ShellWindow::find(w.item("liveBand"), QStringLiteral("progressFill"));
    ASSERT_NE(fill, nullptr);
    QQuickItem* bar = fill->parentItem();
    EXPECT_LT(fill->width(), bar->width() * 0.02);

    // Half an hour later the bar is half full after the next full minute.
    w.clock.shiftMs += 30 * 60'000;
    viewTimers.advance(60s);
    w.app->views().osd().poke();
    EXPECT_TRUE(w.waitFor([&] {
        QQuickItem* now = ShellWindow::find(w.item("liveBand"), QStringLiteral("progressFill"));
        return now && std::abs(now->width() / now->parentItem()->width() - 0.5) < 0.02;
    }));
    w.picture("LiveBandWindowTest.after_de");
    w.model().parts().playback().closeFullscreen();
}

} // namespace
} // namespace ondrel::test
