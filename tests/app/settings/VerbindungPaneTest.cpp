/*
 * Checks the connection pane over a real preference file in a temporary folder, first through its
 * model and then by clicking in a window. The model builds its sections and rows as nested maps
 * from the stored switches, and raises its revision when something is changed through it.
 * ScopedSettingsEnv points the process-wide SettingsEnv at the test's preferences and collects the
 * messages said to the user, so it has to exist before a page or window is made. The same
 * preferences are read back directly to see what was stored.
 */
#include "PageWindow.h"
#include "app/settings/SettingsEnv.h"
#include "app/settings/VerbindungPaneModel.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/program/L10n.h"
#include "core/reports/connection/StallSettings.h"
#include "core/reports/connection/VerbindungActions.h"
#include "core/reports/connection/VerbindungPage.h"
#include "core/reports/connection/VerbindungTexts.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel::test {
namespace {

using StallSettings::Id;

// The pages' environment over a preference file, for one test.
class ScopedSettingsEnv {
public:
    // Assigns the whole environment, so fields not named here go back to their defaults. The say
    // function captures this, so the object must stay in place while a page may still speak.
    explicit ScopedSettingsEnv(Preferences& prefs)
        : store_(SpeedRefStore::overPreferences(prefs)) {
        SettingsEnv::process() = {.prefs = &prefs,
                                  .speedRefs = store_.get(),
                                  .say = [this](const QString& text) { toasts.push_back(text); }};
    }
    // Runs before the members are destroyed, so the environment never points at a dead store or
    // message list.
    ~ScopedSettingsEnv() { SettingsEnv::process() = {}; }

    std::vector<QString> toasts;

private:
    // The environment only gets a bare pointer; this keeps the store alive for as long as it is in
    // use.
    std::shared_ptr<SpeedRefStore> store_;
};

// Builds the sections anew on each call, so a test sees the present state and not an earlier copy.
// An unknown id fails the test but goes on with an empty map, in which "on" and "action" read as
// false.
QVariantMap rowOf(const VerbindungPaneModel& page, const QString& id) {
    for (const QVariant& section : page.sections())
        for (const QVariant& row : section.toMap()["rows"].toList())
            if (row.toMap()["id"] == id) return row.toMap();
    ADD_FAILURE() << id.toStdString();
    return {};
}

class VerbindungPaneTest : public ::testing::Test {
protected:
    void SetUp() override { offscreenApp(); }
    TempDir temp;
    // Declared after the folder, so it is destroyed first, while the folder with its file still
    // exists.
    std::unique_ptr<FilePreferences> prefs = std::make_unique<FilePreferences>(temp / "prefs.json");
};

TEST_F(VerbindungPaneTest, TheSectionsAndRowsInTheirOrder) {
    ScopedSettingsEnv env(*prefs);
    VerbindungPaneModel page;
    std::vector<std::string> layout;
    for (const QVariant& section : page.sections()) {
        // The colon sets section ids apart from row ids in the flat list, so a row that moves to
        // another section also breaks the comparison.
        layout.push_back(section.toMap()["id"].toString().toStdString() + ":");
        for (const QVariant& row : section.toMap()["rows"].toList())
            layout.push_back(row.toMap()["id"].toString().toStdString());
    }
    // The order is that of the page and not of the numbers: A-6 leads and A-8 comes last.
    const std::vector<std::string> expected{"stoerung:", "A-6",    "A-3", "A-4", "A-10", "balken:", "A-1",
                                            "A-2",       "tempo:", "A-5", "A-9", "A-7",  "A-8"};
    EXPECT_EQ(layout, expected);
    EXPECT_TRUE(rowOf(page, "A-8")["action"].toBool());
    EXPECT_FALSE(rowOf(page, "A-5")["action"].toBool());
}

TEST_F(VerbindungPaneTest, TheA5NoteFollowsTheBackgroundAndHistorySwitches) {
    ScopedSettingsEnv env(*prefs);
    VerbindungPaneModel page;
    const VerbindungL& texts = VerbindungTexts::of(L10n::code(), false);
    // Writes to the same preferences as the page reads but goes around the page, so the note must
    // be worked out at each reading.
    StallSettings::Defaults switches(*prefs);
    for (const bool background : {false, true}) {
        for (const bool history : {false, true}) {
            StallSettings::set(switches, Id::BACKGROUND, background);
            StallSettings::set(switches, Id::HISTORY, history);
            const QString text = rowOf(page, "A-5")["text"].toString();
            EXPECT_EQ(text.toStdString(), VerbindungPage::switchText(texts, "A-5", background, history));
            // Of the four combinations only background on with history off carries the note, and
            // only in a language that has a text for it.
            const bool noted = background && !history && !texts.a5Inactive().empty();
            // The note stands on a line of its own before the usual text, hence the line break in
            // the prefix.
            EXPECT_EQ(text.startsWith(QString::fromStdString(texts.a5Inactive() + "\n")), noted)
                << background << history;
        }
    }
}

TEST_F(VerbindungPaneTest, AToggleIsStoredAndEveryRowIsReadAgain) {
    bool before = false;
    {
        // The environment and page live in an inner scope because they point at the preferences
        // that are replaced after it.
        ScopedSettingsEnv env(*prefs);
        VerbindungPaneModel page;
        before = rowOf(page, "A-3")["on"].toBool();
        page.toggle("A-3");
        EXPECT_EQ(page.rev(), 1);
        EXPECT_EQ(rowOf(page, "A-3")["on"].toBool(), !before);
        // Neither this id nor the unknown one may store anything, so the revision stays at 1.
        page.toggle("A-8"); // the action row has no switch
        page.toggle("A-99");
        EXPECT_EQ(page.rev(), 1);
    }
    // Read back from the file, as the next start reads it.
    prefs = std::make_unique<FilePreferences>(temp / "prefs.json");
    // The new preferences were built before the old ones were destroyed, so the toggle had to be
    // in the file by then and not wait for a destructor.
    StallSettings::Defaults switches(*prefs);
    EXPECT_EQ(StallSettings::get(switches, Id::MEASURE), !before);
}

TEST_F(VerbindungPaneTest, ConfirmingClearsTheHistoryTellsAndKeepsTheSwitches) {
    ScopedSettingsEnv env(*prefs);
    VerbindungPaneModel page;
    // Moves one switch from its starting value, so that a clear which reset the switches would
    // show up in the comparison at the end. It also brings the revision to 1, and the clear then
    // makes it 2.
    page.toggle("A-1");
    const QVariantList switches = page.sections();
    // Puts something under the history's key; without it the check for its absence would pass even
    // if nothing were cleared.
    prefs->set(VerbindungActions::SENTENCES_KEY, std::string("{}"));
    page.clearConfirmed();
    EXPECT_FALSE(prefs->contains(VerbindungActions::SENTENCES_KEY));
    ASSERT_EQ(env.toasts.size(), 1u);
    EXPECT_EQ(env.toasts[0].toStdString(), VerbindungTexts::of(L10n::code(), false).cleared());
    EXPECT_EQ(page.rev(), 2);
    EXPECT_EQ(page.sections(), switches);
}

TEST_F(VerbindungPaneTest, AChangeOfLanguageRedrawsInTheNewLanguage) {
    ScopedSettingsEnv env(*prefs);
    prefs->set(L10n::kLanguageKey, std::string("de"));
    // Installed after the language is stored and before the page is made, so the first titles are
    // German.
    L10n::install({.prefs = prefs.get()});
    VerbindungPaneModel page;
    QSignalSpy redraws(&page, &SettingsPage::changed);
    const auto firstTitle = [&] { return page.sections().front().toMap()["title"].toString().toStdString(); };
    EXPECT_EQ(firstTitle(), VerbindungTexts::of("de", false).section(0));
    prefs->set(L10n::kLanguageKey, std::string("tr"));
    // The language is told to the pages through this signal; the count of one below covers both
    // the stored value and the signal, so the page redraws once and not twice.
    emit LanguageTick::process().changed();
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(firstTitle(), VerbindungTexts::of("tr", false).section(0));
    // Makes sure the two titles differ, as otherwise the check before it would pass without any
    // change of language.
    EXPECT_NE(VerbindungTexts::of("tr", false).section(0), VerbindungTexts::of("de", false).section(0));
    // Lets go of the preferences before the fixture destroys them, and keeps this language out of
    // later tests.
    L10n::install({});
}

class VerbindungPaneWindowTest : public VerbindungPaneTest,
                                 public ::testing::WithParamInterface<std::string> {};

TEST_P(VerbindungPaneWindowTest, SwitchesToggleAndTheClearIsConfirmedFirst) {
    const std::string lang = GetParam();
    ScopedSettingsEnv env(*prefs);
    PageWindow window(lang, "VerbindungPane { objectName: \"page\"; width: parent.width }", {}, 1600);
    QQuickItem* page = window.item("page");
    ASSERT_TRUE(page);
    window.expectFits(*page, true);
    const bool pictures = lang == "de" || lang == "ar";
    if (pictures) window.save("connection-page-" + lang);

    // A switch flips and is stored.
    QQuickItem* measure = window.item("switch_A-3");
    ASSERT_TRUE(measure);
    // Read before the click, so the test does not depend on the switch's default.
    const bool before = measure->property("checked").toBool();
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*measure).center().toPoint());
    StallSettings::Defaults switches(*prefs);
    EXPECT_EQ(StallSettings::get(switches, Id::MEASURE), !before);
    // Looked up again because a toggle makes the page read its rows anew, which may replace the
    // item clicked.
    EXPECT_EQ(window.item("switch_A-3")->property("checked").toBool(), !before);

    // The clear asks first; cancelling changes nothing.
    prefs->set(VerbindungActions::SENTENCES_KEY, std::string("{}"));
    QQuickItem* clear = window.item("clearHistory");
    ASSERT_TRUE(clear);
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*clear).center().toPoint());
    // The prompt need not exist until it is asked for, so the item is checked for null before its
    // visibility.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.item("confirmCancel") && window.item("confirmCancel")->isVisible(); }));
    if (pictures) window.save("connection-page-confirm-" + lang);
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window.item("confirmCancel")).center().toPoint());
    // Either way of closing counts: the prompt may be destroyed or merely hidden. Waiting for it
    // also keeps the next click from landing on the prompt.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window.item("confirmCancel") || !window.item("confirmCancel")->isVisible(); }));
    EXPECT_TRUE(prefs->contains(VerbindungActions::SENTENCES_KEY));
    EXPECT_TRUE(env.toasts.empty());

    // Confirming clears and tells.
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window.item("clearHistory")).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.item("confirmDelete") && window.item("confirmDelete")->isVisible(); }));
    QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*window.item("confirmDelete")).center().toPoint());
    // The message is the sign that the clear is done. The key is checked right after it without
    // more waiting, so the history must be gone by the time the message is processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env.toasts.empty(); }));
    EXPECT_FALSE(prefs->contains(VerbindungActions::SENTENCES_KEY));
    EXPECT_EQ(StallSettings::get(switches, Id::MEASURE), !before) << "the switches stay";
}

// The language code becomes the suffix of the test's name, so a failure names its language.
INSTANTIATE_TEST_SUITE_P(AllLanguages, VerbindungPaneWindowTest, ::testing::ValuesIn(PageWindow::languages()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test
