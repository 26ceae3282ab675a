#pragma once

#include "core/engine/FitMode.h"

#include <array>
#include <optional>

// The geometry of the fit modes, in single precision.
namespace ondrel::FitMath {

// Two aspect ratios whose quotient is this close to 1 count as the same.
inline constexpr float SAME_AR_TOL = 0.02f;
// The enlargement of zoom when the picture already has the view's aspect.
inline constexpr float BAKED_ZOOM = 4.0f / 3.0f;
// The largest per-axis enlargement of fill when it cuts a picture's own bars.
inline constexpr float MAX_FILL = 1.4f;

// A content rectangle as fractions of the frame: left, top, right and bottom edges
// (0 0 1 1 is the whole frame).
struct Bars {
    float l = 0;
    float t = 0;
    float r = 1;
    float b = 1;

    // Each edge within the tolerance of the other's; false when there is no other.
    bool near(const std::optional<Bars>& other, float tol) const;

    friend bool operator==(const Bars&, const Bars&) = default;
};

struct Size {
    float width = 0;
    float height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

bool sameAspect(float a, float b);

// The picture's displayed size for its aspect ratio (width / height) in a view of w x h.
Size target(FitMode mode, float aspect, float w, float h);

// Where the picture is drawn in the view: x, y, width, height. Fill with agreeing aspects and
// known bars enlarges each axis to cut the bars, always covering the whole view.
std::array<float, 4> destRect(FitMode mode, float aspect, float w, float h, const std::optional<Bars>& bars);

} // namespace ondrel::FitMath
