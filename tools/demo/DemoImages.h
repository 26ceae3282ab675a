#pragma once

#include <string>
#include <string_view>

namespace ondrel::demo {

// Channel logos and posters as small SVG pictures drawn from the name, so the demo needs no
// image from anywhere else. The colour follows the name, the same on every run.
struct DemoImages {
    static std::string logo(std::string_view name);
    static std::string poster(std::string_view title, std::string_view caption);
};

} // namespace ondrel::demo
