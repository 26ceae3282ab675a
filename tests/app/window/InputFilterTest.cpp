/*
 * Qt input events are turned into the player's own input events and either consumed or passed on
 * to the window. The first tests call translate() directly. The window tests send events through a
 * real event filter chain, in which a witness counts what the player's filter let through, first
 * with a recording target and then with the program's target over a real model. In between, a QML
 * window shows which popups count as modal. The chain works only if the witness is installed
 * before the filter, as Qt runs the filter installed last first.
 */
#include "app/window/InputFilter.h"

#include "app/engine/PlayerController.h"
#include "app/engine/QtTimerSource.h"
#include "app/live/OsdState.h"
#include "app/model/AppModel.h"
#include "app/window/ModalCheck.h"
#include "app/window/ModelInput.h"
#include "tests/core/model/ModelTestSupport.h"
#include "tests/core/model/RecordingInputTarget.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel::test {
namespace {

// The event is built in the return statement itself. Qt 6 events have no public copy constructor,
// so a named local could not be returned. The two zeros are the native virtual key and native
// modifiers.
QKeyEvent keyPress(int qtKey, quint32 scanCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyEvent(QEvent::KeyPress, qtKey, modifiers, scanCode, 0, 0);
}

// Pixels come first and the angle second. An empty pixel delta stands for a plain wheel that
// reports notches, and a filled one for a device that scrolls smoothly.
QWheelEvent wheel(QPoint pixels, QPoint angle, bool inverted = false) {
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, inverted);
}

TEST(InputFilterTest, KeysAreMatchedByPlace) {
    struct Row {
        const char* name;
        int qtKey;
        quint32 scanCode;
        // Empty means that the press is still translated, as a key press with no player key. It
        // does not mean that translate() returns nothing.
        std::optional<PlayerKey> key;
    };
    // The scan code decides whenever there is one, and the Qt key counts only when it is 0. So
    // Qt::Key_Q at the F place is f, while Qt::Key_F at scan code 24 is no player key.
    const Row rows[] = {
        {"the F place typing another letter", Qt::Key_Q, PlayerKeys::kF, PlayerKey::f},
        {"the M place typing a comma (AZERTY)", Qt::Key_Comma, PlayerKeys::kM, PlayerKey::m},
        {"Space", Qt::Key_Space, PlayerKeys::kSpace, PlayerKey::space},
        {"Escape", Qt::Key_Escape, PlayerKeys::kEscape, PlayerKey::escape},
        {"Left", Qt::Key_Left, PlayerKeys::kLeft, PlayerKey::left},
        {"Right", Qt::Key_Right, PlayerKeys::kRight, PlayerKey::right},
        {"Down", Qt::Key_Down, PlayerKeys::kDown, PlayerKey::down},
        {"Up", Qt::Key_Up, PlayerKeys::kUp, PlayerKey::up},
        {"F typed at the Q place is no player key", Qt::Key_F, 24, std::nullopt},
        {"no scan code: the Qt key", Qt::Key_M, 0, PlayerKey::m},
        {"no scan code and another key", Qt::Key_A, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        const QKeyEvent event = keyPress(row.qtKey, row.scanCode);
        const auto input = InputFilter::translate(event);
        ASSERT_TRUE(input) << row.name;
        EXPECT_EQ(input->kind, InputEvent::Kind::keyDown) << row.name;
        EXPECT_EQ(input->key, row.key) << row.name;
        EXPECT_FALSE(input->command) << row.name;
    }
    // Control does not stop the translation. The press comes out marked as a command, and the
    // rules behind it can tell it from a plain F.
    const QKeyEvent withCtrl = keyPress(Qt::Key_F, PlayerKeys::kF, Qt::ControlModifier);
    EXPECT_TRUE(InputFilter::translate(withCtrl)->command);
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_F, Qt::NoModifier, PlayerKeys::kF, 0, 0);
    EXPECT_FALSE(InputFilter::translate(release)) << "only presses count";
}

TEST(InputFilterTest, MovesAndWheelTurnsAsTheRulesSeeThem) {
    offscreenApp();
    const QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    EXPECT_EQ(InputFilter::translate(move), InputEvent{.kind = InputEvent::Kind::mouseMoved});
    // The type is the same as for a plain move; the difference is the held left button in the
    // buttons argument.
    const QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
    EXPECT_FALSE(InputFilter::translate(drag)) << "a drag is not a mouse movement";

    // Qt gives wheel angles in eighths of a degree, 120 to a usual notch, so 240 becomes 2.0
    // lines.
    const auto lines = InputFilter::translate(wheel({}, {0, 240}));
    EXPECT_EQ(lines, (InputEvent{.kind = InputEvent::Kind::wheel, .delta = 2.0, .precise = false}));
    // With both deltas present the pixels win: the result is -7.0 and precise, and the angle of
    // -56 plays no part. The inverted flag is carried over unchanged.
    const auto pixels = InputFilter::translate(wheel({0, -7}, {0, -56}, true));
    EXPECT_EQ(
        pixels,
        (InputEvent{.kind = InputEvent::Kind::wheel, .delta = -7.0, .precise = true, .inverted = true}));
}

// Counts the events that get past the filters installed after it (those run first).
class Witness final : public QObject {
public:
    int seen = 0;

protected:
    // A window also receives events that have nothing to do with input, and counting those would
    // upset consumed(). Returning false lets the event travel on, so the witness changes nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (InputFilter::translate(*event)) ++seen;
        return false;
    }
};

// Sends an event to a window; true when the player's filter consumed it.
bool consumed(QWindow& window, Witness& witness, QEvent&& event) {
    // sendEvent() delivers before it returns, so the count can be compared at once. Send only
    // events that translate() accepts: a key release is never counted and would look consumed.
    const int before = witness.seen;
    QCoreApplication::sendEvent(&window, &event);
    return witness.seen == before;
}

// A window with the filter and a recording target in the full window.
class FilteredWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        target.state.fullscreen = true;
        // The recording target asks the real modalOpen() about this window, so the modal test
        // below runs against true window state and not a preset answer.
        target.modalCheck = [this] { return modalOpen(&window); };
        filter.setTarget(&target);
        // The witness must go in before the filter. The other way round it would run first, count
        // every input event, and nothing would ever seem consumed.
        window.installEventFilter(&witness);
        window.installEventFilter(&filter);
    }
    bool send(QEvent&& event) { return consumed(window, witness, std::move(event)); }

    // Declared ahead of the window, because a QQuickWindow needs a QGuiApplication to exist.
    QGuiApplication& app = offscreenApp();
    QQuickWindow window;
    Witness witness;
    RecordingInputTarget target;
    InputFilter filter;
};

TEST_F(FilteredWindow, PlayerKeysAreConsumedAndOthersReachTheWindow) {
    EXPECT_TRUE(send(keyPress(Qt::Key_Space, PlayerKeys::kSpace)));
    EXPECT_TRUE(send(wheel({}, {0, 120})));
    // Space gives the poke and the pause. One notch up is one line and worth 2 steps of volume,
    // which makes 52 from 50.
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"poke", "togglePause", "setVolume(52)", "showVolume(52)"}));
    EXPECT_FALSE(send(keyPress(Qt::Key_A, 38))) << "other keys reach the views";
    // Emptied so that the last check speaks only for the time without a target.
    target.calls.clear();
    filter.setTarget(nullptr);
    EXPECT_FALSE(send(keyPress(Qt::Key_Space, PlayerKeys::kSpace)));
    EXPECT_TRUE(target.calls.empty()) << "without a target nothing is taken";
}

TEST_F(FilteredWindow, AModalWindowTakesEveryEvent) {
    QWindow dialog;
    dialog.setModality(Qt::ApplicationModal);
    dialog.resize(200, 100);
    dialog.show();
    ASSERT_TRUE(modalOpen(&window));
    // The event is sent straight to the window, past the blocking that Qt applies to input from
    // the system. It is the filter itself that must stand back here.
    EXPECT_FALSE(send(keyPress(Qt::Key_Escape, PlayerKeys::kEscape)));
    EXPECT_FALSE(send(keyPress(Qt::Key_Space, PlayerKeys::kSpace)));
    EXPECT_FALSE(send(keyPress(Qt::Key_1, 10)));
    EXPECT_FALSE(send(QMouseEvent(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                                  Qt::NoModifier)));
    EXPECT_FALSE(send(wheel({}, {0, 120})));
    // Not even a poke was recorded, so the display behind a dialog stays as it was.
    EXPECT_TRUE(target.calls.empty());

    dialog.hide();
    EXPECT_FALSE(modalOpen(&window));
    EXPECT_TRUE(send(keyPress(Qt::Key_Escape, PlayerKeys::kEscape)));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"poke", "closeFullscreen"}));
}

TEST(ModalCheckTest, AModalPopupInTheWindowCounts) {
    offscreenApp();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A popup lives inside its window and is no QWindow, so window modality alone would not show
    // it. The aliases make both popups reachable from C++ through the root object's properties.
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        Window {
            width: 400; height: 300; visible: true
            property alias dialog: dialog
            property alias menu: menu
            Dialog { id: dialog; modal: true; width: 200; height: 100 }
            Popup { id: menu; modal: false; width: 100; height: 50 }
        }
    )",
                      QUrl());
    // The root is declared after the engine and so destroyed before it, as QML objects must not
    // outlive their engine.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(window);
    QObject* dialog = root->property("dialog").value<QObject*>();
    QObject* menu = root->property("menu").value<QObject*>();

    EXPECT_FALSE(modalOpen(window));
    QMetaObject::invokeMethod(menu, "open");
    EXPECT_FALSE(modalOpen(window)) << "a popup that is not modal leaves the keys to the player";
    QMetaObject::invokeMethod(menu, "close");
    QMetaObject::invokeMethod(dialog, "open");
    EXPECT_TRUE(modalOpen(window));
}

// The program's own target over a real model: the guide closes and the display is poked.
class ModelInputTest : public ::testing::Test {
protected:
    // Members are built in this order, and each is needed further down: the folder, preferences
    // and kanit go into the model, and model, display and window go into the target.
    QGuiApplication& app = offscreenApp();
    TempDir home;
    MemoryPreferences prefs;
    Kanit kanit{Kanit::Env{}};
    TraceLines trace;
    AppModel model{
        {.dataDir = home.path() / "data", .prefs = prefs, .clock = Clock::system(), .kanit = kanit}};
    OsdState osd{prefs, qtTimers()};
    QQuickWindow window;
    ModelInput target{model, osd, &window};
    Witness witness;
    InputFilter filter;

    // Each test calls this first. Witness and filter go in the same order as in FilteredWindow,
    // for the same reason.
    void install() {
        filter.setTarget(&target);
        window.installEventFilter(&witness);
        window.installEventFilter(&filter);
        window.show();
    }
    bool send(QEvent&& event) { return consumed(window, witness, std::move(event)); }
};

TEST_F(ModelInputTest, EscapeClosesTheGuideUnlessADialogIsOpen) {
    install();
    model.setGuideOpen(true);

    QWindow dialog;
    dialog.setModality(Qt::ApplicationModal);
    dialog.show();
    EXPECT_FALSE(send(keyPress(Qt::Key_Escape, PlayerKeys::kEscape)));
    EXPECT_TRUE(model.guideOpen());
    dialog.hide();

    EXPECT_TRUE(send(keyPress(Qt::Key_Escape, PlayerKeys::kEscape)));
    EXPECT_FALSE(model.guideOpen());
    // Escape is taken only while it has something to close. Outside the full window and with no
    // guide open it reaches the views.
    EXPECT_FALSE(send(keyPress(Qt::Key_Escape, PlayerKeys::kEscape))) << "with the guide closed it goes on";
}

TEST_F(ModelInputTest, InTheFullWindowKeysRevealTheDisplayAndEscapeLeavesIt) {
    install();
    model.setFullscreen(true);
    osd.toggle();
    ASSERT_FALSE(osd.visible());

    // Not consumed and yet not without effect: the press pokes the display and then goes on to the
    // window.
    EXPECT_FALSE(send(keyPress(Qt::Key_A, 38)));
    EXPECT_TRUE(osd.visible()) << "any key reveals the display";

    osd.setPanelOpen(true);
    EXPECT_FALSE(send(wheel({}, {0, 120}))) << "an open panel keeps the wheel";
    // -1 is the value while no volume is being shown.
    EXPECT_EQ(osd.volumeHud(), -1);
    osd.setPanelOpen(false);
    ASSERT_TRUE(model.player());
    // Read from the player and not assumed. A turn of -120 is one line down and lowers it by 2,
    // and the display must show the same number.
    const int volume = model.player()->volume();
    EXPECT_TRUE(send(wheel({}, {0, -120})));
    EXPECT_EQ(model.player()->volume(), volume - 2);
    EXPECT_EQ(osd.volumeHud(), volume - 2);

    EXPECT_TRUE(send(keyPress(Qt::Key_Escape, PlayerKeys::kEscape)));
    EXPECT_FALSE(model.fullscreen());
}

} // namespace
} // namespace ondrel::test
