/*
 * Drives the update dialogs as a user would, through real QML windows, mouse clicks and the Escape
 * key. Each test opens a host window, asks UpdateDialogs for an offer or a warning, finds the
 * dialog's parts by object name and checks both the answer and that the dialog disappears. Offers
 * return at once and answer later through a callback, so the tests wait for results instead of
 * reading them straight away. The last test has no window at all and expects an immediate refusal.
 */
#include "app/update/UpdateDialogs.h"

#include "UpdateTestSupport.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace ondrel {
namespace {

// A program window as the dialogs find it: shown, from a QML engine, in the program's style.
class DialogHost {
public:
    // Each test builds its own host, but the static initialiser runs only once per process, so the
    // style is set before the first host's dialog and never again.
    DialogHost() {
        // The style holds for the process and can be chosen only before the first dialog loads.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Fusion"));
            return true;
        }();
        (void)styled;
        engine.loadData(
            "import QtQuick\nWindow { width: 720; height: 440; visible: true; color: \"#161c24\" }");
        // The engine owns the window. value(0) gives null if the QML failed to load, which is why
        // the tests check the pointer first.
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    // Searches afresh on every call and returns null when there is no such item. The tests rely on
    // this to see that a closed dialog is really gone.
    QQuickItem* item(const char* name) const {
        return window ? window->contentItem()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    // Waits until the item is shown with a size, ready to be clicked.
    QQuickItem* shown(const char* name) const {
        QQuickItem* found = nullptr;
        test::waitUntil([&] {
            found = item(name);
            // Visible alone is not enough: an item can be visible before it has been laid out or
            // while it is still fading in, and a click on it could miss.
            return found && found->isVisible() && found->width() > 0 && found->opacity() == 1.0;
        });
        return found;
    }
    void click(QQuickItem& button) const {
        // Mouse events take window coordinates, while the button knows only its own. A button of
        // 80 by 30 whose corner is at (100, 200) in the scene is clicked at (140, 215).
        const QPointF centre = button.mapToScene(QPointF(button.width() / 2, button.height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST(UpdateDialogsTest, TheOfferOverTheWindowIsAnsweredByItsFirstButton) {
    DialogHost host;
    ASSERT_NE(host.window, nullptr);
    // Offers need a shown window, so the test waits for exposure before asking.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window));
    std::optional<bool> answer;
    UpdateDialogs::qml().offer("Update available", "New version: 2.1  (Installed: 2.0)\n\nUpdate now?", "Yes",
                               "No", [&](bool accepted) { answer = accepted; });
    // Tests whether the optional is empty, not whether the answer is no: a refusal already given
    // would fail here.
    EXPECT_FALSE(answer) << "nothing waits for the answer";

    QQuickItem* accept = host.shown("updateDialogAccept");
    ASSERT_NE(accept, nullptr);
    QQuickItem* decline = host.item("updateDialogDecline");
    ASSERT_NE(decline, nullptr);
    EXPECT_TRUE(decline->isVisible());
    EXPECT_EQ(accept->property("text").toString(), "Yes");
    EXPECT_EQ(decline->property("text").toString(), "No");
    EXPECT_EQ(host.item("updateDialogMessage")->property("text").toString(), "Update available");
    EXPECT_FALSE(host.item("updateDialogWarningSign")->isVisible());
    test::saveScreen(host.window->grabWindow());

    host.click(*accept);
    // The click is only delivered here; the callback may run in a later turn of the event loop.
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(test::waitUntil([&] { return host.item("updateDialogAccept") == nullptr; }))
        << "an answered dialog goes";
}

TEST(UpdateDialogsTest, TheSecondButtonAndEscapeDecline) {
    DialogHost host;
    ASSERT_TRUE(host.window && QTest::qWaitForWindowExposed(host.window));
    std::vector<bool> answers;
    const auto record = [&](bool accepted) { answers.push_back(accepted); };

    UpdateDialogs::qml().offer("Update available", "", "Yes", "No", record);
    QQuickItem* decline = host.shown("updateDialogDecline");
    ASSERT_NE(decline, nullptr);
    host.click(*decline);
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; }));
    // The second dialog uses the same object names, so the first has to be gone. Otherwise the
    // lookup below could find the old buttons.
    ASSERT_TRUE(test::waitUntil([&] { return host.item("updateDialogAccept") == nullptr; }));

    UpdateDialogs::qml().offer("Update available", "", "Yes", "No", record);
    // Escape is sent to the window rather than to an item, so the dialog must be up before the key
    // is pressed.
    ASSERT_NE(host.shown("updateDialogAccept"), nullptr);
    QTest::keyClick(host.window, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }));
    // Exactly two entries: each dialog answers once, and closing it adds no further answer.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST(UpdateDialogsTest, TheWarningHasOneButton) {
    DialogHost host;
    ASSERT_TRUE(host.window && QTest::qWaitForWindowExposed(host.window));
    UpdateDialogs::qml().warn("Update check failed", "OK");
    QQuickItem* button = host.shown("updateDialogAccept");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), "OK");
    // The warning has the same named parts as an offer. Its single button is the accepting one,
    // and the declining one exists but stays hidden.
    EXPECT_FALSE(host.item("updateDialogDecline")->isVisible());
    EXPECT_TRUE(host.item("updateDialogWarningSign")->isVisible());
    test::saveScreen(host.window->grabWindow());
    host.click(*button);
    EXPECT_TRUE(test::waitUntil([&] { return host.item("updateDialogAccept") == nullptr; }));
}

TEST(UpdateDialogsTest, WithoutAShownWindowTheOfferIsDeclined) {
    test::TraceCapture trace;
    std::optional<bool> answer;
    UpdateDialogs::qml().offer("Update available", "", "Yes", "No",
                               [&](bool accepted) { answer = accepted; });
    // Checked without any waiting: with no window to show the question in, the callback has to run
    // before offer returns. An update is thus never taken as accepted because nobody could be
    // asked.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_EQ(trace.count("GUNCELLEME soru hata=pencere yok"), 1u);
}

} // namespace
} // namespace ondrel
