/*
 * Checks that a line passes when it differs from the one before it, or follows a reset.
 */
#include "core/base/LogOnChange.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(LogOnChange, LetsALineThroughOnlyWhenItChanged) {
    LogOnChange log;
    EXPECT_TRUE(log.changed("a"));
    EXPECT_FALSE(log.changed("a"));
    EXPECT_TRUE(log.changed("b"));
    log.reset();
    EXPECT_TRUE(log.changed("b"));
}
