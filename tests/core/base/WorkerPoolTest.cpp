#include "core/base/WorkerPool.h"

#include <atomic>
#include <functional>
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

// Tried while the workers keep taking the queue: work that was not taken is still the caller's
// to try again, and everything taken runs once.
TEST(WorkerPoolTest, TrySubmitLeavesWorkNotTakenWithTheCaller) {
    WorkerPool pool(4);
    std::atomic<int> done{0};
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
        std::function<void()> work = [&done] { ++done; };
        while (!pool.trySubmit(work)) {
            ++refused;
            ASSERT_TRUE(work) << "a refused item keeps its work";
        }
    }
    pool.waitIdle();
    EXPECT_EQ(done, 2000) << refused << " tries were refused";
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
