#include "tests/e2e/DemoApp.h"

#include <QGuiApplication>
#include <QWindow>

namespace ondrel::test {
namespace {

// Runs of one test process follow each other: the first run's program leaves no window behind,
// and the second one shows its own and loads the catalog with the first one's animations gone.
TEST(DemoRunsTest, ASecondRunInTheSameProcessLoadsTheCatalogAfterTheFirstHasEnded) {
    {
        DemoApp first;
        ASSERT_TRUE(first.app().show());
        ASSERT_TRUE(first.catalogReady()) << first.phase();
    }
    EXPECT_TRUE(QGuiApplication::topLevelWindows().isEmpty());

    DemoApp second;
    ASSERT_TRUE(second.app().show());
    ASSERT_TRUE(second.catalogReady()) << second.phase();
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), 1);
}

} // namespace
} // namespace ondrel::test
