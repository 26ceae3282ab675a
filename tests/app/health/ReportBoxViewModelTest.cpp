/*
 * Tests ReportBoxViewModel without a window: the sheet's countdown, its second test, the drag, the
 * turn-off question, the rings and the share link. The fixture advances time by hand and counts
 * the three signals with which the model asks the screen to act, so a test presses, advances and
 * compares counts. Where the countdown matters, shown() has to come first, since it starts the
 * time. The countdown is 20 seconds from showing or from the second test's answer, and 32 seconds
 * from a press on More.
 */
#include "app/health/ReportBoxViewModel.h"

#include "ReportBoxFixture.h"
#include "core/reports/status/StatusColors.h"
#include "tests/support/ManualTimerSource.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace ondrel {
namespace {

using namespace std::chrono_literals;
using Ring = ReportBoxModel::Ring;

// Returns the key in angle brackets, so a test sees which key the model looked up without
// depending on a language.
std::string keyAsText(std::string_view key) {
    return "<" + std::string(key) + ">";
}

// A sheet on hand-driven timers that counts what it asks of the screen.
class ReportBoxViewModelTest : public ::testing::Test {
protected:
    // Connects the counters before the model is handed out, so no request is missed. The model
    // runs on the fixture's timers and the lambdas write to the fixture, so the model must not
    // outlive it.
    std::unique_ptr<ReportBoxViewModel> make(ReportBoxModel::Box box, bool moreOffered = true) {
        auto model = std::make_unique<ReportBoxViewModel>(std::move(box), moreOffered, timers, &keyAsText);
        QObject::connect(model.get(), &ReportBoxViewModel::closeRequested, [this] { ++closes; });
        QObject::connect(model.get(), &ReportBoxViewModel::turnOffRequested, [this] { ++turnOffs; });
        QObject::connect(model.get(), &ReportBoxViewModel::moreRequested, [this] { ++mores; });
        return model;
    }

    // The sheet asks to close once `after` has passed, and not a millisecond earlier.
    void expectClosesAfter(std::chrono::milliseconds after, const char* from) {
        // Compares with the count on entry, so the helper also works after an earlier close.
        const int before = closes;
        timers.advance(after - 1ms);
        EXPECT_EQ(closes, before) << from;
        timers.advance(1ms);
        EXPECT_EQ(closes, before + 1) << from;
    }

    test::ManualTimerSource timers;
    int closes = 0;
    int turnOffs = 0;
    int mores = 0;
};

TEST_F(ReportBoxViewModelTest, AnUntouchedBoxClosesAfterTwentySeconds) {
    auto box = make(test::slowLineBox("de"));
    timers.advance(60s);
    EXPECT_EQ(closes, 0) << "the time starts when the sheet is shown";

    box->shown();
    timers.advance(19'999ms);
    EXPECT_EQ(closes, 0);
    timers.advance(1ms);
    EXPECT_EQ(closes, 1);
    timers.advance(60s);
    EXPECT_EQ(closes, 1);
}

// The press at 15 seconds drops what is left of the 20 and starts 32 new ones, so the sheet closes
// at 47 seconds.
TEST_F(ReportBoxViewModelTest, MoreReArmsWithTheLongTimeAndANewBoxWithTheShortOne) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    timers.advance(15s);
    box->pressMore();
    EXPECT_EQ(mores, 1);
    EXPECT_TRUE(box->moreRunning());
    EXPECT_EQ(box->moreLabel(), QString::fromUtf8("Prüfung läuft …"));
    timers.advance(31'999ms);
    EXPECT_EQ(closes, 0) << "32 seconds from the press, not 20 from the start";
    timers.advance(1ms);
    EXPECT_EQ(closes, 1);
}

// Press at 15, answer at 25, close at 45 seconds; the time set by the press would have run to 47.
// The changed sentence makes this box differ from the one on screen.
TEST_F(ReportBoxViewModelTest, TheSecondTestsBoxReArmsTwentySecondsFromItsArrival) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    timers.advance(15s);
    box->pressMore();
    timers.advance(10s);

    ReportBoxModel::Box result = test::slowLineBox("de");
    result.sentence = "after the second test";
    box->setBox(result);
    EXPECT_FALSE(box->moreRunning());
    EXPECT_EQ(box->moreLabel(), QString::fromUtf8("Genauer prüfen"));
    EXPECT_EQ(box->sentence(), "after the second test");
    timers.advance(19'999ms);
    EXPECT_EQ(closes, 0);
    timers.advance(1ms);
    EXPECT_EQ(closes, 1);
}

// An unchanged timerGen() shows that the countdown was not started again. An equal box counts as
// an answer while a test runs and is ignored otherwise.
TEST_F(ReportBoxViewModelTest, AnEqualBoxWhileNoTestRunsChangesNothing) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    const int generation = box->timerGen();
    box->setBox(test::slowLineBox("de"));
    EXPECT_EQ(box->timerGen(), generation);
    expectClosesAfter(20s, "still 20 seconds from the start");
}

// A second test that gets no replies within the same minute changes nothing in the box: the
// session's answer is the box on screen, and it still ends the test.
TEST_F(ReportBoxViewModelTest, TheSecondTestsAnswerWithTheSameBoxEndsTheTest) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    int boxChanges = 0;
    QObject::connect(box.get(), &ReportBoxViewModel::boxChanged, [&boxChanges] { ++boxChanges; });
    timers.advance(15s);
    box->pressMore();
    ASSERT_TRUE(box->moreRunning());
    timers.advance(20s);

    // The answer comes 15 + 20 = 35 seconds after the box's wall time. That time falls on a full
    // minute, so both lie in the same minute and the boxes compare equal.
    const ReportBoxModel::Box answer = test::secondTestBox("de", test::unansweredSecondTest(), 35'000);
    ASSERT_EQ(answer, test::slowLineBox("de")) << "the same minute and nothing new";
    box->setBox(answer);
    EXPECT_FALSE(box->moreRunning());
    EXPECT_EQ(box->moreLabel(), QString::fromUtf8("Genauer prüfen"));
    // The content is the same, so the view is not told of a new box; the end of the test and the
    // fresh 20 seconds have to come through all the same.
    EXPECT_EQ(boxChanges, 0);
    expectClosesAfter(20s, "20 seconds from the answer");
}

TEST_F(ReportBoxViewModelTest, AfterTheSameBoxAnsweredMoreStartsTheTestAgain) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    box->pressMore();
    box->setBox(test::secondTestBox("de", LoadedLatency::Result{}, 10'000));
    box->pressMore();
    EXPECT_EQ(mores, 2);
    EXPECT_TRUE(box->moreRunning());
}

TEST_F(ReportBoxViewModelTest, MorePressedTwiceStartsTheTestOnce) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    box->pressMore();
    box->pressMore();
    EXPECT_EQ(mores, 1);
}

// Two conditions have to hold: the screen offers a test, and the box was built with the second
// test allowed. A press while the button is not shown is ignored and starts nothing.
TEST_F(ReportBoxViewModelTest, MoreIsOfferedOnlyWithATestAndItsLabel) {
    EXPECT_TRUE(make(test::slowLineBox("de"))->moreShown());
    EXPECT_FALSE(make(test::slowLineBox("de"), false)->moreShown());
    auto without = make(test::slowLineBox("de", false));
    EXPECT_FALSE(without->moreShown());
    without->pressMore();
    EXPECT_EQ(mores, 0);
}

struct DragCase {
    double translation;
    bool closes;
    double offsetWhileDragging;
};

std::ostream& operator<<(std::ostream& out, const DragCase& c) {
    return out << c.translation << " points";
}

// The base is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ReportBoxDragTest : public ReportBoxViewModelTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ReportBoxDragTest, ClosesOnlyBeyondNinetyPoints) {
    const DragCase& c = GetParam();
    auto box = make(test::slowLineBox("de"));
    box->shown();
    box->dragMoved(c.translation);
    EXPECT_TRUE(box->dragging());
    EXPECT_DOUBLE_EQ(box->offset(), c.offsetWhileDragging);
    box->dragEnded(c.translation);
    EXPECT_FALSE(box->dragging());
    EXPECT_EQ(closes, c.closes ? 1 : 0);
    if (!c.closes) {
        EXPECT_EQ(box->offset(), 0) << "springs back";
    }
}

// The limit is exclusive: 90 springs back and 91 closes. An upward drag of -200 is held at offset
// 0.
INSTANTIATE_TEST_SUITE_P(Drags, ReportBoxDragTest,
                         ::testing::Values(DragCase{90, false, 90}, DragCase{91, true, 91},
                                           DragCase{40, false, 40}, DragCase{-200, false, 0}));

TEST_F(ReportBoxViewModelTest, TurnOffAsksFirst) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    box->pressOff();
    EXPECT_TRUE(box->askOff());
    box->cancelOff();
    EXPECT_FALSE(box->askOff());
    EXPECT_EQ(turnOffs, 0);
    EXPECT_EQ(closes, 0) << "cancel leaves the box open";

    // The second confirm is ignored, so a double press asks the screen once.
    box->pressOff();
    box->confirmOff();
    box->confirmOff();
    EXPECT_EQ(turnOffs, 1);
    EXPECT_EQ(closes, 0) << "turning off is the screen's close";
    EXPECT_EQ(box->noText(), "<I18n.nein>");
    EXPECT_EQ(box->yesText(), "<I18n.ja>");
}

TEST_F(ReportBoxViewModelTest, AClosedSheetStaysQuiet) {
    auto box = make(test::slowLineBox("de"));
    box->shown();
    timers.advance(5s);
    box->pressOk();
    EXPECT_EQ(closes, 1);
    // A box shown later must not be closed by this sheet's timer.
    timers.advance(60s);
    // 200 is well past the 90-point limit and would close an open sheet; after OK neither this
    // drag nor another OK may count.
    box->dragEnded(200);
    box->pressOk();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(ReportBoxViewModelTest, RingsPairLabelsWithTheirStates) {
    // Pairing stops at the shorter list: a label without a ring is dropped, and below so is a ring
    // without a label.
    const auto row =
        ReportBoxViewModel::ringRow({"Netzwerk", "Internet", "Senderliste"}, {Ring::OK, Ring::BAD});
    ASSERT_EQ(row.size(), 2u) << "three labels and two rings make two pairs";
    EXPECT_EQ(row[0].icon, "checkmark.circle.fill");
    EXPECT_EQ(row[0].tint, QColor::fromRgba(StatusColors::OK));
    EXPECT_EQ(row[1].icon, "xmark.circle.fill");
    EXPECT_EQ(row[1].tint, QColor::fromRgba(StatusColors::BAD));

    const auto unknown = ReportBoxViewModel::ringRow({"a"}, {Ring::UNKNOWN, Ring::OK});
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].icon, "circle");
    EXPECT_EQ(unknown[0].tint, ReportBoxViewModel::dim());

    auto box = make(test::slowLineBox("de"));
    const QVariantList rings = box->rings();
    ASSERT_EQ(rings.size(), 3);
    EXPECT_EQ(rings[0].toMap()["label"].toString(), "Netzwerk");
    EXPECT_EQ(rings[1].toMap()["icon"].toString(), "xmark.circle.fill");
    EXPECT_EQ(rings[2].toMap()["label"].toString(), "Senderliste");
}

struct ShareCase {
    const char* name;
    std::optional<std::string> button;
    std::optional<std::string> url;
    bool shown;
};

std::ostream& operator<<(std::ostream& out, const ShareCase& c) {
    return out << c.name;
}

class ReportShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ReportShareTest, OffersOnlyALinkThatParses) {
    ReportBoxModel::Box box = test::slowLineBox("de");
    box.dealerButton = GetParam().button;
    box.dealerUrl = GetParam().url;
    EXPECT_EQ(ReportBoxViewModel::shareOffered(box), GetParam().shown);
}

// The link with %20 parses, one with a bare space does not, and an empty link counts as no link. A
// button text without a link, or a link without a button text, is not enough.
INSTANTIATE_TEST_SUITE_P(
    Links, ReportShareTest,
    ::testing::Values(ShareCase{"button and link", "Senden", "https://wa.me/?text=SP4%20%C2%B7", true},
                      ShareCase{"no button", std::nullopt, "https://wa.me/?text=a", false},
                      ShareCase{"no link", "Senden", std::nullopt, false},
                      ShareCase{"a link that does not parse", "Senden", "https://wa.me/?text=a b", false},
                      ShareCase{"an empty link", "Senden", "", false}));

TEST_F(ReportBoxViewModelTest, ABoxWithoutSupportHasNoSupportLine) {
    ReportBoxModel::Box content = test::slowLineBox("de");
    EXPECT_TRUE(make(content)->hasSupport());
    // With the optional empty, support() has to give an empty text.
    content.support.reset();
    auto box = make(content);
    EXPECT_FALSE(box->hasSupport());
    EXPECT_TRUE(box->support().isEmpty());
}

} // namespace
} // namespace ondrel
