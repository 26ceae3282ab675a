#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ondrel {

// Scheduled work on the main thread, so that tests of timed rules (the start film's
// fail-safe, the update schedule) fire it by hand instead of waiting.
class Delays {
public:
    // Cancels what it stands for when destroyed; safe to destroy from inside its own work.
    class Handle {
    public:
        virtual ~Handle() = default;
    };

    virtual ~Delays() = default;
    // Runs work once, after the delay (0: on the next turn of the event loop).
    virtual std::unique_ptr<Handle> after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
    // Runs work every interval, the first time one interval from now.
    virtual std::unique_ptr<Handle> every(std::chrono::milliseconds interval, std::function<void()> work) = 0;

    // Timers of the Qt event loop of the main thread.
    static Delays& qt();
};

} // namespace ondrel
