#pragma once

#include "core/health/connectivity/HealthStores.h"

namespace ondrel {

class Preferences;

// The process-wide services the core expects the program to set up before its first use:
// the temporary-folder sweep, the network path monitor with its metered answer, and the
// stored idle round trips, speed history and speed-test back-off. Made after the preferences,
// it ends before them: the speed tests are stopped and the stores cut off the preferences.
class PlatformServices {
public:
    explicit PlatformServices(Preferences& preferences);

private:
    HealthStores healthStores_;
};

} // namespace ondrel
