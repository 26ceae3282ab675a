#include "HealthWindow.h"
#include "ReportBoxFixture.h"
#include "app/health/ReportBoxViewModel.h"
#include "core/program/L10n.h"
#include "tests/support/qt/ManualTimers.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The report sheet in a real window, in German and in Arabic: its look, its buttons, the drag
// and the auto-close.
namespace ondrel::test {
namespace {

using namespace std::chrono_literals;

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
    std::unique_ptr<HealthWindow> show(ReportBoxModel::Box box, bool moreOffered = true) {
        model = std::make_unique<ReportBoxViewModel>(std::move(box), moreOffered, timers, &L10n::t);
        QObject::connect(model.get(), &ReportBoxViewModel::closeRequested, [this] { ++closes; });
        QObject::connect(model.get(), &ReportBoxViewModel::turnOffRequested, [this] { ++turnOffs; });
        QObject::connect(model.get(), &ReportBoxViewModel::moreRequested, [this] { ++mores; });
        return std::make_unique<HealthWindow>(
            lang(), 1280, 760, kScene,
            QVariantMap{{"reportBox", QVariant::fromValue<QObject*>(model.get())}});
    }

    static QPoint centre(QQuickItem* item) { return HealthWindow::sceneRect(*item).center().toPoint(); }
    static void click(HealthWindow& window, QQuickItem* item) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isVisible());
        QTest::mouseClick(&window.window(), Qt::LeftButton, {}, centre(item));
    }
    // A drag down by `by` points in small steps, started on the title.
    static void dragDown(HealthWindow& window, int by) {
        const QPoint start = centre(window.item("reportTitle"));
        QTest::mousePress(&window.window(), Qt::LeftButton, {}, start);
        for (int moved = 0; moved < by;) {
            moved = std::min(by, moved + 7);
            QTest::mouseMove(&window.window(), start + QPoint(0, moved), 5);
        }
        QTest::mouseRelease(&window.window(), Qt::LeftButton, {}, start + QPoint(0, by), 5);
    }

    test::ManualTimers timers;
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
    click(*window, more);
    EXPECT_EQ(mores, 1);
    EXPECT_FALSE(more->isEnabled());
    EXPECT_DOUBLE_EQ(more->opacity(), 0.6);
    EXPECT_EQ(more->property("text").toString(), model->moreLabel());
    window->save("report-box-busy-" + lang());

    timers.advance(31s);
    EXPECT_EQ(closes, 0);
    timers.advance(1s);
    EXPECT_EQ(closes, 1);
}

TEST_P(ReportBoxWindowTest, WithoutTheScreensSecondTestThereIsNoMoreButton) {
    auto window = show(slowLineBox(lang()), false);
    EXPECT_FALSE(window->item("report.more")->isVisible());
}

TEST_P(ReportBoxWindowTest, ABoxWithoutTheTestOrSupportShowsNeither) {
    ReportBoxModel::Box plain = slowLineBox(lang(), false);
    plain.support.reset();
    auto window = show(plain);
    EXPECT_FALSE(window->item("report.more")->isVisible());
    EXPECT_FALSE(window->item("reportSupport")->isVisible());
    window->save("report-box-plain-" + lang());
}

TEST_P(ReportBoxWindowTest, ADragBeyondNinetyPointsCloses) {
    auto window = show(slowLineBox(lang()));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes->isVisible() && yes->opacity() == 1; }));
    EXPECT_EQ(yes->property("text").toString(), QString::fromStdString(L10n::t("I18n.ja")));
    EXPECT_EQ(no->property("text").toString(), QString::fromStdString(L10n::t("I18n.nein")));
    window->save("report-box-off-" + lang());

    click(*window, no);
    EXPECT_FALSE(model->askOff());
    EXPECT_EQ(turnOffs, 0);
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !yes->isVisible(); }));

    click(*window, window->item("report.off"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes->isVisible() && yes->opacity() == 1; }));
    click(*window, yes);
    EXPECT_EQ(turnOffs, 1);
    EXPECT_EQ(closes, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportBoxWindowTest, ::testing::Values("de", "ar"));

} // namespace
} // namespace ondrel::test
