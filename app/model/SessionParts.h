#pragma once

#include "core/session/parts/LiveParts.h"

namespace ondrel {

class Clock;
class MainQueue;
class Preferences;
class WorkerPool;

// The rules the program's live sessions run with: copies and failover, refusals, containers
// and the speed tests. Everything given must outlive every session made with them.
LiveParts makeLiveParts(Preferences& preferences, const Clock& clock, MainQueue& main, WorkerPool& workers);

} // namespace ondrel
