#include "tests/app/window/ShellWindow.h"

#include "app/look/Palette.h"
#include "app/window/App.h"
#include "app/window/ShellState.h"
#include "core/model/window/RailTab.h"
#include "core/program/L10n.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/WindowTestSupport.h"
#include "tools/panel/PanelStandin.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

// The shell's screens in a real window on the offscreen platform, in German and in Arabic
// (right to left). Each test leaves its picture in build/screens/ for a person to look at.
namespace ondrel::test {
namespace {

class ShellWindowTest : public ::testing::TestWithParam<const char*> {
protected:
    // "ShellWindowTest.<test>_<language>".
    std::string shotName() const {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return "ShellWindowTest." + name.substr(0, name.find('/')) + "_" + GetParam();
    }
    bool rightToLeft() const { return std::string(GetParam()) == "ar"; }
};

TEST_P(ShellWindowTest, GateShowsTheDeviceIdentityWhileThePanelHasNotAnswered) {
    ShellWindow w(GetParam(), std::nullopt);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return !w.model().deviceId().isEmpty() && !w.model().panelChecking(); }));
    EXPECT_EQ(w.shell().screen(), "gate");
    EXPECT_FALSE(w.shell().videoLayer());
    EXPECT_EQ(w.item("videoLayer"), nullptr);
    const QImage image = w.picture(shotName());

    QQuickItem* card = w.item("gateCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 560);
    // Inside the card's padding, beside its leading and trailing edges.
    const QPointF topLeft = card->mapToScene(QPointF(10, card->height() / 2));
    const QPointF topRight = card->mapToScene(QPointF(card->width() - 10, card->height() / 2));
    expectColour(pixel(image, topLeft), kPanel, "card, left");
    expectColour(pixel(image, topRight), kPanel, "card, right");
    expectColour(pixel(image, w.inShell(5, 5)), kBase, "window");

    // The copy buttons put the ID and the key on the clipboard in place of what it held.
    QGuiApplication::clipboard()->setText("before");
    w.shell().copy(w.model().deviceKey());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w.model().deviceKey());
}

TEST_P(ShellWindowTest, LoadingShowsThePlaylistsName) {
    ShellWindow w(GetParam(), XtreamServer::Mode::hold);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "loading"; }));
    EXPECT_EQ(w.shell().screen(), "loading");
    EXPECT_TRUE(w.shell().loadingText());
    EXPECT_EQ(w.model().phaseText(), "Fixture");
    const QImage image = w.picture(shotName());
    expectColour(pixel(image, w.inShell(5, 5)), kBase, "window");
    w.server->release();
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
}

TEST_P(ShellWindowTest, FailureOffersRetryAndTheSettings) {
    ShellWindow w(GetParam(), XtreamServer::Mode::refuse);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "failed"; }))
        << w.model().phase().toStdString() << " " << w.model().phaseText().toStdString() << " "
        << w.model().gate().toStdString();
    EXPECT_EQ(w.shell().screen(), "failure");
    EXPECT_EQ(w.model().phaseText().toStdString(), L10n::t("AddPlaylistError.UNREADABLE"));
    EXPECT_TRUE(w.shell().settingsReachable());
    const QImage image = w.picture(shotName());
    expectColour(pixel(image, w.inShell(5, 5)), kBase, "window");
    EXPECT_NE(w.item("retryButton"), nullptr);

    // The settings open in the ready layout although no list is loaded.
    w.shell().openSettings();
    EXPECT_EQ(w.model().phase(), "ready");
    EXPECT_EQ(w.shell().screen(), "tabs");
    EXPECT_EQ(w.shell().tab(), "einstellungen");
    w.picture(shotName() + "_settings");
}

TEST_P(ShellWindowTest, ReadyShowsTheRailAndTheVideoLayerStaysHidden) {
    ShellWindow w(GetParam(), XtreamServer::Mode::serve);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
    ShellState& shell = w.shell();
    EXPECT_EQ(shell.screen(), "tabs");
    EXPECT_EQ(shell.tab(), "live");
    EXPECT_EQ(shell.rightToLeft(), rightToLeft());
    const QImage image = w.picture(shotName());

    // The rail column at the leading edge: the left in German, the right in Arabic.
    QQuickItem* column = w.item("railColumn");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->width(), 76);
    const double columnX = column->mapToItem(w.item("shell"), QPointF(0, 0)).x();
    EXPECT_EQ(columnX, rightToLeft() ? w.shellSize().width() - 76 : 0);
    expectColour(pixel(image, w.inShell(columnX + 2, 5)), kPanel, "rail column");

    // The selected tab's circle lies brighter over the rail than the others.
    QQuickItem* live = w.item("railButton_live");
    QQuickItem* films = w.item("railButton_filme");
    ASSERT_NE(live, nullptr);
    ASSERT_NE(films, nullptr);
    const QColor rail = over(kBase, 0.94, kPanel);
    const QPointF beside(17, 0); // inside the circle, beside the 24-point icon
    expectColour(pixel(image, centreOf(live) + beside), over(Qt::white, 0.2, rail), "selected tab");
    expectColour(pixel(image, centreOf(films) + beside), rail, "other tab");

    // Nothing plays: the video view is in the window, invisible and 2 × 2, preview or not.
    QQuickItem* frame = w.item("videoFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSizeF(2, 2));
    EXPECT_EQ(frame->opacity(), 0);
    EXPECT_NE(w.item("videoSurface"), nullptr);
    shell.setPreviewRect(QRectF(700, 120, 480, 270));
    QTest::qWait(50);
    EXPECT_EQ(frame->size(), QSizeF(2, 2));
    EXPECT_EQ(frame->opacity(), 0);
    EXPECT_EQ(shell.videoOverlay(), "none");

    // The full window covers everything with square corners.
    w.model().setFullscreen(true);
    EXPECT_EQ(shell.screen(), "black");
    QTest::qWait(50);
    EXPECT_EQ(frame->size(), w.shellSize());
    EXPECT_EQ(frame->opacity(), 1);
    EXPECT_EQ(shell.videoRadius(), 0);
    w.model().setFullscreen(false);

    // Tabs change through the rail's binding and the self-test switch.
    shell.setTab("filme");
    EXPECT_EQ(shell.lastTab(), "filme");
    QTest::qWait(50);
    w.picture(shotName() + "_films");
    ASSERT_TRUE(w.kanit.setTab());
    w.kanit.setTab()("serien");
    EXPECT_EQ(shell.tab(), "serien");
    shell.setTab("Serien");
    EXPECT_EQ(shell.tab(), "serien");
}

// The icon's own pixels: those within a little rounding of `colour` inside its square.
int pixelsOf(const QImage& image, QQuickItem* icon, const QColor& colour) {
    const QRect square = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toRect();
    int count = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            if (std::abs(seen.red() - colour.red()) <= 4 && std::abs(seen.green() - colour.green()) <= 4 &&
                std::abs(seen.blue() - colour.blue()) <= 4)
                ++count;
        }
    }
    return count;
}

// A click on each rail button, top to bottom and then the selected one again, selects its tab;
// only that button's icon is drawn in the scheme's soft accent on the light circle, the others
// in the rail's grey.
TEST_P(ShellWindowTest, EachRailButtonSelectsItsTabAndHighlightsItsIcon) {
    ShellWindow w(GetParam(), XtreamServer::Mode::serve);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
    ShellState& shell = w.shell();
    const QColor accentSoft = Palette::current(w.prefs).accentSoft;
    const QColor rail = over(kBase, 0.94, kPanel);
    const QPointF beside(17, 0); // inside the circle, beside the 24-point icon

    std::vector<Rail::Tab> clicks(Rail::allTabs.begin(), Rail::allTabs.end());
    clicks.push_back(Rail::Tab::einstellungen);
    for (const Rail::Tab tab : clicks) {
        const std::string raw(Rail::rawValue(tab));
        QQuickItem* button = w.item(("railButton_" + raw).c_str());
        ASSERT_NE(button, nullptr) << raw;
        QTest::mouseClick(&w.window(), Qt::LeftButton, {}, centreOf(button).toPoint());
        EXPECT_EQ(shell.tab().toStdString(), raw);
        const QImage image = w.picture(shotName() + "_" + raw);
        QQuickItem* content = w.item("tabContent");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->property("title").toString(), w.model().text(shell.tabTitleKey())) << raw;

        for (const Rail::Tab other : Rail::allTabs) {
            const std::string name(Rail::rawValue(other));
            QQuickItem* icon = w.item(("railIcon_" + name).c_str());
            ASSERT_NE(icon, nullptr) << name;
            const QPointF circle = centreOf(w.item(("railButton_" + name).c_str())) + beside;
            const int accent = pixelsOf(image, icon, accentSoft);
            const int grey = pixelsOf(image, icon, Palette::navGrey());
            if (other == tab) {
                EXPECT_GE(accent, 12) << "selected " << name;
                EXPECT_EQ(grey, 0) << "selected " << name;
                expectColour(pixel(image, circle), over(Qt::white, 0.2, rail), name.c_str());
            } else {
                EXPECT_EQ(accent, 0) << raw << " selected, " << name;
                EXPECT_GE(grey, 12) << raw << " selected, " << name;
                expectColour(pixel(image, circle), rail, name.c_str());
            }
        }
    }
}

// A start that cannot open its data folder is shown as the failure, not as a wait for the
// panel that is never asked; without a gate to open there is no ready layout to offer.
TEST(ShellWindowStartTest, AFailedStartShowsTheFailureWithoutTheSettings) {
    application();
    TempDir home;
    writeFile(home / "blocker", "x");
    MemoryPreferences prefs;
    prefs.set("app_lang", "de");
    Kanit kanit(Kanit::Env{});
    TraceLines trace;
    App app({.dataDir = home / "blocker" / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    ASSERT_TRUE(app.show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.model().phase() == "failed"; }, 10'000));
    auto* shell = app.window()->findChild<ShellState*>("shellState");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->screen(), "failure");
    EXPECT_EQ(app.model().gate(), "checking");
    EXPECT_FALSE(shell->settingsReachable());
    shell->openSettings();
    EXPECT_EQ(app.model().phase(), "failed");
    EXPECT_EQ(shell->screen(), "failure");
    QTest::qWait(100);
    saveScreen(*app.window(), testName());
}

// The preview's rounded corners are covered in the colour around it; the rest shows through.
TEST(RoundCornersTest, CoversOnlyTheCornersOutsideTheRadius) {
    application();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import "qrc:/qt/qml/Ondrel/shell"
        Rectangle {
            width: 200; height: 100; color: "white"
            RoundCorners { anchors.fill: parent; radius: 20; color: "black" }
        })",
                      QUrl("qrc:/test/RoundCornersTest.qml"));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(200, 100);
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();
    QTest::qWait(100);
    const QImage image = window.grabWindow();
    saveScreen(window, testName());
    struct Probe {
        QPoint at;
        bool covered;
    };
    const Probe probes[] = {
        {{1, 1}, true},     {{198, 1}, true},  {{1, 98}, true},  {{198, 98}, true},  {{12, 12}, false},
        {{187, 87}, false}, {{100, 1}, false}, {{1, 50}, false}, {{100, 50}, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixelColor(p.at).lightness() < 128, p.covered) << p.at.x() << "," << p.at.y();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShellWindowTest, ::testing::Values("de", "ar"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace ondrel::test
