#pragma once

namespace ondrel {

// Toggles the system full screen of the focused window, else of the first visible one; does
// nothing without a visible window. The program's own full-window player is another thing
// (the model's fullscreen flag).
void toggleWindowFullscreen();

} // namespace ondrel
