#pragma once

#include "core/program/KanitTarget.h"

#include <string>

namespace ondrel {

class InputFilter;
class AutoEngine;

// The self-test run's steps that need the window system: a wheel turn through the window's
// input handling and the picture of the largest window.
namespace KanitWindow {

// A line-scrolling wheel turned by `lines` on its vertical axis, handed to the filter as the
// user's own turn; the player's volume around it (0 without a player).
std::optional<KanitTarget::WheelTurn> turnWheel(InputFilter& input, const AutoEngine* engine, int32_t lines);

// Writes the largest visible window (the first of equal ones) as PNG; a window that cannot be
// drawn or a path that cannot be written leaves no file.
void savePicture(const std::string& path);

} // namespace KanitWindow
} // namespace ondrel
