/*
 * Turns process uptime into the moments when a background speed test falls due, and into the wait
 * until the next poll. poll() compares the uptime with the offset of the pending step, raises the
 * due flag and moves the pending step on. The flag then stays up until a caller lowers it through
 * setDue().
 */
#include "core/health/speed/BackgroundSchedule.h"

#include "core/base/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace ondrel {

namespace {

constexpr int64_t HOUR_MS = 3'600'000;
constexpr int64_t FIRST_MS = 300'000;
constexpr int64_t SECOND_MS = 1'800'000;

} // namespace

int64_t SpeedSchedule::stepOffsetMs(int64_t step) {
    if (step <= 0) return FIRST_MS;
    if (step == 1) return SECOND_MS;
    // Step 2 gives 1 h, step 3 gives 3 h and step 4 gives 5 h.
    return (2 * step - 3) * HOUR_MS;
}

int64_t SpeedSchedule::firstStepAfter(int64_t uptimeMs) {
    if (uptimeMs < FIRST_MS) return 0;
    if (uptimeMs < SECOND_MS) return 1;
    // uptime < (2n - 3) h  <=>  n > (uptime / h + 3) / 2
    const int64_t hours = uptimeMs / HOUR_MS;
    // The whole-hour estimate can land on a step already reached, which the loop then passes: at 3
    // h it is 3, whose offset is 3 h, so the answer is 4.
    int64_t n = std::max<int64_t>(2, (hours + 3) / 2);
    while (uptimeMs >= (2 * n - 3) * HOUR_MS)
        ++n;
    return n;
}

BackgroundSchedule::BackgroundSchedule(int64_t firstOverrideMs)
    : firstOverrideMs_(firstOverrideMs) {}

BackgroundSchedule& BackgroundSchedule::shared() {
    static BackgroundSchedule schedule(overrideFromEnv(std::getenv(std::string(FIRST_OVERRIDE_ENV).c_str())));
    return schedule;
}

int64_t BackgroundSchedule::overrideFromEnv(const char* value) {
    if (!value || !*value) return -1;
    const auto seconds = numtext::readInteger(value);
    if (!seconds) return -1;
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 1000;
    // Keeps the multiplication below from overflowing. A negative number passes and stays
    // negative, which the schedule reads as no override.
    if (*seconds > limit || *seconds < -limit) return -1;
    return *seconds * 1000;
}

int64_t BackgroundSchedule::offset(int64_t step) const {
    if (step == 0 && firstOverrideMs_ >= 0) return firstOverrideMs_;
    return SpeedSchedule::stepOffsetMs(step);
}

int64_t BackgroundSchedule::poll(int64_t nowMs) {
    if (nowMs >= offset(nextStep_)) {
        due_ = true;
        // firstStepAfter() knows only the fixed offsets: with an override of 10 s it would answer
        // step 0 again at 10 s, and the first step would never be left behind until 5 minutes.
        nextStep_ = nextStep_ == 0 && firstOverrideMs_ >= 0 ? 1 : SpeedSchedule::firstStepAfter(nowMs);
    }
    if (due_) return DUE_POLL_MS;
    return std::clamp(offset(nextStep_) - nowMs, MIN_POLL_MS, MAX_POLL_MS);
}

} // namespace ondrel
