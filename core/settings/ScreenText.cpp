/*
 * Words a screen's size in device pixels: 1280 by 720 at scale 1.5 gives "1920 × 1080 · 1x", as
 * the scale is cut only after multiplying.
 */
#include "core/settings/ScreenText.h"

#include <cstdint>

namespace ondrel::ScreenText {

std::string describe(const std::optional<Screen>& screen) {
    if (!screen) return "\u2013";
    const auto whole = [](double value) { return std::to_string(static_cast<int64_t>(value)); };
    return whole(screen->width * screen->scale) + " \u00d7 " + whole(screen->height * screen->scale) +
           " \u00b7 " + whole(screen->scale) + "x";
}

} // namespace ondrel::ScreenText
