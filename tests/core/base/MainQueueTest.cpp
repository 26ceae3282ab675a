/*
 * Checks a queue that holds posted work until pump() runs it on the calling thread, in the order
 * it was posted.
 */
#include "core/base/MainQueue.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace ondrel {
namespace {

TEST(ManualMainQueueTest, RunsInOrderIncludingWorkPostedWhilePumping) {
    ManualMainQueue queue;
    std::string trace;
    queue.post([&] {
        trace += "a";
        queue.post([&] {
            trace += "c";
            queue.post([&] { trace += "e"; });
        });
    });
    queue.post([&] { trace += "b"; });
    queue.post([&] { trace += "d"; });
    EXPECT_EQ(queue.pending(), 3u);
    // The pump also runs what is posted while it works: a posts c behind b and d, and c posts e,
    // so three pending items become five.
    EXPECT_EQ(queue.pump(), 5u);
    EXPECT_EQ(trace, "abdce");
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(queue.pump(), 0u);
}

TEST(ManualMainQueueTest, ThrowingWorkKeepsTheRestQueued) {
    ManualMainQueue queue;
    std::string trace;
    queue.post([&] { trace += "a"; });
    queue.post([] { throw std::runtime_error("fault"); });
    queue.post([&] { trace += "b"; });
    EXPECT_THROW(queue.pump(), std::runtime_error);
    // The throwing item has left the queue, so the next pump goes on with b.
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.pump(), 1u);
    EXPECT_EQ(trace, "ab");
}

TEST(ManualMainQueueTest, AcceptsWorkFromOtherThreads) {
    ManualMainQueue queue;
    // A plain int will do: the posting threads only queue the increments, and pump() runs them
    // here.
    int done = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                queue.post([&] { ++done; });
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(queue.pump(), 1000u);
    EXPECT_EQ(done, 1000);
}

} // namespace
} // namespace ondrel
