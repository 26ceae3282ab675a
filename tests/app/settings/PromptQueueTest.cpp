/*
 * Drives the program's real prompts with a small QML object that plays the screen. Tests raise its
 * signals by name, each with a token, work the dialogs by mouse or by closing them, and read the
 * answers back from a property of that object. Everything runs through the event loop, so each
 * step waits for a state before the next one acts.
 */
#include "SettingsWindow.h"

#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

// The program's prompts over a screen that asks twice before the first answer: the first
// caller hears back when its dialog closes, then the second request opens the dialog anew, so
// no caller waits for ever.
namespace ondrel::test {
namespace {

// A screen that asks through the prompts' signals and writes the answers down in order.
const char* const kScene = R"QML(
  QtObject {
    id: screen
    objectName: "screen"
    signal nameWanted(int token, string title, string name)
    signal pinWanted(int token, string message)
    signal deleteWanted(int token, string message, string body)
    property var answers: []
    function note(kind, token, value) { answers = answers.concat([kind + " " + token + " " + value]) }
    function answerName(token, typed) { note("name", token, typed) }
    function answerPin(token, typed) { note("pin", token, typed) }
    function answerDelete(token, confirmed) { note("delete", token, confirmed) }
  }
  Live.Prompts { anchors.fill: parent; screen: screen }
)QML";

// Runs in the language given by the parameter; each test gets its own scene and so starts with an
// empty list of answers.
class PromptQueueTest : public ::testing::TestWithParam<std::string> {
protected:
    PromptQueueTest()
        : w(GetParam(),
            SceneWindow::Scene{
                .imports = "import \"qrc:/qt/qml/Ondrel/live\" as Live",
                .body = kScene,
                .width = kViewWidth,
                .height = kViewHeight,
                .objects = {{"appModel", QVariant::fromValue<QObject*>(&SettingsWindow::texts())}}}) {}

    QObject* screen() { return w.window().findChild<QObject*>("screen"); }
    // Looks in the object tree, because a Qt Quick popup is an object but not an item.
    QObject* dialog(const char* name) { return w.window().findChild<QObject*>(QString::fromLatin1(name)); }
    // The script joins kind, token and value into one text, so a missing value reads "null" and a
    // confirmation "true" or "false".
    QStringList answers() { return QQmlProperty::read(screen(), "answers").toStringList(); }
    // A popup counts as opened only after its entry transition has ended, which keeps a click from
    // landing on a moving dialog. The wait runs the event loop and gives up after ten seconds.
    bool opened(const char* name) {
        return QTest::qWaitFor([&] { return dialog(name)->property("opened").toBool(); }, 10'000);
    }
    bool closed(const char* name) {
        // Waits for invisible rather than not opened, since a popup is already no longer opened
        // while its exit transition runs.
        return QTest::qWaitFor([&] { return !dialog(name)->property("visible").toBool(); }, 10'000);
    }
    void press(const char* name) {
        QQuickItem* button = w.item(QString::fromLatin1(name));
        // Leaves this helper alone and not the calling test, which then fails at its next wait.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(&w.window(), Qt::LeftButton, {},
                          SceneWindow::sceneRect(*button).center().toPoint());
    }

    SceneWindow w;
};

TEST_P(PromptQueueTest, ASecondPinRequestWaitsForTheFirstAnswer) {
    ASSERT_TRUE(QMetaObject::invokeMethod(screen(), "pinWanted", Q_ARG(int, 1), Q_ARG(QString, "Erste")));
    ASSERT_TRUE(opened("pinPrompt"));
    // Sent while the first dialog is open. The title must not change, or the user would answer the
    // second question under the first token.
    ASSERT_TRUE(QMetaObject::invokeMethod(screen(), "pinWanted", Q_ARG(int, 2), Q_ARG(QString, "Zweite")));
    EXPECT_EQ(dialog("pinPrompt")->property("title").toString().toStdString(), "Erste")
        << "the open question stays";

    // Set straight on the field, so no keyboard focus is needed.
    dialog("pinPrompt")->findChild<QObject*>("pinField")->setProperty("text", "1234");
    press("pinOk");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().size() == 1; }, 10'000));
    EXPECT_EQ(answers().at(0).toStdString(), "pin 1 1234");
    // The second question opens once the first has gone, with an empty field.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog("pinPrompt")->property("title").toString() == "Zweite" && opened("pinPrompt"); },
        10'000));
    // The same dialog serves both questions, so what was typed for the first must be gone.
    EXPECT_EQ(dialog("pinPrompt")->findChild<QObject*>("pinField")->property("text").toString(), "");
    w.save("PromptQueueTest.second_" + GetParam());
    // Closing without a button still has to answer, otherwise the second caller would wait on.
    QMetaObject::invokeMethod(dialog("pinPrompt"), "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().size() == 2; }, 10'000));
    EXPECT_EQ(answers().at(1).toStdString(), "pin 2 null") << "closing answers none";
    ASSERT_TRUE(closed("pinPrompt"));
    // Counted again after the dialog has gone, as a second answer could come from the closing
    // itself.
    EXPECT_EQ(answers().size(), 2) << "each caller hears back once";
}

TEST_P(PromptQueueTest, NameAndDeleteQuestionsAlsoWaitTheirTurn) {
    // Both requests go out in one go, before the first dialog has been waited for.
    for (int token : {1, 2})
        ASSERT_TRUE(QMetaObject::invokeMethod(screen(), "nameWanted", Q_ARG(int, token),
                                              Q_ARG(QString, QStringLiteral("Liste %1").arg(token)),
                                              Q_ARG(QString, QStringLiteral("Name %1").arg(token))));
    ASSERT_TRUE(opened("namePrompt"));
    // Nothing is typed, so the name offered in the request comes back as the answer.
    press("nameSave");
    // The answer alone is not enough to go on: the dialog must have opened anew, or the next press
    // could hit the one just closing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return answers().contains("name 1 Name 1") && opened("namePrompt"); }, 10'000));
    // Shows that the second request filled the field again with its own name.
    EXPECT_EQ(dialog("namePrompt")->findChild<QObject*>("nameField")->property("text").toString(), "Name 2");
    press("nameSave");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().contains("name 2 Name 2"); }, 10'000));
    ASSERT_TRUE(closed("namePrompt"));

    for (int token : {3, 4})
        ASSERT_TRUE(QMetaObject::invokeMethod(screen(), "deleteWanted", Q_ARG(int, token),
                                              Q_ARG(QString, "Löschen?"),
                                              Q_ARG(QString, QStringLiteral("Liste %1").arg(token))));
    ASSERT_TRUE(opened("deletePrompt"));
    press("deleteConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().contains("delete 3 true") && opened("deletePrompt"); },
                                10'000));
    // For a deletion, closing counts as a refusal, while the confirmed one before it gave "true".
    QMetaObject::invokeMethod(dialog("deletePrompt"), "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers().contains("delete 4 false"); }, 10'000));
    // Two names and two deletions, with no answer given twice.
    EXPECT_EQ(answers().size(), 4);
}

// One left-to-right and one right-to-left language are enough for the order of the questions.
INSTANTIATE_TEST_SUITE_P(Languages, PromptQueueTest, ::testing::Values("de", "ar"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace ondrel::test
