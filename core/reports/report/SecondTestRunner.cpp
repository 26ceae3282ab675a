#include "core/reports/report/SecondTestRunner.h"

#include "core/base/MainQueue.h"

namespace ondrel {

SecondTestRunner::SecondTestRunner(MainQueue& main)
    : main_(main) {}

SecondTestRunner::~SecondTestRunner() {
    std::lock_guard guard(lock_);
    if (cancelled_) cancelled_->store(true);
    if (worker_.joinable()) worker_.join();
}

bool SecondTestRunner::start(std::optional<LoadedLatencyProbe> probe, std::optional<int64_t> cfIdleMs,
                             Done done) {
    std::lock_guard guard(lock_);
    if (running_.load()) return false;
    if (!probe) {
        main_.post([done = std::move(done)] { done({Status::NOT_CONFIGURED, {}}); });
        return true;
    }
    // The last worker has finished its test; only its thread is left to collect.
    if (worker_.joinable()) worker_.join();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    cancelled_ = cancelled;
    running_.store(true);
    worker_ = std::thread([this, probe = std::move(*probe), cfIdleMs, cancelled, done = std::move(done)] {
        // No gateway host is ever known here, so only the speed-test host is timed.
        const LoadedLatency::Result result =
            probe.run(std::nullopt, cfIdleMs, [&cancelled] { return cancelled->load(); });
        const Answer answer{cancelled->load() ? Status::CANCELLED : Status::DONE, result};
        // Cleared before the answer is posted, so that its receiver may start the next test.
        running_.store(false);
        main_.post([done, answer] { done(answer); });
    });
    return true;
}

void SecondTestRunner::cancel() {
    std::lock_guard guard(lock_);
    if (cancelled_) cancelled_->store(true);
}

} // namespace ondrel
