#pragma once

#include "core/model/window/InputEvent.h"

namespace ondrel {

class InputTarget;

// The player's rules for key presses, mouse movement and the scroll wheel. Outside the
// full-window player only Escape is taken (it closes the guide); inside it, plain keys,
// movement and the wheel drive playback. Nothing is taken while a modal window is open.
// Main thread only.
class InputRules {
public:
    enum class Outcome { continues, consumed };

    // Without a target every event continues.
    Outcome handle(const InputEvent& event, InputTarget* target);

    // Scroll deltas between whole volume steps; kept from one gesture to the next.
    double wheel() const { return wheel_; }

private:
    Outcome key(PlayerKey key, InputTarget& target);
    void volumeWheel(const InputEvent& event, InputTarget& target);

    double wheel_ = 0;
};

} // namespace ondrel
