#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel {

// The fixed steps of the background speed tests in process uptime: 5 minutes, 30 minutes,
// 1 hour, then every 2 hours.
namespace SpeedSchedule {

int64_t stepOffsetMs(int64_t step);
// The smallest step whose fixed offset lies after the given uptime.
int64_t firstStepAfter(int64_t uptimeMs);

} // namespace SpeedSchedule

// When a background test falls due. Steps missed while nobody polled are skipped, never
// stacked. No lock: the live session uses it on its main thread only.
class BackgroundSchedule {
public:
    static constexpr int64_t DUE_POLL_MS = 15'000;
    static constexpr int64_t MIN_POLL_MS = 1'000;
    static constexpr int64_t MAX_POLL_MS = 3'600'000;
    static constexpr std::string_view FIRST_OVERRIDE_ENV = "BG_FIRST_SEC";

    // firstOverrideMs: uptime of the first step; negative means 5 minutes.
    explicit BackgroundSchedule(int64_t firstOverrideMs = -1);

    // The process-wide schedule; its override is read from the environment once.
    static BackgroundSchedule& shared();
    // Seconds as a decimal integer (optional sign) times 1000; -1 for an absent, empty,
    // unreadable or too large text.
    static int64_t overrideFromEnv(const char* value);

    // Uptime ms in, the wait until the next poll out.
    int64_t poll(int64_t nowMs);
    int64_t offset(int64_t step) const;

    bool due() const { return due_; }
    void setDue(bool due) { due_ = due; }
    int64_t nextStep() const { return nextStep_; }
    int64_t firstOverrideMs() const { return firstOverrideMs_; }

private:
    int64_t nextStep_ = 0;
    bool due_ = false;
    int64_t firstOverrideMs_;
};

} // namespace ondrel
