#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ondrel {

// A repeating timer; it stops when its handle goes away.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
};

// Where timers come from, so that tests of timed rules fire them by hand instead of waiting.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // `fire` runs on the main thread every `interval` until the handle is destroyed.
    virtual std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval,
                                                   std::function<void()> fire) = 0;

    // Timers on the Qt event loop of the main thread.
    static TimerSource& qt();
};

} // namespace ondrel
