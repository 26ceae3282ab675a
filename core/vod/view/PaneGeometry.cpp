/*
 * Computes poster sizes and paging direction from plain numbers.
 */
#include "core/vod/view/PaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace ondrel::VodView {

namespace {
constexpr double kMin = 150;
constexpr double kMax = 210;
constexpr double kGap = 18;
} // namespace

GridColumns gridColumns(double available) {
    const double width = std::max(available, 0.0);
    // The added gap makes up for the last column having none after it: 500 gives floor(518 / 168)
    // = 3 columns of about 154.7. At least one column keeps the division below valid.
    const int count = std::max(1, static_cast<int>(std::floor((width + kGap) / (kMin + kGap))));
    const double each = (width - kGap * (count - 1)) / count;
    return {count, std::min(each, kMax)};
}

double posterWidth(double pageWidth, double pageHeight) {
    return std::min(std::max(0.42 * pageHeight, 220.0), 0.28 * pageWidth);
}

int neighbourOffset(int step, const std::string& lang) {
    return lang == "ar" || lang == "fa" ? -step : step;
}

} // namespace ondrel::VodView
