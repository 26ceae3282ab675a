#pragma once

#include "core/base/MainQueue.h"
#include "core/model/EventSource.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace ondrel::bench {

// The main thread of a benchmark: runs posted work one item at a time and keeps the longest
// item's duration.
class TimedQueue final : public MainQueue {
public:
    // Waiting longer than `patience` for the next item fails with `never`.
    TimedQueue(std::chrono::seconds patience, std::string never)
        : patience_(patience)
        , never_(std::move(never)) {}

    void post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_all();
    }
    void runUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait_for(lock, patience_, [&] { return !queue_.empty(); }))
                    throw std::runtime_error(never_);
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            time(work);
        }
    }
    template <class Work>
    void time(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        longestMs = std::max(
            longestMs,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    double longestMs = 0;

private:
    const std::chrono::seconds patience_;
    const std::string never_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

// A desktop that never becomes active again.
class NoEvents final : public EventSource {
public:
    std::unique_ptr<Handle> onBecameActive(std::function<void()>) override { return nullptr; }
};

} // namespace ondrel::bench
