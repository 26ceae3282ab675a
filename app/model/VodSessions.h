#pragma once

#include "core/session/vod/VodSession.h"

namespace ondrel {

class Clock;
class MainQueue;
class Preferences;
class WorkerPool;

// How the program makes its film sessions: each on an engine of its own over the shared player
// controller (none while there is no player), with the Qt timers, the main queue, the session
// workers for the favourite reads and writes, the display-sleep hold and the system media hook.
VodSession::Maker makeVodSessions(Preferences& prefs, const Clock& clock, MainQueue& main,
                                  WorkerPool& workers);

} // namespace ondrel
