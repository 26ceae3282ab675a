#include "ShellWindow.h"
#include "core/program/L10n.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// The program's settings tab, in German (left to right) and Arabic (right to left).
class SettingsTabWindowTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsTabWindowTest, TheSettingsTabShowsTheSettingsScreenOnTheAccount) {
    const std::string lang = GetParam();
    ShellWindow w(lang, XtreamServer::Mode::serve);
    ASSERT_TRUE(w.shown);
    ASSERT_TRUE(w.waitFor([&] { return w.model().phase() == "ready" && !w.model().core().loadRunning(); }));
    w.shell().setTab("einstellungen");
    ASSERT_TRUE(w.waitFor([&] { return w.item("settingsView") != nullptr; }));
    EXPECT_EQ(w.item("settingsView")->property("tab").toString(), "konto");
    EXPECT_EQ(w.item("settingsTitle")->property("text").toString().toStdString(), L10n::t("I18n.railKonto"));

    // The sidebar at the screen's leading edge, beside the rail: the right in Arabic.
    QQuickItem* sidebar = w.item("settingsSidebar");
    ASSERT_NE(sidebar, nullptr);
    const double x = sidebar->mapToItem(w.item("shell"), QPointF(0, 0)).x();
    if (lang == "ar")
        EXPECT_EQ(x, w.shellSize().width() - 76 - 240);
    else
        EXPECT_EQ(x, 76);
    w.picture("settings-tab-" + lang);
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsTabWindowTest, ::testing::Values("de", "ar"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace ondrel::test
