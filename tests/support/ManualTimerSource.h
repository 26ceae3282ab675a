#pragma once

#include "core/base/TimerSource.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ondrel::test {

// Timers on a clock that moves only when the test moves it; due timers fire in time order,
// ties in the order they were made.
class ManualTimerSource final : public TimerSource {
public:
    std::unique_ptr<Handle> once(std::chrono::milliseconds delay, std::function<void()> work) override {
        return add(delay.count(), 0, std::move(work));
    }
    std::unique_ptr<Handle> repeat(std::chrono::milliseconds interval, std::function<void()> work) override {
        return add(interval.count(), std::max<int64_t>(interval.count(), 1), std::move(work));
    }

    // Runs everything that falls due up to now + by, with the clock at each one's time; work
    // scheduled meanwhile runs too when it falls due in the span.
    void advance(std::chrono::milliseconds by) {
        const int64_t until = now_ + by.count();
        for (;;) {
            prune();
            std::shared_ptr<Entry> due;
            for (const auto& e : entries_)
                if (e->due <= until && (!due || e->due < due->due)) due = e;
            if (!due) break;
            now_ = due->due;
            if (due->interval == 0) {
                due->alive = false;
            } else {
                due->due += due->interval;
            }
            // A copy: the work may drop its own handle.
            const std::function<void()> work = due->work;
            work();
        }
        now_ = until;
    }
    // Fires every running repeating timer once, without moving the clock; a firing may stop or
    // start timers, and only those running before it fire.
    void fireRepeating() {
        prune();
        const std::vector<std::shared_ptr<Entry>> running = entries_;
        for (const auto& e : running)
            if (e->alive && e->interval > 0) {
                const std::function<void()> work = e->work;
                work();
            }
    }

    // Timers that are still to fire.
    size_t pending() const {
        return static_cast<size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
    }
    // The intervals of the running repeating timers, in the order they were made.
    std::vector<std::chrono::milliseconds> intervals() const {
        std::vector<std::chrono::milliseconds> out;
        for (const auto& e : entries_)
            if (e->alive && e->interval > 0) out.emplace_back(e->interval);
        return out;
    }
    // Timers made so far, whether they still run or not.
    size_t made() const { return made_; }
    int64_t nowMs() const { return now_; }

private:
    struct Entry {
        int64_t due = 0;
        int64_t interval = 0; // 0: fires once
        std::function<void()> work;
        bool alive = true;
    };
    class EntryHandle final : public Handle {
    public:
        explicit EntryHandle(std::shared_ptr<Entry> entry)
            : entry_(std::move(entry)) {}
        ~EntryHandle() override { entry_->alive = false; }

    private:
        std::shared_ptr<Entry> entry_;
    };

    std::unique_ptr<Handle> add(int64_t delay, int64_t interval, std::function<void()> work) {
        auto entry = std::make_shared<Entry>(Entry{now_ + delay, interval, std::move(work)});
        entries_.push_back(entry);
        ++made_;
        return std::make_unique<EntryHandle>(std::move(entry));
    }
    void prune() {
        std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    }

    int64_t now_ = 0;
    size_t made_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace ondrel::test
