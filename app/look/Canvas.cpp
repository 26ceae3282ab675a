/*
 * Works out how many points a design unit takes in a space of the window and how many whole units
 * that space then holds, and hands the result to QML as a map.
 */
#include "app/look/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ondrel {
namespace {

constexpr double kBaseSide = 411.42857142857144; // 2880 / 7
constexpr double kBaseUnit = 0.5714285714285714; // 4 / 7

} // namespace

Canvas Canvas::win(double width, double height) {
    // max() keeps the unit at 4/7 for small spaces. For 1920 by 1080: 1080 / 411.43 = 2.625, its
    // root is 1.620, so the unit is 0.926 and the canvas 2074 by 1167.
    const double unit = std::max(1.0, std::sqrt(std::min(width, height) / kBaseSide)) * kBaseUnit;
    // lround rounds halves away from zero.
    return {unit, static_cast<int>(std::lround(width / unit)), static_cast<int>(std::lround(height / unit))};
}

QVariantMap CanvasMeasure::win(double width, double height) const {
    const Canvas canvas = Canvas::win(width, height);
    return {{"unit", canvas.unit}, {"w", canvas.w}, {"h", canvas.h}, {"drawable", canvas.drawable()}};
}

} // namespace ondrel
