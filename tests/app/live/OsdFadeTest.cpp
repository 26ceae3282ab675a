/*
 * Checks that the overlay's QML views take the length and target of their fades from OsdState.
 * Each test creates one view with the state exposed to it as osd, moves the state by direct calls
 * and hand-driven timers, and then reads the settings of the animation object named fade. Real
 * time plays no part: a fade is looked at just as it starts, never at its end.
 */
#include "app/live/OsdState.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualTimerSource.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel {
namespace {

using namespace std::chrono_literals;

// The overlay's fades, loaded from their QML files over a state with hand-driven timers.
class OsdFadeTest : public ::testing::Test {
protected:
    // The property must be set before load() creates a view, since the view's bindings look up osd
    // during creation.
    void SetUp() override { engine.rootContext()->setContextProperty("osd", &osd); }

    std::unique_ptr<QObject> load(const char* file) {
        QQmlComponent component(&engine, QUrl::fromLocalFile(QString(ONDREL_QML_DIR) + "/live/" + file));
        std::unique_ptr<QObject> item(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }
    static QObject* fade(QObject* item) { return item->findChild<QObject*>("fade"); }

    QGuiApplication& app = test::offscreenApp();
    MemoryPreferences prefs;
    test::ManualTimerSource timers;
    // Built from prefs and timers, so it stands after them. The engine stands after it and is
    // destroyed first, while the state its context points to still exists.
    OsdState osd{prefs, timers};
    QQmlEngine engine;
};

TEST_F(OsdFadeTest, ControlsFadeOverTheTimeTheStateGives) {
    auto controls = load("OsdControls.qml");
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->property("opacity").toDouble(), 1.0);

    osd.poke();
    // With no duration stored, the hide comes 5 s after the poke.
    timers.advance(5s);
    QObject* animation = fade(controls.get());
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->property("running").toBool());
    EXPECT_EQ(animation->property("duration").toInt(), OsdState::kHideMs);
    EXPECT_EQ(animation->property("to").toDouble(), 0.0);

    // This poke arrives while the hide fade is still running: the same animation object must turn
    // round towards 1.0 with the show length.
    osd.poke();
    EXPECT_EQ(animation->property("duration").toInt(), OsdState::kShowMs);
    EXPECT_EQ(animation->property("to").toDouble(), 1.0);

    osd.toggle();
    EXPECT_EQ(animation->property("duration").toInt(), OsdState::kToggleHideMs);
    EXPECT_EQ(animation->property("to").toDouble(), 0.0);
}

TEST_F(OsdFadeTest, VolumeShowsAtOnceAndFadesOutWithTheLastValue) {
    auto volume = load("OsdVolume.qml");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->property("opacity").toDouble(), 0.0);

    osd.showVolume(35);
    EXPECT_EQ(volume->property("opacity").toDouble(), 1.0);
    EXPECT_EQ(volume->property("value").toInt(), 35);

    timers.advance(1200ms);
    QObject* animation = fade(volume.get());
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->property("running").toBool());
    EXPECT_EQ(animation->property("duration").toInt(), OsdState::kVolumeHideMs);
    // The state's own value has already dropped to -1 here, so the view has to hold on to the 35
    // by itself.
    EXPECT_EQ(volume->property("value").toInt(), 35) << "the fading indicator keeps its number";
}

} // namespace
} // namespace ondrel
