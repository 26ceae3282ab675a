#include "app/model/ReportSheet.h"

#include "tests/app/health/ReportBoxFixture.h"
#include "tests/support/ManualTimerSource.h"

#include <gtest/gtest.h>
#include <optional>

namespace ondrel {
namespace {

// A sheet over a stand-in session whose box the test sets.
class ReportSheetTest : public ::testing::Test {
protected:
    ReportSheetTest()
        : sheet(ReportSheet::Source{
                    .box = [this] { return box; },
                    .recordShown = [this] { ++recorded; },
                    .more = [this] { ++mores; },
                    .closed =
                        [this] {
                            ++closes;
                            box.reset();
                            sheet.update();
                        },
                    .turnOff = [this] { ++turnOffs; },
                },
                timers, [](std::string_view key) { return std::string(key); }) {}

    ReportBoxViewModel* shown() const { return qobject_cast<ReportBoxViewModel*>(sheet.sheet()); }

    std::optional<ReportBoxModel::Box> box;
    int recorded = 0;
    int mores = 0;
    int closes = 0;
    int turnOffs = 0;
    test::ManualTimerSource timers;
    ReportSheet sheet;
};

// The second test's box replaces the content of the sheet on screen: still one box in the
// history, however often it is fed again.
TEST_F(ReportSheetTest, ABoxEntersTheHistoryOnceWhateverFollowsIt) {
    box = test::slowLineBox("de");
    sheet.update();
    ASSERT_NE(shown(), nullptr);
    ReportBoxViewModel* first = shown();
    sheet.update();
    box = test::secondTestBox("de", test::unansweredSecondTest(), 60'000);
    sheet.update();
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(shown()->box(), *box);
    EXPECT_EQ(recorded, 1);
}

TEST_F(ReportSheetTest, TheSheetsRequestsReachTheSession) {
    box = test::slowLineBox("de");
    sheet.update();
    ASSERT_NE(shown(), nullptr);
    emit shown()->moreRequested();
    emit shown()->turnOffRequested();
    EXPECT_EQ(mores, 1);
    EXPECT_EQ(turnOffs, 1);
    emit shown()->closeRequested();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(shown(), nullptr);
}

// A box after the last one went is a new box: a new sheet, booked again.
TEST_F(ReportSheetTest, ANewBoxAfterTheLastWentGetsItsOwnSheet) {
    box = test::slowLineBox("de");
    sheet.update();
    box.reset();
    sheet.update();
    EXPECT_EQ(shown(), nullptr);
    box = test::sharedBox("de");
    sheet.update();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->box(), *box);
    EXPECT_EQ(recorded, 2);
}

} // namespace
} // namespace ondrel
