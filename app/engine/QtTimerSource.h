#pragma once

#include "core/base/TimerSource.h"

namespace ondrel {

// Timers of the Qt event loop of the main thread, shared by the whole process.
TimerSource& qtTimers();

} // namespace ondrel
