#pragma once

#include <optional>
#include <string>

namespace ondrel::ScreenText {

struct Screen {
    double width = 0;  // logical pixels
    double height = 0; // logical pixels
    double scale = 1;  // device pixels per logical pixel
};

// "W × H · Sx" in device pixels, each number cut to a whole one; "–" without a screen.
std::string describe(const std::optional<Screen>& screen);

} // namespace ondrel::ScreenText
