/*
 * Clicks and drags the real QML sheet with QTest and checks both sides: what the items show, and
 * what the view model asks of the screen. show() builds the model on hand-driven timers and puts
 * it into the scene; the tests then find items by object name. No test calls shown() itself, so
 * the auto-close checks also prove that the view starts the countdown. A second fixture reuses all
 * of this at the minimum window size and measures the layout there.
 */
#include "HealthWindow.h"
#include "ReportBoxFixture.h"
#include "app/health/ReportBoxViewModel.h"
#include "core/program/L10n.h"
#include "core/reports/text/LangTable.h"
#include "tests/support/ManualTimerSource.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The report sheet in a real window, in German and in Arabic: its look, its buttons, the drag
// and the auto-close; and at the window's minimum size in every language.
namespace ondrel::test {
namespace {

using namespace std::chrono_literals;

// `reportBox` is the view model that show() passes in under this name. The width is capped at
// 1400, so the sheet fills both window sizes used here, 1280 and 960.
const char* const kScene = R"(
    ReportBoxView {
        objectName: "sheetView"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 1400)
        box: reportBox
        pal: theme
    })";

class ReportBoxWindowTest : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& lang() const { return GetParam(); }

    // The sheet over a window the size of the player's, with the sheet's requests counted.
    std::unique_ptr<HealthWindow> show(ReportBoxModel::Box box, bool moreOffered = true,
                                       QSize size = {1280, 760}) {
        model = std::make_unique<ReportBoxViewModel>(std::move(box), moreOffered, timers, &L10n::t);
        QObject::connect(model.get(), &ReportBoxViewModel::closeRequested, [this] { ++closes; });
        QObject::connect(model.get(), &ReportBoxViewModel::turnOffRequested, [this] { ++turnOffs; });
        QObject::connect(model.get(), &ReportBoxViewModel::moreRequested, [this] { ++mores; });
        return std::make_unique<HealthWindow>(
            lang(), size.width(), size.height(), kScene,
            QVariantMap{{"reportBox", QVariant::fromValue<QObject*>(model.get())}});
    }

    static QPoint centre(QQuickItem* item) { return HealthWindow::sceneRect(*item).center().toPoint(); }
    // A failed ASSERT here leaves click() and not the test, so the checks after the call still
    // run. An item that is disabled but visible passes and is clicked.
    static void click(HealthWindow& window, QQuickItem* item) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isVisible());
        QTest::mouseClick(&window.window(), Qt::LeftButton, {}, centre(item));
    }
    // A drag down by `by` points in small steps, started on the title.
    static void dragDown(HealthWindow& window, int by) {
        // The last step is cut to `by`, so the distance is exact: 90 goes 7, 14 … 84, 90 and 91
        // ends 84, 91. Tests at the 90-point limit depend on that. The 5 is a delay in
        // milliseconds before each mouse event.
        const QPoint start = centre(window.item("reportTitle"));
        QTest::mousePress(&window.window(), Qt::LeftButton, {}, start);
        for (int moved = 0; moved < by;) {
            moved = std::min(by, moved + 7);
            QTest::mouseMove(&window.window(), start + QPoint(0, moved), 5);
        }
        QTest::mouseRelease(&window.window(), Qt::LeftButton, {}, start + QPoint(0, by), 5);
    }

    test::ManualTimerSource timers;
    std::unique_ptr<ReportBoxViewModel> model;
    int closes = 0;
    int turnOffs = 0;
    int mores = 0;
};

TEST_P(ReportBoxWindowTest, ShowsTheBoxAndClosesItselfAfterTwentySeconds) {
    auto window = show(slowLineBox(lang()));
    window->save("report-box-" + lang());

    QQuickItem* sheet = window->item("reportSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(HealthWindow::sceneRect(*sheet).width(), 1280);
    EXPECT_EQ(HealthWindow::sceneRect(*sheet).bottom(), 760);
    for (const char* name : {"report.rings", "report.sentence", "report.more", "report.off", "report.ok"})
        EXPECT_TRUE(window->item(name) && window->item(name)->isVisible()) << name;
    EXPECT_FALSE(window->item("reportShare")->isVisible()) << "the session's boxes carry no link";
    EXPECT_EQ(window->items("ringIcon").size(), 3u);
    EXPECT_GE(window->item("report.ok")->width(), 160);

    // The buttons sit at the trailing edge, OK last.
    const QRectF ok = HealthWindow::sceneRect(*window->item("report.ok"));
    const QRectF off = HealthWindow::sceneRect(*window->item("report.off"));
    const QRectF more = HealthWindow::sceneRect(*window->item("report.more"));
    // The trailing edge is the right one in German and the left one in Arabic. With the sheet's
    // margin of 40, OK ends at 1240 or starts at 40, and the other two buttons follow inwards in
    // mirrored order.
    if (HealthWindow::rightToLeft(lang())) {
        EXPECT_NEAR(ok.left(), 40, 0.5);
        EXPECT_LT(ok.right(), off.left());
        EXPECT_LT(off.right(), more.left());
    } else {
        EXPECT_NEAR(ok.right(), 1280 - 40, 0.5);
        EXPECT_GT(ok.left(), off.right());
        EXPECT_GT(off.left(), more.right());
    }

    timers.advance(19'999ms);
    EXPECT_EQ(closes, 0);
    timers.advance(1ms);
    EXPECT_EQ(closes, 1);
}

TEST_P(ReportBoxWindowTest, OkCloses) {
    auto window = show(slowLineBox(lang()));
    click(*window, window->item("report.ok"));
    EXPECT_EQ(closes, 1);
}

TEST_P(ReportBoxWindowTest, MoreStartsTheSecondTestOnceAndShowsItBusy) {
    auto window = show(slowLineBox(lang()));
    QQuickItem* more = window->item("report.more");
    click(*window, more);
    // This click lands on a button that the first one has disabled, so the count stays at one.
    click(*window, more);
    EXPECT_EQ(mores, 1);
    EXPECT_FALSE(more->isEnabled());
    EXPECT_DOUBLE_EQ(more->opacity(), 0.6);
    EXPECT_EQ(more->property("text").toString(), model->moreLabel());
    window->save("report-box-busy-" + lang());

    // The press has replaced the 20 seconds with 32: still open at 31, closed at 32.
    timers.advance(31s);
    EXPECT_EQ(closes, 0);
    timers.advance(1s);
    EXPECT_EQ(closes, 1);
}

TEST_P(ReportBoxWindowTest, TheSecondTestsAnswerWithTheSameBoxEnablesMoreAgain) {
    auto window = show(slowLineBox(lang()));
    QQuickItem* more = window->item("report.more");
    click(*window, more);
    ASSERT_FALSE(more->isEnabled());
    timers.advance(10s);

    // No replies within the same minute: the session answers with the box on screen.
    model->setBox(secondTestBox(lang(), unansweredSecondTest(), 10'000));
    // The answer equals the box on screen, so the button cannot rely on new content to wake up; it
    // has to follow the end of the running test.
    EXPECT_TRUE(more->isEnabled());
    EXPECT_DOUBLE_EQ(more->opacity(), 1);
    EXPECT_EQ(more->property("text").toString(), QString::fromStdString(slowLineBox(lang()).moreButton));
    click(*window, more);
    EXPECT_EQ(mores, 2);
}

TEST_P(ReportBoxWindowTest, WithoutTheScreensSecondTestThereIsNoMoreButton) {
    auto window = show(slowLineBox(lang()), false);
    EXPECT_FALSE(window->item("report.more")->isVisible());
}

TEST_P(ReportBoxWindowTest, ABoxWithoutTheTestOrSupportShowsNeither) {
    ReportBoxModel::Box plain = slowLineBox(lang(), false);
    // The `false` above leaves the box without the second test, although show() offers one;
    // clearing the support text removes the other optional part.
    plain.support.reset();
    auto window = show(plain);
    EXPECT_FALSE(window->item("report.more")->isVisible());
    EXPECT_FALSE(window->item("reportSupport")->isVisible());
    window->save("report-box-plain-" + lang());
}

TEST_P(ReportBoxWindowTest, ADragBeyondNinetyPointsCloses) {
    auto window = show(slowLineBox(lang()));
    // Both drags run on the same sheet: the first must bring the offset back to 0, or the second
    // would not start from rest. One point more than the limit then closes it.
    dragDown(*window, 90);
    EXPECT_EQ(closes, 0) << "90 points spring back";
    EXPECT_EQ(model->offset(), 0);

    dragDown(*window, 91);
    EXPECT_EQ(closes, 1);
}

TEST_P(ReportBoxWindowTest, AnUpwardDragLeavesTheSheetInPlace) {
    auto window = show(slowLineBox(lang()));
    QQuickItem* sheet = window->item("reportSheet");
    const QPoint start = centre(window->item("reportTitle"));
    QTest::mousePress(&window->window(), Qt::LeftButton, {}, start);
    // Twenty steps of 7 points up, 140 in all. The checks come before the release, because the
    // sheet must stay at 0 during the drag and not just return there afterwards.
    for (int moved = 7; moved <= 140; moved += 7)
        QTest::mouseMove(&window->window(), start - QPoint(0, moved), 5);
    EXPECT_TRUE(model->dragging());
    EXPECT_EQ(sheet->y(), 0);
    QTest::mouseRelease(&window->window(), Qt::LeftButton, {}, start - QPoint(0, 140), 5);
    EXPECT_EQ(closes, 0);
}

TEST_P(ReportBoxWindowTest, TurningOffAsksAndConfirmingTurnsOffOnce) {
    auto window = show(slowLineBox(lang()));
    click(*window, window->item("report.off"));
    QQuickItem* yes = window->item("offYes");
    QQuickItem* no = window->item("offNo");
    ASSERT_TRUE(yes && no);
    // Waits for full opacity as well as visibility, so that neither the click nor the saved
    // picture catches the question half shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes->isVisible() && yes->opacity() == 1; }));
    EXPECT_EQ(yes->property("text").toString(), QString::fromStdString(L10n::t("I18n.ja")));
    EXPECT_EQ(no->property("text").toString(), QString::fromStdString(L10n::t("I18n.nein")));
    window->save("report-box-off-" + lang());

    click(*window, no);
    EXPECT_FALSE(model->askOff());
    EXPECT_EQ(turnOffs, 0);
    EXPECT_EQ(closes, 0);
    // The question has to be gone before the next click, or it could still cover the button
    // underneath.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !yes->isVisible(); }));

    click(*window, window->item("report.off"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes->isVisible() && yes->opacity() == 1; }));
    click(*window, yes);
    EXPECT_EQ(turnOffs, 1);
    EXPECT_EQ(closes, 0);
}

// One left-to-right and one right-to-left language, so both branches of the layout checks run.
INSTANTIATE_TEST_SUITE_P(Languages, ReportBoxWindowTest, ::testing::Values("de", "ar"));

// The window at its minimum size, 960 × 560, with the sheet across its width.
class ReportSheetAtMinimumSizeTest : public ReportBoxWindowTest {
protected:
    static constexpr QSize kMinimum{960, 560};

    // Every shown button, the rings, the sentence and the support line lie inside the sheet,
    // every button label is whole, and the sheet lies inside the window.
    void expectInside(HealthWindow& window, const std::string& state) {
        QQuickItem* sheetItem = window.item("reportSheet");
        ASSERT_TRUE(sheetItem);
        const QRectF sheet = HealthWindow::sceneRect(*sheetItem);
        EXPECT_EQ(sheet.width(), kMinimum.width()) << state;
        EXPECT_GE(sheet.top(), 0) << state << ": the sheet is taller than the window";
        EXPECT_LE(sheet.bottom(), kMinimum.height()) << state;
        // The sheet's margins are 40 at the sides, 20 at the top and 32 at the bottom. At 960 wide
        // the content may therefore run from 40 to 920.
        const QRectF content = sheet.adjusted(40, 20, -40, -32);
        for (const char* name : {"reportShare", "report.more", "report.off", "report.ok"}) {
            QQuickItem* button = window.item(name);
            ASSERT_TRUE(button) << name;
            // A hidden button takes no part: the session's box has no share link, for example,
            // while the shared box shows all four.
            if (!button->isVisible()) continue;
            const QRectF rect = HealthWindow::sceneRect(*button);
            EXPECT_TRUE(content.contains(rect))
                << state << " " << name << " at " << rect.left() << ".." << rect.right() << " × "
                << rect.top() << ".." << rect.bottom();
            // Reads the button's own text item. Its `truncated` is true when the text was cut to
            // fit, which the button's rectangle alone would not show.
            const auto* label = button->property("contentItem").value<QQuickItem*>();
            ASSERT_TRUE(label) << name;
            EXPECT_FALSE(label->property("truncated").toBool())
                << state << " " << name << ": " << label->property("text").toString().toStdString();
        }
        for (const char* name : {"report.rings", "report.sentence", "reportSupport", "reportTitle"}) {
            QQuickItem* part = window.item(name);
            ASSERT_TRUE(part) << name;
            if (part->isVisible()) {
                EXPECT_TRUE(content.contains(HealthWindow::sceneRect(*part))) << state << " " << name;
            }
        }
        // OK keeps its place at the trailing edge of the bottom line.
        const QRectF ok = HealthWindow::sceneRect(*window.item("report.ok"));
        EXPECT_NEAR(HealthWindow::rightToLeft(lang()) ? ok.left() : ok.right(),
                    HealthWindow::rightToLeft(lang()) ? content.left() : content.right(), 0.5)
            << state;
        EXPECT_GE(ok.width(), 160) << state;
    }

    // Buttons on one line do not overlap and keep their order towards the trailing edge.
    void expectInOrder(HealthWindow& window, const std::string& state) {
        std::vector<QRectF> shown;
        for (const char* name : {"reportShare", "report.more", "report.off", "report.ok"}) {
            QQuickItem* button = window.item(name);
            if (button && button->isVisible()) shown.push_back(HealthWindow::sceneRect(*button));
        }
        // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an
        // empty list.
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            const QRectF& before = shown[i];
            const QRectF& after = shown[i + 1];
            // Different tops mean that the row has wrapped. The later button must then lie wholly
            // below the earlier one, and the sideways gap has no meaning for this pair.
            if (before.top() != after.top()) {
                EXPECT_LT(before.bottom(), after.top()) << state << ": a later button on an earlier line";
                continue;
            }
            // Neighbours keep 20 points between them, less half a point for rounding. Right to
            // left the later button lies further left, so the gap runs from its right edge to the
            // left edge of the one before.
            if (HealthWindow::rightToLeft(lang())) {
                EXPECT_GE(before.left() - after.right(), 20 - 0.5) << state << " " << i;
            } else {
                EXPECT_GE(after.left() - before.right(), 20 - 0.5) << state << " " << i;
            }
        }
    }

    // Limits the pictures to three languages; the measurements run in all of them.
    bool screenshotWanted() const { return lang() == "ru" || lang() == "hu" || lang() == "ar"; }
};

TEST_P(ReportSheetAtMinimumSizeTest, TheSessionsSheetFitsWhileIdleAndBusy) {
    auto window = show(slowLineBox(lang()), true, kMinimum);
    expectInside(*window, "idle");
    expectInOrder(*window, "idle");
    if (screenshotWanted()) window->save("report-box-960-" + lang());

    click(*window, window->item("report.more"));
    ASSERT_TRUE(model->moreRunning());
    // Lets the event loop run, so the layout can settle around the busy label before it is
    // measured. That label differs from the idle one and can change the button's width.
    QTest::qWait(20);
    expectInside(*window, "busy");
    expectInOrder(*window, "busy");
    if (screenshotWanted()) window->save("report-box-960-busy-" + lang());
}

TEST_P(ReportSheetAtMinimumSizeTest, AllFourButtonsFit) {
    auto window = show(sharedBox(lang()), true, kMinimum);
    // Without this check a missing share button would be skipped by the helpers, and the test
    // would pass with three buttons.
    ASSERT_TRUE(window->item("reportShare")->isVisible());
    expectInside(*window, "shared");
    expectInOrder(*window, "shared");
    if (screenshotWanted()) window->save("report-box-960-shared-" + lang());
}

// The language code becomes the end of the test's name, so a failure names its language. gtest
// accepts just letters, digits and underscores there and wants each name once, which a new entry
// in HEALTH_LANGS has to respect.
INSTANTIATE_TEST_SUITE_P(Languages, ReportSheetAtMinimumSizeTest,
                         ::testing::ValuesIn(std::vector<std::string>(HEALTH_LANGS.begin(),
                                                                      HEALTH_LANGS.end())),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace ondrel::test
