#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace ondrel {

// How a video picture is fitted into its view; the raw values are what the stores keep.
enum class FitMode : int { fit = 0, zoom = 1, fill = 2 };

inline constexpr std::array<FitMode, 3> kAllFitModes{FitMode::fit, FitMode::zoom, FitMode::fill};

// None outside 0...2.
constexpr std::optional<FitMode> fitModeFromRaw(int64_t raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<FitMode>(raw);
}

constexpr int rawValue(FitMode mode) {
    return static_cast<int>(mode);
}

} // namespace ondrel
