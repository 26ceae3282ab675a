#pragma once

#include <cstdint>

namespace ondrel {

class Clock;

// The wait after wrong PINs, so the built-in PIN cannot be found by trying them all: the first
// wrong tries are free, then each one doubles the wait before the next try is judged. A right
// PIN clears it. Main thread only.
class PinWait {
public:
    static constexpr int kFreeTries = 2;
    static constexpr int64_t kFirstWaitMs = 5'000;
    static constexpr int64_t kLongestWaitMs = 300'000;

    explicit PinWait(const Clock& clock)
        : clock_(clock) {}

    // The wait after this many wrong tries in a row.
    static int64_t waitAfter(int wrongTries);

    // Milliseconds before the next try is judged; 0 when it is judged now.
    int64_t remainingMs() const;
    // Whole seconds of it, rounded up, for the texts.
    int64_t remainingSeconds() const { return (remainingMs() + 999) / 1000; }
    void wrong();
    void right();

private:
    const Clock& clock_;
    int wrongTries_ = 0;
    int64_t until_ = 0;
};

} // namespace ondrel
