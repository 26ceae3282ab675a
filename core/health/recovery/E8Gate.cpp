/*
 * Compares a test's binding with the current test, channel and stall start; two absent channels do
 * not count as equal.
 */
#include "core/health/recovery/E8Gate.h"

namespace ondrel {

bool E8Gate::allow(const std::optional<E8Binding>& binding, int testId, bool flag,
                   const std::optional<std::string>& channelId, int64_t stallStart) {
    return binding && binding->testId == testId && !flag && binding->channelId && channelId &&
           *binding->channelId == *channelId && binding->stallAt == stallStart;
}

} // namespace ondrel
