#pragma once

#include "core/base/Clock.h"

#include <chrono>

namespace ondrel::testing {

// Test time running `speedUp` times faster than real time: a short real transfer stands for a
// whole test, and a line paced at r Mbit/s measures r / speedUp. The wall time stays real.
class FastForwardClock final : public Clock {
public:
    explicit FastForwardClock(double speedUp)
        : speedUp_(speedUp) {}

    int64_t wallMs() const override { return Clock::system().wallMs(); }
    int64_t monotonicMs() const override {
        const std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - start_;
        return static_cast<int64_t>(real.count() * speedUp_);
    }
    int64_t uptimeMs() const override { return monotonicMs(); }
    void sleepMs(int64_t ms) const override { Clock::system().sleepMs(static_cast<int64_t>(ms / speedUp_)); }

private:
    const double speedUp_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace ondrel::testing
