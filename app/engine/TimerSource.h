#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ondrel {

// A running timer (repeating or one-shot); it stops when its handle goes away.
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
    // `fire` runs once on the main thread after `delay`, unless the handle is destroyed first.
    // The default waits on the Qt event loop.
    virtual std::unique_ptr<RepeatingTimer> once(std::chrono::milliseconds delay, std::function<void()> fire);

    // Timers on the Qt event loop of the main thread.
    static TimerSource& qt();
};

} // namespace ondrel
