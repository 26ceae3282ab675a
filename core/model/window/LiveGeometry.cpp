#include "core/model/window/LiveGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondrel {
namespace {

// Truncation toward zero; a value no window can have (non-finite or out of range) gives 0.
int64_t truncated(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) return 0;
    return static_cast<int64_t>(value);
}

} // namespace

LiveGeometry LiveGeometry::of(int64_t w, int64_t h) {
    LiveGeometry g;
    g.w = w;
    g.h = h;
    g.listW = truncated(static_cast<double>(w) * 0.48);
    g.rightX = g.listW + 16;
    g.rightW = w - g.rightX - 16;
    // 174 = 16 above + 12 gap + 130 of card + 16 below.
    g.previewH =
        truncated(std::min(static_cast<double>(h - 174), static_cast<double>(g.rightW) * 9 * 0.0625));
    g.previewW = std::min(g.rightW, truncated(static_cast<double>(g.previewH) * 16 / 9));
    g.previewX = g.rightX + (g.rightW - g.previewW) / 2;
    g.infoY = g.previewH + 28;
    g.infoH = h - 16 - g.infoY;
    return g;
}

} // namespace ondrel
