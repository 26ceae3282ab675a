/*
 * Keeps one single-shot timer armed for the nearer of the next full minute and the earliest
 * requested wake, and arms it again after each tick.
 */
#include "app/live/GuideTicks.h"

#include "core/base/Clock.h"

#include <algorithm>
#include <chrono>

namespace ondrel {
namespace {

constexpr int64_t kMinuteMs = 60'000;

} // namespace

GuideTicks::GuideTicks(const Clock& clock, TimerSource& timers, std::function<void()> tick)
    : clock_(clock)
    , timers_(timers)
    , tick_(std::move(tick)) {
    arm();
}

void GuideTicks::wakeAt(int64_t unixSec) {
    const int64_t at = unixSec * 1000;
    if (at <= clock_.wallMs() || wakesMs_.contains(at)) return;
    wakesMs_.insert(at);
    arm();
}

void GuideTicks::arm() {
    const int64_t now = clock_.wallMs();
    wakesMs_.erase(wakesMs_.begin(), wakesMs_.upper_bound(now));
    // The double modulo keeps the remainder from being negative; at 125'000 ms it is 5'000, so
    // next is 180'000.
    int64_t next = now + kMinuteMs - ((now % kMinuteMs) + kMinuteMs) % kMinuteMs;
    if (!wakesMs_.empty()) next = std::min(next, *wakesMs_.begin());
    timer_ = timers_.once(std::chrono::milliseconds(next - now), [this] {
        tick_();
        arm();
    });
}

} // namespace ondrel
