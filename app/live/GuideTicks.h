#pragma once

#include "core/base/TimerSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace ondrel {

class Clock;

// Tells the views when the running programme may have changed: at every full minute of the
// clock and at each programme end they ask for. Main thread only.
class GuideTicks {
public:
    GuideTicks(const Clock& clock, TimerSource& timers, std::function<void()> tick);

    // Also ticks at this Unix second; a time already past is ignored.
    void wakeAt(int64_t unixSec);

private:
    void arm();

    const Clock& clock_;
    TimerSource& timers_;
    std::function<void()> tick_;
    std::set<int64_t> wakesMs_;
    std::unique_ptr<TimerSource::Handle> timer_;
};

} // namespace ondrel
