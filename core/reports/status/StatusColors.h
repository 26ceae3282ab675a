#pragma once

#include <cstdint>

namespace ondrel::StatusColors {

// AARRGGBB.
inline constexpr uint32_t OK = 0xFF38D39F;
inline constexpr uint32_t BAD = 0xFFFF6B6B;

// The contrast ratio of two colours (alpha ignored): 1 for equal colours, 21 for white on black.
double contrast(uint32_t a, uint32_t b);

} // namespace ondrel::StatusColors
