#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ondrel {

// Timed work on the main thread, so that tests of timed rules fire it by hand instead of
// waiting.
class TimerSource {
public:
    // Cancels its timer when destroyed; safe to destroy from inside the timer's own work.
    class Handle {
    public:
        virtual ~Handle() = default;
    };

    virtual ~TimerSource() = default;
    // Runs work once, after the delay (0: on the next turn of the event loop).
    virtual std::unique_ptr<Handle> once(std::chrono::milliseconds delay, std::function<void()> work) = 0;
    // Runs work every interval, the first time one interval from now.
    virtual std::unique_ptr<Handle> repeat(std::chrono::milliseconds interval,
                                           std::function<void()> work) = 0;
};

} // namespace ondrel
