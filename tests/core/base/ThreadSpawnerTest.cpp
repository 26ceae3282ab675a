/*
 * Checks that leaving the spawner's scope waits for its threads, so all four increments are
 * visible afterwards.
 */
#include "core/base/ThreadSpawner.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace ondrel;

TEST(ThreadSpawner, RunsEachItemAndWaitsForAll) {
    std::atomic<int> ran{0};
    {
        ThreadSpawner threads(5);
        for (int i = 0; i < 4; ++i)
            threads.spawn([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 4);
}
