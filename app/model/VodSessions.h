#pragma once

#include "core/session/vod/VodSession.h"

namespace ondrel {

class Clock;
class Engine;
class MainQueue;
class Preferences;
class WorkerPool;

// How the program makes its film sessions: each on the player's one engine (none while there is
// no player), with the Qt timers, the main queue, the session
// workers for the favourite reads and writes, the display-sleep hold and the system media hook.
VodSession::Maker makeVodSessions(std::shared_ptr<Engine> engine, Preferences& prefs, const Clock& clock,
                                  MainQueue& main, WorkerPool& workers);

} // namespace ondrel
