#include "core/base/WorkerPool.h"

#include <atomic>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(WorkerPoolTest, RunsEverythingAndWaitIdleWaitsForIt) {
    WorkerPool pool(4);
    pool.waitIdle(); // nothing submitted: returns at once
    std::atomic<int> done{0};
    for (int i = 0; i < 1000; ++i)
        pool.submit([&pool, &done, i] {
            // Work that submits more work is waited for too.
            if (i % 10 == 0) pool.submit([&] { ++done; });
            ++done;
        });
    pool.waitIdle();
    EXPECT_EQ(done, 1100);
}

TEST(WorkerPoolTest, ThrowingWorkDoesNotStopThePool) {
    WorkerPool pool(1);
    std::atomic<int> done{0};
    pool.submit([] { throw std::runtime_error("fault"); });
    pool.submit([&] { ++done; });
    pool.waitIdle();
    EXPECT_EQ(done, 1);
}

TEST(WorkerPoolTest, DestructorLetsQueuedWorkFinish) {
    std::atomic<int> done{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 200; ++i)
            pool.submit([&] { ++done; });
    }
    EXPECT_EQ(done, 200);
}

TEST(SerialQueueTest, RunsInSubmissionOrder) {
    SerialQueue queue;
    std::vector<int> order;
    for (int i = 0; i < 100; ++i)
        queue.submit([&order, i] { order.push_back(i); });
    queue.waitIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
}

} // namespace
} // namespace ondrel
