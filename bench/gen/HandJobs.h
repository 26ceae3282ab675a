#pragma once

#include <deque>
#include <functional>

namespace ondrel::bench {

// Background work a benchmark runs by hand on its own thread, so that worker and main-thread
// shares can be timed apart.
class HandJobs {
public:
    std::function<void(std::function<void()>)> poster() {
        return [this](std::function<void()> job) { jobs_.push_back(std::move(job)); };
    }

    // Runs what is queued now, and what those jobs queue in turn.
    void runQueued() {
        while (!jobs_.empty()) {
            const std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
    }

    // Jobs and the main queue in turn until both are empty.
    template <class MainQueue>
    void settle(MainQueue& main) {
        while (!jobs_.empty() || main.pending() > 0) {
            runQueued();
            main.pump();
        }
    }

private:
    std::deque<std::function<void()>> jobs_;
};

} // namespace ondrel::bench
