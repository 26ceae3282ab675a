#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {

// The keys the full-window player answers, named by their place on the keyboard.
enum class PlayerKey { f, m, space, escape, left, right, down, up };

// Keys are matched by physical position, so they work at the same place in every keyboard
// layout: the X11 key code (evdev code + 8, also what Qt reports on Wayland), else, where
// the platform gives no code (synthetic events, the offscreen platform), the Qt key.
struct PlayerKeys {
    // X11 key codes of the keys above.
    static constexpr uint32_t kF = 41;
    static constexpr uint32_t kM = 58;
    static constexpr uint32_t kSpace = 65;
    static constexpr uint32_t kEscape = 9;
    static constexpr uint32_t kLeft = 113;
    static constexpr uint32_t kRight = 114;
    static constexpr uint32_t kDown = 116;
    static constexpr uint32_t kUp = 111;

    static std::optional<PlayerKey> fromScanCode(uint32_t scanCode);
    static std::optional<PlayerKey> fromQtKey(int qtKey);
    // The scan code when there is one (0 is none), else the Qt key.
    static std::optional<PlayerKey> of(uint32_t scanCode, int qtKey);
};

} // namespace ondrel
