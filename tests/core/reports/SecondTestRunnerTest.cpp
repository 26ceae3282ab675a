/*
 * Checks that a latency test runs on a worker thread and that its answer reaches the caller
 * through the main queue. The test thread plays the main thread: it starts the runner, then pumps
 * the queue to run the posted answer. A scripted probe replaces the network, and a gate can hold
 * the worker in its pause so that cancelling hits a known point.
 */
#include "core/reports/report/SecondTestRunner.h"

#include "core/base/MainQueue.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

using namespace ondrel;
using Status = SecondTestRunner::Status;

namespace {

// A main queue that lets the test wait for the worker's answer instead of sleeping.
class WaitableQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(work));
        posted_.notify_all();
    }
    // Runs the posted work on this (the "main") thread once it is there; false after 10 s.
    bool pumpOne() {
        // The work is moved out and run after the lock is released. Run under the lock, work that
        // posts again would deadlock on the mutex, which is not recursive.
        std::function<void()> work;
        {
            std::unique_lock guard(lock_);
            // The predicate also covers work posted before the wait began, so an early
            // notification is not lost. The time limit turns a missing answer into a failed test
            // instead of a hang.
            if (!posted_.wait_for(guard, std::chrono::seconds(10), [&] { return !queue_.empty(); }))
                return false;
            work = std::move(queue_.front());
            queue_.erase(queue_.begin());
        }
        work();
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> queue_;
};

// A gate the scripted sleep waits at, so that the test decides when a round ends.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    // Counts the sleeps entered and is not lowered on waking, so waitSleeping stays satisfied once
    // the count is reached.
    int sleeping = 0;
    bool open = false;

    void sleep() {
        std::unique_lock guard(lock);
        ++sleeping;
        changed.notify_all();
        changed.wait(guard, [&] { return open; });
    }
    bool waitSleeping(int count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return sleeping >= count; });
    }
    void release() {
        std::lock_guard guard(lock);
        // The gate stays open from here on, so later sleeps return at once.
        open = true;
        changed.notify_all();
    }
};

struct Probe {
    std::atomic<int> connects{0};
    // Written by the worker without a lock. Read it only after pumpOne has returned, when the run
    // is over and the queue's mutex has ordered the two threads.
    std::thread::id connectThread;

    // The connect function captures this, so the Probe must live until the run has ended.
    LoadedLatencyProbe make(std::function<void()> sleep = [] {}) {
        return LoadedLatencyProbe(
            {"https", "speed.example", std::nullopt},
            [this](const std::string&, int, int32_t) -> std::optional<int64_t> {
                connectThread = std::this_thread::get_id();
                // Replies take 10, 11, 12 ms and so on in the order of the connects.
                return 10 + connects++;
            },
            [](const std::string&, int64_t) { return std::optional<std::string>("192.0.2.7"); },
            [sleep](int64_t) { sleep(); });
    }
};

} // namespace

TEST(SecondTestRunner, RunsOnAWorkerAndAnswersOnTheMainThread) {
    WaitableQueue main;
    Probe probe;
    std::optional<SecondTestRunner::Answer> answer;
    std::thread::id answeredOn;
    SecondTestRunner runner(main);
    ASSERT_TRUE(runner.start(probe.make(), 15, [&](const SecondTestRunner::Answer& a) {
        answer = a;
        answeredOn = std::this_thread::get_id();
    }));
    ASSERT_TRUE(main.pumpOne());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, Status::DONE);
    EXPECT_EQ(answer->result.cfReplies, 20);
    // Twenty replies give 10 to 29 ms. The median is the lower of the two middle values, 19, and
    // against the 15 ms passed to start the difference is 4.
    EXPECT_EQ(answer->result.cfLoadedP50Ms, 19);
    EXPECT_EQ(answer->result.cDeltaMs, 4.0);
    EXPECT_NE(probe.connectThread, std::this_thread::get_id());
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST(SecondTestRunner, OneTestAtATimeAndCancelStopsAfterThePause) {
    WaitableQueue main;
    Probe probe;
    Gate gate;
    std::optional<SecondTestRunner::Answer> answer;
    SecondTestRunner runner(main);
    ASSERT_TRUE(runner.start(probe.make([&] { gate.sleep(); }), std::nullopt,
                             [&](const SecondTestRunner::Answer& a) { answer = a; }));
    ASSERT_TRUE(gate.waitSleeping(1));
    EXPECT_TRUE(runner.running());
    EXPECT_FALSE(runner.start(probe.make(), std::nullopt, [](const SecondTestRunner::Answer&) {}));

    // Cancel has to come before release: with the gate open first, the worker could go on to more
    // connects and the count of 1 would not be certain.
    runner.cancel();
    gate.release();
    ASSERT_TRUE(main.pumpOne());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, Status::CANCELLED);
    EXPECT_EQ(probe.connects.load(), 1);
    EXPECT_EQ(answer->result.cfReplies, 1);
    // The one reply is still reported, but it yields no median.
    EXPECT_EQ(answer->result.cfLoadedP50Ms, std::nullopt);

    // A fresh flag for the next test.
    Probe second;
    answer.reset();
    ASSERT_TRUE(
        runner.start(second.make(), std::nullopt, [&](const SecondTestRunner::Answer& a) { answer = a; }));
    ASSERT_TRUE(main.pumpOne());
    EXPECT_EQ(answer->status, Status::DONE);
    EXPECT_EQ(second.connects.load(), 20);
}

TEST(SecondTestRunner, NotConfiguredSendsNothing) {
    WaitableQueue main;
    std::optional<SecondTestRunner::Answer> answer;
    SecondTestRunner runner(main);
    ASSERT_TRUE(runner.start(LoadedLatencyProbe::tcp(SpeedTestEndpoint{}), 20,
                             [&](const SecondTestRunner::Answer& a) { answer = a; }));
    // Without an endpoint start still returns true, yet nothing is running. The answer comes
    // through the queue like any other, so callers need one path only.
    EXPECT_FALSE(runner.running());
    ASSERT_TRUE(main.pumpOne());
    EXPECT_EQ(answer->status, Status::NOT_CONFIGURED);
    EXPECT_EQ(answer->result, LoadedLatency::Result{});
}

TEST(SecondTestRunner, DestructionWaitsForTheWorker) {
    WaitableQueue main;
    Probe probe;
    {
        SecondTestRunner runner(main);
        ASSERT_TRUE(runner.start(probe.make(), std::nullopt, [](const SecondTestRunner::Answer&) {}));
    }
    // Cancelled or done, the worker has finished: its answer is already posted.
    EXPECT_LE(probe.connects.load(), 20);
    EXPECT_TRUE(main.pumpOne());
}
