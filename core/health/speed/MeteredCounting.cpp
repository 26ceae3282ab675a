/*
 * Counts a metered test once by comparing its id with the last one kept in the caller's
 * MeteredTestOnce.
 */
#include "core/health/speed/MeteredCounting.h"

namespace ondrel {

// Only the latest id is remembered: 7, 7, 8, 7 gives true, false, true, true.
bool MeteredTestOnce::firstTime(int64_t testId) {
    if (testId == lastId) return false;
    lastId = testId;
    return true;
}

bool MeteredCounting::onTestStart(bool metered, int64_t testId, MeteredTestOnce& once,
                                  const std::function<void()>& mark) {
    if (!countAtStart(metered, testId, once)) return false;
    if (mark) mark();
    return true;
}

bool MeteredCounting::countAtStart(bool metered, int64_t testId, MeteredTestOnce& once) {
    // An unmetered call leaves the id unremembered, so the same test can still count later.
    if (!metered || testId == once.lastId) return false;
    once.lastId = testId;
    return true;
}

} // namespace ondrel
