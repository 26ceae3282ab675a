#pragma once

#include <array>

namespace ondrel {

// How healthy the playing stream is right now; the raw value is the number of lit signal bars.
enum class QualityLevel : int { neutral = 0, risk = 1, weak = 2, good = 3, excellent = 4 };

// Every level in raw-value order.
inline constexpr std::array<QualityLevel, 5> allQualityLevels{QualityLevel::neutral, QualityLevel::risk,
                                                              QualityLevel::weak, QualityLevel::good,
                                                              QualityLevel::excellent};

inline constexpr int bars(QualityLevel level) {
    return static_cast<int>(level);
}

} // namespace ondrel
