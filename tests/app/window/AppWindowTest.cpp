/*
 * Starts the application in a temporary home and checks it from outside: a start against a panel
 * fixture, a start that fails, the Playback menu's commands and texts, and the model's change
 * signals. Home, preferences and Kanit are declared before the App in each test, so they are
 * destroyed after it. The last test builds an AppModel alone, without a window.
 */
#include "app/engine/PlayerController.h"
#include "app/window/App.h"
#include "app/window/WindowFullScreen.h"
#include "core/model/window/WindowFrame.h"
#include "core/program/L10n.h"
#include "core/program/SystemInfo.h"
#include "core/settings/SettingsChoices.h"
#include "tests/app/window/FixturePanel.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/qt/WindowTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

TEST(AppWindowTest, OpensTheGateAndLoadsTheCatalogFromThePanel) {
    application();
    TempDir home;
    FixturePanel fixture;

    FilePreferences prefs(home / "config" / "preferences.json");
    // Stored before the App is built, so that its start already talks to the fixture's panel.
    prefs.set("panel_base_url", fixture.panel.baseUrl());
    Kanit kanit(Kanit::Env{});
    // Collecting begins before the App exists, so the lines of its launch are caught too.
    TraceLines trace;

    App app({.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    ASSERT_TRUE(app.show());
    QQuickWindow& window = *app.window();
    EXPECT_EQ(window.title(), "Ondrel Player");
    EXPECT_EQ(window.minimumSize(), QSize(WindowFrame::kMinWidth, WindowFrame::kMinHeight));

    AppModel& model = app.model();
    const bool loaded = QTest::qWaitFor(
        [&] {
            // A load that has not begun is not running either, so the traced KATALOG line is
            // needed as proof that one has finished.
            return model.gate() == "open" && !model.core().loadRunning() && !trace.tagged("KATALOG").empty();
        },
        30'000);
    // Saved before the assertion, so a start that timed out still leaves its picture.
    saveScreen(window, testName());
    ASSERT_TRUE(loaded) << "phase=" << model.phase().toStdString() << " " << model.phaseText().toStdString()
                        << " gate=" << model.gate().toStdString();

    EXPECT_EQ(model.phase(), "ready");
    EXPECT_FALSE(model.gateShown());
    EXPECT_EQ(model.channelCount(), 4);
    EXPECT_EQ(model.groups().size(), 3);
    // Comparing the whole list also proves that the catalog line was traced just once.
    EXPECT_EQ(trace.tagged("KATALOG"), std::vector<std::string>{"KATALOG kanal=4 film=0 dizi=0 hata=false"});
    ASSERT_EQ(trace.tagged("LISTE").size(), 1u);
    // rfind from position 0 finds only a match at the very start, so this is a prefix test;
    // whatever follows "ilk=" is left open.
    EXPECT_EQ(trace.tagged("LISTE").front().rfind("LISTE kanal=4 grup=3 ilk=", 0), 0u);

    const auto launch = trace.tagged("ACILIS");
    ASSERT_EQ(launch.size(), 1u);
    // The expected line is built from this machine's own system name and architecture, so the test
    // is not tied to one platform.
    EXPECT_EQ(launch.front(), SystemInfo::launchLine("2.0", "gelistirme", SystemInfo::systemName(),
                                                     SystemInfo::cpuArchitecture()));
    EXPECT_EQ(trace.tagged("KIMLIK"),
              std::vector<std::string>{"KIMLIK mac=" + model.deviceId().toStdString() + " panel=uretim"});
    // The account's secrets never reach the trace.
    for (const std::string& line : trace.all())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    // The Playback menu carries its five commands, with Ctrl for the shortcuts.
    std::vector<std::string> shortcuts;
    std::vector<std::string> menus;
    // findChildren searches the whole object tree. Menus and actions are recognised by class name
    // because Qt Quick Controls does not make these C++ classes public.
    for (const QObject* object : window.findChildren<QObject*>()) {
        if (object->inherits("QQuickMenu"))
            menus.push_back(object->property("title").toString().toStdString());
        if (!object->inherits("QQuickAction")) continue;
        // toString() gives the portable form by default, so the shortcut reads "Ctrl+P" whatever
        // the system's language.
        shortcuts.push_back(object->property("shortcut").value<QKeySequence>().toString().toStdString());
    }
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"Ctrl+P", "Ctrl+Down", "Ctrl+Up", "Ctrl+F", "Ctrl+M"}));
    EXPECT_EQ(menus, std::vector<std::string>{L10n::t("Mac.menuPlayback")});

    // The system full screen toggles on the window, apart from the model's full-window player.
    toggleWindowFullscreen();
    // windowStates() is a set of flags, so the full screen bit is tested by itself; other states
    // may be set beside it.
    EXPECT_TRUE(window.windowStates() & Qt::WindowFullScreen);
    EXPECT_FALSE(model.fullscreen());
    toggleWindowFullscreen();
    EXPECT_FALSE(window.windowStates() & Qt::WindowFullScreen);

    EXPECT_TRUE(prefs.flag("panel_answered"));
    app.saveFrame();
    // saveFrame() has just written the size, and what it stores may not be below the window's
    // minimum.
    EXPECT_GE(prefs.integer(WindowFrame::kWidthKey), WindowFrame::kMinWidth);
    EXPECT_GE(prefs.integer(WindowFrame::kHeightKey), WindowFrame::kMinHeight);
}

TEST(AppWindowTest, FailedStartShowsItsText) {
    application();
    TempDir home;
    // A regular file stands where the data directory's parent would be, so the directory cannot be
    // created and the start has to fail.
    writeFile(home / "blocker", "x");
    MemoryPreferences prefs;
    Kanit kanit(Kanit::Env{});
    TraceLines trace;

    App app({.dataDir = home / "blocker" / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    // show() succeeds even so: the failure appears inside the window, as the phase and its text,
    // and not as a return value.
    ASSERT_TRUE(app.show());
    AppModel& model = app.model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == "failed"; }, 10'000));
    saveScreen(*app.window(), testName());
    EXPECT_FALSE(model.phaseText().isEmpty());
    EXPECT_FALSE(model.gateShown());
    EXPECT_TRUE(model.deviceId().isEmpty());
}

// The Playback menu's item with that shortcut.
QObject* menuAction(QQuickWindow& window, const char* shortcut) {
    // Compares key sequences, not their spelling, and returns the first match.
    for (QObject* object : window.findChildren<QObject*>())
        if (object->inherits("QQuickAction") &&
            object->property("shortcut").value<QKeySequence>() == QKeySequence(QString::fromLatin1(shortcut)))
            return object;
    // Null when no action has the shortcut; callers assert the result before they use it.
    return nullptr;
}

TEST(AppWindowTest, CtrlMMutesAndClosingTheWindowLeavesTheFullWindowPlayer) {
    application();
    TempDir home;
    MemoryPreferences prefs;
    Kanit kanit(Kanit::Env{});
    App app({.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    ASSERT_TRUE(app.show());
    AppModel& model = app.model();
    ASSERT_TRUE(model.player());

    QObject* mute = menuAction(*app.window(), "Ctrl+M");
    ASSERT_TRUE(mute);
    // Triggers the action by its method's name, which needs neither keyboard focus nor a delivered
    // key event.
    QMetaObject::invokeMethod(mute, "trigger");
    EXPECT_TRUE(model.player()->muted());
    QMetaObject::invokeMethod(mute, "trigger");
    EXPECT_FALSE(model.player()->muted());

    // With nothing playing the menu's play and pause does nothing.
    QObject* pause = menuAction(*app.window(), "Ctrl+P");
    ASSERT_TRUE(pause);
    // Taken before the trigger, so the check needs no assumption about which state an idle player
    // is in.
    const PlayerController::State before = model.player()->state();
    QMetaObject::invokeMethod(pause, "trigger");
    EXPECT_EQ(model.player()->state(), before);
    EXPECT_FALSE(model.parts().playback().live());
    EXPECT_FALSE(model.parts().playback().vod());

    model.setFullscreen(true);
    app.window()->close();
    // The App outlives its closed window, so the model can still be asked.
    EXPECT_FALSE(model.fullscreen());
}

// The Playback menu's texts as they read now, its title first.
std::vector<std::string> playbackMenuTexts(QQuickWindow& window) {
    std::vector<std::string> texts;
    // Two passes put the title first wherever the menu stands among the window's children; the
    // actions then follow in tree order.
    for (const QObject* object : window.findChildren<QObject*>())
        if (object->inherits("QQuickMenu"))
            texts.push_back(object->property("title").toString().toStdString());
    for (const QObject* object : window.findChildren<QObject*>())
        if (object->inherits("QQuickAction"))
            texts.push_back(object->property("text").toString().toStdString());
    return texts;
}

TEST(AppWindowTest, ThePlaybackMenuSpeaksTheNewLanguageAtOnce) {
    application();
    TempDir home;
    MemoryPreferences prefs;
    // Set before the App is built, so the menu first appears in German.
    prefs.set(L10n::kLanguageKey, "de");
    Kanit kanit(Kanit::Env{});
    App app({.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    ASSERT_TRUE(app.show());
    // A function and not a fixed list: L10n::t answers in the language current at the call, so the
    // same keys give German now and English after the switch.
    const auto expected = [] {
        return std::vector<std::string>{
            L10n::t("Mac.menuPlayback"),     L10n::t("Ios.a11yPlay") + " / " + L10n::t("Ios.a11yPause"),
            L10n::t("Mac.nextChannel"),      L10n::t("Mac.prevChannel"),
            L10n::t("PhoneList.fullscreen"), L10n::t("Mac.muteToggle")};
    };
    const std::vector<std::string> german = expected();
    EXPECT_EQ(playbackMenuTexts(*app.window()), german);

    // As the settings' language choice does: the choice stored, then the language tick raised.
    ASSERT_TRUE(SettingsChoices::store("lang", "en", prefs));
    AppCore& core = app.model().core();
    // Raises the tick by one, so the published value differs from the current one. Storing the
    // choice comes first, because texts read again on the tick must already find the new language.
    core.publish(ModelState::Field::langTick, &ModelState::langTick, core.state().langTick + 1);
    const std::vector<std::string> english = expected();
    // If both lists were equal, the next check would pass even for a menu that had not changed.
    EXPECT_NE(english, german);
    EXPECT_EQ(playbackMenuTexts(*app.window()), english);
}

TEST(AppModelTest, EveryPublishedFieldHasAChangeSignal) {
    application();
    TempDir home;
    MemoryPreferences prefs;
    HttpTestServer failingPanel;
    // Every request without an answer of its own gets a 503, so the panel can be reached but never
    // succeeds.
    failingPanel.setFallback([](const RecordedRequest&) { return TestResponse::text("down", 503); });
    prefs.set("panel_base_url", failingPanel.url(""));
    Kanit kanit(Kanit::Env{});
    TraceLines trace;
    AppModel model({.dataDir = home / "data", .prefs = prefs, .clock = Clock::system(), .kanit = kanit});

    // The loop below starts at propertyOffset(), which leaves out properties inherited from the
    // base class.
    const QMetaObject* meta = model.metaObject();
    // A constant property (the live session's object) never changes and needs none.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        EXPECT_TRUE(meta->property(i).hasNotifySignal() || meta->property(i).isConstant())
            << meta->property(i).name();

    // The spies are attached before start(), since the phase and identity signals come while it
    // runs and would otherwise be missed.
    QSignalSpy phase(&model, &AppModel::phaseChanged);
    QSignalSpy identity(&model, &AppModel::identityChanged);
    QSignalSpy checking(&model, &AppModel::panelCheckingChanged);
    // Properties are read by name, the way QML reaches them, so this also checks that they are
    // exposed.
    EXPECT_EQ(model.property("phase").toString(), "starting");
    model.start();
    EXPECT_EQ(model.property("phase").toString(), "needSource");
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(identity.count(), 1);
    EXPECT_TRUE(model.property("deviceId").toString().startsWith("12:"));
    // The panel fails: the gate keeps waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checking.count() == 2; }, 10'000));
    // The checking state has changed twice by now, yet the gate has neither opened nor gone away.
    EXPECT_EQ(model.property("gate").toString(), "checking");
    EXPECT_TRUE(model.property("gateShown").toBool());
    // A second start() must change nothing: both counts stay at one.
    model.start();
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(identity.count(), 1);
}

} // namespace
} // namespace ondrel::test
