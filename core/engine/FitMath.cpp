/*
 * Computes how large a picture is drawn and where. destRect centres the size from target, except
 * in fill with agreeing aspects and known bars, where it scales each axis by its own bars.
 */
#include "core/engine/FitMath.h"

#include <algorithm>
#include <cmath>

namespace ondrel::FitMath {
namespace {

// 1 unless the scale enlarges; never more than MAX_FILL. Not-a-number counts as no enlargement.
float fillScale(float scale) {
    if (!(scale > 1)) return 1;
    return std::min(scale, MAX_FILL);
}

} // namespace

bool Bars::near(const std::optional<Bars>& other, float tol) const {
    if (!other) return false;
    return std::fabs(l - other->l) <= tol && std::fabs(t - other->t) <= tol &&
           std::fabs(r - other->r) <= tol && std::fabs(b - other->b) <= tol;
}

bool sameAspect(float a, float b) {
    return std::fabs(a / b - 1) < SAME_AR_TOL;
}

Size target(FitMode mode, float aspect, float w, float h) {
    const float view = w / h;
    switch (mode) {
    case FitMode::fit:
        if (aspect > view) return {w, w / aspect};
        return {aspect * h, h};
    case FitMode::zoom:
        // With agreeing aspects, covering the view would enlarge next to nothing, so a fixed 4/3
        // is used: 1920 x 1080 becomes 2560 x 1440.
        if (sameAspect(aspect, view)) return {w * BAKED_ZOOM, h * BAKED_ZOOM};
        if (aspect > view) return {aspect * h, h};
        return {w, w / aspect};
    case FitMode::fill:
        break;
    }
    return {w, h};
}

std::array<float, 4> destRect(FitMode mode, float aspect, float w, float h, const std::optional<Bars>& bars) {
    if (mode != FitMode::fill || !sameAspect(aspect, w / h) || !bars) {
        const Size size = target(mode, aspect, w, h);
        return {(w - size.width) / 2, (h - size.height) / 2, size.width, size.height};
    }
    // Content from 0.125 to 0.875 is 0.75 wide and is enlarged by 1.33; content 0.5 wide would
    // need 2 and gets 1.4.
    const float width = fillScale(1 / (bars->r - bars->l)) * w;
    const float height = fillScale(1 / (bars->b - bars->t)) * h;
    // The content's centre goes to the view's centre, but the picture must cover the view.
    float x = w / 2 - ((bars->l + bars->r) / 2) * width;
    float y = h / 2 - ((bars->t + bars->b) / 2) * height;
    // Content from 0 to 0.7 in a view 1000 wide gives width 1400 and x 10, which would bare the
    // left edge; the clamp pulls it to 0.
    x = std::min(std::max(x, w - width), 0.0f);
    y = std::min(std::max(y, h - height), 0.0f);
    return {x, y, width, height};
}

} // namespace ondrel::FitMath
