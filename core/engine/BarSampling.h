/*
 * Lets texture sampling run from a value of 29 upward; 28 is refused.
 */
#pragma once

#include <cstdint>

namespace ondrel::BarSampling {

constexpr bool textureSamplingAllowed(int64_t value) {
    return value > 28;
}

} // namespace ondrel::BarSampling
