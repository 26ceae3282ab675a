/*
 * Keeps the gap between server time and the device's wall clock and adds it to device time on
 * request. A sample passes a limit on its size, then, if large, a comparison with the sample
 * before it, and only then replaces the skew. One lock guards the skew and the pending pair; it is
 * released before the change callback runs, so the callback may read the clock.
 */
#include "core/guide/ServerClock.h"

#include <cstdlib>

namespace ondrel {

namespace {

constexpr int64_t kIgnoreBeyondMs = 172'800'000; // 48 hours
constexpr int64_t kConfirmBeyondMs = 300'000;    // 5 minutes
constexpr int64_t kMinElapsedMs = 1'000;
constexpr int64_t kElapsedToleranceMs = 3'000;
constexpr int64_t kNotifyBeyondMs = 30'000;

// Differences of arbitrary samples must not overflow.
int64_t distance(int64_t a, int64_t b) {
    int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d)) return a > b ? INT64_MAX : INT64_MIN;
    return d;
}

int64_t magnitude(int64_t v) {
    // INT64_MIN has no positive counterpart, so it is clamped.
    return v == INT64_MIN ? INT64_MAX : std::llabs(v);
}

} // namespace

ServerClock::ServerClock(const Clock& device)
    : device_(device) {}

ServerClock& ServerClock::shared() {
    static ServerClock clock;
    return clock;
}

int64_t ServerClock::skewMs() const {
    std::lock_guard guard(lock_);
    return skew_;
}

int64_t ServerClock::nowMs() const {
    const int64_t local = device_.wallMs();
    int64_t now = 0;
    if (__builtin_add_overflow(local, skewMs(), &now)) return local;
    return now;
}

int64_t ServerClock::nowSec() const {
    return nowMs() / 1000;
}

bool ServerClock::deviceClockBroken() const {
    return device_.wallMs() < kPlausibleFromMs;
}

void ServerClock::onServerTime(int64_t serverMs) {
    const int64_t local = device_.wallMs();
    onServerTime(serverMs, local);
}

void ServerClock::onServerTime(int64_t s, int64_t l) {
    if (s <= 0) return;
    int64_t diff = 0;
    int64_t old = 0;
    {
        std::lock_guard guard(lock_);
        diff = distance(s, l);
        const bool plausible = l >= kPlausibleFromMs;
        // Returns before the pending pair is replaced, so an absurd sample cannot disturb a
        // confirmation under way.
        if (plausible && magnitude(diff) > kIgnoreBeyondMs) return;
        const int64_t ps = pendingServer_;
        const int64_t pl = pendingLocal_;
        pendingServer_ = s;
        pendingLocal_ = l;
        if (plausible && magnitude(diff) > kConfirmBeyondMs) {
            const int64_t ds = distance(s, ps);
            const int64_t dl = distance(l, pl);
            // Both clocks must have advanced alike: 60 s locally and 62 s on the server differ by
            // 2 s and confirm. A repeated server time gives ds = 0 and does not.
            const bool confirms = ps >= 1 && ds >= kMinElapsedMs && dl >= kMinElapsedMs &&
                                  magnitude(distance(ds, dl)) <= kElapsedToleranceMs;
            if (!confirms) return;
        }
        old = skew_;
        skew_ = diff;
    }
    if (magnitude(distance(diff, old)) > kNotifyBeyondMs && onChange_) onChange_();
}

void ServerClock::onDeviceClockChanged() {
    {
        std::lock_guard guard(lock_);
        skew_ = 0;
        pendingServer_ = 0;
        pendingLocal_ = 0;
    }
    if (onChange_) onChange_();
}

} // namespace ondrel
