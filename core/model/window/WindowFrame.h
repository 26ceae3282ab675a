#pragma once

#include <optional>
#include <vector>

namespace ondrel {

class Preferences;

// The main window's size and position, kept between runs in the preferences.
struct WindowFrame {
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    struct Placement {
        int width = 0;
        int height = 0;
        std::optional<Rect> frame{}; // with position; absent: the window system places it
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    static constexpr int kMinWidth = 960;
    static constexpr int kMinHeight = 560;
    static constexpr const char* kXKey = "main_window_x";
    static constexpr const char* kYKey = "main_window_y";
    static constexpr const char* kWidthKey = "main_window_width";
    static constexpr const char* kHeightKey = "main_window_height";

    static void save(Preferences& prefs, const Rect& frame);
    // The stored frame, never below the minimum size; its position only when the frame still
    // overlaps one of the screens, so a window is never restored out of sight. Absent when
    // no size is stored.
    static std::optional<Placement> restore(const Preferences& prefs, const std::vector<Rect>& screens);
};

} // namespace ondrel
