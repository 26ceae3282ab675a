#pragma once

#include <string>
#include <string_view>

namespace ondrel::demo {

// Channel logos, posters, backdrops and episode pictures as small PNG pictures drawn from the
// name, so the demo needs no image from anywhere else and the player, which shows raster
// pictures only, shows them all. The colour follows the name, the same bytes on every run;
// the initials are drawn in a block font of Latin letters and digits (other letters are left
// out).
struct DemoImages {
    static constexpr int kLogoSide = 256;
    static constexpr int kPosterWidth = 300;
    static constexpr int kPosterHeight = 450;
    static constexpr int kBackdropWidth = 640;
    static constexpr int kBackdropHeight = 360;
    static constexpr int kStillWidth = 320;
    static constexpr int kStillHeight = 180;

    static std::string logo(std::string_view name);
    // The caption (a year) is drawn under the initials on a dark band.
    static std::string poster(std::string_view title, std::string_view caption);
    static std::string backdrop(std::string_view title);
    // An episode's picture: its series' colour with the episode's number.
    static std::string still(std::string_view series, int episode);
};

} // namespace ondrel::demo
