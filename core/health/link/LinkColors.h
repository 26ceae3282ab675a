#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

// Health values between 0 and 1 as colours on a ramp from vermilion to green, interpolated in
// Oklab so that equal steps look equal.
namespace ondrel::LinkColors {

// The colour for no value.
inline constexpr std::string_view GRAY = "#8A8F98";

inline constexpr std::array<std::pair<double, std::string_view>, 5> STOPS{{
    {0.0, "#D55E00"},
    {0.25, "#E69F00"},
    {0.5, "#F0E442"},
    {0.75, "#7DC462"},
    {1.0, "#009E73"},
}};

// "#RRGGBB" in upper-case digits; the value is clamped to 0..1, NaN gives the last stop.
std::string hex(double value);

// Relative luminance of "#RRGGBB"; a pair that is not hexadecimal reads as 0.
double luminance(std::string_view colour);

// (luminance + 0.05) / (bgLum + 0.05).
double contrastOnBlack(std::string_view colour, double bgLum);

} // namespace ondrel::LinkColors
