#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace ondrel {

// The current time as the servers count it: the device clock plus a skew learned from
// server time samples. A large difference on a plausible device clock is adopted only once
// a second, consistent sample confirms it, so one wrong header cannot move the clock.
class ServerClock {
public:
    // The device time is the wall time of `device`, which must outlive the clock.
    explicit ServerClock(const Clock& device = Clock::system());
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    // The process-wide clock, created on first use.
    static ServerClock& shared();

    int64_t skewMs() const;
    int64_t nowMs() const;
    int64_t nowSec() const;
    bool deviceClockBroken() const;

    // One server time sample in milliseconds since 1970; never fails.
    void onServerTime(int64_t serverMs);
    void onServerTime(int64_t serverMs, int64_t localNowMs);
    // Forgets the skew and the pending sample.
    void onDeviceClockChanged();

    // Told when the skew moved by more than 30 seconds, or was reset. Set it before samples
    // arrive; it is called on the thread that delivered the sample, outside the lock.
    void setOnChange(std::function<void()> callback) { onChange_ = std::move(callback); }

    // 2026-01-01 00:00:00 UTC: a device clock before it is taken as wrong.
    static constexpr int64_t kPlausibleFromMs = 1'767'225'600'000;

private:
    mutable std::mutex lock_;
    int64_t skew_ = 0;
    int64_t pendingServer_ = 0;
    int64_t pendingLocal_ = 0;
    std::function<void()> onChange_;
    const Clock& device_;
};

} // namespace ondrel
