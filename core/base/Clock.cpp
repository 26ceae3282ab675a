/*
 * Implements the real clock on system_clock, steady_clock and CLOCK_BOOTTIME, with each reading
 * cut down to whole milliseconds.
 */
#include "core/base/Clock.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace ondrel {

namespace {
int64_t toMs(std::chrono::nanoseconds duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}
} // namespace

int64_t SystemClock::wallMs() const {
    return toMs(std::chrono::system_clock::now().time_since_epoch());
}

int64_t SystemClock::monotonicMs() const {
    return toMs(std::chrono::steady_clock::now().time_since_epoch());
}

int64_t SystemClock::uptimeMs() const {
    // CLOCK_BOOTTIME keeps counting while the machine is suspended; steady_clock does not.
    timespec now{};
    // If the boot clock cannot be read, the steady clock stands in; the result still never runs
    // backwards but may leave out suspended time.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return monotonicMs();
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void SystemClock::sleepMs(int64_t ms) const {
    // Zero and negative waits return at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const Clock& Clock::system() {
    static const SystemClock clock;
    return clock;
}

} // namespace ondrel
