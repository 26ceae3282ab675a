#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {

// What one link score is computed from; rates in Mbit/s.
struct LinkInputs {
    bool hasData = false;
    int64_t sincePlayMs = 0;
    std::optional<double> cBar;
    std::optional<double> rNeed;
    std::optional<double> baseline;
    std::optional<double> contract;
    std::optional<double> bufferS;
    bool bufferFalling = false;
    bool bufferStableOrFull = false;
    int stalls10min = 0;
    std::optional<double> rttRatio;
    std::optional<double> jitterRatio;
    friend bool operator==(const LinkInputs&, const LinkInputs&) = default;
};

} // namespace ondrel
