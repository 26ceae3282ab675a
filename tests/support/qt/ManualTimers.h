#pragma once

#include "app/engine/TimerSource.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ondrel::test {

// Timers on a clock that moves only when the test advances it; due timers fire in time order.
class ManualTimers final : public TimerSource {
public:
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                           std::function<void()> fire) override;
    std::unique_ptr<RepeatingTimer> once(std::chrono::milliseconds delay,
                                         std::function<void()> fire) override;

    void advance(std::chrono::milliseconds by);
    // Timers that are still to fire.
    size_t pending() const;
    int64_t nowMs() const { return now_; }

private:
    struct Entry {
        int64_t due = 0;
        int64_t interval = 0; // 0: fires once
        uint64_t order = 0;
        std::function<void()> fire;
        bool alive = true;
    };
    class Handle;

    std::unique_ptr<RepeatingTimer> add(int64_t delay, int64_t interval, std::function<void()> fire);

    int64_t now_ = 0;
    uint64_t next_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace ondrel::test
