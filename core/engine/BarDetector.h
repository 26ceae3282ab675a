#pragma once

#include "core/engine/FitMath.h"

#include <cstdint>
#include <optional>
#include <span>

// Finds the black bars a frame carries inside its own picture, from one small sample of it:
// w x h values in rows, column x of row y at y * w + x.
namespace ondrel::BarDetector {

// The sample size callers take (16:9); the detection itself takes any size.
inline constexpr int W = 384;
inline constexpr int H = 216;

// bars present: the content rectangle; bars absent: no bars; unknown: cannot tell.
struct Sample {
    std::optional<FitMath::Bars> bars;
    bool unknown = false;

    friend bool operator==(const Sample&, const Sample&) = default;
};

// Packed colour pixels 0x??RRGGBB; bright from a weighted luma of 17.
Sample detect(std::span<const uint32_t> pixels, int w, int h);
// 8-bit luma values; bright from 17.
Sample detectLuma(std::span<const uint8_t> luma, int w, int h);

bool allBlack(std::span<const uint32_t> pixels);
bool allBlackLuma(std::span<const uint8_t> luma);

} // namespace ondrel::BarDetector
