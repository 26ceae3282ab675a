#pragma once

#include "core/health/recovery/RecoveryKind.h"

#include <cstdint>
#include <string>

namespace ondrel {

// One recovery step: what to do, how long to wait first, and the rule code that chose it.
struct RecoveryAction {
    RecoveryKind kind = RecoveryKind::NONE;
    int64_t delayMs = 0;
    std::string rule;

    friend bool operator==(const RecoveryAction&, const RecoveryAction&) = default;
};

} // namespace ondrel
