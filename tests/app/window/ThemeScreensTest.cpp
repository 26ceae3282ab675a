#include "app/look/Palette.h"
#include "app/look/ThemePalette.h"
#include "app/window/App.h"
#include "tests/app/window/FixturePanel.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/qt/OffscreenApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

// The ready shell, once in each colour scheme; the first run loads the catalog from the
// panel, the later ones open it from the data folder.
TEST(ThemeScreensTest, TheReadyShellInEveryScheme) {
    offscreenApp();
    TempDir home;
    FixturePanel fixture;
    FilePreferences prefs(home / "config" / "preferences.json");
    prefs.set("panel_base_url", fixture.panel.baseUrl());
    Kanit kanit(Kanit::Env{});
    TraceLines trace;

    for (const auto& [name, palette] : Palette::all()) {
        prefs.set(Palette::kSchemeKey, name);
        App app({.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
        ASSERT_TRUE(app.show()) << name;
        QQuickWindow& window = *app.window();
        window.resize(1280, 760);
        AppModel& model = app.model();
        const bool ready = QTest::qWaitFor(
            [&] {
                return model.phase() == "ready" && model.gate() == "open" && !model.core().loadRunning() &&
                       window.findChild<QQuickItem*>("tabsView");
            },
            30'000);
        ASSERT_TRUE(ready) << name << " phase=" << model.phase().toStdString()
                           << " gate=" << model.gate().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(app.views().theme().name().toStdString(), name);
        EXPECT_EQ(app.views().theme().base(), palette.base) << name;
        EXPECT_EQ(window.color(), palette.base) << name;
        const QImage shot = window.grabWindow();
        saveShot(shot, name);
        // The rail's column is drawn in the scheme's panel colour.
        EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), palette.panel) << name;
    }
}

} // namespace
} // namespace ondrel::test
