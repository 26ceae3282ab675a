#pragma once

#include "core/program/KanitTarget.h"

namespace ondrel {

class AutoEngine;

// What the player reports at the end of a self-test run; the idle defaults without a player.
// Read here so that no reader outside the engine reaches into the controller.
KanitTarget::PlayerFacts selfTestFacts(const AutoEngine* engine);

} // namespace ondrel
