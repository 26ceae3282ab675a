/*
 * The pictures and wheel turns that a self-test run makes are checked here on real windows. The
 * picture tests show windows in plain colours, save one picture and tell from its size and a
 * single pixel which window was drawn. The wheel tests hand turns to an InputFilter whose target
 * is the program's own, so a turn takes the same path to the player's volume as a user's wheel.
 */
#include "app/window/KanitWindow.h"

#include "app/engine/PlayerController.h"
#include "app/engine/QtTimerSource.h"
#include "app/live/OsdState.h"
#include "app/model/AppModel.h"
#include "app/window/InputFilter.h"
#include "app/window/ModelInput.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QColor>
#include <QImage>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

class KanitPictureTest : public ::testing::Test {
protected:
    QGuiApplication& app = offscreenApp();
    TempDir folder;

    // One colour fills the whole window, so any pixel tells which window a picture shows. Events
    // are processed before returning, so that the window has been shown by the time the picture is
    // taken.
    static void show(QQuickWindow& window, int width, int height, Qt::GlobalColor colour) {
        window.setColor(colour);
        window.resize(width, height);
        window.show();
        QCoreApplication::processEvents();
    }
};

TEST_F(KanitPictureTest, TheLargerOfTwoWindows) {
    QQuickWindow small;
    QQuickWindow large;
    show(small, 320, 240, Qt::red);
    // The larger window is shown second, so being first cannot be what wins: 640 by 360 is 230400
    // against 76800.
    show(large, 640, 360, Qt::blue);
    const fs::path path = folder.path() / "run.png";
    KanitWindow::savePicture(path.string());
    const QImage picture(QString::fromStdString(path.string()));
    ASSERT_FALSE(picture.isNull());
    // The picture is in device pixels. At a ratio of 2 it would measure 1280 by 720.
    EXPECT_EQ(picture.size(), large.size() * large.devicePixelRatio());
    EXPECT_EQ(QColor(picture.pixel(5, 5)), QColor(Qt::blue));
}

TEST_F(KanitPictureTest, OfTwoWindowsOfEqualAreaTheFirst) {
    QQuickWindow first;
    QQuickWindow second;
    // Both windows cover 120000, only with the sides swapped, so the earlier one has to win the
    // tie.
    show(first, 400, 300, Qt::green);
    show(second, 300, 400, Qt::blue);
    const fs::path path = folder.path() / "run.png";
    KanitWindow::savePicture(path.string());
    const QImage picture(QString::fromStdString(path.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QColor(picture.pixel(5, 5)), QColor(Qt::green));
}

TEST_F(KanitPictureTest, AHiddenWindowIsNotDrawn) {
    QQuickWindow shown;
    show(shown, 200, 100, Qt::green);
    QQuickWindow hidden;
    // At 800 by 600 it would win by area, but it is never shown and so must not count.
    hidden.resize(800, 600);
    const fs::path path = folder.path() / "run.png";
    KanitWindow::savePicture(path.string());
    EXPECT_EQ(QImage(QString::fromStdString(path.string())).size(), shown.size() * shown.devicePixelRatio());
}

TEST_F(KanitPictureTest, APathThatCannotBeWrittenLeavesNoFile) {
    QQuickWindow window;
    show(window, 200, 100, Qt::green);
    // A file where the folder should be, which no user can write under.
    const fs::path notAFolder = folder.path() / "plain";
    { std::ofstream(notAFolder) << "x"; }
    // Two ways to fail: the parent is a plain file, then the parent does not exist. Neither call
    // may throw, and the missing folder must not be created.
    KanitWindow::savePicture((notAFolder / "run.png").string());
    KanitWindow::savePicture((folder.path() / "missing" / "run.png").string());
    EXPECT_EQ(fs::file_size(notAFolder), 1u);
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
    // The plain file is the one entry left, so no partly written picture stays behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// The closing steps of a self-test run turn the wheel through the window's own input handling.
class KanitWheelTest : public ::testing::Test {
protected:
    QGuiApplication& app = offscreenApp();
    TempDir home;
    MemoryPreferences prefs;
    // The "3" comes back in the trace as satir=3, the number of lines to turn.
    Kanit kanit{Kanit::Env{{"ONDREL_KANIT", "1"},
                           {"ONDREL_KANIT_SES", "1"},
                           {"ONDREL_KANIT_SN", "1"},
                           {"ONDREL_KANIT_TEKER", "3"}}};
    TraceLines trace;
    AppModel model{
        {.dataDir = home.path() / "data", .prefs = prefs, .clock = Clock::system(), .kanit = kanit}};
    OsdState osd{prefs, qtTimers()};
    QQuickWindow window;
    ModelInput target{model, osd, &window};
    InputFilter filter;
};

TEST_F(KanitWheelTest, ThreeLinesInTheFullWindowRaiseTheVolume) {
    ASSERT_TRUE(model.player());
    filter.setTarget(&target);
    model.setFullscreen(true);
    model.player()->setVolume(50);
    // The model reaches the window's input handling through this hook. It must be set before
    // kanit.started(), as the closing steps call it.
    model.kanitShell().turnWheel = [this](int32_t lines) {
        return KanitWindow::turnWheel(filter, model.engine(), lines);
    };
    // The run's end is counted from here; its closing steps fall due at once.
    kanit.started();
    // Waits up to five seconds of real time with the event loop running, since the steps run from
    // there and not inside started().
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trace.tagged("TEKER").empty(); }, 5'000));
    // Three lines at 2 steps each raise the volume from 50 to 56.
    EXPECT_EQ(trace.tagged("TEKER"), std::vector<std::string>{"TEKER satir=3 dy=3.0 ters=false ses=50->56"});
    EXPECT_EQ(model.player()->volume(), 56);
    EXPECT_EQ(osd.volumeHud(), 56);
}

// The result is empty when a turn cannot be made. Twenty million lines at 120 each are 2400000000,
// more than the 2147483647 a 32-bit angle can hold, whereas a single line down is reported as
// -1.0.
TEST_F(KanitWheelTest, TurnsOfTheWholeRangeAreMadeOrLeftOut) {
    filter.setTarget(&target);
    const auto down = KanitWindow::turnWheel(filter, model.engine(), -1);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->dy, -1.0);
    EXPECT_FALSE(down->inverted);
    // Beyond what an event's angle can hold.
    EXPECT_FALSE(KanitWindow::turnWheel(filter, model.engine(), 20'000'000));
}

} // namespace
} // namespace ondrel::test
