#pragma once

#include "core/program/KanitTarget.h"

namespace ondrel {

class PlayerController;

// What the player reports at the end of a self-test run; the idle defaults without a player.
KanitTarget::PlayerFacts kanitPlayerFacts(const PlayerController* player);

} // namespace ondrel
