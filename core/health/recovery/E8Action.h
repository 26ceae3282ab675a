#pragma once

#include "core/health/recovery/E8Binding.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// Whether a finished speed test makes the stall switch to another copy of the channel.
struct E8Action {
    // A starvation rule of the stall chain.
    static bool ruleQualifies(const std::optional<std::string>& rule);
    // The test was started by a starvation rule for this very stall, the line proved fine and
    // the trace points at the source: copy when the automatic-copy switch allows it.
    static bool shouldCopy(const std::optional<E8Binding>& binding, int testId, bool flag,
                           const std::optional<std::string>& channelId, int64_t stallStart, bool live,
                           bool normalOrSufficient, bool sourceTrace, bool autoCopy);
};

} // namespace ondrel
