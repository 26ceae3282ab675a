/*
 * Drives the settings screen once per language from PageWindow::languages(), clicking sidebar rows
 * and checking what then stands in the scene. The fixture plugs fake content and settings into the
 * process-wide SettingsEnv before a window is built and unplugs them afterwards.
 * SettingsGroups::all() supplies the expected groups and cards, so a new group is checked without
 * touching the tests. Items are found by object name, built from a prefix and an id.
 */
#include "FakeContent.h"
#include "FakeSettings.h"
#include "PageWindow.h"
#include "SettingsWindow.h"
#include "app/settings/SettingsEnv.h"
#include "app/settings/SettingsPage.h"
#include "core/program/L10n.h"
#include "core/settings/SettingsGroups.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QTest>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// The parameter is the language code. Each test builds its own SettingsWindow as a local, so the
// window is gone before TearDown() clears the environment it was built on.
class SettingsViewTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        offscreenApp();
        // SettingsEnv keeps bare pointers to the fixture's members, so they must be set before the
        // window is made.
        SettingsEnv::process().content = &content;
        SettingsEnv::process().sections = &settings;
    }
    void TearDown() override {
        // The environment outlives the fixture. Without this reset it would point at destroyed
        // fakes when the next test begins.
        SettingsEnv::process().content = nullptr;
        SettingsEnv::process().sections = nullptr;
    }

    FakeContent content;
    FakeSettings settings;
};

TEST_P(SettingsViewTest, OpensOnTheAccountAndShowsEachGroupWithinTheSmallestWindow) {
    const std::string lang = GetParam();
    // Only one left-to-right and one right-to-left language are saved as pictures; the checks run
    // for all.
    const bool pictures = lang == "de" || lang == "ar";
    SettingsWindow w(lang);
    ASSERT_TRUE(w.item("settings"));
    EXPECT_EQ(w.tab(), "konto");
    EXPECT_EQ(w.title().toStdString(), L10n::t("I18n.railKonto"));
    EXPECT_TRUE(w.item("sideRow_konto")->property("selected").toBool());
    EXPECT_TRUE(w.item("accountPage"));

    // The sidebar stands at the leading edge: the right in Arabic and Persian.
    const QRectF sidebar = SceneWindow::sceneRect(*w.item("settingsSidebar"));
    EXPECT_EQ(sidebar.width(), 240);
    // In right-to-left languages the sidebar starts at 884 - 240 = 644, otherwise at 0.
    EXPECT_EQ(sidebar.left(), SceneWindow::rightToLeft(lang) ? kViewWidth - 240 : 0);
    w.expectFits(*w.item("settings"), "konto");
    if (pictures) w.save("settings-konto-" + lang);

    for (const SettingsGroup& group : SettingsGroups::all()) {
        w.pick(group.titleKey);
        // A fatal check, because the page and card lookups below mean nothing if the click did not
        // change the tab.
        ASSERT_EQ(w.tab().toStdString(), group.titleKey);
        EXPECT_EQ(w.title().toStdString(), L10n::t(group.titleKey));
        EXPECT_FALSE(w.item("sideRow_konto")->property("selected").toBool());
        QQuickItem* page = w.item("groupTab");
        ASSERT_TRUE(page) << group.titleKey;
        for (const SettingsItem& entry : group.items) {
            QQuickItem* card = w.item(QString::fromStdString("card_" + entry.id));
            ASSERT_TRUE(card) << entry.id;
            EXPECT_LE(card->width(), 720);
            // Beside the sidebar and its divider, never under them.
            const QRectF cardRect = SceneWindow::sceneRect(*card);
            // The extra 1 leaves room for the divider: cards end at 643 or before in right-to-left
            // languages, and begin at 241 or after in the others.
            if (SceneWindow::rightToLeft(lang))
                EXPECT_LE(cardRect.right(), sidebar.left() - 1) << entry.id;
            else
                EXPECT_GE(cardRect.left(), sidebar.right() + 1) << entry.id;
            // The hint item has to exist even for an entry without a hint; only its visibility
            // differs.
            EXPECT_EQ(w.item(QString::fromStdString("hint_" + entry.id))->isVisible(),
                      entry.hintKey.has_value());
        }
        // Lets pending events run before the texts are measured.
        QTest::qWait(0);
        w.expectFits(*w.item("settings"), group.titleKey);
        if (pictures) {
            // Takes the part after the dot, so "SettingsGroup.wartung" in German is saved as
            // "settings-wartung-de". A key without a dot would be used whole, as npos + 1 wraps to
            // 0.
            const std::string name = group.titleKey.substr(group.titleKey.find('.') + 1);
            w.save("settings-" + name + "-" + lang);
        }
    }
}

TEST_P(SettingsViewTest, ComingBackToAGroupStartsItsPageAfresh) {
    SettingsWindow w(GetParam());
    w.pick("SettingsGroup.wartung");
    QQuickItem* first = w.item("groupTab");
    ASSERT_TRUE(first);
    // The raised tick marks this page. Were the same state kept across the visit to the other
    // group, 3 would be read back below.
    first->setProperty("tick", 3);
    w.pick("I18n.grpSystem");
    w.pick("SettingsGroup.wartung");
    QQuickItem* again = w.item("groupTab");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->property("tick").toInt(), 0);
}

TEST_P(SettingsViewTest, RaisingTheTickBuildsThePageAnew) {
    SettingsWindow w(GetParam());
    w.pick("SettingsGroup.wartung");
    QQuickItem* page = w.item("groupTab");
    ASSERT_TRUE(page);
    QQuickItem* before = w.item("speedPane");
    ASSERT_TRUE(before);
    // Setting an undeclared property adds it to this one object, so a newly made pane has no
    // "marked" and reads back as invalid.
    before->setProperty("marked", true);
    page->setProperty("tick", 1);
    const QQuickItem* after = w.item("speedPane");
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->property("marked").isValid()) << "the sections are made again";
    EXPECT_EQ(w.item("groupTab"), page) << "the page itself stays";
}

TEST_P(SettingsViewTest, EveryBadgeOfTheSidebarShowsItsDrawing) {
    SettingsWindow w(GetParam());
    std::vector<std::string> ids{"konto"};
    for (const SettingsGroup& group : SettingsGroups::all())
        ids.push_back(group.titleKey);
    QTest::qWait(50);
    const QImage shot = w.window().grabWindow();
    // The grabbed image may have more pixels than the scene has units: 1768 pixels over 884 gives
    // a scale of 2, by which the badge's edges are multiplied.
    const qreal scale = shot.width() / static_cast<qreal>(kViewWidth);
    for (const std::string& id : ids) {
        QQuickItem* badge = w.item(QString::fromStdString("badge_" + id));
        ASSERT_TRUE(badge) << id;
        // The drawing is white on the badge's tint.
        const QRectF rect = SceneWindow::sceneRect(*badge);
        int white = 0;
        for (int y = static_cast<int>(rect.top() * scale); y < static_cast<int>(rect.bottom() * scale); ++y)
            for (int x = static_cast<int>(rect.left() * scale); x < static_cast<int>(rect.right() * scale);
                 ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 235 && c.green() > 235 && c.blue() > 235) ++white;
            }
        // At least nine near-white pixels are needed, so a few stray bright ones do not pass for a
        // drawing.
        EXPECT_GT(white, 8) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsViewTest, ::testing::ValuesIn(PageWindow::languages()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
