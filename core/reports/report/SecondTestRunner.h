#pragma once

#include "core/reports/report/LoadedLatencyProbe.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ondrel {

class MainQueue;

// Runs the report's second test on a worker thread of its own, one test at a time, each with a
// fresh cancel flag that the main thread sets atomically. The answer reaches the main thread
// through the queue, which must outlive the runner.
class SecondTestRunner {
public:
    enum class Status {
        DONE,
        CANCELLED,      // closed meanwhile: what was gathered, for a caller that wants it
        NOT_CONFIGURED, // no speed-test host: nothing was sent
    };

    struct Answer {
        Status status = Status::DONE;
        LoadedLatency::Result result;
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    using Done = std::function<void(const Answer&)>;

    explicit SecondTestRunner(MainQueue& main);
    // Cancels a running test and waits for its worker.
    ~SecondTestRunner();
    SecondTestRunner(const SecondTestRunner&) = delete;
    SecondTestRunner& operator=(const SecondTestRunner&) = delete;

    // False while a test runs (nothing started). Without a probe the answer is NOT_CONFIGURED,
    // posted at once.
    bool start(std::optional<LoadedLatencyProbe> probe, std::optional<int64_t> cfIdleMs, Done done);
    void cancel();
    bool running() const { return running_.load(); }

private:
    MainQueue& main_;
    std::mutex lock_;
    std::atomic<bool> running_{false};
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::thread worker_;
};

} // namespace ondrel
