/*
 * Decides from the mode, the flags and the picture size whether a fit mode is carried out or
 * becomes a plain fit; each answer depends on its arguments alone.
 */
#include "core/engine/FitStrategy.h"

namespace ondrel::FitStrategy {

bool isHighRes(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w * h > MAX_PIXELS;
}

bool usesTexture(int64_t w, int64_t h) {
    // An unknown size (a side of zero or less) counts as small enough, the exact opposite of
    // isHighRes.
    return w <= 0 || h <= 0 || w * h <= MAX_PIXELS;
}

bool wantTexture(FitMode mode, bool enabled, bool vetoA, bool vetoB, int64_t w, int64_t h) {
    if (!enabled || vetoA || vetoB || mode == FitMode::fit) return false;
    return usesTexture(w, h);
}

FitMode effectiveMode(FitMode mode, int64_t w, int64_t h, bool plainA, bool plainB) {
    if (mode == FitMode::fit || plainA || plainB) return FitMode::fit;
    return isHighRes(w, h) ? FitMode::fit : mode;
}

bool noteNeeded(FitMode mode, int64_t w, int64_t h) {
    return mode != FitMode::fit && isHighRes(w, h);
}

} // namespace ondrel::FitStrategy
