#pragma once

#include "core/engine/FitMode.h"

#include <cstdint>

// When a chosen fit mode is carried out as a plain fit: pictures larger than 1920 x 1088.
namespace ondrel::FitStrategy {

inline constexpr int64_t MAX_PIXELS = 2'088'960;

bool isHighRes(int64_t w, int64_t h);
bool usesTexture(int64_t w, int64_t h);
// Only with the first flag set and the other two clear, for a mode other than fit.
bool wantTexture(FitMode mode, bool enabled, bool vetoA, bool vetoB, int64_t w, int64_t h);
// Fit when the mode is fit, when either flag asks for it, or for a high-resolution picture.
FitMode effectiveMode(FitMode mode, int64_t w, int64_t h, bool plainA, bool plainB);
// Whether the caller should say that a zoom or fill was carried out as a fit.
bool noteNeeded(FitMode mode, int64_t w, int64_t h);

} // namespace ondrel::FitStrategy
