/*
 * Turns a score into a colour by finding the two ramp stops around it, converting both to Oklab,
 * blending them and writing the result back as hexadecimal text. The way in goes from hex pairs
 * through linear light to Oklab, and the way out runs those steps backwards. Luminance and
 * contrast share the first half of that path. Nothing is kept between calls.
 */
#include "core/health/link/LinkColors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ondrel::LinkColors {

namespace {

struct Lab {
    double l, a, b;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pair after the "#" at `at` (1, 3 or 5) divided by 255.
double channel(std::string_view colour, size_t at) {
    // Text too short for the pair gives 0 and is not read past its end: "#FF" has red 1, green 0
    // and blue 0.
    if (colour.size() < at + 2) return 0;
    const int high = hexDigit(colour[at]);
    const int low = hexDigit(colour[at + 1]);
    if (high < 0 || low < 0) return 0;
    return (high * 16 + low) / 255.0;
}

// Undoes the sRGB curve, a straight line near black and a power above it, because the matrices and
// the luminance weights apply to linear light.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double v) {
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

Lab toOklab(std::string_view colour) {
    const double r = toLinear(channel(colour, 1));
    const double g = toLinear(channel(colour, 3));
    const double b = toLinear(channel(colour, 5));
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

int encodeChannel(double linear) {
    const double v = std::floor(fromLinear(linear) * 255 + 0.5);
    // NaN has to leave here: clamp would pass it on, and converting it to int is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

std::string fromOklab(const Lab& lab) {
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    const int r = encodeChannel(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s);
    const int g = encodeChannel(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s);
    const int b = encodeChannel(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s);
    char buffer[8];
    // Seven characters and the terminating zero fill the buffer exactly, which holds because
    // encodeChannel keeps each channel within two digits.
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
    return buffer;
}

std::string mix(std::string_view from, std::string_view to, double t) {
    const Lab a = toOklab(from);
    const Lab b = toOklab(to);
    return fromOklab({(b.l - a.l) * t + a.l, (b.a - a.a) * t + a.a, (b.b - a.b) * t + a.b});
}

} // namespace

std::string hex(double value) {
    double x = value;
    if (x <= 0) x = 0;
    if (x > 1) x = 1;
    for (size_t i = 1; i < STOPS.size(); ++i) {
        // Written negated so that NaN skips every stop and reaches the last colour below.
        if (!(STOPS[i].first >= x)) continue;
        const auto& [fromAt, fromColour] = STOPS[i - 1];
        if (x <= fromAt) return std::string(fromColour);
        // For 0.6 the stops are 0.5 and 0.75, so t is 0.1 / 0.25 = 0.4.
        const double t = (x - fromAt) / (STOPS[i].first - fromAt);
        return mix(fromColour, STOPS[i].second, t);
    }
    return std::string(STOPS.back().second);
}

double luminance(std::string_view colour) {
    return 0.2126 * toLinear(channel(colour, 1)) + 0.7152 * toLinear(channel(colour, 3)) +
           0.0722 * toLinear(channel(colour, 5));
}

double contrastOnBlack(std::string_view colour, double bgLum) {
    return (luminance(colour) + 0.05) / (bgLum + 0.05);
}

} // namespace ondrel::LinkColors
