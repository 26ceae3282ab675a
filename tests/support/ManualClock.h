#pragma once

#include "core/base/Clock.h"

#include <atomic>

namespace ondrel::test {

// A clock that moves only when told to; sleeping advances it at once.
class ManualClock final : public Clock {
public:
    static constexpr int64_t START_WALL_MS = 1'767'225'600'000; // 2026-01-01

    explicit ManualClock(int64_t wallMs = START_WALL_MS)
        : wall_(wallMs) {}
    ManualClock(int64_t wallMs, int64_t monotonicMs)
        : wall_(wallMs)
        , mono_(monotonicMs) {}

    int64_t wallMs() const override { return wall_.load(); }
    int64_t monotonicMs() const override { return mono_.load(); }
    int64_t uptimeMs() const override { return mono_.load(); }
    void sleepMs(int64_t ms) const override {
        slept_ += ms;
        advance(ms);
    }

    void advance(int64_t ms) const {
        wall_ += ms;
        mono_ += ms;
    }
    void setWallMs(int64_t ms) { wall_ = ms; }
    // Moves the monotonic and uptime reading alone, as a new run of the program would.
    void setMonotonicMs(int64_t ms) { mono_ = ms; }
    int64_t sleptMs() const { return slept_.load(); }

private:
    mutable std::atomic<int64_t> wall_;
    mutable std::atomic<int64_t> mono_{1'000'000};
    mutable std::atomic<int64_t> slept_{0};
};

} // namespace ondrel::test
