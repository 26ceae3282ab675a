#pragma once

#include <string_view>

namespace ondrel {

// Where the program's one video view sits: over the whole window, at the live screen's
// preview area, or invisible and 2 × 2 points large. It never leaves the window while the
// ready screens are shown, so whatever plays goes on playing.
struct VideoLayer {
    struct Rect {
        double x = 0, y = 0, width = 0, height = 0;
        bool zero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    enum class Overlay { none, player, preview };

    struct Input {
        bool fullscreen = false;
        bool liveTab = false;
        bool playing = false;
        Rect previewRect{}; // in the shell's coordinates; all zero while none is reported
        double width = 0;   // of the whole shell
        double height = 0;
    };

    Rect rect{};
    double radius = 0;
    double opacity = 0;
    Overlay overlay = Overlay::none;

    static VideoLayer place(const Input& in);
    // "none", "player", "preview".
    static std::string_view name(Overlay overlay);

    friend bool operator==(const VideoLayer&, const VideoLayer&) = default;
};

} // namespace ondrel
