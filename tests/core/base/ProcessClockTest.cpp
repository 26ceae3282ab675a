/*
 * Checks that elapsed time is counted from the process start, is 0 for moments before it, and that
 * the kernel reports a start time.
 */
#include "core/base/ProcessClock.h"

#include "core/base/Clock.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(ProcessClock, NeverGoesNegative) {
    const int64_t start = ProcessClock::processStartWallMs();
    EXPECT_EQ(ProcessClock::elapsedMs(start - 5000), 0);
    EXPECT_EQ(ProcessClock::elapsedMs(start + 1234), 1234);
    const auto kernel = ProcessClock::kernelStartWallMs();
    ASSERT_TRUE(kernel);
    EXPECT_LE(*kernel, Clock::system().wallMs());
    EXPECT_GE(ProcessClock::elapsedMs(), 0);
}
