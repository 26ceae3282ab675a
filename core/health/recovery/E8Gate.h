#pragma once

#include "core/health/recovery/E8Binding.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// Whether a test result still belongs to the channel and stall its test was started for.
struct E8Gate {
    static bool allow(const std::optional<E8Binding>& binding, int testId, bool flag,
                      const std::optional<std::string>& channelId, int64_t stallStart);
};

} // namespace ondrel
