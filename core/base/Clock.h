#pragma once

#include <cstdint>

namespace ondrel {

// Time as the program reads it. Services take a Clock so tests can drive time by hand;
// nothing that waits may call sleep directly.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t wallMs() const = 0;
    // Milliseconds of a steady clock with an arbitrary origin.
    virtual int64_t monotonicMs() const = 0;
    // Milliseconds since the machine started, counting suspended time.
    virtual int64_t uptimeMs() const = 0;
    // Waits; a manual clock only advances.
    virtual void sleepMs(int64_t ms) const = 0;

    // Catalog times are seconds times 1000, truncated toward zero.
    int64_t wallSeconds() const { return wallMs() / 1000; }

    // The process-wide real clock.
    static const Clock& system();
};

class SystemClock final : public Clock {
public:
    int64_t wallMs() const override;
    int64_t monotonicMs() const override;
    int64_t uptimeMs() const override;
    void sleepMs(int64_t ms) const override;
};

} // namespace ondrel
