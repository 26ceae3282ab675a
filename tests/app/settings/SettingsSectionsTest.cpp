/*
 * Runs the whole settings screen in a window for each language and checks what its controls store,
 * call and show. The fixture publishes fake content, fake settings and a fixed clock through
 * SettingsEnv before a window is built; presses then show up in the fakes' preferences and logs.
 * Many choices make the screen build its page anew, so tests look items up again after a press.
 * PIN prompts are answered through the sections object under the token of the request. A last test
 * sends addresses to the desktop and records which ones get through.
 */
#include "app/settings/SettingsSections.h"

#include "FakeContent.h"
#include "FakeSettings.h"
#include "PageWindow.h"
#include "SettingsWindow.h"
#include "app/settings/SettingsEnv.h"
#include "core/model/PinHash.h"
#include "core/program/L10n.h"
#include "core/settings/AppClock.h"
#include "core/settings/SettingsChoices.h"
#include "tests/support/ManualClock.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QDesktopServices>
#include <QFont>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel::test {
namespace {

constexpr int64_t kNow = 1'773'531'000'000; // 2026-03-14 23:30 UTC
// In milliseconds, like the clock.
constexpr int64_t kHour = 3'600'000;

// Makes a list as the panel would deliver it; pass false at the end for one the user added.
Playlist list(int64_t id, std::string name, std::string type, bool fromPanel = true) {
    return {.id = id,
            .name = std::move(name),
            .type = std::move(type),
            .url = "http://127.0.0.1:9",
            .fromPanel = fromPanel};
}

class SettingsSectionsTest : public ::testing::TestWithParam<std::string> {
protected:
    // Must run before a SettingsWindow is created, as the screen finds its sources through these
    // pointers.
    void SetUp() override {
        offscreenApp();
        SettingsEnv::process().content = &content;
        SettingsEnv::process().sections = &settings;
        SettingsEnv::process().clock = &clock;
    }
    // The zone is process-wide and would leak into later tests, as would the pointers, whose
    // targets are members of this fixture.
    void TearDown() override {
        // A test that chose a zone leaves the system's in force again.
        AppClock::apply(MemoryPreferences());
        SettingsEnv::process().content = nullptr;
        SettingsEnv::process().sections = nullptr;
        SettingsEnv::process().clock = nullptr;
    }

    // Three panel lists, the second active, the first an Xtream account 36 hours from its end,
    // and one list of the user's own that the page leaves out.
    void assignLists() {
        settings.lists = {list(1, "Anbieter Gold", "XTREAM"), list(2, "Sport", "M3U"),
                          list(3, "Alt", "XTREAM"), list(4, "Eigene", "M3U", false)};
        settings.active = 2;
        // The first end is a day and a half ahead and the third as far in the past; the second
        // list has none.
        settings.expiries = {{1, kNow + 36 * kHour}, {3, kNow - 36 * kHour}};
    }
    // Raises the control's signal instead of clicking with the mouse, so it also works for a
    // control that is scrolled out of sight.
    static void press(QQuickItem* item) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(QMetaObject::invokeMethod(item, "clicked"));
    }
    // Popups are objects but not items, so they are searched for in the object tree below the
    // settings item.
    static QObject* popup(SettingsWindow& w, const char* name) {
        return w.item("settings")->findChild<QObject*>(QString::fromLatin1(name));
    }
    // The object behind the screen, which raises the PIN and erase requests and takes the answers.
    static QObject* sections(SettingsWindow& w) {
        return w.item("settings")->property("sections").value<QObject*>();
    }
    // Waits for the next PIN prompt the spy sees, answers it and closes it as the dialog does.
    static void answerPin(SettingsWindow& w, QSignalSpy& asked, const QVariant& typed) {
        // The request may have been recorded already, and waiting would then look for a further
        // one and fail.
        if (asked.isEmpty()) {
            ASSERT_TRUE(asked.wait(1000));
        }
        // Lets pending events run, so the dialog has had its turn before it is checked.
        QTest::qWait(0);
        EXPECT_TRUE(popup(w, "pinPrompt")->property("visible").toBool());
        // Taking the request out leaves only unanswered ones in the spy, which lets a test use its
        // count to prove that no PIN was asked for.
        const int token = asked.takeFirst().at(0).toInt();
        // The answer goes in before the dialog closes. An empty variant stands for a cancelled
        // prompt.
        QMetaObject::invokeMethod(sections(w), "answerPin", Q_ARG(int, token), Q_ARG(QVariant, typed));
        QMetaObject::invokeMethod(popup(w, "pinPrompt"), "close");
        QTest::qWait(0);
    }

    FakeContent content;
    FakeSettings settings;
    ManualClock clock{kNow};
};

TEST_P(SettingsSectionsTest, TheAccountPageShowsThePanelsListsWithinTheSmallestWindow) {
    const std::string lang = GetParam();
    assignLists();
    // Set before the window exists, so the page starts out busy without a change signal.
    settings.busyText = "Lade Sender …";
    SettingsWindow w(lang);
    ASSERT_EQ(w.items("namePill").size(), 3u) << "the user's own list is not the panel's";
    // Reads the text of a named cell within one row, as the same names occur in each row.
    const auto row = [&](int at, const char* name) {
        return w.item(QString("accountRow_%1").arg(at))
            ->findChild<QQuickItem*>(name)
            ->property("text")
            .toString();
    };
    // The clock stands at 23:30 on 14 March and 36 hours later is 11:30 on the 16th. One and a
    // half days left are shown as 1.
    EXPECT_EQ(row(0, "rowDate").toStdString(), "16.03.2026");
    EXPECT_EQ(row(0, "rowDays").toStdString(), "1");
    // A list without a known end shows a dash in both columns.
    EXPECT_EQ(row(1, "rowDate").toStdString(), "\u2013");
    EXPECT_EQ(row(1, "rowDays").toStdString(), "\u2013");
    // Its end has passed, so a warning sign takes the place of a number of days.
    EXPECT_EQ(row(2, "rowDays").toStdString(), "\u26a0");
    const auto pills = w.items("namePill");
    // The second pill belongs to the active list and is filled with the accent colour; the first
    // is fully transparent.
    EXPECT_EQ(pills[1]->property("color").value<QColor>(), w.theme().property("accent").value<QColor>());
    EXPECT_EQ(pills[0]->property("color").value<QColor>().alpha(), 0);
    EXPECT_EQ(w.item("accountRefreshLabel")->property("text").toString().toStdString(),
              L10n::t("I18n.neuWird"));

    // The identity column stands at the trailing edge: the left in Arabic and Persian.
    const QRectF identity = SceneWindow::sceneRect(*w.item("accountIdentity"));
    // The two columns are compared by position, so the same check covers both reading directions.
    const QRectF list = SceneWindow::sceneRect(*w.item("accountList"));
    EXPECT_EQ(identity.width(), 257) << "40 % of the page in the smallest window";
    EXPECT_EQ(identity.left() < list.left(), SceneWindow::rightToLeft(lang));
    w.expectFits(*w.item("settings"), "konto");
    if (lang == "de" || lang == "ar") {
        const QImage shot = w.save("settings-konto-lists-" + lang);
        // The selected account entry is drawn in the accent colour at the leading edge.
        const QColor accent = w.theme().property("accent").value<QColor>();
        // Sample points lie 120 units in from either edge, swapped for right-to-left languages.
        const int leading = SceneWindow::rightToLeft(lang) ? kViewWidth - 120 : 120;
        const int trailing = kViewWidth - leading;
        // The picture may have more pixels than the window has units, so positions are scaled
        // before a pixel is read.
        const qreal scale = shot.width() / static_cast<qreal>(kViewWidth);
        EXPECT_EQ(shot.pixelColor(QPoint(leading * scale, 20 * scale)).rgb(), accent.rgb());
        EXPECT_NE(shot.pixelColor(QPoint(trailing * scale, 20 * scale)).rgb(), accent.rgb());
    }
}

TEST_P(SettingsSectionsTest, TappingAnotherRowMakesItActiveAndTheActiveRowDoesNothing) {
    assignLists();
    SettingsWindow w(GetParam());
    // Row 1 is the active list: neither a call nor a stored id may follow.
    QTest::mouseClick(&w.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*w.item("accountRow_1")).center().toPoint());
    EXPECT_TRUE(settings.calls.empty());
    EXPECT_FALSE(settings.preferences.contains("active_list_id"));
    QTest::mouseClick(&w.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*w.item("accountRow_2")).center().toPoint());
    EXPECT_EQ(settings.calls, std::vector<std::string>{"activate Alt"});
    // The id is kept as a floating-point number, so the comparison needs 3.0 and not an integer
    // value.
    EXPECT_EQ(settings.preferences.value("active_list_id"), Preferences::Value(3.0));
    settings.calls.clear();
    QTest::mouseClick(&w.window(), Qt::LeftButton, {},
                      SceneWindow::sceneRect(*w.item("accountRefresh")).center().toPoint());
    // The fake does not move its active id on activation, so the refresh still names "Sport".
    // Unlike a tap on a row, it is forced and asks the panel as well.
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"activate Sport forced", "check panel"}));
}

TEST_P(SettingsSectionsTest, AChoiceMatchingNoOptionMarksNoneUntilOneIsChosen) {
    // None of the offered 3, 5, 10 and 15 seconds equals 7, so the page must not mark a near one
    // or a default.
    settings.preferences.set("osdDurationSec", int64_t{7});
    SettingsWindow w(GetParam());
    w.pick("I18n.grpAnzeige");
    for (const char* seconds : {"3", "5", "10", "15"})
        EXPECT_FALSE(w.item(QString("option_osd_") + seconds)->property("checked").toBool()) << seconds;
    // Held across the press: its counter shows the rebuild, while the options inside are looked up
    // again.
    QQuickItem* page = w.item("groupTab");
    press(w.item("option_osd_10"));
    EXPECT_EQ(settings.preferences.integer("osdDurationSec"), 10);
    EXPECT_EQ(page->property("tick").toInt(), 1) << "the page is built anew";
    EXPECT_TRUE(w.item("option_osd_10")->property("checked").toBool());
    EXPECT_FALSE(w.item("option_osd_5")->property("checked").toBool());
    press(w.item("option_bildformat_2"));
    // The fit goes through the source instead of straight to the preferences, and the option is
    // then marked from what the source reports.
    EXPECT_EQ(settings.calls, std::vector<std::string>{"fit 2"});
    EXPECT_TRUE(w.item("option_bildformat_2")->property("checked").toBool());
}

TEST_P(SettingsSectionsTest, ThePreviewExplanationFollowsTheChoice) {
    SettingsWindow w(GetParam());
    w.pick("I18n.homeLive");
    // On a fresh store the fake reports preview mode 1, which has its own explanation.
    EXPECT_EQ(w.item("note_kanalliste")->property("text").toString().toStdString(), L10n::t("Ios.lpOkInfo"));
    press(w.item("option_kanalliste_2"));
    // The fake works out the mode from this stored value, so the note can only change once it has
    // been written.
    EXPECT_EQ(settings.preferences.integer("live_preview_mode"), 2);
    EXPECT_EQ(w.item("note_kanalliste")->property("text").toString().toStdString(),
              L10n::t("Ios.lpDirektInfo"));
    press(w.item("option_favlisten_true"));
    EXPECT_TRUE(settings.preferences.flag("multi_fav_lists"));
    EXPECT_EQ(settings.calls, std::vector<std::string>{"favourites reloaded"});
}

TEST_P(SettingsSectionsTest, ResetAsksThePinThenTheQuestionBeforeErasing) {
    const std::string lang = GetParam();
    const bool pictures = lang == "de" || lang == "ar";
    settings.preferences.set("theme_scheme", "kupfer");
    SettingsWindow w(lang);
    w.pick("SettingsGroup.wartung");
    // The sections are known here as a plain QObject, so the spies name the signals by text.
    QSignalSpy questions(sections(w), SIGNAL(eraseWanted(int)));
    QSignalSpy pins(sections(w), SIGNAL(pinWanted(int, QString)));

    // Cancelled PIN.
    press(w.item("erase_reset"));
    answerPin(w, pins, QVariant());
    // Without a PIN the request ends here and the erase question must not come up.
    EXPECT_EQ(questions.count(), 0);
    // Wrong PIN.
    press(w.item("erase_reset"));
    answerPin(w, pins, QString("1111"));
    // The message comes from the source, which drops the waiting action on a wrong PIN.
    EXPECT_EQ(settings.said, std::vector<std::string>{"<I18n.falschePin>"});
    EXPECT_EQ(questions.count(), 0);
    // The right PIN, then the question cancelled.
    press(w.item("erase_reset"));
    // A spy's wait counts only signals that arrive during it, so this also shows that the request
    // comes from the event loop and not within the press.
    ASSERT_TRUE(pins.wait(1000));
    QTest::qWait(0);
    if (pictures) w.save("settings-pin-prompt-" + lang);
    answerPin(w, pins, QString("8514"));
    // The right PIN runs the waiting action, which asks the question and does not erase yet.
    ASSERT_EQ(questions.count(), 1);
    QTest::qWait(0);
    EXPECT_TRUE(popup(w, "eraseQuestion")->property("visible").toBool());
    if (pictures) w.save("settings-reset-question-" + lang);
    press(w.item("eraseCancel"));
    QTest::qWait(0);
    // Cancelling leaves the setting and makes no call, but the lock stays open.
    EXPECT_TRUE(settings.preferences.contains("theme_scheme"));
    EXPECT_TRUE(settings.calls.empty());

    // Unlocked now: no PIN, the question, confirmed.
    press(w.item("erase_reset"));
    // Checked without a wait: when unlocked, the question follows within the press.
    ASSERT_EQ(questions.count(), 2);
    QTest::qWait(0);
    press(w.item("eraseConfirm"));
    QTest::qWait(0);
    // Earlier requests were taken out when answered, so zero means that this round asked for none.
    EXPECT_EQ(pins.count(), 0);
    EXPECT_EQ(settings.calls, std::vector<std::string>{"wipe"});
    EXPECT_FALSE(settings.preferences.contains("theme_scheme"));
}

TEST_P(SettingsSectionsTest, ThePinChangeKeepsOnlyTheHash) {
    SettingsWindow w(GetParam());
    w.pick("I18n.grpJugendschutz");
    QSignalSpy pins(sections(w), SIGNAL(pinWanted(int, QString)));
    press(w.item("pinChange"));
    // Three prompts follow one another: the PIN in force, the new one and the new one again. On a
    // fresh store the first is the built-in PIN.
    answerPin(w, pins, QString("8514"));
    answerPin(w, pins, QString("2468"));
    answerPin(w, pins, QString("2468"));
    // A single message, so none of the three steps was refused.
    EXPECT_EQ(settings.said, std::vector<std::string>{"<I18n.gespeichert>"});
    const std::string stored = *settings.preferences.text("adult_pin");
    EXPECT_TRUE(PinHash::matches(stored, "2468"));
    // Only the protected form (random hex, which may hold the digits by chance), never the PIN.
    EXPECT_TRUE(PinHash::isProtected(stored));
    EXPECT_NE(stored, "2468");
}

TEST_P(SettingsSectionsTest, TheUnlockButtonOpensTheModeChoice) {
    SettingsWindow w(GetParam());
    w.pick("I18n.grpJugendschutz");
    // While locked the page offers the unlock button and not the choice of modes.
    EXPECT_FALSE(w.item("option_adult_pin"));
    QSignalSpy pins(sections(w), SIGNAL(pinWanted(int, QString)));
    press(w.item("adultUnlock"));
    answerPin(w, pins, QString("8514"));
    // Unlocking announces a change and the page then holds the choice, so the option is looked up
    // anew.
    ASSERT_TRUE(w.item("option_adult_pin"));
    EXPECT_TRUE(w.item("option_adult_pin")->property("checked").toBool())
        << "a fresh store shows behind the PIN";
    // Measured again because the unlocked page shows texts that the locked one does not.
    w.expectFits(*w.item("settings"), "adult unlocked");
    press(w.item("option_adult_hidden"));
    EXPECT_TRUE(settings.preferences.flag("adult_hide"));
    EXPECT_EQ(settings.calls, std::vector<std::string>{"adult mode changed"});
}

TEST_P(SettingsSectionsTest, TheUpdateButtonOnlyWithAnUpdateKey) {
    SettingsWindow without(GetParam());
    without.pick("SettingsGroup.infoHilfe");
    EXPECT_FALSE(without.item("updateCheck")->isVisible());
    // Changed after the first window was built; the second window reads it on its own
    // construction.
    settings.withUpdater = true;
    SettingsWindow with(GetParam());
    with.pick("SettingsGroup.infoHilfe");
    ASSERT_TRUE(with.item("updateCheck")->isVisible());
    press(with.item("updateCheck"));
    EXPECT_EQ(settings.calls, std::vector<std::string>{"update check manual"});
    // The extra button takes room, so the page is checked for fit with it too.
    with.expectFits(*with.item("settings"), "about with update");
}

TEST_P(SettingsSectionsTest, ALongDeviceKeyShrinksInsteadOfWrapping) {
    // Twenty-nine characters, about twice the fake's usual key.
    settings.key = "ABCD-EFGH-IJKL-MNOP-QRST-UVWX";
    SettingsWindow w(GetParam());
    QQuickItem* value = w.item("deviceKeyBlock")->findChild<QQuickItem*>("identityValue");
    ASSERT_TRUE(value);
    const int size = value->property("font").value<QFont>().pixelSize();
    // Smaller than 24 pixels shows that it did shrink, and 9 is the smallest size allowed.
    EXPECT_LT(size, 24);
    EXPECT_GE(size, 9);
    // The text must stay on one line and, give or take half a pixel, within the width of its item.
    EXPECT_EQ(value->property("lineCount").toInt(), 1);
    EXPECT_LE(value->property("contentWidth").toDouble(), value->width() + 0.5);
}

TEST_P(SettingsSectionsTest, TheZoneMenuStoresAppliesAndRefreshes) {
    SettingsWindow w(GetParam());
    w.pick("I18n.grpSystem");
    QQuickItem* menu = w.item("menu_tz");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0) << "the system's zone on a fresh store";
    // Raises the menu's own signal with the chosen index, as a pick by hand would.
    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 2)));
    EXPECT_EQ(settings.preferences.text("tz_id"), "Europe/Istanbul");
    EXPECT_EQ(settings.calls, std::vector<std::string>{"refresh now"});
    // ICU hands over a new object that the caller owns. Its default shows that the zone was
    // applied to the process and not merely stored.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    EXPECT_EQ(zone->getID(id), icu::UnicodeString("Europe/Istanbul"));
    // The menu is looked up again before its index is read, as the page may have been built anew.
    menu = w.item("menu_tz");
    EXPECT_EQ(menu->property("currentIndex").toInt(), 2);
    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 0)));
    EXPECT_EQ(settings.preferences.text("tz_id"), "");
    // Back at the first entry, which stands for the system's zone.
    EXPECT_EQ(w.item("menu_tz")->property("currentIndex").toInt(), 0);
}

TEST_P(SettingsSectionsTest, TheLanguageMenuListsTheSixteenUnderTheirOwnNames) {
    SettingsWindow w(GetParam());
    w.pick("I18n.grpAnzeige");
    QQuickItem* menu = w.item("menu_lang");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("count").toInt(), 16);
    // The test does not assume which language is current; it requires that the text shown is the
    // label at the menu's own index.
    EXPECT_EQ(
        menu->property("currentText").toString().toStdString(),
        SettingsChoices::languages()[static_cast<std::size_t>(menu->property("currentIndex").toInt())].label);
    // Index 6 is Arabic in the list of languages; the code is stored first-hand and the source is
    // told to raise the language.
    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 6)));
    EXPECT_EQ(settings.preferences.text("app_lang"), "ar");
    EXPECT_EQ(settings.calls, std::vector<std::string>{"language"});
}

TEST_P(SettingsSectionsTest, ASwatchStoresItsSchemeAndTheRingMoves) {
    SettingsWindow w(GetParam());
    w.pick("I18n.grpAnzeige");
    // This scheme is the default, as nothing has been stored yet.
    EXPECT_TRUE(w.item("swatch_stahlblau")->property("ringed").toBool());
    QQuickItem* other = w.item("swatch_kupfer");
    ASSERT_TRUE(other);
    QTest::mouseClick(&w.window(), Qt::LeftButton, {}, SceneWindow::sceneRect(*other).center().toPoint());
    EXPECT_EQ(settings.calls, std::vector<std::string>{"theme kupfer"});
    // The fake stores the scheme when it is set, and the ring follows from that; one swatch gains
    // it and the former one loses it.
    EXPECT_TRUE(w.item("swatch_kupfer")->property("ringed").toBool());
    EXPECT_FALSE(w.item("swatch_stahlblau")->property("ringed").toBool());
}

// Takes the desktop's openings of addresses instead of starting another program.
class OpenedAddresses : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> opened;

public slots:
    // Qt calls the handler by its name, so it has to be a slot that takes one URL.
    void take(const QUrl& url) { opened.push_back(url); }
};

TEST(SettingsOpenTest, OnlyWebAndMailAddressesReachTheDesktop) {
    offscreenApp();
    OpenedAddresses desktop;
    // Refused schemes get a handler too. If one slipped through, it would be recorded here instead
    // of starting a program.
    for (const char* scheme : {"https", "http", "mailto", "file", "ftp", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "take");
    SettingsSections sections;
    for (const char* address :
         {"https://example.org/datenschutz#loeschen", "mailto:help@example.org?subject=a%20b",
          "file:///etc/passwd", "ftp://example.org/x", "javascript:alert(1)", "https://exa mple.org", "",
          "/relative"})
        sections.open(QString::fromLatin1(address));
    // Handlers are process-wide and point to a local object, so they are removed before it goes
    // out of scope.
    for (const char* scheme : {"https", "http", "mailto", "file", "ftp", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Two of the eight addresses get through. The others have a scheme that is not allowed, a
    // space in the host name, no text or no scheme.
    ASSERT_EQ(desktop.opened.size(), 2u);
    // The fragment must survive, as it leads to the right place on the page.
    EXPECT_EQ(desktop.opened[0].toString(), "https://example.org/datenschutz#loeschen");
    EXPECT_EQ(desktop.opened[1].scheme(), "mailto");
}

// Runs the fixture's tests once for each language, with the code at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsSectionsTest, ::testing::ValuesIn(PageWindow::languages()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace ondrel::test

#include "SettingsSectionsTest.moc"
