#pragma once

#include "core/model/window/PlayerKeys.h"

#include <optional>

namespace ondrel {

// One key press, mouse movement or scroll-wheel turn as the player's input rules see it.
struct InputEvent {
    enum class Kind { keyDown, mouseMoved, wheel };

    Kind kind = Kind::keyDown;
    // Key presses: the player key at the pressed place, none for any other key, and whether
    // the command modifier (Ctrl) is held.
    std::optional<PlayerKey> key{};
    bool command = false;
    // Wheel turns: the vertical delta in pixels when `precise` (trackpads), else in lines;
    // `inverted` when the system reports it reversed from the device (natural scrolling).
    double delta = 0;
    bool precise = false;
    bool inverted = false;

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

} // namespace ondrel
