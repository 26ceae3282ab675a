/*
 * Computes the contrast ratio of two colours from their relative luminance, each channel being
 * linearised before weighting.
 */
#include "core/reports/status/StatusColors.h"

#include <algorithm>
#include <cmath>

namespace ondrel::StatusColors {

namespace {

double linear(uint32_t byte) {
    const double v = byte / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(uint32_t argb) {
    return 0.2126 * linear((argb >> 16) & 0xFF) + 0.7152 * linear((argb >> 8) & 0xFF) +
           0.0722 * linear(argb & 0xFF);
}

} // namespace

// Argument order doesn't matter. The added 0.05 keeps black from dividing by zero: white on black
// gives 1.05 / 0.05 = 21.
double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace ondrel::StatusColors
