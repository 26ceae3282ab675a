/*
 * Keeps a per-day count of metered verdict tests as a day number and a counter in the preferences.
 * No reset is needed at midnight, because a count stored under another day reads as 0.
 */
#include "core/health/speed/MeteredVerdictDay.h"

#include "core/prefs/Preferences.h"

#include <chrono>
#include <ctime>

namespace ondrel {

namespace {

// Days from 0001-01-01 to 1970-01-01, plus one: the first day of the era is day 1.
constexpr int64_t EPOCH_DAY_NUMBER = 719'163;

} // namespace

int64_t MeteredVerdictDay::dayNumber(int64_t wallMs) {
    // Division truncates towards zero, so times before 1970 need the correction: -1 ms becomes
    // second -1, not 0.
    const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000 - (wallMs % 1000 < 0 ? 1 : 0));
    std::tm local{};
    localtime_r(&seconds, &local);
    using namespace std::chrono;
    const year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                              day(static_cast<unsigned>(local.tm_mday))};
    return sys_days(date).time_since_epoch().count() + EPOCH_DAY_NUMBER;
}

int64_t MeteredVerdictDay::today(const Preferences& preferences, int64_t wallMs) {
    if (preferences.integer(DAY_KEY) != dayNumber(wallMs)) return 0;
    return preferences.integer(COUNT_KEY);
}

void MeteredVerdictDay::mark(Preferences& preferences, int64_t wallMs) {
    // Read before the day is overwritten; otherwise yesterday's count of 4 would pass as today's
    // and become 5 instead of 1.
    const int64_t count = today(preferences, wallMs);
    preferences.set(DAY_KEY, dayNumber(wallMs));
    preferences.set(COUNT_KEY, count + 1);
}

} // namespace ondrel
